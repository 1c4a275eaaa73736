/*
 * Supplies the current Facebook service: facebook() returns what the slot holds, and
 * installFacebook changes it. The built-in UnavailableFacebook stays logged out and refuses shares
 * through its listener.
 */
#include "platform/FacebookService.h"

#include "engine/Log.h"
#include "platform/FacebookListener.h"
#include "platform/ServiceSlot.h"

namespace host {
namespace {

constexpr const char* kUnavailable = "Facebook is not available on the desktop";

class UnavailableFacebook : public FacebookService {
 public:
  void init(const std::string&) override { eng::logDebug("facebook: %s; log-in and sharing are off", kUnavailable); }
  bool isLoggedIn() override { return false; }
  // Never completes: the game keeps treating the player as logged out.
  void login() override { eng::logDebug("facebook: log-in asked, but %s", kUnavailable); }
  // No onPermission call follows, so a caller must not wait for one.
  void requestPublishPermissions(const std::vector<std::string>&) override {}
  void setListener(FacebookListener* listener) override { listener_ = listener; }
  void share(const FacebookShareInfo&) override {
    eng::logDebug("facebook: share asked, but %s", kUnavailable);
    // The listener is called before share returns; with no listener set, the refusal is only
    // logged.
    if (listener_) listener_->onSharedFailed(kUnavailable);
  }

 private:
  FacebookListener* listener_ = nullptr;
};

ServiceSlot<FacebookService>& slot() {
  // Built before slot and so destroyed after it, since local statics go in reverse order.
  static UnavailableFacebook standIn;
  static ServiceSlot<FacebookService> slot(standIn);
  return slot;
}

}  // namespace

FacebookService& facebook() { return slot().get(); }

void installFacebook(FacebookService* service) { slot().install(service); }

}  // namespace host
