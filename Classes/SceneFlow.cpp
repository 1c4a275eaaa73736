/*
 * Turns a screen value into a scene and makes it the running one, or floats a notice when there is
 * no such scene yet. Story requests are passed straight on to their finish callback.
 */
#include "SceneFlow.h"

#include "DataStore.h"
#include "GameScene.h"
#include "HelloWorld.h"
#include "HomeScene.h"
#include "ScreenFurniture.h"
#include "StageList.h"
#include "TempScene.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

eng::Scene* CreateScreen(Screen screen) {
  switch (screen) {
    case Screen::Title:
      return HelloWorld::createScene();
    case Screen::Home:
      return HomeScene::createScene();
    case Screen::WorldMap:
      return StageList::createScene();
    case Screen::Battle:
      return TempScene::createScene();
    case Screen::BattleNow:
      return GameScene::createScene();
    case Screen::Credits:
    case Screen::EnemyGallery:
    case Screen::Management:
    case Screen::Strategy:
    case Screen::Gacha:
    case Screen::Crafting:
      return nullptr;
  }
  return nullptr;
}

void GoTo(Screen screen) {
  eng::Director* director = eng::Director::getInstance();
  const bool battle = screen == Screen::Battle || screen == Screen::BattleNow;
  // Created before anything changes, so a screen without a scene leaves both the running scene and
  // the game speed as they were.
  eng::Scene* next = CreateScreen(screen);
  if (!next) {
    eng::logWarn("scene flow: screen %d is not in the game yet", static_cast<int>(screen));
    ShowScreenMessage(director->getRunningScene(), DataStore::GetInstance()->GetLocText("coming_soon"));
    return;
  }
  // The time scale belongs to the director's scheduler, not to a scene, so it would outlive the
  // battle that set it.
  if (!battle) director->getScheduler()->setTimeScale(1.f);
  director->replaceScene(next);
}

void GoToStory(const std::string& storyId, std::function<void()> onFinish) {
  eng::logWarn("scene flow: no story scene yet, story '%s' skipped", storyId.c_str());
  // Runs before GoToStory returns, so callers must have their state ready before the call.
  if (onFinish) onFinish();
}
