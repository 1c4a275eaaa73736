// The game's Facebook listener: one for the whole run, registered by the battle's share button.
// Only the share results act: a success pays the share reward ("sns_gem" gems, one fewer each
// time) and reports the social achievement; a failure or a cancel is only counted.
#pragma once

#include <string>  // messages

#include "platform/FacebookListener.h"

namespace eng {
class Node;
}

class FBListener : public host::FacebookListener {
 public:
  static FBListener* GetInstance();

  void onLogin(bool ok, const std::string& message) override {}
  void onSharedSuccess(const std::string& message) override;
  void onSharedFailed(const std::string& message) override;
  void onSharedCancel() override;
  void onAPI(const std::string& tag, const std::string& jsonData) override {}
  void onPermission(bool ok, const std::string& message) override {}
  void onFetchFriends(bool ok, const std::string& message) override {}
  void onRequestInvitableFriends(const std::string& friendsJson) override {}
  void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) override {}
  void onInviteFriendsResult(bool ok, const std::string& message) override {}
  void onGetUserInfo(const host::FacebookUserInfo& user) override {}

 private:
  FBListener() = default;

  // Pays the reward; returns the new "sns_gem".
  static int PayShareReward();
  static void ShowRewardNotice(eng::Node* parent, int nextReward);
};
