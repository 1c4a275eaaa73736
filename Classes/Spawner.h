// The invisible stage node that releases the enemy waves: one enemy per tick from the pending
// list, faster while the field is nearly empty, the boss and final boss when the list runs low,
// a second wave list once the field is clear, and the stage clear when nothing is left. In an
// endless dungeon it releases batches near the player's wizard and ends with a treasure box.
#pragma once

#include <deque>   // the pending entries, front first
#include <string>  // the spawner's name
#include <vector>  // wave lists and released ids

#include "SpawnInfo.h"
#include "engine/Node.h"

namespace eng {
class SkeletonAnimation;
}

class EnemyCharacter;

class Spawner : public eng::Node {
 public:
  using SpawnInfo = ::SpawnInfo;

  // Asleep until WakeUp; registered in GameSingleton::listSpawner while it lives.
  // Never null.
  static Spawner* create(const std::string& name, int waveBudget, float delay);
  Spawner();
  ~Spawner() override;

  // A copy of the entry goes to wave list info.wave (grown on demand).
  void AddWave(const SpawnInfo& info);
  void WakeUp();
  // The release tick.
  void Spawn(float dt);
  // The rate check, every second.
  void AdjustSpawnDelay(float dt);
  void StopSpawn();
  void update(float dt) override;

  // Released enemies still in the object registry.
  int AliveCount() const;
  bool HasBoss() const { return !boss.name.empty(); }

  // Timer keys, for whoever needs to watch them.
  static constexpr const char* kReleaseTimer = "spawn";
  static constexpr const char* kRateTimer = "adjust_spawn_delay";
  // The treasure box node (child of the battle layer) and its invisible button.
  static constexpr const char* kBoxName = "box_ge";
  static constexpr const char* kBoxButtonName = "gem_box";

  std::deque<SpawnInfo> pending;
  int waveTotal = 0;
  std::vector<int> spawnedIds;
  std::vector<std::vector<SpawnInfo>> waves;
  int currentWave = 0;
  SpawnInfo boss;
  bool bossReleased = false;
  bool hasFinalBoss = false;
  SpawnInfo finalBoss;
  bool finalBossReleased = false;
  std::string name = "none";
  float spawnDelay = 1.f;
  int waveBudget = 1;
  int spawnLeft = 1;
  bool asleep = true;
  bool stopped = false;
  bool cleared = false;
  int wavesLoaded = 0;
  bool fastSpawn = false;
  int bossThreshold = 3;
  int finalBossThreshold = 2;
  int endlessAlive = 0;

 private:
  void StartReleaseTimer(float interval, float pause, unsigned int repeat);
  void LoadWave(int index);
  EnemyCharacter* Release(const SpawnInfo& info, const eng::Vec2& position, bool asBoss);
  eng::Vec2 ReleasePosition(const SpawnInfo& info, bool nearWizardOnly) const;
  void ReleaseBosses();
  void WatchEndlessDeath(EnemyCharacter* enemy);
  void ClearStage();

  // The endless dungeon's treasure box (SpawnerTreasureBox.cpp).
  void ShowTreasureBox();
  void OpenTreasureBox(bool gem);
  void GiveBoxGold();
  void GiveBoxGem();
  bool ClearedBefore() const;

  // Set while the release timer waits out its pause after a clear field: the rate check then
  // leaves it alone, so the pause is kept.
  bool resuming_ = false;
  eng::SkeletonAnimation* box_ = nullptr;
  bool boxOpened_ = false;
};
