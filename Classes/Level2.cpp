/*
 * Turns one floor of an endless dungeon into waves, a boss, an enemy wizard and rewards, with
 * strengths taken from the dungeon's numbers for that floor. BeforeBuild stores the saved floor
 * number in GameSingleton, where the later steps read it. The base class keeps control of the
 * order, and the overrides here put weighted random draws in place of the campaign's fixed lists.
 * Collision boxes start with their bodies disabled, and a timer enables them later by their shared
 * name.
 */
#include "Level2.h"

#include <algorithm>  // clamp, max
#include <cstdlib>    // lrand48
#include <string>     // ids
#include <vector>     // the weighted pool

#include <box2d/box2d.h>  // waking the boxes' bodies

#include "CollisionBox.h"
#include "DataStore.h"
#include "EnemyCharacter.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "Spawner.h"
#include "TableField.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

// How often a character of each star (rows 1..6) joins a floor's pool, by floor band (columns).
constexpr int kStarWeights[6][10] = {
    {100, 80, 80, 50, 20, 10, 10, 10, 10, 10},   {80, 100, 100, 70, 30, 20, 40, 20, 20, 30},
    {50, 60, 80, 100, 80, 50, 40, 30, 40, 40},   {10, 20, 30, 70, 100, 100, 30, 20, 70, 60},
    {2, 2, 5, 5, 20, 30, 100, 100, 100, 80},     {0, 0, 1, 2, 5, 10, 20, 30, 100, 100},
};

// A character without a star in the table counts as 0, which StarWeight turns into no pool copies.
int StarOf(const std::string& id) {
  return TableInt(TableMember(DataStore::GetInstance()->GetChar(id), "star")).value_or(0);
}

// The list must not be empty, because its size is the divisor; callers check or refill it first.
// The result refers into the list and lives no longer than it does.
const std::string& RandomEntry(const std::vector<std::string>& list) {
  return list[static_cast<size_t>(lrand48()) % list.size()];
}

}  // namespace

// The upper bounds are inclusive: floor 49 sends 50 enemies and floor 50 sends 80. Past floor 1000
// the count falls from 120 back to 80.
int Level2::EnemyCountForFloor(int floor) {
  if (floor <= 4) return 30;
  if (floor <= 49) return 50;
  if (floor <= 99) return 80;
  if (floor <= 1000) return 120;
  return 80;
}

// Floors past 1000 keep the last band; a bad floor number below 1 the first.
int Level2::WeightColumn(int floor) { return std::clamp(static_cast<int>(floor / 1000.0 * 9.0), 0, 9); }

// Stars count from 1 and rows from 0, so star 5 in column 3 reads row 4 and gives 5. The range
// check keeps a bad star or column from reading outside the table.
int Level2::StarWeight(int star, int column) {
  if (star < 1 || star > 6 || column < 0 || column > 9) return 0;
  return kStarWeights[star - 1][column];
}

Level2* Level2::create(const std::string& mapPath, eng::Node* battleLayer) {
  return CreateStage<Level2>(mapPath, battleLayer);
}

// The dungeon id must be chosen before the stage is created, since it is part of the key of the
// saved floor.
void Level2::BeforeBuild() {
  GameSingleton* game = GameSingleton::GetInstance();
  game->infiniteStage = DataStore::GetInstance()->GetValueInt("dp_stage_" + game->infiniteId);
}

// Measures the loaded map: a width of 3000 gives 2900. A boss object in the map still overrides
// this.
float Level2::InitialTowerX() const { return tiledMap->getContentSize().width - 100.f; }

// An endless floor's "boss" enemy keeps its own hit points.
void Level2::SetUpBossEnemy(EnemyCharacter*) {}

// The object's own name is ignored, because EnableCollision picks these boxes out by the shared
// one.
void Level2::SetUpCollisionBox(CollisionBox* box, const std::string&) {
  box->name = kCollisionName;
  box->setName(kCollisionName);
  if (box->body) box->body->SetEnabled(false);
}

void Level2::AfterMapLoaded() {
  scheduleOnce([this](float) { EnableCollision(); }, kCollisionWakeSeconds, "enable_collision");
}

// The cast and the name check pass over the effects, particles and spawner that hang under the
// same map.
void Level2::EnableCollision() {
  for (eng::Node* child : tiledMap->getChildren()) {
    auto* box = dynamic_cast<CollisionBox*>(child);
    if (box && box->getName() == kCollisionName && box->body) box->body->SetEnabled(true);
  }
}

// A start_level of 3 gives 4, as 4.5 is cut; a dungeon without the entry gives 1.
int Level2::BaseLevel() const {
  GameSingleton* game = GameSingleton::GetInstance();
  const rapidjson::Value& dungeon = TableMember(TableMember(DataStore::GetInstance()->infiniteDoc, "infinite"),
                                                game->infiniteId);
  double startLevel = TableNumber(TableMember(dungeon, "start_level")).value_or(1.0);
  return static_cast<int>(1.5 * startLevel);
}

void Level2::ComposeWaves() {
  GameSingleton* game = GameSingleton::GetInstance();
  DataStore* store = DataStore::GetInstance();
  const std::vector<std::string>& melee = game->infiniteMelee;
  // Leaving here also leaves the boss unset, as its name is drawn from the same list.
  if (melee.empty()) {
    eng::logWarn("dungeon %s has no melee enemies: no waves", game->infiniteId.c_str());
    return;
  }
  int floor = game->infiniteStage;
  int column = WeightColumn(floor);
  std::vector<std::string> pool;
  // Copies act as weights. Floor 250 falls in column 2, where a one-star enemy enters the pool 80
  // times and a four-star one 30 times.
  for (const std::string& id : melee) pool.insert(pool.end(), static_cast<size_t>(StarWeight(StarOf(id), column)), id);
  // No star fits this band: every melee enemy is as likely as the others.
  if (pool.empty()) pool = melee;
  // The three draws may repeat, and each enemy below picks one of them, so a floor shows at most
  // three kinds.
  const std::string drawn[3] = {RandomEntry(pool), RandomEntry(pool), RandomEntry(pool)};

  const std::string& id = game->infiniteId;
  float enemyHp = store->GetDPEnemyHP(id, floor);
  float enemyDamage = store->GetDPEnemyDam(id, floor);
  float dropExp = store->GetDPDropExp(id, floor);
  for (int i = EnemyCountForFloor(floor); i > 0; --i) {
    SpawnInfo info;
    info.name = drawn[lrand48() % 3];
    info.level = BaseLevel();
    info.exp = std::max(1, static_cast<int>(dropExp));
    info.hp = enemyHp;
    info.damage = WaveDamage(info.name, enemyDamage);
    info.scale = 1.f;
    info.knockback = 0.02f;
    info.speed = 100.f;
    info.position = WaveEntryPosition();
    spawner->AddWave(info);
  }
  // Drawn from the full melee list, not the weighted pool, so a star with weight 0 on this floor
  // can still be the boss. With enemies of 40 hit points it has 2000.
  SpawnInfo& boss = spawner->boss;
  boss.name = RandomEntry(melee);
  boss.level = 3 * BaseLevel();
  boss.hp = 50.f * enemyHp;
  boss.damage = 3.f * enemyDamage;
  boss.scale = 2.f;
  boss.noKnockback = true;
  boss.exp = static_cast<int>(5.f * dropExp);
  boss.speed = 50.f;
  boss.position = BossPosition();
}

void Level2::SetRewards() {
  GameSingleton* game = GameSingleton::GetInstance();
  float dropExp = DataStore::GetInstance()->GetDPDropExp(game->infiniteId, game->infiniteStage);
  rewardGold = 10.f * dropExp;
  rewardGem = 1.f;
  rewardExp = static_cast<int>(10.f * dropExp);
}

// Strength is set after AddEnemyWizard and replaces what create gave. Unlike the campaign's
// version, this one sets no die listener.
void Level2::PlaceEnemyWizard() {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->infiniteWizard.empty()) {
    eng::logWarn("dungeon %s has no wizard enemies: no enemy wizard", game->infiniteId.c_str());
    return;
  }
  DataStore* store = DataStore::GetInstance();
  EnemyCharacter* wizard = AddEnemyWizard(RandomEntry(game->infiniteWizard), 3 * BaseLevel(), 1.5f);
  if (!wizard) return;
  wizard->hp = wizard->maxHp = 100.f * store->GetDPEnemyHP(game->infiniteId, game->infiniteStage);
  wizard->damage = 3.f * store->GetDPEnemyDam(game->infiniteId, game->infiniteStage);
  wizard->expReward = static_cast<int>(8.f * store->GetDPDropExp(game->infiniteId, game->infiniteStage));
}

// The hero starts 500 left of its slot and moves by the same 500 in two seconds, so it ends
// exactly on it: slot 0 goes from x -200 to 300.
void Level2::PlaceHero(const std::string& id, int slot) {
  const eng::Vec2 slide(500.f, 0.f);
  PlayerCharacter* hero = PlayerCharacter::create(id, SlotPosition(slot) - slide, false, 1.f);
  hero->holdPosition = true;
  hero->knockbackChance = 0.1f;
  hero->runAction(eng::MoveBy::create(2.f, slide));
  // The id is captured by value because the listener outlives this call. A hero without a respawn
  // record is left alone.
  hero->SetDieListener([id] {
    auto& records = GameSingleton::GetInstance()->mapRespawn;
    auto it = records.find(id);
    if (it != records.end()) it->second.dead = true;
  });
  battleLayer_->addChild(hero);
}
