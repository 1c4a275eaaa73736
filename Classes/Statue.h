// An enemy tower: it never moves or attacks; its fall releases a boss or wins the battle.
#pragma once

#include "EnemyCharacter.h"

class Statue : public EnemyCharacter {
 public:
  // Never null.
  static Statue* create(const std::string& name, const eng::Vec2& position, int level);
  Statue();
  ~Statue() override;

  // Once only: hits on a fallen tower change nothing.
  void Die() override;
  void lateDie(float dt);
  void update(float dt) override;

  std::string bossName;
  int bossLevel = 0;
  float bossScale = 0.f;

 private:
  void ReleaseBoss();
  bool falling_ = false;
};
