/*
 * Records begin-contacts during the physics step and replays them afterwards as Collide calls.
 * BeginContact notes object ids beside raw body pointers, TakeContacts empties the list, and
 * Deliver resolves each id again before it touches an object. A fixture pointer is passed on only
 * while its object still holds the recorded body.
 */
#include "ContactListener.h"

#include "GameObject.h"

namespace {

int IdOf(b2Body* body) {
  GameObject* object = GameObject::FromBody(body);
  return object ? object->id : 0;
}

// The object still holding the body the contact was recorded with, or null.
GameObject* StillThere(int objectId, b2Body* body) {
  GameObject* object = GameObject::FindGameObject(objectId);
  // An object may have changed its body since the step; the recorded fixtures belong to the old
  // one, so an id match alone is not enough.
  return object && object->body == body ? object : nullptr;
}

}  // namespace

void ContactListener::BeginContact(b2Contact* contact) {
  RecordedContact recorded;
  recorded.fixtureA = contact->GetFixtureA();
  recorded.fixtureB = contact->GetFixtureB();
  recorded.bodyA = recorded.fixtureA->GetBody();
  recorded.bodyB = recorded.fixtureB->GetBody();
  recorded.objectA = IdOf(recorded.bodyA);
  recorded.objectB = IdOf(recorded.bodyB);
  contacts_.push_back(recorded);
}

std::vector<RecordedContact> ContactListener::TakeContacts() {
  std::vector<RecordedContact> taken;
  taken.swap(contacts_);
  return taken;
}

void ContactListener::Deliver(const std::vector<RecordedContact>& contacts) {
  for (const RecordedContact& contact : contacts) {
    // Looked up again for each side: A's collision may already have removed B.
    GameObject* objectA = StillThere(contact.objectA, contact.bodyA);
    if (objectA) {
      GameObject* objectB = StillThere(contact.objectB, contact.bodyB);
      objectA->Collide(objectB, contact.fixtureA, objectB ? contact.fixtureB : nullptr);
    }
    GameObject* objectB = StillThere(contact.objectB, contact.bodyB);
    if (!objectB) continue;
    objectA = StillThere(contact.objectA, contact.bodyA);
    objectB->Collide(objectA, contact.fixtureB, objectA ? contact.fixtureA : nullptr);
  }
}
