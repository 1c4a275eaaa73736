/*
 * Creates the character from a spawn entry, then overwrites its speed, health, reward and
 * knockback with the entry's values and applies the boss and opening line rules.
 */
#include "SpawnedEnemy.h"

#include "EnemyCharacter.h"

EnemyCharacter* CreateSpawnedEnemy(const SpawnInfo& info, const eng::Vec2& position, SpawnRules rules) {
  EnemyCharacter* enemy = EnemyCharacter::create(info.name, position, info.level, false, info.scale);
  if (!enemy) return nullptr;
  enemy->moveSpeed = enemy->baseMoveSpeed = info.speed;
  // The interval set at creation is kept as the base.
  enemy->baseAttackInterval = enemy->attackInterval;
  enemy->hp = enemy->maxHp = info.hp;
  enemy->hpDirty = true;
  enemy->expReward = info.exp;
  enemy->noKnockback = info.noKnockback;
  // A negative damage would heal its targets.
  if (info.damage > 0.f || (rules.asBoss && info.damage == 0.f)) enemy->damage = info.damage;
  if (!rules.asBoss) enemy->knockbackChance = info.knockback;
  enemy->holdPosition = rules.holdPosition;
  return enemy;
}
