// The object registry, depth by height, deferred removal, body release and contact forwarding.
#include "BattleTestWorld.h"
#include "EnemyCharacter.h"
#include "NewAutoreleased.h"

namespace {

using battletest::BattleTest;

// A bare game object with a circle body, writing down the contacts it is told about.
class RecordingObject : public GameObject {
 public:
  struct Call {
    GameObject* other;
    b2Fixture* own;
    b2Contact* contact;
  };
  static RecordingObject* Make(const eng::Vec2& position, std::vector<RecordingObject*>* order) {
    RecordingObject* object = NewAutoreleased<RecordingObject>();
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / kPixelsPerMetre, position.y / kPixelsPerMetre);
    def.gravityScale = 0.f;
    b2Body* b = object->CreateBody(def);
    b2CircleShape shape;
    shape.m_radius = 1.f;
    object->fixture = b->CreateFixture(&shape, 1.f);
    object->setB2Body(b);
    object->order_ = order;
    return object;
  }
  void Collide(GameObject* other, b2Fixture* own, b2Fixture*, b2Contact* contact) override {
    calls.push_back({other, own, contact});
    if (order_) order_->push_back(this);
  }
  std::vector<Call> calls;

 private:
  std::vector<RecordingObject*>* order_ = nullptr;
};

TEST_F(BattleTest, IdsGrowAndAreNeverReused) {
  GameObject* first = GameObject::create();
  int firstId = first->id;
  EXPECT_EQ(GameObject::FindGameObject(firstId), first);
  RunFrames(1);  // the pool frees it
  EXPECT_EQ(GameObject::FindGameObject(firstId), nullptr);
  GameObject* second = GameObject::create();
  EXPECT_GT(second->id, firstId);
  EXPECT_EQ(GameObject::FindGameObject(0), nullptr);
}

TEST_F(BattleTest, DepthFollowsHeight) {
  struct Case {
    float y;
    int depth;
  };
  for (Case c : {Case{720.f, 0}, Case{0.f, 50}, Case{1000.f, -19}, Case{360.f, 25}}) {
    EXPECT_EQ(GameObject::DepthForHeight(c.y), c.depth) << c.y;
  }
  GameObject* object = Add(GameObject::create());
  object->scheduleUpdate();
  object->setPosition(eng::Vec2(10.f, 300.f));
  object->zOffset = 200.f;
  RunFrames(1);
  EXPECT_EQ(object->getLocalZOrder(), GameObject::DepthForHeight(100.f));
}

TEST_F(BattleTest, DieMarksAtOnceAndRemovesOnTheNextFrame) {
  GameObject* object = Add(GameObject::create());
  object->scheduleUpdate();
  int id = object->id;
  int listenerCalls = 0;
  object->dieListener = [&listenerCalls] { ++listenerCalls; };
  object->Die();
  EXPECT_TRUE(object->dead);
  EXPECT_EQ(listenerCalls, 1);
  EXPECT_EQ(object->getParent(), layer);
  RunFrames(2);
  EXPECT_EQ(GameObject::FindGameObject(id), nullptr);
}

TEST_F(BattleTest, ReleasePhysForgetsEveryBodyAndDestroyPhysicsLeavesNoDanglingBody) {
  EnemyCharacter* a = Add(EnemyCharacter::create("knight", eng::Vec2(100.f, 100.f), 1, false, 1.f));
  EnemyCharacter* b = Add(EnemyCharacter::create("knight", eng::Vec2(300.f, 100.f), 1, false, 1.f));
  ASSERT_TRUE(a->body && b->body);
  GameObject::ReleasePhys();
  EXPECT_EQ(a->body, nullptr);
  EXPECT_EQ(b->body, nullptr);
  EXPECT_EQ(game->world->GetBodyCount(), 0);

  EnemyCharacter* c = Add(EnemyCharacter::create("knight", eng::Vec2(500.f, 100.f), 1, false, 1.f));
  ASSERT_NE(c->body, nullptr);
  // Replacing the world without the release first must not leave c pointing into freed memory.
  game->DestroyPhysics();
  EXPECT_EQ(c->body, nullptr);
  game->InitPhysics();
  RunFrames(3);  // destruction and stepping both still work
}

TEST_F(BattleTest, StepPhysicsMakesAWorldWhenThereIsNone) {
  game->DestroyPhysics();
  EXPECT_EQ(game->world, nullptr);
  game->StepPhysics(battletest::kFrame);
  ASSERT_NE(game->world, nullptr);
  EXPECT_NE(game->contactListener, nullptr);
  EXPECT_FALSE(game->world->GetAllowSleeping());
  EXPECT_FALSE(game->world->GetContinuousPhysics());
}

TEST_F(BattleTest, ContactsReachBothObjectsFixtureAFirst) {
  std::vector<RecordingObject*> order;
  RecordingObject* one = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), &order));
  RecordingObject* two = Add(RecordingObject::Make(eng::Vec2(110.f, 100.f), &order));
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(order.size(), 2u);
  ASSERT_EQ(one->calls.size(), 1u);
  ASSERT_EQ(two->calls.size(), 1u);
  EXPECT_EQ(one->calls[0].other, two);
  EXPECT_EQ(two->calls[0].other, one);
  b2Contact* contact = order[0]->calls[0].contact;
  EXPECT_EQ(order[0]->calls[0].own, contact->GetFixtureA());
  EXPECT_EQ(order[1]->calls[0].own, contact->GetFixtureB());
}

TEST_F(BattleTest, ABodyWithoutAnObjectGivesANullPartner) {
  RecordingObject* object = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), nullptr));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(100.f / kPixelsPerMetre, 100.f / kPixelsPerMetre);
  b2Body* bare = game->world->CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = 1.f;
  bare->CreateFixture(&shape, 1.f);
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(object->calls.size(), 1u);
  EXPECT_EQ(object->calls[0].other, nullptr);
}

TEST_F(BattleTest, ADestroyedObjectsBodyIsParkedWithoutAnOwnerThenDestroyedOutsideTheStep) {
  EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(100.f, 100.f), 1, false, 1.f));
  b2Body* body = enemy->body;
  int bodies = game->world->GetBodyCount();
  enemy->removeFromParent();
  RunFrames(1);
  EXPECT_EQ(game->world->GetBodyCount(), bodies);
  EXPECT_EQ(GameObject::FromBody(body), nullptr);
  EXPECT_LT(body->GetPosition().x, -100000.f);
  // Gone before the next step, so long battles do not pile up bodies.
  RunFrames(1);
  EXPECT_EQ(game->world->GetBodyCount(), bodies - 1);
}

}  // namespace
