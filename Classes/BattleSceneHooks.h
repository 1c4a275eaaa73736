// What the battle objects ask of the battle scene. The battle scene implements it; any other
// scene running a battle (the home base) does not, so the calls quietly do nothing there.
#pragma once

#include <string>  // ingredient ids

#include "DropItem.h"
#include "engine/Node.h"

class BattleSceneHooks {
 public:
  virtual ~BattleSceneHooks() = default;

  virtual void WinGame(float dt) = 0;
  virtual void LooseGame(float dt) = 0;
  virtual void startCombat() = 0;
  // A collected fruit or potion.
  virtual void AddItem(DropItem::EType kind) = 0;
  // A collected crafting ingredient, for the victory panel's list of this battle's finds.
  virtual void AddGatheredIngredient(const std::string& itemId) = 0;
  virtual void UpdateGoldText() = 0;
  virtual void updateExpLevelStatus() = 0;
  // The wave bar: enemies released of the current wave list (the spawner calls it each frame).
  virtual void updateWaveStatus(int /*released*/, int /*total*/) {}

  // The battle scene behind a layer pointer, or null when the layer is some other scene.
  static BattleSceneHooks* Of(eng::Node* layer) { return dynamic_cast<BattleSceneHooks*>(layer); }
};
