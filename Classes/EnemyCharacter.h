// A unit of the enemy's side: its own stat rule, and a death that drops loot and pays experience.
#pragma once

#include "Character.h"
#include "DropItem.h"

class EnemyCharacter : public Character {
 public:
  // Not yet in any layer: the caller adds it to the battle layer.
  // Never null.
  static EnemyCharacter* create(const std::string& name, const eng::Vec2& position, int level, bool pass, float scale);
  EnemyCharacter();
  ~EnemyCharacter() override;

  void initData() override;
  void Die() override;
  void lateDie(float dt);
  void update(float dt) override;

  // The enemy drop table: 436 equally likely rolls (400 gold, 4 of each fruit, 2 ingredients,
  // one health and one speed potion).
  static constexpr int kDropRolls = 436;
  static DropItem::EType DropKindForRoll(int roll);

  int expReward = 1;
  bool isEnemyWizard = false;

 protected:
  // Shared by the enemy-side create functions: name, side, level, stats, body and picture.
  void Setup(const std::string& characterName, const eng::Vec2& position, int characterLevel,
             CollisionCategory category, float scale);
  // The drop of this death, added to the battle layer.
  void DropLoot(eng::Vec2 position);
};
