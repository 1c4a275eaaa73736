// A homing shot: steers at its target every frame, flies on to the target's last position when
// the target is gone, and explodes on an opponent (or on arrival), hurting one opponent near by.
#pragma once

#include "GameObject.h"
#include "ProjectileKind.h"

class Character;

class Projectile : public GameObject {
 public:
  // Not yet in any layer: the caller adds it to the battle layer and sets the kind.
  // Never null.
  static Projectile* create(bool fromPlayer, const eng::Vec2& position, int targetId, int shooterId,
                            const std::string& name, float damage, float speed);
  Projectile();

  using GameObject::InitPhysics;
  using GameObject::InitSprite;
  void InitPhysics(const eng::Vec2& position);
  void InitSprite();
  void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture) override;
  // hit: the character touched, or null.
  void Explode(GameObject* hit);
  void update(float dt) override;
  // The explosion effect of a kind, or "" for none.
  static const char* ExplosionEffect(ProjectileKind kind);

  ProjectileKind kind = ProjectileKind::Arrow;
  int targetId = 0;
  int shooterId = 0;
  bool fromPlayer = true;
  float speed = 10.f;
  float shotDamage = 0.f;
  b2Vec2 lastTargetPos{0.f, 0.f};

 private:
  Character* Shooter() const;
  bool exploded_ = false;
};
