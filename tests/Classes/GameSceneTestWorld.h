// Shared set-up for the battle scene tests: the game's real content as the content root, a fresh
// save in a temp dir, a headless Director, fakes of the outside services, and helpers that open a
// stage or a dungeon floor the way the world map and the home base do.
#pragma once

#include <gtest/gtest.h>  // the fixture base

#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // temp directories
#include <string>      // paths
#include <vector>      // node searches

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "StageShortcut.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "platform/HostActivity.h"
#include "tests/platform/ServiceTestSupport.h"

namespace scenetest {

constexpr float kFrame = 1.f / 60.f;

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    saveDir_ = pattern + "/";
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
    files->setWritablePath(saveDir_);
    eng::setLogLevel(eng::LogLevel::Warn);
    host::setDeviceIdOverride("scene-test-device");
    DataStore::Release();
    store = DataStore::GetInstance();
    ASSERT_TRUE(store->Init());
    store->fontName = "Arial Bold";
    srand48(11);
    eng::Director::initHeadless(320, 180);
    game = GameSingleton::GetInstance();
    ResetBattleValues();
  }

  void TearDown() override {
    GameScene::SetOutcomeObserver(nullptr);
    GameScene::SetFinalReportObserver(nullptr);
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
    ResetBattleValues();
    game->ReleaseEffectCache();
    DataStore::Release();
    eng::setLogLevel(eng::LogLevel::Info);
    std::filesystem::remove_all(saveDir_);
  }

  // The values one battle leaves in the singleton for the next screen.
  void ResetBattleValues() {
    game->autoBattle = game->isInfiniteMode = game->autoStartStage = false;
    game->teamLevelUp = game->hardModeStarted = false;
    game->storyId.clear();
    game->curZone = -1;
    game->mapRespawn.clear();
    game->battleLayer = game->uiLayer = nullptr;
  }

  void Show(eng::Scene* scene) {
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene()) {
      director->replaceScene(scene);
    } else {
      director->runWithScene(scene);
    }
    RunFrames(1);
  }

  // Stage n's battle as the world map opens it, after its first frame.
  GameScene* OpenStage(int stage) {
    std::string error;
    EXPECT_TRUE(StageShortcut::PrepareStage(stage, error)) << error;
    Show(GameScene::createScene());
    return Battle();
  }

  // A floor of an endless dungeon as the home base opens it.
  GameScene* OpenDungeon(const std::string& dungeon, int floor) {
    store->SetValueInt("dp_stage_" + dungeon, floor);
    std::string error;
    EXPECT_TRUE(StageShortcut::PrepareDungeon(dungeon, error)) << error;
    Show(GameScene::createScene());
    return Battle();
  }

  // The running scene's battle layer, or null when another screen runs.
  GameScene* Battle() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
      if (auto* battle = dynamic_cast<GameScene*>(child)) return battle;
    }
    return nullptr;
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(kFrame);
  }
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  // A finger down and up at a design-space point, through the real dispatcher.
  void Tap(const eng::Vec2& at) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at);
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at);
  }

  float TimeScale() const { return eng::Director::getInstance()->getScheduler()->getTimeScale(); }

  // Heroes of that id on the field.
  std::vector<PlayerCharacter*> Heroes(const std::string& id) const {
    std::vector<PlayerCharacter*> found;
    for (PlayerCharacter* player : game->listPlayer) {
      if (player->name == id && !player->isWizard && !player->isBoss) found.push_back(player);
    }
    return found;
  }

  // Every descendant of a node of type T.
  template <typename T>
  static void Collect(eng::Node* node, std::vector<T*>& out) {
    for (eng::Node* child : node->getChildren()) {
      if (auto* typed = dynamic_cast<T*>(child)) out.push_back(typed);
      Collect(child, out);
    }
  }

  DataStore* store = nullptr;
  GameSingleton* game = nullptr;
  servicetest::FakePlayGames playGames;
  servicetest::FakeAnalytics analytics;

 private:
  std::string saveDir_;
};

}  // namespace scenetest
