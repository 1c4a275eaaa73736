// The object registry, depth by height, deferred removal, body release and contact forwarding.
#include "BattleTestWorld.h"
#include "EnemyCharacter.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

namespace {

using battletest::BattleTest;

// A bare game object with a circle body, writing down the contacts it is told about.
class RecordingObject : public GameObject {
 public:
  struct Call {
    GameObject* other;
    b2Fixture* own;
    b2Fixture* otherFixture;
    // Whether the world was in the middle of a step when the call came. Box2D does not allow
    // bodies to be created or destroyed while it is locked.
    bool worldLocked;
  };
  // Positions are given in pixels and turned into metres for the body. Gravity is off so that
  // objects stay where a test puts them. The order list belongs to the caller and may be null.
  static RecordingObject* Make(const eng::Vec2& position, std::vector<RecordingObject*>* order) {
    RecordingObject* object = eng::initialised(new RecordingObject());
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(position.x / kPixelsPerMetre, position.y / kPixelsPerMetre);
    def.gravityScale = 0.f;
    b2Body* b = object->CreateBody(def);
    b2CircleShape shape;
    // The radius is one metre, that is kPixelsPerMetre pixels. The tests place objects 10 or 20
    // pixels apart and count on such circles overlapping.
    shape.m_radius = 1.f;
    object->fixture = b->CreateFixture(&shape, 1.f);
    object->setB2Body(b);
    object->order_ = order;
    return object;
  }
  void ReleaseBody() { DisableBody(); }
  void Collide(GameObject* other, b2Fixture* own, b2Fixture* otherFixture) override {
    // The call is written down before the callback runs, so the record is there even if the
    // callback drops this object's body.
    calls.push_back({other, own, otherFixture, GameSingleton::GetInstance()->world->IsLocked()});
    if (order_) order_->push_back(this);
    if (onCollide) onCollide(other);
  }
  std::vector<Call> calls;
  std::function<void(GameObject*)> onCollide;

 private:
  // Shared by the objects of one test, so the calls to different objects end up in one sequence.
  std::vector<RecordingObject*>* order_ = nullptr;
};

TEST_F(BattleTest, IdsGrowAndAreNeverReused) {
  GameObject* first = GameObject::create();
  // The id is copied because the object is gone after the next frame and must not be read then.
  int firstId = first->id;
  EXPECT_EQ(GameObject::FindGameObject(firstId), first);
  RunFrames(1);  // the pool frees it
  EXPECT_EQ(GameObject::FindGameObject(firstId), nullptr);
  GameObject* second = GameObject::create();
  EXPECT_GT(second->id, firstId);
  EXPECT_EQ(GameObject::FindGameObject(0), nullptr);
}

// Thousands alive at once (more than the registry's first table holds), ids far apart that
// share slots, and frees that leave holes in runs of neighbours: every live object is still
// found, no gone one is.
TEST_F(BattleTest, TheRegistryFindsEveryLiveObjectWhateverWasFreedBefore) {
  std::vector<eng::RefPtr<GameObject>> objects;
  std::vector<int> goneIds;
  auto make = [&](int count) {
    for (int i = 0; i < count; ++i) objects.emplace_back(GameObject::create());
    // The frame lets the pool drop its reference. After that, clearing the entry in the list frees
    // the object at once, which the next helper relies on.
    RunFrames(1);  // only the test holds them now
  };
  // The index passed to the chooser is the place in the list, not the id. Entries stay in the list
  // as null once freed, so later indices do not shift and nothing is freed twice.
  auto free = [&](auto chosen) {
    for (size_t i = 0; i < objects.size(); ++i) {
      if (!objects[i] || !chosen(i)) continue;
      goneIds.push_back(objects[i]->id);
      objects[i] = nullptr;
    }
  };
  auto expectAllFound = [&] {
    for (const eng::RefPtr<GameObject>& object : objects) {
      if (!object) continue;
      EXPECT_EQ(GameObject::FindGameObject(object->id), object.get()) << object->id;
    }
    for (int id : goneIds) EXPECT_EQ(GameObject::FindGameObject(id), nullptr) << id;
  };
  make(300);
  for (int round = 0; round < 10; ++round) {  // ids move on by thousands
    const size_t from = objects.size();
    make(300);
    // Only the objects made in this round are freed. The first 300 live on while ids move forward
    // by 3000 over the ten rounds.
    free([from](size_t i) { return i >= from; });
  }
  // These 300 take the places 3300 to 3599 in the list, with ids thousands above those of the
  // first 300.
  make(300);
  // Punches scattered holes into both live groups: of places 0 to 9, for example, 0, 2, 3, 6 and 9
  // go, while 1, 4, 5, 7 and 8 stay.
  free([](size_t i) { return i % 3 == 0 || i % 7 == 2; });
  expectAllFound();
  make(3000);
  // The 3000 new objects take places 3600 to 6599, so this removes 399 neighbours, 4001 to 4399,
  // in one long run.
  free([](size_t i) { return i > 4000 && i < 4400; });
  expectAllFound();
  EXPECT_EQ(GameObject::FindGameObject(-1), nullptr);
}

TEST_F(BattleTest, DepthFollowsHeight) {
  struct Case {
    float y;
    int depth;
  };
  // Depth falls evenly from 50 at height 0 to 0 at height 720. Above that it turns negative and is
  // cut towards zero: (720 - 1000) * 50 / 720 is -19.4, so -19.
  for (Case c : {Case{720.f, 0}, Case{0.f, 50}, Case{1000.f, -19}, Case{360.f, 25}}) {
    EXPECT_EQ(GameObject::DepthForHeight(c.y), c.depth) << c.y;
  }
  GameObject* object = Add(GameObject::create());
  object->scheduleUpdate();
  object->setPosition(eng::Vec2(10.f, 300.f));
  object->zOffset = 200.f;
  RunFrames(1);
  // The height used is the position less the offset, 300 - 200 = 100. It is applied by the update,
  // hence the scheduling and the frame before this check.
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
  // The object is marked and its listener called inside Die, but it stays in the layer, so code
  // still working with it in the same frame does not lose it.
  EXPECT_EQ(object->getParent(), layer);
  RunFrames(2);
  // Only the id may be used here, since the object itself has been freed.
  EXPECT_EQ(GameObject::FindGameObject(id), nullptr);
}

TEST_F(BattleTest, ReleasePhysForgetsEveryBodyAndDestroyPhysicsLeavesNoDanglingBody) {
  EnemyCharacter* a = Add(EnemyCharacter::create("knight", eng::Vec2(100.f, 100.f), 1, false, 1.f));
  EnemyCharacter* b = Add(EnemyCharacter::create("knight", eng::Vec2(300.f, 100.f), 1, false, 1.f));
  ASSERT_TRUE(a->body && b->body);
  // The release clears the pointer in both enemies as well as emptying the world, and the world
  // itself stays usable, as the next enemy shows.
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
  // A step without a world makes one first. It has to come complete, with its contact listener
  // attached and with sleeping and continuous collision switched off.
  game->StepPhysics(battletest::kFrame);
  ASSERT_NE(game->world, nullptr);
  EXPECT_NE(game->contactListener, nullptr);
  EXPECT_FALSE(game->world->GetAllowSleeping());
  EXPECT_FALSE(game->world->GetContinuousPhysics());
}

TEST_F(BattleTest, ContactsReachBothObjectsFixtureAFirstAfterTheStep) {
  std::vector<RecordingObject*> order;
  RecordingObject* one = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), &order));
  RecordingObject* two = Add(RecordingObject::Make(eng::Vec2(110.f, 100.f), &order));
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(order.size(), 2u);
  ASSERT_EQ(one->calls.size(), 1u);
  ASSERT_EQ(two->calls.size(), 1u);
  EXPECT_EQ(one->calls[0].other, two);
  EXPECT_EQ(two->calls[0].other, one);
  EXPECT_EQ(one->calls[0].own, one->fixture);
  EXPECT_EQ(one->calls[0].otherFixture, two->fixture);
  EXPECT_EQ(two->calls[0].own, two->fixture);
  EXPECT_EQ(two->calls[0].otherFixture, one->fixture);
  // The circles still overlap after the step, so the contact is still in the body's list and tells
  // which fixture Box2D took as A.
  const b2Contact* contact = one->body->GetContactList()->contact;
  EXPECT_EQ(order[0]->fixture, contact->GetFixtureA());
  EXPECT_EQ(order[1]->fixture, contact->GetFixtureB());
  // The calls come once the step is over and the world is unlocked, which is what lets a Collide
  // destroy bodies.
  EXPECT_FALSE(one->calls[0].worldLocked);
  EXPECT_FALSE(two->calls[0].worldLocked);
}

TEST_F(BattleTest, ContactsOfOneStepArriveInTheOrderTheStepBeganThem) {
  // Three overlapping bodies begin three contacts in one step; each pair is delivered A then B,
  // pair after pair, exactly as the world lists them.
  std::vector<RecordingObject*> order;
  // The outer two are only 20 pixels apart, so they overlap too and three pairs arise instead of
  // two.
  RecordingObject* objects[] = {Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), &order)),
                                Add(RecordingObject::Make(eng::Vec2(110.f, 100.f), &order)),
                                Add(RecordingObject::Make(eng::Vec2(120.f, 100.f), &order))};
  game->StepPhysics(battletest::kFrame);
  std::vector<RecordingObject*> expected;
  std::vector<b2Contact*> contacts;
  for (b2Contact* c = game->world->GetContactList(); c; c = c->GetNext()) contacts.push_back(c);
  ASSERT_EQ(contacts.size(), 3u);
  // The step begins them walking the world's contact list.
  for (b2Contact* c : contacts) {
    expected.push_back(static_cast<RecordingObject*>(GameObject::FromBody(c->GetFixtureA()->GetBody())));
    expected.push_back(static_cast<RecordingObject*>(GameObject::FromBody(c->GetFixtureB()->GetBody())));
  }
  EXPECT_EQ(order, expected);
  // Each object belongs to two of the three pairs, so the six calls divide evenly.
  for (RecordingObject* object : objects) EXPECT_EQ(object->calls.size(), 2u);
}

TEST_F(BattleTest, ADeathInsideAContactDestroysTheBodyAtOnceAndItsPartnerHearsOfNobody) {
  std::vector<RecordingObject*> order;
  RecordingObject* one = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), &order));
  RecordingObject* two = Add(RecordingObject::Make(eng::Vec2(110.f, 100.f), &order));
  const int bodies = game->world->GetBodyCount();
  // Whoever hears first kills its partner as a fatal hit does: marked, body gone, out of the layer.
  auto kill = [](GameObject* other) {
    if (!other) return;
    auto* victim = static_cast<RecordingObject*>(other);
    victim->Die();
    victim->ReleaseBody();
    victim->removeFromParent();
  };
  // Both get the callback because the test does not know which of them Box2D will make fixture A,
  // the one that hears first.
  one->onCollide = kill;
  two->onCollide = kill;
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(order.size(), 1u) << "the dead partner hears nothing";
  RecordingObject* survivor = order[0];
  RecordingObject* victim = survivor == one ? two : one;
  EXPECT_EQ(survivor->calls[0].other, victim);
  EXPECT_TRUE(victim->dead);
  EXPECT_EQ(victim->body, nullptr);
  EXPECT_EQ(game->world->GetBodyCount(), bodies - 1) << "the body went at once";
  // The victim is out of the layer but can still be read here. Its id is taken now because the
  // frames that follow free it.
  const int victimId = victim->id;
  RunFrames(3);  // the world steps on without it, and the object is freed
  EXPECT_EQ(GameObject::FindGameObject(victimId), nullptr);
  EXPECT_EQ(survivor->calls.size(), 1u);
}

TEST_F(BattleTest, ABodySwitchedOffInsideAContactTakesItsObjectOutOfTheRestOfThatStep) {
  std::vector<RecordingObject*> order;
  RecordingObject* one = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), &order));
  RecordingObject* two = Add(RecordingObject::Make(eng::Vec2(110.f, 100.f), &order));
  // The first to hear loses its own body: the other side still hears, with no partner.
  auto dropOwnBody = [](RecordingObject* self) { return [self](GameObject*) { self->ReleaseBody(); }; };
  one->onCollide = dropOwnBody(one);
  two->onCollide = dropOwnBody(two);
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(order.size(), 2u);
  EXPECT_NE(order[0]->calls[0].other, nullptr);
  // A side whose partner has lost its body is still called, with null for both the object and the
  // fixture. A side that has lost its own body is skipped, as in the test above, so a Collide must
  // cope with a null partner.
  EXPECT_EQ(order[1]->calls[0].other, nullptr);
  EXPECT_EQ(order[1]->calls[0].otherFixture, nullptr);
  EXPECT_EQ(order[0]->body, nullptr);
}

TEST_F(BattleTest, ABodyWithoutAnObjectGivesANullPartner) {
  RecordingObject* object = Add(RecordingObject::Make(eng::Vec2(100.f, 100.f), nullptr));
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set(100.f / kPixelsPerMetre, 100.f / kPixelsPerMetre);
  // Created directly in the world, so no game object is tied to it. It shares its centre with the
  // recording object, so the two are sure to touch.
  b2Body* bare = game->world->CreateBody(&def);
  b2CircleShape shape;
  shape.m_radius = 1.f;
  bare->CreateFixture(&shape, 1.f);
  game->StepPhysics(battletest::kFrame);
  ASSERT_EQ(object->calls.size(), 1u);
  EXPECT_EQ(object->calls[0].other, nullptr);
}

TEST_F(BattleTest, ADestroyedObjectsBodyGoesWithIt) {
  EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(100.f, 100.f), 1, false, 1.f));
  const int bodies = game->world->GetBodyCount();
  // Leaving the layer gives up the object, so only the body count is looked at from here on.
  enemy->removeFromParent();
  RunFrames(1);
  EXPECT_EQ(game->world->GetBodyCount(), bodies - 1);
}

// An entry naming a class the battle does not know is read once, logged, and plays classless.
TEST_F(BattleTest, AnEntryOfAnUnknownClassIsLoggedAndHasNoClass) {
  rapidjson::Document& characters = DataStore::GetInstance()->characterDoc;
  // The table is changed before the entry is first asked for, because it is read once and a later
  // change would go unnoticed.
  characters["character"]["sage"]["class"].SetString("sorcerer");
  GameObject* object = Add(GameObject::create());
  object->name = "sage";
  // Problems are counted from here, so anything logged earlier does not matter.
  const int problems = eng::logProblemCount();
  EXPECT_EQ(object->Entry().characterClass, CharacterClass::None);
  EXPECT_EQ(eng::logProblemCount(), problems + 1);
  EXPECT_NE(eng::lastLogProblem().find("sage: unknown class \"sorcerer\""), std::string::npos) << eng::lastLogProblem();
  object->Entry();
  EXPECT_EQ(eng::logProblemCount(), problems + 1) << "read once";
  GameObject* knight = Add(GameObject::create());
  knight->name = "knight";
  EXPECT_EQ(knight->Entry().characterClass, CharacterClass::Melee);
}

}  // namespace
