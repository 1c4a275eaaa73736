// The Facebook service's results, in the order the service's listener interface has them.
#pragma once

#include <string>  // messages

#include "platform/FacebookTypes.h"

namespace host {

// Declares the callbacks through which a Facebook service hands its results to a listener. All of
// them are pure virtual, so a listening class must define each one, even those it has no use for.
class FacebookListener {
 public:
  virtual ~FacebookListener() = default;
  virtual void onLogin(bool ok, const std::string& message) = 0;
  // Sharing tells its outcome by which of three methods is called, not by an ok flag as onLogin
  // does.
  virtual void onSharedSuccess(const std::string& message) = 0;
  virtual void onSharedFailed(const std::string& message) = 0;
  virtual void onSharedCancel() = 0;
  virtual void onAPI(const std::string& tag, const std::string& jsonData) = 0;
  virtual void onPermission(bool ok, const std::string& message) = 0;
  virtual void onFetchFriends(bool ok, const std::string& message) = 0;
  virtual void onRequestInvitableFriends(const std::string& friendsJson) = 0;
  virtual void onInviteFriendsWithInviteIdsResult(bool ok, const std::string& message) = 0;
  virtual void onInviteFriendsResult(bool ok, const std::string& message) = 0;
  virtual void onGetUserInfo(const FacebookUserInfo& user) = 0;
};

}  // namespace host
