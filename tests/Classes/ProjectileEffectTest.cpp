// Homing shots in a real world: steering, the last known position, the area hit, the timeout;
// and the effect pool's cycle.
#include "BattleTestWorld.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Projectile.h"

namespace {

using battletest::BattleTest;

class ProjectileShotTest : public BattleTest {
 protected:
  // The enemy neither attacks, looks for targets nor gets knocked back, so it stays where the test
  // puts it. It starts with 100 health, against which the checks below are worked out.
  EnemyCharacter* Target(float x, float y) {
    EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(x, y), 1, false, 1.f));
    enemy->noKnockback = true;
    enemy->unschedule("attack");
    enemy->unschedule("find_target");
    return enemy;
  }
  Projectile* Shoot(const eng::Vec2& from, int targetId, float speed, ProjectileKind kind = ProjectileKind::Fireball) {
    Projectile* shot = Add(Projectile::create(true, from, targetId, 0, "fireball", 10.f, speed));
    // The kind is set before a frame runs, so the shot behaves as that kind from its first step.
    // The "fireball" id is passed for arrows too, and each shot does 10 damage.
    shot->kind = kind;
    return shot;
  }
};

b2Vec2 Heading(const b2Vec2& v) {
  // Normalize changes the vector in place, so it works on a copy. A zero vector stays zero, and
  // its dot product with any heading is 0, so a shot that stands still fails the direction checks.
  b2Vec2 h = v;
  h.Normalize();
  return h;
}

TEST_F(ProjectileShotTest, AShotSteersAtItsTargetEveryFrame) {
  EnemyCharacter* enemy = Target(800.f, 600.f);
  Projectile* shot = Shoot(eng::Vec2(100.f, 300.f), enemy->id, 1200.f);
  RunFrames(2);
  b2Vec2 toTarget = Heading(enemy->body->GetPosition() - shot->body->GetPosition());
  // The dot product of two unit vectors is the cosine of the angle between them. A tolerance of
  // 0.01 allows about 8 degrees.
  EXPECT_NEAR(b2Dot(Heading(shot->body->GetLinearVelocity()), toTarget), 1.f, 0.01f);
  // The target jumps far off the line of flight, so the shot passes the second check only if it
  // steers again after being fired.
  enemy->setPosition(eng::Vec2(100.f, 1000.f));
  RunFrames(2);
  toTarget = Heading(enemy->body->GetPosition() - shot->body->GetPosition());
  EXPECT_NEAR(b2Dot(Heading(shot->body->GetLinearVelocity()), toTarget), 1.f, 0.01f);
  // The id is kept because the shot is gone once it has exploded. Looking it up by id gives null
  // then, while the old pointer could not be used.
  int shotId = shot->id;
  RunSeconds(2.f);
  EXPECT_EQ(GameObject::FindGameObject(shotId), nullptr) << "exploded on the target";
  // 100 - 10 = 90: touching the target and the area hit together cost it one hit, not two.
  EXPECT_FLOAT_EQ(enemy->hp, 90.f) << "the area hit of a fireball";
}

TEST_F(ProjectileShotTest, AShotWhoseTargetDiesExplodesAtItsLastPosition) {
  EnemyCharacter* enemy = Target(900.f, 300.f);
  b2Vec2 last = enemy->body->GetPosition();
  Projectile* shot = Shoot(eng::Vec2(100.f, 300.f), enemy->id, 600.f);
  RunFrames(3);
  enemy->removeFromParent();
  int shotId = shot->id;
  b2Vec2 finalPosition = shot->body->GetPosition();
  // The shot is looked up by id before its pointer is used, so the loop ends without touching a
  // removed shot. The frame limit ends it if the shot never explodes.
  for (int frame = 0; frame < 240 && GameObject::FindGameObject(shotId); ++frame) {
    // The position is noted before each frame, since it cannot be read after the explosion. The
    // body is tested as well, because it may go before the shot itself does.
    if (shot->body) finalPosition = shot->body->GetPosition();
    RunFrames(1);
  }
  EXPECT_EQ(GameObject::FindGameObject(shotId), nullptr);
  // Physics distances are in metres, so this one is turned into pixels before it is compared with
  // 50.
  EXPECT_LT(b2Distance(finalPosition, last) * kPixelsPerMetre, 50.f);
}

TEST_F(ProjectileShotTest, AnArrowHurtsWhatItTouchesAndOneMoreNearBy) {
  // The order of creation matters. The arrow meets the enemy at 500 first and takes 10 from it.
  // Its one further hit goes to the enemy created first, at 600, although the one at 540 is
  // nearer.
  EnemyCharacter* listedFirst = Target(600.f, 300.f);
  EnemyCharacter* touched = Target(500.f, 300.f);
  EnemyCharacter* alsoNear = Target(540.f, 300.f);
  Shoot(eng::Vec2(300.f, 300.f), touched->id, 600.f, ProjectileKind::Arrow);
  RunSeconds(1.f);
  EXPECT_FLOAT_EQ(touched->hp, 90.f);
  EXPECT_FLOAT_EQ(listedFirst->hp, 90.f);
  EXPECT_FLOAT_EQ(alsoNear->hp, 100.f);
}

TEST_F(ProjectileShotTest, AShotThatReachesNothingIsGoneAfterThreeSeconds) {
  EnemyCharacter* enemy = Target(30000.f, 300.f);
  // At this speed the shot covers next to nothing of the way, so time alone can end it. The checks
  // fall at 2.9 s and 3.1 s, on either side of the limit.
  Projectile* shot = Shoot(eng::Vec2(100.f, 300.f), enemy->id, 1.f);
  int shotId = shot->id;
  RunSeconds(2.9f);
  EXPECT_NE(GameObject::FindGameObject(shotId), nullptr);
  RunSeconds(0.2f);
  EXPECT_EQ(GameObject::FindGameObject(shotId), nullptr);
}

TEST_F(ProjectileShotTest, AShotWithoutATargetBurstsWhereItWasFired) {
  EnemyCharacter* bystander = Target(680.f, 300.f);  // within the area hit, not touching
  // No object has this id. The high speed makes a shot that did set off for the origin leave the 1
  // pixel tolerance within the first frame.
  Projectile* shot = Shoot(eng::Vec2(500.f, 300.f), 999999, 3000.f);
  int shotId = shot->id;
  RunFrames(1);
  EXPECT_NEAR(shot->getPositionX(), 500.f, 1.f) << "it did not fly off to the map's origin";
  RunFrames(1);
  EXPECT_EQ(GameObject::FindGameObject(shotId), nullptr);
  // The enemy is 680 - 500 = 180 pixels away and still loses 10, so the burst is a full area hit.
  EXPECT_FLOAT_EQ(bystander->hp, 90.f);
}

TEST_F(ProjectileShotTest, ALethalShotNeverDestroysABodyInsideTheStep) {
  EnemyCharacter* enemy = Target(500.f, 300.f);
  // Less than the shot's 10 damage, so the first contact kills.
  enemy->hp = 5.f;
  Shoot(eng::Vec2(460.f, 300.f), enemy->id, 600.f, ProjectileKind::Arrow);
  int bodies = game->world->GetBodyCount();
  int enemyId = enemy->id;
  // Box2D locks its world during a step, and no body may be destroyed until the step is over.
  // Running the step by itself shows the state before any clean-up: the enemy is marked dead, but
  // its body and its id are still there.
  game->StepPhysics(battletest::kFrame);  // the contact and the kill happen in here
  EXPECT_TRUE(enemy->dead);
  EXPECT_EQ(game->world->GetBodyCount(), bodies);
  EXPECT_NE(enemy->body, nullptr);
  EXPECT_EQ(GameObject::FindGameObject(enemyId), enemy);
  // The frames that follow take the dead enemy away.
  RunFrames(3);
  EXPECT_EQ(GameObject::FindGameObject(enemyId), nullptr);
}

TEST_F(ProjectileShotTest, OneExplosionEvenWhenTwoCharactersAreTouchedInOneStep) {
  EnemyCharacter* one = Target(500.f, 300.f);
  EnemyCharacter* two = Target(510.f, 300.f);
  // Fired from between the two enemies, 5 pixels from each centre, so both are touched in the same
  // step.
  Shoot(eng::Vec2(505.f, 300.f), one->id, 600.f, ProjectileKind::Arrow);
  game->StepPhysics(battletest::kFrame);
  // The arrow's own hit on one of them, then the single area hit.
  EXPECT_FLOAT_EQ((100.f - one->hp) + (100.f - two->hp), 20.f);
}

TEST_F(BattleTest, AnEffectGoesBackToThePoolAfterOneLoopAndIsHandedOutAgain) {
  Effect* spark = game->PullCachedEffect("spark", eng::Vec2(10.f, 20.f), false, eng::BlendFunc::ADDITIVE);
  ASSERT_NE(spark, nullptr);
  layer->addChild(spark);
  RunSeconds(0.1f);
  EXPECT_EQ(spark->getParent(), layer);
  EXPECT_EQ(game->CachedEffectCount("spark"), 0u);
  // 0.4 s in all is longer than one loop of this effect. When the loop ends, the effect leaves its
  // parent and goes back to the pool.
  RunSeconds(0.3f);
  EXPECT_TRUE(spark->pooled);
  EXPECT_EQ(spark->getParent(), nullptr);
  EXPECT_EQ(game->CachedEffectCount("spark"), 1u);
  EXPECT_EQ(spark->getReferenceCount(), 1u) << "the pool's own reference";

  Effect* again = game->PullCachedEffect("spark", eng::Vec2(30.f, 40.f), false, eng::BlendFunc::ADDITIVE);
  // The very same object comes back, with its pooled mark cleared and the new position set.
  EXPECT_EQ(again, spark);
  EXPECT_FALSE(again->pooled);
  EXPECT_EQ(again->getPosition(), eng::Vec2(30.f, 40.f));
  EXPECT_EQ(game->CachedEffectCount("spark"), 0u);
  // The pool is empty now, so another effect has to be made. Handing out the one in use would put
  // it in two places.
  Effect* fresh = game->PullCachedEffect("spark", eng::Vec2(), false, eng::BlendFunc::ADDITIVE);
  EXPECT_NE(fresh, spark);

  // The second time round the pool again holds just its one reference.
  layer->addChild(again);
  RunSeconds(0.4f);
  EXPECT_TRUE(again->pooled);
  // A reference left behind in each cycle would show up here as 2.
  EXPECT_EQ(again->getReferenceCount(), 1u);
}

TEST_F(BattleTest, APooledEffectSurvivesItsOtherHolders) {
  Effect* spark = game->PullCachedEffect("spark", eng::Vec2(), true, eng::BlendFunc::ADDITIVE);
  layer->addChild(spark);
  // Together with the layer's reference this makes the two counted below.
  spark->retain();  // someone else holds it too (a character's dust, say)
  RunFrames(1);
  EXPECT_EQ(spark->getReferenceCount(), 2u);
  // The layer's reference goes and the pool's takes its place. Giving up the test's own afterwards
  // leaves 1. If the pool held none, that release would destroy an effect that the pool could
  // still hand out.
  spark->gotoPool();
  spark->release();
  EXPECT_EQ(spark->getReferenceCount(), 1u);
  EXPECT_EQ(game->PullCachedEffect("spark", eng::Vec2(), true, eng::BlendFunc::ADDITIVE), spark);
}

TEST_F(BattleTest, APersistentEffectStaysAndAFollowingEffectTracksItsObject) {
  EnemyCharacter* enemy = Add(EnemyCharacter::create("dummy", eng::Vec2(300.f, 300.f), 1, false, 1.f));
  Effect* mark = game->PullCachedEffect("spark", eng::Vec2(), true, eng::BlendFunc::ADDITIVE);
  // The effect knows its object by id, not by pointer, so the object may go away first.
  mark->followId = enemy->id;
  mark->followOffset = eng::Vec2(0.f, -50.f);
  layer->addChild(mark);
  // Far longer than one loop, so an effect that was not persistent would have returned to the pool
  // by now. The offset puts it at 300 - 50 = 250.
  RunSeconds(1.f);
  EXPECT_FALSE(mark->pooled);
  EXPECT_EQ(mark->getPosition(), eng::Vec2(300.f, 250.f));
  enemy->removeFromParent();
  RunFrames(2);
  EXPECT_EQ(mark->getPosition(), eng::Vec2(300.f, 250.f)) << "stays where it last was";
}

}  // namespace
