// The game's application object: launch, background and foreground, teardown.
#pragma once

#include <string>  // the device identifier

#include "engine/Application.h"  // the host's notifications

class AppDelegate : public eng::Application {
 public:
  AppDelegate();
  ~AppDelegate() override;
  bool applicationDidFinishLaunching() override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
};

// The device identifier from the host activity; it keys the save cipher.
std::string getUniqueID();
// "ko" for a Korean platform language code ("ko", "ko_KR.UTF-8"), "en" for every other one.
std::string GameLanguageFor(const std::string& platformCode);
