// Shared set-up for the stage and spawner tests: the battle test world with the stage fixtures
// (small maps, tables, the treasure box skeletons) as the content root, and a battle layer that
// also records the wave bar.
#pragma once

#include <string>  // map paths

#include "BattleTestWorld.h"
#include "Character.h"
#include "Level.h"

namespace stagetest {

inline const std::string kStageRoot = std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/stage/";

class StageLayer : public battletest::RecordingBattleLayer {
 public:
  static StageLayer* create() {
    return eng::initialised(new StageLayer());
  }
  void updateWaveStatus(int released, int total) override {
    waveReleased = released;
    waveTotal = total;
  }
  int waveReleased = -1;
  int waveTotal = -1;
};

class StageTest : public battletest::BattleTest {
 protected:
  void SetUp() override {
    BattleTest::SetUp();
    eng::FileUtils::getInstance()->setContentRoot(kStageRoot);
    DataStore::Release();
    store = DataStore::GetInstance();
    ASSERT_TRUE(store->Init());
    // The recording layer of the battle world, swapped for one that also hears the wave bar.
    eng::Node* scene = layer->getParent();
    layer->removeFromParent();
    stage = StageLayer::create();
    stage->scheduleUpdate();
    scene->addChild(stage);
    layer = stage;
    game->battleLayer = stage;
    game->curZone = 1;
    game->mapSize = eng::Size(3200.f, 720.f);
    store->SetValueInt("hard_mode", 0);
  }

  // Built as the battle scene does: from "map/" + name + ".tmx", added to the battle layer.
  template <typename T>
  T* BuildStage(const std::string& mapName) {
    T* level = T::create("map/" + mapName + ".tmx", layer);
    if (level) layer->addChild(level);
    return level;
  }

  template <typename T>
  static T* Named(const std::vector<T*>& list, const std::string& name) {
    for (T* item : list) {
      if (item->name == name) return item;
    }
    return nullptr;
  }

  template <typename T>
  static std::vector<T*> AllNamed(const std::vector<T*>& list, const std::string& name) {
    std::vector<T*> found;
    for (T* item : list) {
      if (item->name == name) found.push_back(item);
    }
    return found;
  }

  DataStore* store = nullptr;
  StageLayer* stage = nullptr;
};

}  // namespace stagetest
