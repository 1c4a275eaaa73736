// A spawn entry made into an enemy: the one place its values are copied onto the character.
#pragma once

#include "SpawnInfo.h"
#include "engine/Types.h"

class EnemyCharacter;

// Where the entries differ: a boss takes its table damage even when that is 0 and keeps its own
// knockback chance; an enemy of the opening line holds its place until combat starts.
struct SpawnRules {
  bool asBoss = false;
  bool holdPosition = false;
};

// The enemy of info at position (battle-layer pixels), not yet in any layer; null when the
// character could not be made (logged by its create).
EnemyCharacter* CreateSpawnedEnemy(const SpawnInfo& info, const eng::Vec2& position, SpawnRules rules);
