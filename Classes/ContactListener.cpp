#include "ContactListener.h"

#include "GameObject.h"

void ContactListener::BeginContact(b2Contact* contact) {
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  GameObject* objectA = GameObject::FromBody(fixtureA->GetBody());
  GameObject* objectB = GameObject::FromBody(fixtureB->GetBody());
  if (objectA) objectA->Collide(objectB, fixtureA, fixtureB, contact);
  if (objectB) objectB->Collide(objectA, fixtureB, fixtureA, contact);
}
