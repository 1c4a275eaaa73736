/*
 * Keeps a sprite and a Box2D body in the same pose. Reads go to the body when there is one, writes
 * go to both the body and the node, and asking for the transform first copies the body's pose into
 * the node.
 */
#include "engine/PhysicsSprite.h"

#include <box2d/box2d.h>  // b2Body position and angle

#include <cmath>  // isfinite of the ratio

#include "engine/Log.h"

namespace eng {

PhysicsSprite* PhysicsSprite::create(const std::string& contentPath) {
  PhysicsSprite* sprite = create();
  // The result is ignored on purpose: a failed load still returns the sprite.
  sprite->initWithFile(contentPath);
  return sprite;
}

PhysicsSprite* PhysicsSprite::createWithTexture(Texture2D* texture) {
  PhysicsSprite* sprite = create();
  sprite->initWithTexture(texture);
  return sprite;
}

void PhysicsSprite::setPTMRatio(float pixelsPerMetre) {
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (!(pixelsPerMetre > 0.f) || !std::isfinite(pixelsPerMetre)) {
    logError("physics sprite: pixels-per-metre ratio %g refused; keeping %g", double(pixelsPerMetre), double(ptmRatio_));
    return;
  }
  ptmRatio_ = pixelsPerMetre;
}

void PhysicsSprite::setB2Body(b2Body* body) {
  body_ = body;
  syncFromBody();
}

const Vec2& PhysicsSprite::getPosition() const {
  if (!body_) return Sprite::getPosition();
  const b2Vec2& p = body_->GetPosition();
  // A body at 2 m with a ratio of 32 gives 64 pixels. The returned reference is to this member, so
  // the next call overwrites it.
  bodyPosition_ = Vec2(p.x * ptmRatio_, p.y * ptmRatio_);
  return bodyPosition_;
}

void PhysicsSprite::setPosition(const Vec2& position) {
  if (body_) body_->SetTransform(b2Vec2(position.x / ptmRatio_, position.y / ptmRatio_), body_->GetAngle());
  Sprite::setPosition(position);
}

float PhysicsSprite::getRotation() const {
  if (!body_ || ignoreBodyRotation_) return Sprite::getRotation();
  return -radiansToDegrees(body_->GetAngle());
}

void PhysicsSprite::setRotation(float degrees) {
  if (body_ && !ignoreBodyRotation_) body_->SetTransform(body_->GetPosition(), -degreesToRadians(degrees));
  Sprite::setRotation(degrees);
}

// Copies the body's pose into the node so that transforms and children follow it.
void PhysicsSprite::syncFromBody() {
  if (!body_) return;
  Vec2 position = getPosition();
  // The base setter is named explicitly; the override would write the pose back into the body.
  if (position != Sprite::getPosition()) Sprite::setPosition(position);
  float rotation = getRotation();
  if (rotation != Sprite::getRotation()) Sprite::setRotation(rotation);
}

const AffineTransform& PhysicsSprite::getNodeToParentTransform() const {
  const_cast<PhysicsSprite*>(this)->syncFromBody();
  return Sprite::getNodeToParentTransform();
}

}  // namespace eng
