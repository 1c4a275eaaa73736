// Writes down Box2D's begin-contacts during the step; the battle hands them to the objects right
// after it, when the world is unlocked and damage, deaths and removals may touch bodies freely.
#pragma once

#include <vector>  // the contacts of one step

#include <box2d/box2d.h>  // the contact listener interface

// One begin-contact as the step saw it. An id of 0 is a body without an object.
struct RecordedContact {
  int objectA = 0;
  int objectB = 0;
  b2Body* bodyA = nullptr;
  b2Body* bodyB = nullptr;
  b2Fixture* fixtureA = nullptr;
  b2Fixture* fixtureB = nullptr;
};

class ContactListener : public b2ContactListener {
 public:
  ~ContactListener() override = default;
  void BeginContact(b2Contact* contact) override;
  // The contacts recorded since the last call, in the order the step began them.
  std::vector<RecordedContact> TakeContacts();

  // Calls Collide on A's object, then on B's, for each contact in order. A side whose object is
  // gone, or whose object no longer has that body, is skipped and its partner gets null.
  static void Deliver(const std::vector<RecordedContact>& contacts);

 private:
  std::vector<RecordedContact> contacts_;
};
