// The base of every battle object with a physics body: a sprite following its Box2D body, a
// process-wide registry by id, the game's collision filters, the skeleton picture, depth by
// height, and a death that removes the object on its next per-frame step.
#pragma once

#include <functional>  // the die listener
#include <string>      // data names

#include <box2d/box2d.h>  // bodies and fixtures

#include "CharacterEntry.h"
#include "CircleBody.h"
#include "CollisionCategory.h"
#include "engine/PhysicsSprite.h"

namespace eng {
class SkeletonAnimation;
}

class Character;

class GameObject : public eng::PhysicsSprite {
 public:
  // Never null.
  static GameObject* create();
  ~GameObject() override;

  // The live object with that id, or null (never issued, or gone).
  static GameObject* FindGameObject(int id);
  // The live character with that id, or null (also when the object is no character).
  static Character* FindCharacter(int id);
  // This object as a character, or null: asked every frame, where a dynamic_cast costs.
  virtual Character* AsCharacter() { return nullptr; }
  // The object a body belongs to, or null.
  static GameObject* FromBody(b2Body* body);
  // Destroys the body of every live object (before the world is replaced).
  static void ReleasePhys();
  // Depth among siblings for a height: lower objects are drawn in front.
  static int DepthForHeight(float y);

  // Marks the object; its next per-frame step removes it.
  virtual void Die();
  // A begin-contact, delivered right after the physics step; `other` (and `otherFixture` with it)
  // is null for a body without an object.
  virtual void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture);
  // A character's body from its table entry; position in battle-layer pixels.
  virtual void InitPhysics(const eng::Vec2& position, CollisionCategory category, float scale);
  // A character's skeleton from its table entry.
  virtual void InitSprite(float scale);
  // Loads the skeleton and pictures InitSprite will use for the character `characterName`.
  static void PreloadSkeleton(const std::string& characterName);
  void update(float dt) override;

  // The table entry of `name`, read on first use.
  const CharacterEntry& Entry();
  // Body position in metres; (0, 0) without a body.
  b2Vec2 BodyPosition() const;

  std::function<void()> dieListener;
  const int id;
  std::string name = "none";
  float age = 0.f;
  float lifeTime = -1.f;
  b2Vec2 moveDir{-1.f, 0.f};
  float radius = 0.f;
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;
  eng::SkeletonAnimation* skeleton = nullptr;
  float skeletonScale = 0.35f;
  bool dead = false;
  float zOffset = 0.f;

 public:
  GameObject();

 protected:
  // Makes `def` in the world and links it to this object; null (logged) without a world.
  b2Body* CreateBody(const b2BodyDef& def);
  // A body of one circle fixture at position (battle-layer pixels), which the sprite follows;
  // false (logged) without a world.
  bool CreateCircleBody(const eng::Vec2& position, const CircleBody& circle);
  // The skeleton of `path` + ".json" / ".atlas", or null (logged).
  static eng::SkeletonAnimation* LoadSkeleton(const std::string& path, float scale);
  // The body is destroyed and forgotten.
  void DisableBody();
  // Takes the object out of its parent now, keeping it alive until the end of the frame.
  void RemoveNow();

 private:
  static inline int idCounter = 0;
  CharacterEntry entry_;
  std::string entryName_;
};
