// How deaths reach the scene: experience and loot from enemies, bosses and victory from towers,
// defeat from the player's tower.
#include "BattleTestWorld.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Statue.h"
#include "engine/RefPtr.h"

namespace {

using battletest::BattleTest;

TEST_F(BattleTest, AnEnemyDeathPaysExperienceAndDropsOnce) {
  DataStore* store = DataStore::GetInstance();
  store->SetValueInt("team_level", 1);
  store->SetValueInt("team_exp", 10);
  EnemyCharacter* enemy = Add(EnemyCharacter::create("dummy", eng::Vec2(400.f, 300.f), 1, false, 1.f));
  enemy->expReward = 7;
  int listenerCalls = 0;
  enemy->SetDieListener([&listenerCalls] { ++listenerCalls; });
  enemy->doDamage(500.f, nullptr);
  enemy->doDamage(500.f, nullptr);  // hit again while falling
  RunFrames(1);
  enemy->Die();
  RunFrames(3);
  EXPECT_EQ(store->GetValueInt("team_exp"), 17);
  EXPECT_EQ(layer->expRefreshes, 1);
  EXPECT_EQ(listenerCalls, 1);
  EXPECT_EQ(game->listDropItem.size(), 1u);
  EXPECT_TRUE(game->listEnemy.empty());
}

TEST_F(BattleTest, EnemyGoldFollowsTheLevelTableOrTheDungeon) {
  struct Case {
    bool endless;
    int expected;
  };
  // drop_gold[2] for level 3; the dungeon's 10 + 3 x 2.5 on floor 3.
  for (Case c : {Case{false, 9}, Case{true, 17}}) {
    game->isInfiniteMode = c.endless;
    game->infiniteId = "cave";
    game->infiniteStage = 3;
    srand48(1);
    // Find a seed-driven death that drops gold (400 of 436 rolls do).
    for (int attempt = 0; attempt < 20 && game->listDropItem.empty(); ++attempt) {
      EnemyCharacter* enemy = Add(EnemyCharacter::create("dummy", eng::Vec2(400.f, 300.f), 3, false, 1.f));
      enemy->Die();
      RunFrames(2);
      if (!game->listDropItem.empty() && game->listDropItem[0]->dropType != DropItem::DropGold) {
        game->listDropItem[0]->removeFromParent();
        RunFrames(1);
      }
    }
    ASSERT_EQ(game->listDropItem.size(), 1u);
    EXPECT_EQ(game->listDropItem[0]->amount, c.expected) << c.endless;
    game->listDropItem[0]->removeFromParent();
    RunFrames(1);
  }
  game->isInfiniteMode = false;
}

TEST_F(BattleTest, ATowerWithABossReleasesItOnceInsteadOfWinning) {
  Statue* tower = Add(Statue::create("tower", eng::Vec2(1000.f, 300.f), 1));
  EXPECT_EQ(tower->getTag(), 2);
  EXPECT_FALSE(tower->isScheduled("attack"));
  tower->bossName = "knight";
  tower->bossLevel = 4;
  tower->bossScale = 1.2f;
  tower->doDamage(1000.f, nullptr);
  tower->doDamage(1000.f, nullptr);  // a fallen tower hit again changes nothing
  RunFrames(1);
  tower->doDamage(1000.f, nullptr);
  RunSeconds(2.f);
  ASSERT_EQ(game->listEnemy.size(), 1u);
  EnemyCharacter* boss = game->listEnemy[0];
  EXPECT_EQ(boss->name, "knight");
  EXPECT_EQ(boss->level, 4);
  EXPECT_TRUE(boss->isBoss);
  EXPECT_FALSE(boss->holdPosition);
  EXPECT_EQ(boss->getParent(), layer);
  EXPECT_LE(std::fabs(boss->getPositionX() - 1000.f), 100.f);
  EXPECT_LE(std::fabs(boss->getPositionY() - 300.f), 100.f);
  EXPECT_EQ(layer->wins, 0);
  EXPECT_TRUE(game->listStatue.empty());
}

TEST_F(BattleTest, TheLastTowerWinsOneSecondLaterAndOnlyOnce) {
  Statue* tower = Add(Statue::create("tower", eng::Vec2(1000.f, 300.f), 1));
  tower->doDamage(1000.f, nullptr);
  RunFrames(1);
  tower->doDamage(1000.f, nullptr);
  RunSeconds(0.9f);
  EXPECT_EQ(layer->wins, 0);
  RunSeconds(0.3f);
  EXPECT_EQ(layer->wins, 1);
  RunSeconds(2.f);
  EXPECT_EQ(layer->wins, 1);
  EXPECT_EQ(game->listDropItem.size(), 1u) << "a tower drops loot like any enemy";
}

TEST_F(BattleTest, ThePlayersTowerFallingLosesTheBattleAtOnce) {
  PlayerCharacter* tower = Add(PlayerCharacter::create("tower", eng::Vec2(100.f, 300.f), false, 1.f));
  tower->isBoss = true;
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(300.f, 300.f), false, 1.f));
  hero->doDamage(1000.f, nullptr);
  EXPECT_EQ(layer->losses, 0);
  tower->doDamage(10000.f, nullptr);
  EXPECT_EQ(layer->losses, 1);
  tower->doDamage(10000.f, nullptr);
  EXPECT_EQ(layer->losses, 1);
}

TEST_F(BattleTest, DeathsInAnotherSceneDoNotReachForTheBattleScene) {
  eng::Node* plainLayer = eng::Node::create();
  layer->getParent()->addChild(plainLayer);
  game->battleLayer = plainLayer;
  Statue* tower = Statue::create("tower", eng::Vec2(1000.f, 300.f), 1);
  plainLayer->addChild(tower);
  PlayerCharacter* own = PlayerCharacter::create("tower", eng::Vec2(100.f, 300.f), false, 1.f);
  own->isBoss = true;
  plainLayer->addChild(own);
  tower->doDamage(10000.f, nullptr);
  own->doDamage(10000.f, nullptr);
  RunSeconds(2.f);
  EXPECT_EQ(layer->wins + layer->losses + layer->expRefreshes, 0);
  game->battleLayer = layer;
}

// The wizard's beam keeps striking its target until its next search, so a fallen character can be
// hit again in the frame it leaves the field. A knock-back then must not keep it: a dungeon floor
// clears only once the enemy list is empty, and a kept enemy blocked that floor and every later one.
TEST_F(BattleTest, AFallenCharacterStruckAsItLeavesTheFieldIsStillFreed) {
  for (const bool enemySide : {true, false}) {
    Character* fallen = nullptr;
    if (enemySide) {
      fallen = Add(EnemyCharacter::create("knight", eng::Vec2(400.f, 300.f), 1, false, 1.f));
    } else {
      fallen = Add(PlayerCharacter::create("knight", eng::Vec2(300.f, 300.f), false, 1.f));
    }
    fallen->knockbackChance = 1.f;
    ASSERT_GT(fallen->moveSpeed, 0.01f);
    // Held as the frame that removes it holds it until the frame ends.
    eng::RefPtr<Character> heldThisFrame(fallen);
    fallen->doDamage(10000.f, nullptr);
    RunFrames(3);
    ASSERT_EQ(fallen->getParent(), nullptr) << "off the field";
    fallen->doDamage(10.f, nullptr);
    heldThisFrame.reset();
    RunFrames(2);
    EXPECT_TRUE(game->listEnemy.empty()) << "enemy side " << enemySide;
    EXPECT_TRUE(game->listPlayer.empty()) << "enemy side " << enemySide;
  }
}

}  // namespace
