// A sprite whose position and rotation follow a Box2D body.
#pragma once

#include <string>  // picture paths

#include "engine/Sprite.h"

class b2Body;

namespace eng {

// Position = body position (metres) x ptmRatio (pixels per metre), in the parent's space; the
// rotation follows the body's angle (counter-clockwise radians become clockwise degrees).
// Setting the position or rotation moves the body. Without a body it is a plain sprite.
class PhysicsSprite : public Sprite {
 public:
  // None of these gives null: a missing picture is logged and leaves it empty.
  static PhysicsSprite* create() { return ::eng::initialised(new PhysicsSprite()); }
  static PhysicsSprite* create(const std::string& contentPath);
  static PhysicsSprite* createWithTexture(Texture2D* texture);

  // Not owned: the body belongs to its world; clear it (setB2Body(nullptr)) before destroying it.
  void setB2Body(b2Body* body);
  // A ratio that is not a positive number is refused (logged): it would send the body to infinity.
  void setPTMRatio(float pixelsPerMetre);
  float getPTMRatio() const { return ptmRatio_; }
  // Rotation stays the node's own.
  void setIgnoreBodyRotation(bool ignore) { ignoreBodyRotation_ = ignore; }

  const Vec2& getPosition() const override;
  void setPosition(const Vec2& position) override;
  using Node::setPosition;
  float getRotation() const override;
  void setRotation(float degrees) override;
  const AffineTransform& getNodeToParentTransform() const override;

 protected:
  PhysicsSprite() = default;

 private:
  void syncFromBody();

  b2Body* body_ = nullptr;
  float ptmRatio_ = 32.f;
  bool ignoreBodyRotation_ = false;
  mutable Vec2 bodyPosition_;
};

}  // namespace eng
