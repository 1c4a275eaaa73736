// The browser page's program: the page turns its address's parameters (?seed=1&stage=3&autopilot)
// into the desktop program's options.
#include <memory>  // the application object

#include "AppDelegate.h"
#include "platform/LaunchOptions.h"
#include "platform/web/WebHost.h"

int main(int argc, char** argv) {
  host::LaunchOptions options;
  if (const std::optional<int> status = host::readCommandLine(argc, argv, options)) return *status;
  // A battle opened from the address reports its outcome as the headless program does, and the
  // page goes on showing it.
  options.printOutcome = options.stage.has_value() || !options.dungeon.empty();
  return host::runWeb(options, [] { return std::make_unique<AppDelegate>(); });
}
