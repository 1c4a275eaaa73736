// The game's application object.
#pragma once

#include "engine/Application.h"  // the host's notifications

class AppDelegate : public eng::Application {
 public:
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};
