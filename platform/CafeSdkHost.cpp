/*
 * Gives callers a community SDK object on the desktop that accepts calls and does no work, until
 * another host is installed.
 */
#include "platform/CafeSdkHost.h"

#include "engine/Log.h"
#include "platform/ServiceSlot.h"

namespace host {
namespace {

// The settings are credentials: this stand-in never writes them anywhere.
class UnavailableCafeSdk : public CafeSdkHost {
 public:
  void init(const std::string&, const std::string&, int) override {
    // init may be called repeatedly; the flag lets the notice through on the first call and later
    // ones return silently.
    if (reported_) return;
    reported_ = true;
    eng::logDebug("naver cafe: the SDK is not available on the desktop; the community page is off");
  }
  void setThemeColor(const std::string&, const std::string&) override {}

 private:
  bool reported_ = false;
};

ServiceSlot<CafeSdkHost>& slot() {
  static UnavailableCafeSdk standIn;
  static ServiceSlot<CafeSdkHost> slot(standIn);
  return slot;
}

}  // namespace

CafeSdkHost& cafeSdkHost() { return slot().get(); }

void installCafeSdkHost(CafeSdkHost* host) { slot().install(host); }

}  // namespace host
