/*
 * Keeps each box in GameSingleton's listCollisionBox from construction to destruction and, in
 * Init, turns a pixel rectangle into a static Box2D body whose contacts do nothing on the box's
 * side.
 */
#include "CollisionBox.h"

#include <algorithm>  // find in the box list

#include "GameSingleton.h"
#include "engine/Log.h"
#include "engine/Ref.h"

CollisionBox* CollisionBox::create() { return eng::initialised(new CollisionBox()); }

CollisionBox::CollisionBox() { GameSingleton::GetInstance()->listCollisionBox.push_back(this); }

CollisionBox::~CollisionBox() {
  auto& boxes = GameSingleton::GetInstance()->listCollisionBox;
  boxes.erase(std::remove(boxes.begin(), boxes.end(), this), boxes.end());
}

void CollisionBox::Init(float x, float y, float width, float height, bool flag) {
  if (width <= 0.f || height <= 0.f) {
    eng::logWarn("collision box at (%g, %g) is %g x %g px: skipped", x, y, width, height);
    return;
  }
  b2BodyDef def;
  def.type = b2_staticBody;
  // Box2D places a box by its centre and half sizes, hence 64, twice kPixelsPerMetre: x 64 and
  // width 128 give a centre at 2 + 2 = 4 m.
  def.position.Set(x / kPixelsPerMetre + width / 64.f, y / kPixelsPerMetre + height / 64.f);
  def.gravityScale = 1.f;
  if (!CreateBody(def)) return;

  b2PolygonShape shape;
  shape.SetAsBox(width / 64.f, height / 64.f);
  // The FLYING mask 0xFFF4 lacks CAT_WALL (8) but includes CAT_PLAYER_FLYING (128).
  categoryBits = flag ? CAT_PLAYER_FLYING : CAT_WALL;
  b2FixtureDef fixtureDef;
  fixtureDef.shape = &shape;
  fixtureDef.friction = 10.f;
  fixtureDef.restitution = 0.f;
  fixtureDef.density = 1.f;
  fixtureDef.filter.categoryBits = categoryBits;
  fixtureDef.filter.maskBits = maskBits;
  fixtureDef.filter.groupIndex = groupIndex;
  fixture = body->CreateFixture(&fixtureDef);

  setB2Body(body);
  setPTMRatio(kPixelsPerMetre);
}

void CollisionBox::Collide(GameObject*, b2Fixture*, b2Fixture*) {}
