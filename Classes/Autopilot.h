// Plays a battle like an attentive player who never quits: auto battle on, every global skill
// fired as soon as it is ready, the laser held while there is mana and something to burn, the
// healing beam and potions when the heroes are low, fruit whenever it helps. In the endless
// dungeon it also levels the heroes on the field with their level-up buttons, cheapest first,
// while the gold lasts, and taps the treasure box. It presses the same buttons a player would,
// and only while they are enabled.
#pragma once

#include "engine/Node.h"

class GameScene;

class Autopilot : public eng::Node {
 public:
  static constexpr float kThinkSeconds = 0.25f;
  // Below this share of their hit points the heroes count as low.
  static constexpr float kLowHealth = 0.4f;
  // The wizard or the tower below this share: a loss is near.
  static constexpr float kCriticalHealth = 0.35f;

  // A child of the battle scene; it looks at the battle every kThinkSeconds of battle time.
  // Never null.
  static Autopilot* create(GameScene* scene);
  void Think(float dt);

 private:
  void KeepAutoBattleOn();
  void FireReadySkills();
  void SteerBeams();
  void DrinkPotions();
  void EatFruit();
  void LevelUpHeroes();
  void TapTreasureBox();
  // Presses an enabled item button; false when it is not there or disabled.
  bool UseItem(int item);

  GameScene* scene_ = nullptr;
};
