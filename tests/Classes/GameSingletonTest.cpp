// The battle singleton's two resets: a new battle's values, and the whole instance's.
#include "BattleTestWorld.h"
#include "Effect.h"
#include "EnemyCharacter.h"

namespace {

using battletest::BattleTest;

// Checks the two ways the battle singleton is cleared. BeginBattle replaces the physics world and
// empties the meters and wizard pointers, but keeps what an earlier screen chose, such as the
// endless mode. Reset goes further: it restores the first values of the whole object, drops the
// world and empties the pool of cached effects. Both tests dirty the fields first, so a value that
// was already at its default cannot pass by chance.
TEST_F(BattleTest, BeginningABattleGivesAFreshWorldNoWizardsAndEmptyMeters) {
  EnemyCharacter* wizard = Add(EnemyCharacter::create("mage", eng::Vec2(400.f, 300.f), 1, false, 1.f));
  ASSERT_NE(wizard, nullptr);
  game->enemyWizard = wizard;
  game->mana = game->spawnPower = game->meteoCharge = game->lightningCharge = game->summonCharge = 5.f;
  game->combatStarted = true;
  game->isInfiniteMode = true;

  eng::Node* next = eng::Node::create();
  game->BeginBattle(next);
  EXPECT_EQ(game->battleLayer, next);
  EXPECT_NE(game->world.get(), nullptr);
  EXPECT_EQ(wizard->body, nullptr) << "no body left in the old world";
  EXPECT_EQ(game->enemyWizard, nullptr);
  EXPECT_EQ(game->curLevel, nullptr);
  EXPECT_FALSE(game->combatStarted);
  for (float meter : {game->mana, game->spawnPower, game->meteoCharge, game->lightningCharge, game->summonCharge}) {
    EXPECT_EQ(meter, 0.f);
  }
  EXPECT_TRUE(game->isInfiniteMode) << "chosen by the screen before, not part of the battle";
}

TEST_F(BattleTest, ResetPutsBackEveryFirstValueAndLetsGoOfThePool) {
  Effect* pooled = game->PullCachedEffect("hit", eng::Vec2(), false, eng::BlendFunc::ADDITIVE);
  ASSERT_NE(pooled, nullptr);
  // Returned to the pool first, so the count of 0 after the reset shows that the pool was emptied.
  game->ReCacheEffect(pooled);
  game->curZone = 12;
  game->storyId = "intro";
  game->autoBattle = game->hardModeStarted = true;
  game->mapRespawn["peter"].dead = true;
  game->maxSpawnPower = 1.f;
  GameSingleton* before = game;

  game->Reset();
  // Reset works in place and does not build a new instance, so pointers taken earlier still reach
  // the live object.
  EXPECT_EQ(GameSingleton::GetInstance(), before) << "callers keep their pointer";
  EXPECT_EQ(game->world, nullptr);
  EXPECT_EQ(game->CachedEffectCount("hit"), 0u);
  EXPECT_EQ(game->curZone, -1);
  EXPECT_TRUE(game->storyId.empty());
  EXPECT_FALSE(game->autoBattle || game->hardModeStarted);
  EXPECT_TRUE(game->mapRespawn.empty());
  EXPECT_EQ(game->maxSpawnPower, 300.f);
  EXPECT_EQ(game->battleLayer, nullptr);
}

}  // namespace
