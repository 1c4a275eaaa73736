// The desktop program: `brimvale --help` lists the options.
#include <memory>  // the application object

#include "AppDelegate.h"
#include "platform/DesktopHost.h"
#include "platform/LaunchOptions.h"

int main(int argc, char** argv) {
  host::LaunchOptions options;
  if (const std::optional<int> status = host::readCommandLine(argc, argv, options)) return *status;
  return host::runDesktop(options, [] { return std::make_unique<AppDelegate>(); });
}
