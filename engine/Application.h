// The application object the host creates and notifies: launch, background, foreground.
#pragma once

namespace eng {

class Application {
 public:
  virtual ~Application() = default;
  // Called once when the host is ready (window or offscreen target exists); returns true to run.
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
};

}  // namespace eng
