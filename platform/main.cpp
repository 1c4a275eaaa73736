// The desktop program: `brimvale --help` lists the options.
#include <cstdio>  // option errors and the usage text
#include <memory>  // the application object

#include "AppDelegate.h"
#include "platform/DesktopHost.h"
#include "platform/LaunchOptions.h"

int main(int argc, char** argv) {
  host::LaunchOptions options;
  std::string error;
  if (!host::parseLaunchOptions(argc, argv, options, error)) {
    fprintf(stderr, "brimvale: %s\n", error.c_str());
    return 2;
  }
  if (options.help) {
    fputs(host::launchOptionsUsage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    puts(host::versionText().c_str());
    return 0;
  }
  return host::runDesktop(options, [] { return std::make_unique<AppDelegate>(); });
}
