/*
 * Two timers and the per-frame update drive the waves between them. The release timer calls Spawn,
 * which takes the front of pending and, when the list runs out, loads the next one and stops the
 * timer; update starts it again once no counted enemy is alive. A one-second rate check switches
 * the release interval by the number alive. The timers start in WakeUp, which copies list 0 into
 * pending, so the entries of that list have to be added before it.
 */
#include "Spawner.h"

#include <algorithm>  // remove from the spawner list
#include <cstdlib>    // drand48

#include "BattleSceneHooks.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GameObject.h"
#include "GameSingleton.h"
#include "SpawnedEnemy.h"
#include "engine/Handle.h"
#include "engine/Log.h"

namespace {

constexpr float kClearFieldPause = 3.f;
constexpr float kFastInterval = 1.5f;
constexpr float kFastPause = 0.1f;
constexpr float kEndlessInterval = 0.5f;
constexpr float kEndlessBatchPause = 5.f;
constexpr unsigned kEndlessBatchExtraTicks = 10;  // 11 releases a batch
constexpr int kEndlessMaxAlive = 10;

float UniformAround(float halfWidth) { return static_cast<float>(drand48()) * 2.f * halfWidth - halfWidth; }

bool Endless() { return GameSingleton::GetInstance()->isInfiniteMode; }

}  // namespace

Spawner* Spawner::create(const std::string& name, int waveBudget, float delay) {
  Spawner* spawner = eng::initialised(new Spawner());
  spawner->name = name;
  spawner->waveBudget = spawner->spawnLeft = waveBudget;
  // A zero or negative delay would release the whole wave in a single frame.
  spawner->spawnDelay = delay > 0.f ? delay : 1.f;
  if (delay <= 0.f) eng::logWarn("spawner \"%s\": delay %g s is not a delay, 1 s used", name.c_str(), delay);
  spawner->scheduleUpdate();
  return spawner;
}

Spawner::Spawner() { GameSingleton::GetInstance()->listSpawner.push_back(this); }

// Undoes the constructor's registration, so listSpawner keeps no pointer to a destroyed node.
Spawner::~Spawner() {
  auto& spawners = GameSingleton::GetInstance()->listSpawner;
  spawners.erase(std::remove(spawners.begin(), spawners.end(), this), spawners.end());
}

void Spawner::AddWave(const SpawnInfo& info) {
  if (info.wave < 0) {
    eng::logWarn("spawner \"%s\": \"%s\" in wave %d skipped", name.c_str(), info.name.c_str(), info.wave);
    return;
  }
  auto index = static_cast<size_t>(info.wave);
  // Growing to index + 1 can leave empty lists in between: a first entry for wave 2 makes three
  // lists, of which 0 and 1 are empty.
  if (waves.size() <= index) waves.resize(index + 1);
  waves[index].push_back(info);
}

void Spawner::WakeUp() {
  if (!asleep) return;
  currentWave = 0;
  if (Endless()) spawnDelay = kEndlessInterval;
  StartReleaseTimer(spawnDelay, 0.f, eng::kRepeatForever);
  schedule([this](float dt) { AdjustSpawnDelay(dt); }, 1.f, kRateTimer);
  pending.clear();
  if (!waves.empty()) pending.assign(waves[0].begin(), waves[0].end());
  waveTotal = static_cast<int>(pending.size());
  if (GameSingleton::GetInstance()->curZone > 5) {
    // Integer division: 20 entries give 6, so the boss comes once 5 are left. LoadWave changes
    // waveTotal but not these thresholds.
    bossThreshold = waveTotal / 3;
    finalBossThreshold = 10;
  } else {
    bossThreshold = 3;
    finalBossThreshold = 2;
  }
  asleep = false;
}

void Spawner::StartReleaseTimer(float interval, float pause, unsigned int repeat) {
  schedule(
      [this](float dt) {
        // The first tick ends the pause after a clear field; from here on the rate check may
        // change the timer again.
        resuming_ = false;
        Spawn(dt);
      },
      interval, repeat, pause, kReleaseTimer);
}

// Spawn returns at once from now on, while the timers, update and its boss release go on.
void Spawner::StopSpawn() { stopped = true; }

int Spawner::AliveCount() const {
  int alive = 0;
  for (int id : spawnedIds) alive += GameObject::FindGameObject(id) ? 1 : 0;
  return alive;
}

void Spawner::Spawn(float) {
  if (stopped) return;
  if (!pending.empty()) {
    // Taken as a copy, because pop_front destroys the entry.
    SpawnInfo info = pending.front();
    pending.pop_front();
    bool endless = Endless();
    // The count includes the enemy about to be released, so the eleventh stops the timer and still
    // appears.
    if (endless && ++endlessAlive > kEndlessMaxAlive) unschedule(kReleaseTimer);
    EnemyCharacter* enemy = Release(info, ReleasePosition(info, false), false);
    if (enemy && endless) WatchEndlessDeath(enemy);
    if (enemy) spawnedIds.push_back(enemy->id);
  }
  if (pending.empty() && spawnLeft > 0) {
    // WakeUp took list 0, so the first index here is 1: with waveBudget 2, spawnLeft 2 gives 1 and
    // spawnLeft 1 gives 2. An index past the lists loads nothing but still uses up budget, which
    // update needs at 0 to clear the stage.
    int index = waveBudget - spawnLeft + 1;
    if (index < static_cast<int>(waves.size())) LoadWave(index);
    --spawnLeft;
  }
}

void Spawner::LoadWave(int index) {
  currentWave = index;
  // With the timer stopped, the new list waits until update finds nobody alive and restarts it
  // after kClearFieldPause.
  unschedule(kReleaseTimer);
  ++wavesLoaded;
  const std::vector<SpawnInfo>& wave = waves[static_cast<size_t>(index)];
  pending.assign(wave.begin(), wave.end());
  waveTotal = static_cast<int>(pending.size());
}

eng::Vec2 Spawner::ReleasePosition(const SpawnInfo& info, bool bossRule) const {
  GameSingleton* game = GameSingleton::GetInstance();
  eng::Vec2 position = info.position;
  if (game->isInfiniteMode) {
    if (game->playerWizard) {
      position = game->playerWizard->getPosition() + eng::Vec2(UniformAround(100.f), UniformAround(100.f)) +
                 eng::Vec2(1200.f, 0.f);
    } else if (bossRule) {
      position = getPosition();
    }
  }
  // Nobody appears beyond the right edge, where no hero could reach them.
  float mapWidth = game->mapSize.width;
  if (mapWidth > 0.f && position.x > mapWidth - 100.f) {
    // Lands between 500 and 100 pixels short of the edge: on a map 2000 wide, x 1950 becomes a
    // value from 1500 up to 1900.
    position.x = mapWidth - 500.f + static_cast<float>(drand48()) * 400.f;
  }
  return position;
}

EnemyCharacter* Spawner::Release(const SpawnInfo& info, const eng::Vec2& position, bool asBoss) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->battleLayer) return nullptr;
  EnemyCharacter* enemy = CreateSpawnedEnemy(info, position, {.asBoss = asBoss, .holdPosition = false});
  if (!enemy) return nullptr;
  if (Effect* effect = game->PullCachedEffect("spawn", enemy->getPosition(), false, eng::BlendFunc::ADDITIVE)) {
    effect->setScale(0.25f);
    game->battleLayer->addChild(effect);
  }
  game->battleLayer->addChild(enemy);
  return enemy;
}

void Spawner::WatchEndlessDeath(EnemyCharacter* enemy) {
  // The enemy may outlive this spawner.
  enemy->SetDieListener([handle = eng::Handle<Spawner>(this)] {
    Spawner* spawner = handle.get();
    if (!spawner) return;
    // Spawn raised the count for this enemy. When it is back to 0, the next batch starts after 5
    // s: one tick and ten repeats.
    if (--spawner->endlessAlive > 0) return;
    spawner->StartReleaseTimer(kEndlessInterval, kEndlessBatchPause, kEndlessBatchExtraTicks);
  });
}

void Spawner::ReleaseBosses() {
  auto left = static_cast<int>(pending.size());
  if (!bossReleased && HasBoss() && left < bossThreshold) {
    // Set before the release, so a boss that cannot be made is not tried again every frame. Bosses
    // do not enter spawnedIds, so AliveCount leaves them out.
    bossReleased = true;
    Release(boss, ReleasePosition(boss, true), true);
  }
  if (!finalBossReleased && hasFinalBoss && left < finalBossThreshold) {
    finalBossReleased = true;
    Release(finalBoss, ReleasePosition(finalBoss, true), true);
  }
}

void Spawner::update(float) {
  if (asleep) return;
  ReleaseBosses();
  int alive = AliveCount();
  GameSingleton* game = GameSingleton::GetInstance();
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(game->battleLayer)) {
    battle->updateWaveStatus(waveTotal - static_cast<int>(pending.size()), waveTotal);
  }
  if (alive != 0) return;
  if (!isScheduled(kReleaseTimer)) {
    StartReleaseTimer(spawnDelay, kClearFieldPause, eng::kRepeatForever);
    resuming_ = true;
  }
  // A loaded second list spends the budget before its first release: it must still be fought.
  if (spawnLeft <= 0 && pending.empty() && !cleared && game->listEnemy.empty()) {
    ClearStage();
    pending.clear();
    cleared = true;
  }
}

void Spawner::AdjustSpawnDelay(float) {
  if (Endless()) return;
  // A stopped timer waits for a clear field, and a resuming one keeps its pause.
  if (!isScheduled(kReleaseTimer) || resuming_) return;
  int alive = AliveCount();
  // The gap between the two limits keeps the rate from flipping back and forth: with 4 or 5 alive
  // the current one stays.
  if (alive <= 3 && !fastSpawn) {
    StartReleaseTimer(kFastInterval, kFastPause, eng::kRepeatForever);
    fastSpawn = true;
  } else if (alive > 5 && fastSpawn) {
    StartReleaseTimer(spawnDelay, spawnDelay, eng::kRepeatForever);
    fastSpawn = false;
  }
}

void Spawner::ClearStage() {
  if (Endless()) {
    ShowTreasureBox();
    return;
  }
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(layer)) {
    // Timed on the battle layer, so the win does not depend on this node living another second.
    layer->scheduleOnce([battle](float dt) { battle->WinGame(dt); }, 1.f, "win");
  }
}
