/*
 * Creates enemy units, derives their stats from the character table and pays out their death.
 * Setup fills in identity, stats, body and picture in that order, and update then moves the unit
 * each frame. Death takes two steps: Die marks the unit and sets a short timer, and lateDie drops
 * the loot, adds experience and hands over to the base class. The shared enemy list holds a unit
 * from its constructor to its destructor.
 */
#include "EnemyCharacter.h"

#include <algorithm>  // remove from the enemy list
#include <cmath>      // isnan
#include <cstdlib>    // lrand48

#include "BattleSceneHooks.h"
#include "DataStore.h"
#include "GameSingleton.h"
#include "engine/AudioEngine.h"
#include "engine/Log.h"
#include "engine/Ref.h"

EnemyCharacter* EnemyCharacter::create(const std::string& name, const eng::Vec2& position, int level, bool pass,
                                       float scale) {
  EnemyCharacter* character = eng::initialised(new EnemyCharacter());
  character->Setup(name, position, level, pass ? CAT_ENEMY_PASS : CAT_ENEMY, scale);
  return character;
}

EnemyCharacter::EnemyCharacter() {
  GameSingleton::GetInstance()->listEnemy.push_back(this);
  setScaleX(1.f);
}

EnemyCharacter::~EnemyCharacter() {
  GameSingleton* game = GameSingleton::GetInstance();
  auto& enemies = game->listEnemy;
  // The list holds plain pointers, so the unit must leave it before its memory goes.
  enemies.erase(std::remove(enemies.begin(), enemies.end(), this), enemies.end());
}

void EnemyCharacter::Setup(const std::string& characterName, const eng::Vec2& position, int characterLevel,
                           CollisionCategory category, float scale) {
  name = characterName;
  isPlayer = false;
  level = characterLevel;
  // initData reads the name and level, so both are assigned above.
  initData();
  InitPhysics(position, category, scale);
  InitSprite(scale);
  scheduleOnce([this](float dt) { initUI(dt); }, 0.01f, "init_ui");
}

void EnemyCharacter::initData() {
  const CharacterEntry& entry = Entry();
  float levelsGained = static_cast<float>(level - 1);
  // Each level after the first adds a tenth of the base value, not compounded: base 200 at level 6
  // gives 200 + 200 * 0.1 * 5 = 300.
  maxHp = hp = entry.hp + entry.hp * 0.1f * levelsGained;
  damage = entry.damage + entry.damage * 0.1f * levelsGained;
  hpDirty = true;
  attackRange = entry.attackRange;
  attackInterval = 2.f * entry.attackSpeed;
  moveSpeed = baseMoveSpeed = entry.speed * 3.f;
  // A table attack speed of 1.5 gives an interval of 3, which wizards and archers shorten to 2.
  // Wizards also hit half again as hard.
  if (entry.characterClass == CharacterClass::Wizard) {
    attackInterval /= 1.5f;
    damage *= 1.5f;
  } else if (entry.characterClass == CharacterClass::Archer) {
    attackInterval /= 1.5f;
  }
  if (entry.characterClass == CharacterClass::Archer || entry.characterClass == CharacterClass::Wizard) attackRange *= 0.5f;
  if (entry.characterClass == CharacterClass::Melee) attackRange *= 1.5f;
  // Recorded after the class adjustments so that the base value includes them.
  baseAttackInterval = attackInterval;
  StartAttackTimer();
  DataStore* store = DataStore::GetInstance();
  // The enemy preview remembers who has been met.
  if (store->GetValueInt("seen_" + name) == 0) store->SetValueInt("seen_" + name, 1);
}

// Rolls 400 to 431 cover eight kinds, four rolls each: 409 gives (409 - 400) / 4 = 2, the second
// kind after DropApple. This depends on those eight values being consecutive in DropItem::EType.
DropItem::EType EnemyCharacter::DropKindForRoll(int roll) {
  if (roll < 400) return DropItem::DropGold;
  if (roll < 432) return static_cast<DropItem::EType>(DropItem::DropApple + (roll - 400) / 4);
  if (roll < 434) return DropItem::DropIngredient;
  if (roll < 435) return DropItem::DropHpPotion;
  return DropItem::DropSpeedPotion;
}

void EnemyCharacter::Die() {
  // Several hits can land before the timer fires; only the first may schedule the payout.
  if (dead) return;
  dead = true;
  scheduleOnce([this](float dt) { lateDie(dt); }, 0.001f, "late_die");
}

void EnemyCharacter::lateDie(float) {
  GameSingleton* game = GameSingleton::GetInstance();
  eng::Vec2 position = getPosition();
  game->lastEnemyDeathPos = position;
  if (std::isnan(position.x) || std::isnan(position.y)) {
    eng::logWarn("NaN detected");
    // Each axis is repaired separately, so a valid coordinate is kept for the drop and the effect.
    if (std::isnan(position.x)) position.x = 0.f;
    if (std::isnan(position.y)) position.y = 0.f;
  }
  DropLoot(position);
  DataStore::GetInstance()->AddExp(expReward);
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(game->battleLayer)) battle->updateExpLevelStatus();
  ShowEffect("gone", position, eng::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0.5f);
  // The qualified call bypasses the override above, which would return at once because dead is
  // already set.
  GameObject::Die();
}

void EnemyCharacter::DropLoot(eng::Vec2 position) {
  GameSingleton* game = GameSingleton::GetInstance();
  DropItem::EType kind = DropKindForRoll(static_cast<int>(lrand48() % kDropRolls));
  int amount = 1;
  // Only gold has a varying amount: by dungeon and stage in infinite mode, otherwise by the
  // enemy's level. Other drops count as one.
  if (kind == DropItem::DropGold) {
    DataStore* store = DataStore::GetInstance();
    amount = game->isInfiniteMode ? store->GetDPDropGold(game->infiniteId, game->infiniteStage)
                                  : static_cast<int>(store->GetDropGold(level));
  }
  eng::AudioEngine::getInstance()->playEffect("sound/drop_metal.mp3", false, 1.f, 0.f, 0.2f);
  DropItem* drop = DropItem::create(position, kind, amount);
  if (drop && game->battleLayer) game->battleLayer->addChild(drop);
}

void EnemyCharacter::update(float dt) {
  move(dt);
  Character::update(dt);
}
