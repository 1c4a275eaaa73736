/*
 * Checks that a sprite tied to a Box2D body takes its place and angle from that body, and writes
 * its own moves back to it. Positions convert by the pixels-per-metre ratio: metres times ratio on
 * the way out, pixels divided by ratio on the way in. The sprite keeps a plain pointer, so each
 * test detaches it before destroying the body.
 */
#include "engine/PhysicsSprite.h"

#include <gtest/gtest.h>  // test framework

#include <box2d/box2d.h>  // a real world and body

#include <limits>  // ratios that are not numbers

#include "EngineTestSupport.h"
#include "engine/Log.h"

using namespace eng;

class PhysicsSpriteTest : public HeadlessEngineTest {};

TEST_F(PhysicsSpriteTest, FollowsItsBodyAtThePixelsPerMetreRatio) {
  b2World world(b2Vec2(0.f, -90.8f));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(2.f, 3.f);
  // Turns the world's gravity off for this body, so the step below moves it by its velocity alone.
  def.gravityScale = 0.f;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  body->CreateFixture(&circle, 1.f);

  PhysicsSprite* sprite = PhysicsSprite::create("white.png");
  sprite->setPTMRatio(32.f);
  sprite->setB2Body(body);
  scene->addChild(sprite);
  EXPECT_EQ(sprite->getPosition(), Vec2(64.f, 96.f));

  body->SetLinearVelocity(b2Vec2(1.f, 0.f));
  world.Step(0.5f, 8, 3);
  // Half a second at 1 m/s takes the body from 2 m to 2.5 m, and 2.5 x 32 = 80 pixels. No frame
  // runs in between.
  EXPECT_NEAR(sprite->getPositionX(), 80.f, 1e-3f);
  EXPECT_NEAR(sprite->convertToWorldSpace(sprite->getAnchorPointInPoints()).x, 80.f, 1e-3f);

  // Moving the sprite moves the body; the angle turns into clockwise degrees.
  sprite->setPosition(Vec2(320.f, 64.f));
  EXPECT_NEAR(body->GetPosition().x, 10.f, 1e-4f);
  EXPECT_NEAR(body->GetPosition().y, 2.f, 1e-4f);
  body->SetTransform(body->GetPosition(), kPi / 2.f);
  EXPECT_NEAR(sprite->getRotation(), -90.f, 1e-3f);

  sprite->setB2Body(nullptr);
  world.DestroyBody(body);
  EXPECT_NEAR(sprite->getPositionX(), 320.f, 1e-3f);  // keeps its last place
}

TEST_F(PhysicsSpriteTest, ARatioThatIsNotPositiveIsRefusedAndTheBodyStaysFinite) {
  b2World world(b2Vec2(0.f, 0.f));
  b2BodyDef def;
  def.position.Set(1.f, 1.f);
  b2Body* body = world.CreateBody(&def);
  PhysicsSprite* sprite = PhysicsSprite::create("white.png");
  sprite->setB2Body(body);
  scene->addChild(sprite);
  setLogQuiet(true);
  // NaN fails every ordered comparison, so a bare `ratio <= 0` test would let it through; infinity
  // is positive and needs its own refusal.
  for (float bad : {0.f, -4.f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    sprite->setPTMRatio(bad);
    EXPECT_EQ(sprite->getPTMRatio(), 32.f) << bad;
  }
  setLogQuiet(false);
  sprite->setPosition(Vec2(64.f, 96.f));
  EXPECT_NEAR(body->GetPosition().x, 2.f, 1e-4f);
  EXPECT_NEAR(body->GetPosition().y, 3.f, 1e-4f);
  sprite->setB2Body(nullptr);
  world.DestroyBody(body);
}
