// Wave timing on a fixed 60 Hz step: the boss thresholds, the fast rate while few are alive, the
// second wave list after a clear field, the stage clear, endless batches and the treasure box.
#include <algorithm>  // count
#include <cstdint>    // SIZE_MAX
#include <cstdlib>    // srand48, lrand48

#include "DropItem.h"

#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Spawner.h"
#include "StageTestWorld.h"
#include "engine/EventDispatcher.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

using stagetest::StageTest;

// Standing still, so positions stay where they were released.
SpawnInfo Entry(int wave = 0, const std::string& name = "rat_soldier") {
  SpawnInfo info;
  info.name = name;
  info.level = 1;
  info.wave = wave;
  info.scale = 1.f;
  info.speed = 0.f;
  info.hp = 40.f;
  info.damage = 5.f;
  info.knockback = 0.3f;
  info.exp = 3;
  info.position = eng::Vec2(1800.f, 300.f);
  return info;
}

class SpawnerTest : public StageTest {
 protected:
  Spawner* MakeSpawner(float delay, int wave0, int wave1 = 0) {
    Spawner* spawner = Spawner::create("gate", 1, delay);
    spawner->setPosition(eng::Vec2(1700.f, 300.f));
    layer->addChild(spawner);
    for (int i = 0; i < wave0; ++i) spawner->AddWave(Entry(0));
    for (int i = 0; i < wave1; ++i) spawner->AddWave(Entry(1));
    return spawner;
  }

  // One frame; the simulated clock moves with it.
  void Step() {
    RunFrames(1);
    now += battletest::kFrame;
  }

  // Steps until the spawner has released `count` enemies in all (or the time runs out); the
  // release times are written down.
  void RunUntilReleased(Spawner* spawner, size_t count, float maxSeconds) {
    float end = now + maxSeconds;
    while (spawner->spawnedIds.size() < count && now < end) {
      size_t before = spawner->spawnedIds.size();
      Step();
      if (spawner->spawnedIds.size() > before) releaseTimes.push_back(now);
    }
  }

  void RunFor(Spawner* spawner, float seconds) { RunUntilReleased(spawner, SIZE_MAX, seconds); }

  void Kill(int count) {
    for (EnemyCharacter* enemy : std::vector<EnemyCharacter*>(game->listEnemy)) {
      if (count-- <= 0) return;
      enemy->doDamage(1e6f, nullptr);
    }
  }

  // Kills every enemy and steps until they are gone; the time the field became clear. Their
  // drops are taken away, so no gold comes in from them.
  float ClearField() {
    Kill(1000);
    while (!game->listEnemy.empty()) Step();
    ClearDrops();
    return now;
  }

  void KillReleased(Spawner* spawner) {
    for (int id : spawner->spawnedIds) {
      if (auto* enemy = dynamic_cast<Character*>(GameObject::FindGameObject(id))) enemy->doDamage(1e6f, nullptr);
    }
  }

  void ClearDrops() {
    for (DropItem* drop : std::vector<DropItem*>(game->listDropItem)) drop->removeFromParent();
  }

  float now = 0.f;
  std::vector<float> releaseTimes;
};

TEST_F(SpawnerTest, AddWaveGrowsTheListsOnDemand) {
  Spawner* spawner = MakeSpawner(1.f, 0);
  spawner->AddWave(Entry(2));
  spawner->AddWave(Entry(0));
  spawner->AddWave(Entry(-1));  // nowhere to go
  ASSERT_EQ(spawner->waves.size(), 3u);
  EXPECT_EQ(spawner->waves[0].size(), 1u);
  EXPECT_TRUE(spawner->waves[1].empty());
  EXPECT_EQ(spawner->waves[2].size(), 1u);
  EXPECT_EQ(spawner->name, "gate");
  EXPECT_EQ(spawner->spawnLeft, 1);
  EXPECT_TRUE(spawner->asleep);
  EXPECT_EQ(game->listSpawner.size(), 1u);
}

TEST_F(SpawnerTest, BossesComeWhenThePendingListRunsLow) {
  struct Case {
    int zone;
    size_t bossAt, finalBossAt;  // entries still pending when each appears
  };
  for (Case c : {Case{3, 2, 1}, Case{8, 2, 9}}) {
    SCOPED_TRACE(c.zone);
    game->curZone = c.zone;
    Spawner* spawner = MakeSpawner(1.f, 9);
    spawner->boss = Entry(0, "knight");
    spawner->boss.hp = 300.f;
    spawner->boss.damage = 0.f;
    spawner->boss.noKnockback = true;
    spawner->finalBoss = Entry(0, "slime_king");
    spawner->hasFinalBoss = true;
    spawner->WakeUp();
    EXPECT_EQ(spawner->bossThreshold, 3);  // 9 / 3 past stage 5, else 3
    EXPECT_EQ(spawner->finalBossThreshold, c.zone > 5 ? 10 : 2);
    size_t bossAt = SIZE_MAX;
    size_t finalAt = SIZE_MAX;
    for (float t = 0.f; t < 20.f && spawner->spawnedIds.size() < 9; t += battletest::kFrame) {
      Step();
      if (bossAt == SIZE_MAX && Named(game->listEnemy, "knight")) bossAt = spawner->pending.size();
      if (finalAt == SIZE_MAX && Named(game->listEnemy, "slime_king")) finalAt = spawner->pending.size();
    }
    EXPECT_EQ(bossAt, c.bossAt);
    EXPECT_EQ(finalAt, c.finalBossAt);
    EnemyCharacter* boss = Named(game->listEnemy, "knight");
    ASSERT_NE(boss, nullptr);
    EXPECT_FLOAT_EQ(boss->hp, 300.f);
    EXPECT_FLOAT_EQ(boss->damage, 0.f);  // a boss takes its damage even when 0
    EXPECT_TRUE(boss->noKnockback);
    EXPECT_FALSE(boss->holdPosition);
    EXPECT_EQ(std::count(spawner->spawnedIds.begin(), spawner->spawnedIds.end(), boss->id), 0);
    // Only the bosses and the nine stay on the field: no boss comes twice.
    RunSeconds(2.f);
    EXPECT_EQ(game->listEnemy.size(), 11u);
    ClearField();
    spawner->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(SpawnerTest, ReleasedEnemiesCarryTheirEntry) {
  Spawner* spawner = MakeSpawner(1.f, 1);
  spawner->waves[0][0].damage = -1.f;  // keeps the character's own
  spawner->WakeUp();
  RunUntilReleased(spawner, 1, 3.f);
  ASSERT_EQ(game->listEnemy.size(), 1u);
  EnemyCharacter* enemy = game->listEnemy[0];
  EXPECT_FLOAT_EQ(enemy->hp, 40.f);
  EXPECT_FLOAT_EQ(enemy->maxHp, 40.f);
  EXPECT_FLOAT_EQ(enemy->damage, 10.f);
  EXPECT_FLOAT_EQ(enemy->knockbackChance, 0.3f);
  EXPECT_EQ(enemy->expReward, 3);
  EXPECT_FALSE(enemy->holdPosition);
  EXPECT_EQ(enemy->getParent(), layer);
  EXPECT_NEAR(enemy->getPositionX(), 1800.f, 0.05f);
}

TEST_F(SpawnerTest, FewAliveSpeedsTheReleasesUpAndManySlowsThemDown) {
  Spawner* spawner = MakeSpawner(4.f, 20);
  spawner->WakeUp();
  // The first rate check (1 s) finds nobody: every 1.5 s after 0.1 s.
  RunUntilReleased(spawner, 6, 12.f);
  ASSERT_EQ(releaseTimes.size(), 6u);
  EXPECT_NEAR(releaseTimes[0], 1.1f, 0.05f);
  for (size_t i = 1; i < 6; ++i) EXPECT_NEAR(releaseTimes[i] - releaseTimes[i - 1], 1.5f, 0.05f) << i;
  EXPECT_TRUE(spawner->fastSpawn);
  // Six alive: the next check (at 9 s) goes back to every 4 s after a 4 s pause.
  RunUntilReleased(spawner, 7, 6.f);
  ASSERT_EQ(releaseTimes.size(), 7u);
  EXPECT_NEAR(releaseTimes[6], 13.f, 0.05f);
  EXPECT_FALSE(spawner->fastSpawn);
  // Five alive keeps the rate it has.
  Kill(2);
  RunUntilReleased(spawner, 8, 6.f);
  ASSERT_EQ(releaseTimes.size(), 8u);
  EXPECT_NEAR(releaseTimes[7] - releaseTimes[6], 4.f, 0.05f);
  EXPECT_FALSE(spawner->fastSpawn);
  // Three alive: fast again.
  Kill(3);
  RunUntilReleased(spawner, 10, 6.f);
  ASSERT_EQ(releaseTimes.size(), 10u);
  EXPECT_TRUE(spawner->fastSpawn);
  EXPECT_LT(releaseTimes[8] - releaseTimes[7], 1.3f);
  EXPECT_NEAR(releaseTimes[9] - releaseTimes[8], 1.5f, 0.05f);
}

TEST_F(SpawnerTest, TheSecondWaveListWaitsForAClearFieldAndThreeSeconds) {
  Spawner* spawner = MakeSpawner(1.f, 7, 2);
  spawner->WakeUp();
  RunUntilReleased(spawner, 7, 15.f);
  ASSERT_EQ(spawner->spawnedIds.size(), 7u);
  EXPECT_EQ(spawner->wavesLoaded, 1);
  EXPECT_EQ(spawner->currentWave, 1);
  EXPECT_EQ(spawner->waveTotal, 2);
  EXPECT_EQ(spawner->pending.size(), 2u);
  Step();
  EXPECT_EQ(stage->waveReleased, 0);
  EXPECT_EQ(stage->waveTotal, 2);
  // Few left alive: still nothing while any of them stands.
  Kill(5);
  RunFor(spawner, 6.f);
  EXPECT_EQ(spawner->spawnedIds.size(), 7u);
  float clear = ClearField();
  RunUntilReleased(spawner, 8, 5.f);
  ASSERT_EQ(spawner->spawnedIds.size(), 8u);
  EXPECT_NEAR(releaseTimes.back() - clear, 3.f, 0.1f);
  EXPECT_FALSE(spawner->cleared);
  EXPECT_EQ(stage->wins, 0);
  RunUntilReleased(spawner, 9, 5.f);
  Step();
  EXPECT_EQ(stage->waveReleased, 2);
  EXPECT_EQ(spawner->spawnLeft, 0);
  // Once, and only once the second list has been fought, the stage is clear.
  ClearField();
  RunSeconds(10.f);
  EXPECT_EQ(spawner->spawnedIds.size(), 9u);
  EXPECT_EQ(spawner->wavesLoaded, 1);  // a budget of 1: no third list
  EXPECT_TRUE(spawner->cleared);
  EXPECT_EQ(stage->wins, 1);
}

TEST_F(SpawnerTest, TheStageClearsOnceWhenNoEnemyOfAnyKindIsLeft) {
  Spawner* spawner = MakeSpawner(1.f, 2);
  auto* tower = EnemyCharacter::create("enemy_tower", eng::Vec2(2700.f, 300.f), 1, false, 1.f);
  layer->addChild(tower);
  spawner->WakeUp();
  RunUntilReleased(spawner, 2, 5.f);
  KillReleased(spawner);
  RunSeconds(5.f);
  EXPECT_EQ(spawner->AliveCount(), 0);
  EXPECT_FALSE(spawner->cleared);  // the tower still stands
  EXPECT_EQ(stage->wins, 0);
  ClearField();
  RunSeconds(0.5f);
  EXPECT_TRUE(spawner->cleared);
  EXPECT_EQ(stage->wins, 0);
  RunSeconds(1.f);
  EXPECT_EQ(stage->wins, 1);
  RunSeconds(3.f);
  EXPECT_EQ(stage->wins, 1);
}

TEST_F(SpawnerTest, StoppedSpawnersReleaseNothing) {
  Spawner* spawner = MakeSpawner(1.f, 5);
  spawner->WakeUp();
  RunUntilReleased(spawner, 1, 3.f);
  spawner->StopSpawn();
  RunFor(spawner, 10.f);
  EXPECT_EQ(spawner->spawnedIds.size(), 1u);
}

class EndlessSpawnerTest : public SpawnerTest {
 protected:
  void SetUp() override {
    SpawnerTest::SetUp();
    game->isInfiniteMode = true;
    game->infiniteId = "cave";
    game->infiniteStage = 3;
    store->SetValueInt("dp_stage_cave", 3);
  }

  PlayerCharacter* AddWizard(float x) {
    auto* wizard = PlayerCharacter::create("aria", eng::Vec2(x, 300.f), true, 1.f);
    layer->addChild(wizard);
    game->playerWizard = wizard;
    return wizard;
  }
};

TEST_F(EndlessSpawnerTest, EnemiesComeInBatchesOfElevenNearTheWizard) {
  AddWizard(500.f);
  Spawner* spawner = MakeSpawner(1.4f, 30);
  spawner->WakeUp();
  EXPECT_FLOAT_EQ(spawner->spawnDelay, 0.5f);
  RunFor(spawner, 10.f);
  ASSERT_EQ(spawner->spawnedIds.size(), 11u);
  EXPECT_EQ(spawner->endlessAlive, 11);
  for (size_t i = 1; i < releaseTimes.size(); ++i) EXPECT_NEAR(releaseTimes[i] - releaseTimes[i - 1], 0.5f, 0.05f);
  for (EnemyCharacter* enemy : game->listEnemy) {
    EXPECT_GE(enemy->getPositionX(), 1600.f - 0.05f);
    EXPECT_LT(enemy->getPositionX(), 1800.f + 0.05f);
    EXPECT_GE(enemy->getPositionY(), 200.f - 0.05f);
    EXPECT_LT(enemy->getPositionY(), 400.f + 0.05f);
  }
  // Ten of them down is not enough; the last one starts the next batch 5 s later.
  Kill(10);
  RunFor(spawner, 8.f);
  EXPECT_EQ(spawner->spawnedIds.size(), 11u);
  float clear = ClearField();
  RunFor(spawner, 12.f);
  ASSERT_EQ(spawner->spawnedIds.size(), 22u);
  EXPECT_NEAR(releaseTimes[11] - clear, 5.f, 0.1f);
  EXPECT_NEAR(releaseTimes[21] - releaseTimes[11], 5.f, 0.05f);
}

TEST_F(EndlessSpawnerTest, NobodyAppearsPastTheRightEdge) {
  AddWizard(2500.f);  // + 1200 is far beyond 3200 - 100
  Spawner* spawner = MakeSpawner(1.4f, 11);
  spawner->WakeUp();
  RunUntilReleased(spawner, 11, 10.f);
  for (EnemyCharacter* enemy : game->listEnemy) {
    EXPECT_GE(enemy->getPositionX(), 2700.f - 0.05f);
    EXPECT_LT(enemy->getPositionX(), 3100.f + 0.05f);
  }
}

class TreasureBoxTest : public EndlessSpawnerTest {
 protected:
  // One enemy, released and killed: the floor is clear.
  Spawner* ClearFloor() {
    Spawner* spawner = MakeSpawner(1.4f, 1);
    spawner->WakeUp();
    RunUntilReleased(spawner, 1, 3.f);
    ClearField();
    Step();
    return spawner;
  }

  eng::SkeletonAnimation* Box() { return dynamic_cast<eng::SkeletonAnimation*>(layer->getChildByName("box_ge")); }

  int Gold() { return store->GetValueInt("gold"); }
};

TEST_F(TreasureBoxTest, AnUntouchedGoldBoxOpensItselfAndTheFloorEnds) {
  store->SetValueInt("clear_cave3", 1);  // cleared before: never a gem
  int goldBefore = Gold();
  Spawner* spawner = ClearFloor();
  EXPECT_TRUE(spawner->cleared);
  eng::SkeletonAnimation* box = Box();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getSkeletonData().hash, "box_01");
  EXPECT_EQ(box->getCurrentAnimationName(), "locked");
  EXPECT_NEAR(box->getPositionX(), game->lastEnemyDeathPos.x, 0.01f);
  EXPECT_EQ(box->getLocalZOrder(), static_cast<int>((670.f - box->getPositionY()) / 720.f * 50.f));
  auto* button = dynamic_cast<eng::ui::Button*>(box->getChildByName("gem_box"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getOpacity(), 0);
  EXPECT_TRUE(layer->isScheduled("win_force"));
  EXPECT_TRUE(layer->isScheduled("recv"));

  RunSeconds(14.8f);
  EXPECT_EQ(Gold(), goldBefore);
  RunSeconds(3.f);  // opened at 15 s; eleven coins over 2.1 s
  EXPECT_EQ(Gold(), goldBefore + 11 * store->GetDPDropGold("cave", 3));
  EXPECT_EQ(stage->goldRefreshes, 11);
  EXPECT_FALSE(button->isVisible());
  EXPECT_FALSE(box->isVisible());  // its "idle" played out
  EXPECT_EQ(stage->wins, 0);
  RunSeconds(7.5f);
  EXPECT_EQ(stage->wins, 1);  // 25 s after the box showed
  EXPECT_EQ(Gold(), goldBefore + 11 * store->GetDPDropGold("cave", 3));
}

TEST_F(TreasureBoxTest, ATapOpensTheBoxOnceAndEndsTheFloorFiveSecondsLater) {
  store->SetValueInt("clear_cave3", 1);
  int goldBefore = Gold();
  // The battle has scrolled: the coins start where the box is on screen.
  layer->setPositionX(-300.f);
  ClearFloor();
  eng::SkeletonAnimation* box = Box();
  ASSERT_NE(box, nullptr);
  eng::Vec2 onScreen = box->convertToWorldSpace(eng::Vec2(0.f, 0.f));
  auto* events = eng::Director::getInstance()->getEventDispatcher();
  events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, onScreen);
  events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, onScreen);
  EXPECT_FALSE(layer->isScheduled("recv"));
  eng::Node* coin = nullptr;
  for (int frame = 0; frame < 30 && !coin; ++frame) {
    Step();
    if (!ui->getChildren().empty()) coin = ui->getChildren().front();
  }
  ASSERT_NE(coin, nullptr);
  EXPECT_LT(coin->getPositionX(), onScreen.x + 5.f);
  EXPECT_GT(coin->getPositionX(), onScreen.x - 100.f);
  RunSeconds(4.f);
  EXPECT_EQ(Gold(), goldBefore + 11 * store->GetDPDropGold("cave", 3));
  EXPECT_EQ(stage->wins, 0);
  RunSeconds(1.f);
  EXPECT_EQ(stage->wins, 1);  // "win", 5 s after the tap
  RunSeconds(20.f);           // the automatic opening never pays again
  EXPECT_EQ(Gold(), goldBefore + 11 * store->GetDPDropGold("cave", 3));
}

TEST_F(TreasureBoxTest, AGemBoxOnAFloorNotClearedBefore) {
  // A seed whose first draw makes the box a gem box.
  long seed = 1;
  for (; seed < 500; ++seed) {
    srand48(seed);
    if (lrand48() % 5 == 0) break;
  }
  Spawner* spawner = MakeSpawner(1.4f, 1);
  auto* guard = EnemyCharacter::create("enemy_tower", eng::Vec2(2700.f, 300.f), 1, false, 1.f);
  layer->addChild(guard);
  spawner->WakeUp();
  RunUntilReleased(spawner, 1, 3.f);
  KillReleased(spawner);
  RunSeconds(1.f);
  ClearDrops();
  // The last enemy leaves without a death roll; the next frame's draw decides the box.
  guard->removeFromParent();
  srand48(seed);
  Step();
  Step();
  ASSERT_NE(Box(), nullptr);
  EXPECT_EQ(Box()->getSkeletonData().hash, "box_zem");
  int gold = Gold();
  int gems = store->GetValueInt("gem");
  RunSeconds(15.5f);
  EXPECT_EQ(store->GetValueInt("gem"), gems + 1);
  EXPECT_EQ(Gold(), gold);
  EXPECT_EQ(stage->goldRefreshes, 1);
}

}  // namespace
