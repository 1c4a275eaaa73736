// Target choice, movement by class, formations, walk/idle switching and the speed factor.
#include <cmath>    // fabs
#include <cstdlib>  // srand48, lrand48
#include <limits>   // the reference search
#include <vector>   // the placed units

#include "BattleTestWorld.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using battletest::BattleTest;

// Measures in physics metres, where 32 pixels make one metre. Both objects must already have a
// body.
float MetresBetween(GameObject* a, GameObject* b) { return b2Distance(a->body->GetPosition(), b->body->GetPosition()); }

TEST_F(BattleTest, EqualDistancesPickTheEnemyCreatedFirst) {
  // Both enemies stand 200 px away, one on each side. Only their creation order can decide between
  // them.
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(500.f, 300.f), false, 1.f));
  EnemyCharacter* first = Add(EnemyCharacter::create("dummy", eng::Vec2(700.f, 300.f), 1, false, 1.f));
  EnemyCharacter* second = Add(EnemyCharacter::create("dummy", eng::Vec2(300.f, 300.f), 1, false, 1.f));
  hero->FindClosedTarget(true);
  EXPECT_EQ(hero->targetId, first->id);
  // A successful search leaves the count of misses at zero.
  EXPECT_EQ(hero->searchMisses, 0);
  (void)second;
}

TEST_F(BattleTest, ThePlayersTowerCountsTenTimesItsDistance) {
  struct Case {
    float towerMetres;
    bool picksTower;
  };
  // The other choice stands 40 m away. A tower at 5 m counts as 50 and loses to it, while one at 3
  // m counts as 30 and wins.
  for (Case c : {Case{5.f, false}, Case{3.f, true}}) {
    EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(0.f, 300.f), 1, false, 1.f));
    PlayerCharacter* tower = Add(PlayerCharacter::create("tower", eng::Vec2(c.towerMetres * 32.f, 300.f), false, 1.f));
    tower->isBoss = true;
    PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(-40.f * 32.f, 300.f), false, 1.f));
    // The argument names the searcher's own side: false for an enemy, true for a hero.
    enemy->FindClosedTarget(false);
    EXPECT_EQ(enemy->targetId, c.picksTower ? tower->id : hero->id) << c.towerMetres;
    // The casts give the list a single element type. The field is emptied because a leftover hero
    // or tower would take part in the next case.
    for (GameObject* object : {static_cast<GameObject*>(enemy), static_cast<GameObject*>(tower),
                               static_cast<GameObject*>(hero)}) {
      object->removeFromParent();
    }
    RunFrames(1);
  }
}

// The rule itself, over every character there is: the nearest live one of the other side, the
// first created on a tie, the player's tower at ten times its distance for the enemy.
int ReferenceTarget(const Character* searcher) {
  const Character* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const Character* other : GameSingleton::GetInstance()->listCharacter) {
    // The body test has to come before the distance below, which reads through that pointer.
    if (other == searcher || !other->body || other->dead || other->isPlayer == searcher->isPlayer) continue;
    float distance = b2Distance(searcher->body->GetPosition(), other->body->GetPosition());
    // The penalty applies in one direction: heroes do not weigh enemy bosses this way.
    if (!searcher->isPlayer && other->isBoss) distance *= 10.f;
    // The strict comparison keeps the earlier unit on a tie. That equals the first created as long
    // as the list is in creation order.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = other;
    }
  }
  // 0 stands for no target, the same value a failed search leaves in targetId.
  return best ? best->id : 0;
}

TEST_F(BattleTest, EverySearchPicksWhatTheWholeRosterWouldGiveOnRandomFields) {
  // Whole-metre spots on a small field, so many distances tie exactly; a few fallen, a tower.
  for (long seed : {1L, 2L, 3L, 4L, 5L, 6L}) {
    // Fixed seeds give the same fields on each run, so a reported seed can be replayed. Adding or
    // moving a draw below changes every field after it.
    srand48(seed);
    std::vector<Character*> placed;
    // Gives between 10 and 39 units.
    const int count = 10 + static_cast<int>(lrand48() % 30);
    for (int i = 0; i < count; ++i) {
      // Nine columns by five rows make 45 spots, so units often share a spot or lie equally far
      // apart. Whole metres keep those distances exactly equal instead of almost equal.
      eng::Vec2 at(static_cast<float>(lrand48() % 9) * 32.f, static_cast<float>(lrand48() % 5) * 32.f + 300.f);
      Character* unit = nullptr;
      if (lrand48() % 2 == 0) {
        unit = Add(PlayerCharacter::create(i % 7 == 0 ? "tower" : "knight", at, false, 1.f));
        // Every seventh unit is a tower if the draw puts it on the player's side, so a field may
        // hold several towers or none.
        unit->isBoss = i % 7 == 0;
      } else {
        unit = Add(EnemyCharacter::create("dummy", at, 1, false, 1.f));
      }
      // Sets the flag directly, without the death sequence. The unit stays in the roster, and the
      // search has to pass over it by itself.
      unit->dead = lrand48() % 6 == 0;
      placed.push_back(unit);
    }
    for (Character* searcher : placed) {
      // Towers do not search, so their targetId says nothing about the rule. Fallen units still
      // take a turn as searchers.
      if (searcher->isBoss) continue;
      searcher->FindClosedTarget(searcher->isPlayer);
      EXPECT_EQ(searcher->targetId, ReferenceTarget(searcher)) << "seed " << seed << ", object " << searcher->id;
    }
    for (Character* unit : placed) unit->removeFromParent();
    // Lets the removals take effect before the next seed fills the field.
    RunFrames(1);
  }
}

TEST_F(BattleTest, AFailedSearchCountsAMissAndClearsTheTarget) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(500.f, 300.f), false, 1.f));
  // A stale id that belongs to nobody here; a failed search has to replace it with 0 instead of
  // leaving it.
  hero->targetId = 12345;
  hero->FindClosedTarget(true);
  hero->FindClosedTarget(true);
  EXPECT_EQ(hero->targetId, 0);
  EXPECT_EQ(hero->searchMisses, 2);
  // Bosses (towers) never search.
  hero->isBoss = true;
  // There is still no enemy, so a real search would raise the count to 3. Staying at 2 shows that
  // a boss returns before searching.
  hero->FindClosedTarget(true);
  EXPECT_EQ(hero->searchMisses, 2);
}

// Walks a hero toward a still enemy 20 m away until it settles.
struct ChaseCase {
  const char* hero;
  float stopMetres;  // where it stops, at most
  float minMetres;   // and at least
};

TEST_F(BattleTest, EachClassStopsAtItsOwnDistance) {
  // melee: within 3 m; archer: half its table range (400 px / 2 / 32 = 6.25 m); flyer: hovers
  // once within 7 m.
  for (ChaseCase c : {ChaseCase{"knight", 3.01f, 2.8f}, ChaseCase{"ranger", 6.26f, 6.1f}, ChaseCase{"bat", 7.01f, 6.8f}}) {
    PlayerCharacter* hero = Add(PlayerCharacter::create(c.hero, eng::Vec2(100.f, 300.f), false, 1.f));
    EnemyCharacter* enemy = Add(EnemyCharacter::create("dummy", eng::Vec2(100.f + 20.f * 32.f, 300.f), 1, false, 1.f));
    hero->holdPosition = false;
    // No attacks, so the dummy stays alive and the hero keeps to its approach for the whole run.
    hero->unschedule("attack");
    // The units start 20 m apart, so this time has to cover the walk as well as the braking.
    RunSeconds(10.f);
    float distance = MetresBetween(hero, enemy);
    EXPECT_LE(distance, c.stopMetres) << c.hero;
    EXPECT_GE(distance, c.minMetres) << c.hero;
    // The distance alone could be met by a hero just passing through; a low speed shows that it
    // has stopped.
    EXPECT_LT(std::fabs(hero->body->GetLinearVelocity().x), 0.5f) << c.hero << " has come to rest";
    hero->removeFromParent();
    enemy->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(BattleTest, HoldingStandsStillWhateverTheTarget) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  Add(EnemyCharacter::create("dummy", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  // The test does not set holdPosition: a newly created hero is already holding, which is why
  // other tests here switch it off before expecting movement.
  RunSeconds(1.f);
  EXPECT_NEAR(hero->getPositionX(), 100.f, 0.01f);
}

TEST_F(BattleTest, FormationArrivalStopsAndHolds) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  hero->holdPosition = false;
  // Walks from about 3 m to 20 m. The last argument asks the hero to hold once it arrives, which
  // the check on holdPosition below confirms.
  hero->setFormation(b2Vec2(20.f, 300.f / 32.f), true);
  RunSeconds(8.f);
  EXPECT_FALSE(hero->inFormation);
  EXPECT_TRUE(hero->holdPosition);
  // Arrival is a zone and not an exact point: stopping within 1.6 m of the target counts.
  EXPECT_LT(std::fabs(hero->body->GetPosition().x - 20.f), 1.6f);
  float settled = hero->getPositionX();
  // Another second shows that the hero neither drifts on nor starts a new walk.
  RunSeconds(1.f);
  EXPECT_NEAR(hero->getPositionX(), settled, 0.5f);
}

TEST_F(BattleTest, EndlessHeroWithNothingToFightWalksBackToTheWizardOnce) {
  game->isInfiniteMode = true;
  PlayerCharacter* wizard = Add(PlayerCharacter::create("mage", eng::Vec2(64.f, 320.f), true, 1.f));
  wizard->isWizard = true;
  // The walk back aims at this pointer's unit. It stands at x = 64 px, which is the 2 m expected
  // as the formation target.
  game->playerWizard = wizard;
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(800.f, 320.f), false, 1.f));
  hero->holdPosition = false;

  // Move reacts to the count of misses, so one search has to fail before it is called.
  hero->FindClosedTarget(true);
  hero->move(battletest::kFrame);
  EXPECT_TRUE(hero->inFormation);
  EXPECT_FLOAT_EQ(hero->formationTarget.x, 2.f);
  // Sending the hero back sets the count far below zero. This is what keeps it from being sent
  // again on the very next miss.
  EXPECT_EQ(hero->searchMisses, -30);

  // 30 further empty searches bring it back to 0: no new walk.
  hero->inFormation = false;
  // Each miss adds one: -30 plus 30 is 0, and a walk needs a count above 0.
  for (int i = 0; i < 30; ++i) hero->FindClosedTarget(true);
  hero->move(battletest::kFrame);
  EXPECT_FALSE(hero->inFormation);
  // The 31st sends it again.
  hero->FindClosedTarget(true);
  // The count is now 1, the first value that triggers another walk.
  hero->move(battletest::kFrame);
  EXPECT_TRUE(hero->inFormation);
  // The wizard belongs to this test's field, so the game must not keep a pointer to it after the
  // test ends.
  game->playerWizard = nullptr;
}

TEST_F(BattleTest, WalkStartsAfterMovingFramesAndIdleReturnsAfterStillFrames) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  hero->holdPosition = false;
  hero->setFormation(b2Vec2(30.f, 300.f / 32.f), false);
  // The switch to walking takes several moving frames, so the animation does not flicker at each
  // small change of speed.
  RunFrames(8);
  EXPECT_EQ(hero->skeleton->getCurrentAnimationName(), "walk");
  EXPECT_TRUE(hero->isMoving);
  hero->holdPosition = true;
  // Holding stops the hero, but idle also returns after a run of still frames, not in the first
  // one.
  RunFrames(20);
  EXPECT_EQ(hero->skeleton->getCurrentAnimationName(), "idle");
  EXPECT_FALSE(hero->isMoving);
}

TEST_F(BattleTest, TheSpeedFactorGoesUpAndBackDown) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  hero->SetSpeed(2.f);
  EXPECT_FLOAT_EQ(hero->moveSpeed, hero->baseMoveSpeed * 2.f);
  // A faster unit waits less: the interval is divided by the factor while the movement speed is
  // multiplied by it.
  EXPECT_FLOAT_EQ(hero->attackInterval, hero->baseAttackInterval / 2.f);
  EXPECT_FLOAT_EQ(hero->skeleton->getTimeScale(), 2.f);
  // The speed potion's end brings the hero back.
  hero->SetSpeed(1.f);
  EXPECT_FLOAT_EQ(hero->speedFactor, 1.f);
  // Checked against the base value: the factor is applied to that and not to the current speed, so
  // changes do not pile up.
  EXPECT_FLOAT_EQ(hero->moveSpeed, hero->baseMoveSpeed);
  EXPECT_TRUE(hero->isScheduled("attack"));
  // Speed 0 freezes it and leaves it without attacks.
  hero->SetSpeed(0.f);
  // Dividing the interval by a factor of 0 has no usable result, so a very long interval takes its
  // place and the attack timer is removed as well.
  EXPECT_GE(hero->attackInterval, 100.f);
  EXPECT_FALSE(hero->isScheduled("attack"));
  EXPECT_FLOAT_EQ(hero->skeleton->getTimeScale(), 0.f);
}

TEST_F(BattleTest, PlayerStatsComeFromTheSaveWithEquipment) {
  DataStore* store = DataStore::GetInstance();
  // The save has to be filled before create is called, because the stats are read while the hero
  // is being made.
  store->AddCharacter("knight", 11);
  store->SetValue("equip_melee", "sword");
  store->SetValue("equip_armor", "plate");
  PlayerCharacter* hero = PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f);
  // 100 + 100 x 0.3 x 10 + 50 armour; 10 + 10 x 0.3 x 10 + 5 sword.
  EXPECT_FLOAT_EQ(hero->maxHp, 450.f);
  EXPECT_FLOAT_EQ(hero->damage, 45.f);
  EXPECT_EQ(hero->level, 11);
  PlayerCharacter* archer = PlayerCharacter::create("ranger", eng::Vec2(100.f, 300.f), false, 1.f);
  // Half of the archer's table range of 400 px.
  EXPECT_FLOAT_EQ(archer->attackRange, 200.f);
  // Not owned: the table's level-1 values.
  EXPECT_EQ(archer->level, 1);
  EXPECT_FLOAT_EQ(archer->maxHp, 150.f);  // 100 + the plate
}

TEST_F(BattleTest, EnemyStatsScaleWithLevelAndClass) {
  struct Case {
    const char* name;
    int level;
    float hp, damage, interval, range;
  };
  // Ten levels above the first add ten tenths, so a level 11 knight has twice the health and
  // damage. Archer and mage attack 1.5 times as often, every 1.33 s instead of 2 s, and the mage
  // also hits 1.5 times as hard.
  for (Case c : {Case{"knight", 1, 100.f, 10.f, 2.f, 150.f}, Case{"knight", 11, 200.f, 20.f, 2.f, 150.f},
                 Case{"ranger", 1, 100.f, 10.f, 2.f / 1.5f, 200.f}, Case{"mage", 1, 100.f, 15.f, 2.f / 1.5f, 300.f}}) {
    // The enemy is not added to the field: the stats are complete as soon as create returns.
    EnemyCharacter* enemy = EnemyCharacter::create(c.name, eng::Vec2(100.f, 300.f), c.level, false, 1.f);
    EXPECT_FLOAT_EQ(enemy->maxHp, c.hp) << c.name << c.level;
    EXPECT_FLOAT_EQ(enemy->damage, c.damage) << c.name << c.level;
    EXPECT_FLOAT_EQ(enemy->attackInterval, c.interval) << c.name;
    EXPECT_FLOAT_EQ(enemy->attackRange, c.range) << c.name;
  }
  // A side effect of the last case: creating an enemy mage records in the store that this kind has
  // been met.
  EXPECT_EQ(DataStore::GetInstance()->GetValueInt("seen_mage"), 1);
}

}  // namespace
