// Shared set-up for the battle tests: the fixture content (tables and skeletons) as the content
// root, a fresh save in a temp dir, a headless Director running a scene with a battle layer that
// steps a real Box2D world each frame and records what the battle objects ask of the scene.
#pragma once

#include <gtest/gtest.h>  // the fixture base

#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // temp directories
#include <string>      // paths
#include <vector>      // recorded calls

#include "BattleSceneHooks.h"
#include "DataStore.h"
#include "GameProcessReset.h"
#include "GameObject.h"
#include "GameSingleton.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "platform/HostActivity.h"

namespace battletest {

constexpr float kFrame = 1.f / 60.f;

// A battle scene as far as the battle objects can tell: it steps the world first each frame,
// as the real one does, and writes down every call.
class RecordingBattleLayer : public eng::Node, public BattleSceneHooks {
 public:
  static RecordingBattleLayer* create() {
    return eng::initialised(new RecordingBattleLayer());
  }
  void update(float dt) override { GameSingleton::GetInstance()->StepPhysics(dt); }

  void WinGame(float) override { ++wins; }
  void LooseGame(float) override { ++losses; }
  void startCombat() override { ++combatStarts; }
  void AddItem(DropItem::EType kind) override { items.push_back(kind); }
  void AddGatheredIngredient(const std::string& itemId) override { ingredients.push_back(itemId); }
  void UpdateGoldText() override { ++goldRefreshes; }
  void updateExpLevelStatus() override { ++expRefreshes; }

  int wins = 0;
  int losses = 0;
  int combatStarts = 0;
  int goldRefreshes = 0;
  int expRefreshes = 0;
  std::vector<DropItem::EType> items;
  std::vector<std::string> ingredients;
};

class BattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-battle-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    saveDir_ = pattern + "/";
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/battle/");
    files->setWritablePath(saveDir_);
    host::setDeviceIdOverride("battle-test-device");
    DataStore::Release();
    ASSERT_TRUE(DataStore::GetInstance()->Init());
    srand48(7);
    game = GameSingleton::GetInstance();
    game->Reset();

    eng::Director* director = eng::Director::initHeadless(320, 180);
    eng::Scene* scene = eng::Scene::create();
    layer = RecordingBattleLayer::create();
    layer->scheduleUpdate();
    ui = eng::Node::create();
    scene->addChild(layer);
    scene->addChild(ui, 10);
    director->runWithScene(scene);

    game->BeginBattle(layer);
    game->uiLayer = ui;
  }

  void TearDown() override {
    ResetGameProcess();
    std::filesystem::remove_all(saveDir_);
  }

  // Whole frames of the engine: timers, actions, skeletons, the world step, removals.
  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(kFrame);
  }
  void RunSeconds(float seconds) { RunFrames(static_cast<int>(seconds / kFrame + 0.5f)); }

  template <typename T>
  T* Add(T* object) {
    layer->addChild(object);
    return object;
  }

  RecordingBattleLayer* layer = nullptr;
  eng::Node* ui = nullptr;
  GameSingleton* game = nullptr;

 private:
  std::string saveDir_;
};

}  // namespace battletest
