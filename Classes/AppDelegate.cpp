#include "AppDelegate.h"

#include "engine/Log.h"

// Launch is filled in as the save store and the scenes land.
bool AppDelegate::applicationDidFinishLaunching() {
  eng::logInfo("brimvale launched");
  return true;
}

void AppDelegate::applicationDidEnterBackground() {}

void AppDelegate::applicationWillEnterForeground() {}
