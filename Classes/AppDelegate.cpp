#include "AppDelegate.h"

#include <cctype>   // isalpha
#include <cstdlib>  // srand48
#include <ctime>    // the launch time as the seed

#include "DataStore.h"
#include "HelloWorld.h"
#include "StageShortcut.h"
#include "engine/Director.h"
#include "platform/GameStart.h"
#include "platform/HostActivity.h"
#include "platform/PlatformServices.h"

// Every random choice of the game draws from this one stream; --seed makes a run repeatable.
AppDelegate::AppDelegate() {
  const std::optional<long> seed = host::gameStart().seed;
  srand48(seed ? *seed : static_cast<long>(time(nullptr)));
}

AppDelegate::~AppDelegate() { DataStore::Release(); }

bool AppDelegate::applicationDidFinishLaunching() {
  // 1. Facebook and the analytics tracker (stand-ins on the desktop).
  host::initPlatformServices();
  // 2-5. The host has made the window (or the offscreen target) with the 1280x720 show-all
  // design area at content scale 1.
  eng::Director* director = eng::Director::getInstance();
  director->setAnimationInterval(1.0f / 60.0f);
  // 6-7. The store reads the device identifier when it is made; the language must be set
  // before the tables and texts are used.
  DataStore* store = DataStore::GetInstance();
  store->language = GameLanguageFor(host::getCurrentLanguageCode());
  store->Init();
  // 8-9.
  store->fontName = "Arial Bold";
  // --stage / --dungeon: straight into that battle, as the world map or the home base would.
  if (StageShortcut::Requested(host::gameStart())) return StageShortcut::Launch(host::gameStart());
  director->runWithScene(HelloWorld::createScene());
  return true;
}

// Every change is already in the save file, so going away saves nothing; it only stops time.
void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }

std::string getUniqueID() { return host::findDeviceID(); }

std::string GameLanguageFor(const std::string& platformCode) {
  bool korean = platformCode.compare(0, 2, "ko") == 0 &&
                (platformCode.size() == 2 || !isalpha(static_cast<unsigned char>(platformCode[2])));
  return korean ? "ko" : "en";
}
