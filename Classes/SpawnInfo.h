// One enemy a spawner will release: who, how strong, and where, in battle-layer pixels.
#pragma once

#include <string>  // the character id

#include "engine/Types.h"

struct SpawnInfo {
  std::string name;                 // character id in the character table
  int level = -1;
  int wave = 0;                     // the wave list the entry goes into
  float scale = 0.f;
  float speed = 100.f;              // moveSpeed and baseMoveSpeed
  float hp = 10.f;                  // hp and maxHp
  float damage = -1.f;              // <= 0 keeps the character's own (bosses excepted)
  eng::Vec2 position{0.f, 0.f};
  float knockback = 1.f;            // knockbackChance
  bool noKnockback = false;         // bosses shrug knockback off
  int exp = 1;                      // team experience paid on death
};
