#include "SceneFlow.h"

#include "CraftingScene.h"
#include "CreditScene.h"
#include "DataStore.h"
#include "GachaScene.h"
#include "GameSingleton.h"
#include "GameScene.h"
#include "HelloWorld.h"
#include "HomeScene.h"
#include "ManagementScene.h"
#include "MapScene.h"
#include "ScreenFurniture.h"
#include "ShowEnemyScene.h"
#include "StoryScene.h"
#include "StrategyScene.h"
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
      return MapScene::createScene();
    case Screen::EnemyGallery:
      return ShowEnemyScene::createScene();
    case Screen::Battle:
      return TempScene::createScene();
    case Screen::BattleNow:
      return GameScene::createScene();
    case Screen::Management:
      return ManagementScene::createScene();
    case Screen::Strategy:
      return StrategyScene::createScene();
    case Screen::Credits:
      return CreditScene::createScene();
    case Screen::Gacha:
      return GachaScene::createScene();
    case Screen::Crafting:
      return CraftingScene::createScene();
  }
  return nullptr;
}

void GoTo(Screen screen) {
  eng::Director* director = eng::Director::getInstance();
  const bool battle = screen == Screen::Battle || screen == Screen::BattleNow;
  eng::Scene* next = CreateScreen(screen);
  if (!next) {
    eng::logWarn("scene flow: screen %d could not be built; staying here", static_cast<int>(screen));
    ShowScreenMessage(director->getRunningScene(), DataStore::GetInstance()->GetLocText("coming_soon"));
    return;
  }
  if (!battle) director->getScheduler()->setTimeScale(1.f);
  director->replaceScene(next);
}

void GoToStory(const std::string& storyId, std::function<void()> onFinish) {
  GameSingleton::GetInstance()->storyId = storyId;
  eng::Scene* scene = StoryScene::createScene();
  auto* story = dynamic_cast<StoryScene*>(scene->getChildByTag(0));
  if (!story) {
    // Nothing to show: the story ends at once, so the player still gets where it leads.
    eng::logWarn("scene flow: story '%s' could not be built", storyId.c_str());
    if (onFinish) onFinish();
    return;
  }
  story->endCallback = std::move(onFinish);
  eng::Director* director = eng::Director::getInstance();
  director->getScheduler()->setTimeScale(1.f);
  director->replaceScene(scene);
}
