// Turns Box2D's begin-contact callbacks into GameObject::Collide calls on both objects.
#pragma once

#include <box2d/box2d.h>  // the contact listener interface

class ContactListener : public b2ContactListener {
 public:
  ~ContactListener() override = default;
  // A's object first, then B's; a body without an object is skipped, its partner gets null.
  void BeginContact(b2Contact* contact) override;
};
