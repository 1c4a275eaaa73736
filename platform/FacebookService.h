// Facebook as the game uses it: log-in, the publish permission, sharing, a listener for results.
#pragma once

#include <string>  // the app id and permission names
#include <vector>  // permission lists

#include "platform/FacebookTypes.h"

namespace host {

class FacebookListener;

class FacebookService {
 public:
  virtual ~FacebookService() = default;
  // Once at launch.
  virtual void init(const std::string& appId) = 0;
  virtual bool isLoggedIn() = 0;
  virtual void login() = 0;
  virtual void requestPublishPermissions(const std::vector<std::string>& permissions) = 0;
  // Not owned; results arrive on the main thread.
  virtual void setListener(FacebookListener* listener) = 0;
  virtual void share(const FacebookShareInfo& info) = 0;
};

// The installed service. The desktop has no Facebook: its stand-in never completes a login and
// answers every share with a failure, so no reward can be paid by mistake.
FacebookService& facebook();
// Not owned; null puts the desktop stand-in back.
void installFacebook(FacebookService* service);

}  // namespace host
