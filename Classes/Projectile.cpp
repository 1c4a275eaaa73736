/*
 * Flies a shot at its target and resolves its hit. Each update turns the body towards the target,
 * or towards the target's last known position once it is gone. The flight ends through Collide on
 * contact or through update on arrival, and both lead to Explode, which deals area damage and
 * places the effect. The exploded_ flag then stops further steering and hits. Target and shooter
 * are held by id and looked up at each use, since either may disappear during the flight.
 */
#include "Projectile.h"

#include <cmath>  // atan2

#include "Character.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// Explosion effects by kind, in the kinds' order; "" for the arrow and the heal.
constexpr const char* kExplosions[] = {
    "",           "fire",       "smallfire",   "fire_circle", "lightning", "waterdrop",      "",
    "scary_smoke", "boom",      "tonado",      "ice",         "boombig",   "waterdragon",    "waterup",
    "poisonboom", "explosion",  "fire",        "bubbles",     "wave",      "boomex",         "boomviolet",
    "boomball",   "boomball_magic", "waves",   "circle",      "snow",
};
// Counted from the table, so the range check in ExplosionEffect follows when a row is added.
constexpr int kKinds = static_cast<int>(sizeof kExplosions / sizeof kExplosions[0]);

constexpr float kShotRadiusMetres = 1.5625f;
// Used only for a shot whose target is gone; with a live target, contact ends the flight.
constexpr float kArrivalPixels = 50.f;
constexpr float kAreaHitPixels = 200.f;

}  // namespace

Projectile* Projectile::create(bool fromPlayer, const eng::Vec2& position, int targetId, int shooterId,
                               const std::string& name, float damage, float speed) {
  Projectile* shot = eng::initialised(new Projectile());
  shot->name = name;
  shot->targetId = targetId;
  shot->shooterId = shooterId;
  shot->fromPlayer = fromPlayer;
  shot->speed = speed;
  shot->shotDamage = damage;
  // Needs fromPlayer, which picks the collision filter, just as InitSprite needs name for the
  // skeleton's path.
  shot->InitPhysics(position);
  shot->InitSprite();
  // Until the first step sees the target, aim where it stands; a shot with no target at all
  // bursts where it was fired instead of flying to the map's origin.
  GameObject* target = FindGameObject(targetId);
  shot->lastTargetPos = target && target->body ? target->body->GetPosition() : shot->BodyPosition();
  return shot;
}

Projectile::Projectile() {
  lifeTime = 3.f;
  scheduleUpdate();
}

const char* Projectile::ExplosionEffect(ProjectileKind shotKind) {
  const int index = static_cast<int>(shotKind);
  return index >= 0 && index < kKinds ? kExplosions[index] : "";
}

void Projectile::InitPhysics(const eng::Vec2& position) {
  b2Filter filter;
  filter.categoryBits = fromPlayer ? CAT_PLAYER_SHOT : CAT_ENEMY_SHOT;
  filter.maskBits = fromPlayer ? CollisionMask::PLAYER_SHOT : CollisionMask::ENEMY_SHOT;
  // As a Box2D bullet the body gets continuous collision checks against moving bodies too, so a
  // fast shot does not jump through a character between steps. The low density keeps it very
  // light.
  CreateCircleBody(position, {.bullet = true, .radiusMetres = kShotRadiusMetres, .density = 0.001f, .friction = 1.f,
                              .filter = filter});
}

void Projectile::InitSprite() {
  skeleton = LoadSkeleton("effect/" + name + "/" + name, 1.5f);
  setLocalZOrder(100);
  // Without a skeleton the shot is invisible but still flies and hits.
  if (!skeleton) return;
  skeleton->setAnimation(0, "idle", true);
  skeleton->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  skeleton->setScale(0.5f);
  addChild(skeleton);
}

Character* Projectile::Shooter() const { return dynamic_cast<Character*>(FindGameObject(shooterId)); }

void Projectile::update(float dt) {
  if (body && !exploded_) {
    const b2Vec2 own = body->GetPosition();
    GameObject* target = FindGameObject(targetId);
    b2Vec2 direction;
    if (target && target->body) {
      lastTargetPos = target->body->GetPosition();
      direction = lastTargetPos - own;
      // A shot exactly on its target has no direction to normalise, so it takes a fixed one.
      if (direction.Length() <= 0.f) direction.Set(1.f, 0.f);
    } else {
      direction = lastTargetPos - own;
      // Body positions are in metres and the limit is in pixels, hence the conversion.
      if (direction.Length() * kPixelsPerMetre < kArrivalPixels) {
        Explode(nullptr);
        return;
      }
    }
    setScaleX(-1.f);
    direction.Normalize();
    if (skeleton) skeleton->setRotation(eng::radiansToDegrees(std::atan2(direction.y, direction.x)));
    // direction has length 1 here, so the length of the velocity is dt times speed: a speed of 600
    // at a step of 1/60 s gives 10 metres per second.
    b2Vec2 velocity = dt * speed * direction;
    for (float* component : {&velocity.x, &velocity.y}) {
      if (std::isnan(*component)) {
        eng::logWarn("NaN detected");
        *component = 0.f;
      }
    }
    body->SetLinearVelocity(velocity);
  }
  GameObject::update(dt);
}

void Projectile::Collide(GameObject* other, b2Fixture*, b2Fixture*) {
  // One explosion per shot, even when it touches two characters in the same step.
  if (!other || exploded_ || other->id == shooterId) return;
  auto* character = dynamic_cast<Character*>(other);
  if (!character) return;
  // Negative damage heals. Kinds other than these two do their damage in Explode alone.
  if (kind == ProjectileKind::Heal) character->doDamage(-shotDamage, Shooter());
  if (kind == ProjectileKind::Arrow) character->doDamage(shotDamage, Shooter());
  Explode(other);
}

void Projectile::Explode(GameObject* hit) {
  exploded_ = true;
  speed = 0.f;
  // Puts the shot past its life span: with the default lifeTime of 3, age becomes 4.
  age = lifeTime + 1.f;
  if (body) body->SetLinearVelocity(b2Vec2(0.f, 0.f));
  GameSingleton* game = GameSingleton::GetInstance();
  // Copying brings the two lists, which hold different types, into one list of Character pointers
  // for the loop below.
  std::vector<Character*> opponents;
  if (fromPlayer) {
    opponents.assign(game->listEnemy.begin(), game->listEnemy.end());
  } else {
    opponents.assign(game->listPlayer.begin(), game->listPlayer.end());
  }
  for (Character* opponent : opponents) {
    if (opponent->getPosition().distance(getPosition()) < kAreaHitPixels) {
      opponent->doDamage(shotDamage, Shooter());
      // One opponent at most, and it is the first in list order, not the nearest: one at 180
      // pixels is hit before a later one at 20.
      break;
    }
  }
  const std::string effectName = ExplosionEffect(kind);
  // Tested after the damage, so kinds without an effect still hurt.
  if (effectName.empty() || !game->battleLayer) return;
  eng::Vec2 at(lastTargetPos.x * kPixelsPerMetre, lastTargetPos.y * kPixelsPerMetre);
  Effect* effect = game->PullCachedEffect(effectName, at, false, eng::BlendFunc::ADDITIVE);
  if (!effect) return;
  effect->setScale(0.5f);
  // On arrival at an empty spot there is nobody to follow, and the effect stays with its default.
  if (hit) effect->followId = hit->id;
  game->battleLayer->addChild(effect);
}
