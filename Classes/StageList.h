// Stands in for the world map until it exists: every campaign stage as a button (locked ones
// disabled) and every endless dungeon, each opening its battle as the world map or the home base
// would. Like the world map it resets the battle speed and starts the current stage at once after
// "Play Again" or "Next Level".
#pragma once

#include <string>  // dungeon ids

#include "engine/Layer.h"  // the list layer

namespace eng {
class Scene;
}

class StageList : public eng::Layer {
 public:
  // Where a battle returns to "the world map".
  static eng::Scene* createScene();
  // Where a battle returns to "the home base" (the home stand-in), at normal speed.
  static eng::Scene* createHomeScene();
  static StageList* create();
  ~StageList() override;
  bool init() override;

  // The transition into a stage's or a dungeon's battle; nothing (logged) when it cannot start.
  static void StartStage(int stage);
  static void StartDungeon(const std::string& dungeonId);

 private:
  void AddStageButtons();
  void AddDungeonButtons();
  void AddBackButton();
};
