// Particle emitters drawn as textured quads, with the fire, smoke and fireworks presets.
#pragma once

#include <random>  // the emitter's own random stream (the game's stream stays untouched)
#include <vector>  // live particles and their quads

#include "engine/Node.h"
#include "engine/RefPtr.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"

namespace eng {

class ParticleSystem : public Node {
 public:
  static constexpr float DURATION_INFINITY = -1.f;
  // FREE: particles stay where they were emitted in the world; RELATIVE / GROUPED: they move with the node.
  enum class PositionType { FREE, RELATIVE, GROUPED };

  // Never null; nor are the presets' create()s below.
  static ParticleSystem* createWithTotalParticles(int count);
  ~ParticleSystem() override;
  bool init() override;
  virtual bool initWithTotalParticles(int count);
  // Emitters made from now on draw repeatable streams (this seed, then one more for each new
  // emitter) instead of the device's randomness: a seeded run shows the same particles.
  static void seedEmitters(unsigned long seed);

  // A missing texture falls back to a soft round dot.
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }
  void setBlendAdditive(bool additive);

  void resetSystem();
  void stopSystem();
  bool isActive() const { return active_; }
  // Removes itself from its parent once it stopped and its last particle died.
  void setAutoRemoveOnFinish(bool autoRemove) { autoRemoveOnFinish_ = autoRemove; }
  int getParticleCount() const { return int(particles_.size()); }
  int getTotalParticles() const { return totalParticles_; }
  void setTotalParticles(int count);

  // Emitter settings (seconds, pixels, degrees; *Var = plus or minus).
  void setDuration(float seconds) { duration_ = seconds; }
  float getDuration() const { return duration_; }
  void setEmissionRate(float perSecond) { emissionRate_ = perSecond; }
  void setLife(float seconds) { life_ = seconds; }
  void setLifeVar(float seconds) { lifeVar_ = seconds; }
  void setAngle(float degrees) { angle_ = degrees; }
  void setAngleVar(float degrees) { angleVar_ = degrees; }
  void setSpeed(float pixelsPerSecond) { speed_ = pixelsPerSecond; }
  void setSpeedVar(float pixelsPerSecond) { speedVar_ = pixelsPerSecond; }
  void setGravity(const Vec2& pixelsPerSecond2) { gravity_ = pixelsPerSecond2; }
  void setRadialAccel(float a) { radialAccel_ = a; }
  void setRadialAccelVar(float a) { radialAccelVar_ = a; }
  void setTangentialAccel(float a) { tangentialAccel_ = a; }
  void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
  void setPosVar(const Vec2& var) { posVar_ = var; }
  void setSourcePosition(const Vec2& pos) { sourcePosition_ = pos; }
  void setStartSize(float pixels) { startSize_ = pixels; }
  void setStartSizeVar(float pixels) { startSizeVar_ = pixels; }
  // kStartSizeEqualToEndSize keeps the start size.
  void setEndSize(float pixels) { endSize_ = pixels; }
  void setEndSizeVar(float pixels) { endSizeVar_ = pixels; }
  void setStartSpin(float degrees) { startSpin_ = degrees; }
  void setStartSpinVar(float degrees) { startSpinVar_ = degrees; }
  void setEndSpin(float degrees) { endSpin_ = degrees; }
  void setEndSpinVar(float degrees) { endSpinVar_ = degrees; }
  void setStartColor(const Color4F& c) { startColor_ = c; }
  void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
  void setEndColor(const Color4F& c) { endColor_ = c; }
  void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
  void setPositionType(PositionType type) { positionType_ = type; }
  static constexpr float kStartSizeEqualToEndSize = -1.f;

  void update(float dt) override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;
  void onEnter() override;

 protected:
  ParticleSystem() = default;

 private:
  struct Particle {
    Vec2 pos;       // node space, or world space for FREE
    Vec2 velocity;  // pixels per second
    float radialAccel, tangentialAccel;
    Color4F color, deltaColor;
    float size, deltaSize;
    float rotation, deltaRotation;
    float timeToLive;
  };
  void emitFor(float dt);
  void emit();
  void advanceParticles(float dt);
  static unsigned long nextEmitterSeed();
  float random11();
  // base plus or minus var, at random.
  float varied(float base, float var);
  Color4F variedColor(const Color4F& base, const Color4F& var);
  Vec2 emitterOrigin() const;

  std::vector<Particle> particles_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  RefPtr<Texture2D> texture_;
  BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  std::minstd_rand random_;
  int totalParticles_ = 0;
  bool active_ = true;
  bool autoRemoveOnFinish_ = false;
  float elapsed_ = 0.f;
  float emitCounter_ = 0.f;
  float duration_ = DURATION_INFINITY;
  float emissionRate_ = 10.f;
  float life_ = 1.f, lifeVar_ = 0.f;
  float angle_ = 90.f, angleVar_ = 0.f;
  float speed_ = 0.f, speedVar_ = 0.f;
  Vec2 gravity_;
  float radialAccel_ = 0.f, radialAccelVar_ = 0.f;
  float tangentialAccel_ = 0.f, tangentialAccelVar_ = 0.f;
  Vec2 posVar_;
  Vec2 sourcePosition_;
  float startSize_ = 10.f, startSizeVar_ = 0.f;
  float endSize_ = kStartSizeEqualToEndSize, endSizeVar_ = 0.f;
  float startSpin_ = 0.f, startSpinVar_ = 0.f, endSpin_ = 0.f, endSpinVar_ = 0.f;
  Color4F startColor_ = Color4F::WHITE, startColorVar_ = Color4F(0, 0, 0, 0);
  Color4F endColor_ = Color4F::WHITE, endColorVar_ = Color4F(0, 0, 0, 0);
  PositionType positionType_ = PositionType::FREE;
};

// Flames rising from a wide base (additive).
class ParticleFire : public ParticleSystem {
 public:
  static ParticleFire* create();
  static ParticleFire* createWithTotalParticles(int count);
  bool initWithTotalParticles(int count) override;

 protected:
  ParticleFire() = default;
};

// Grey puffs drifting up.
class ParticleSmoke : public ParticleSystem {
 public:
  static ParticleSmoke* create();
  static ParticleSmoke* createWithTotalParticles(int count);
  bool initWithTotalParticles(int count) override;

 protected:
  ParticleSmoke() = default;
};

// Coloured sparks thrown up and falling back.
class ParticleFireworks : public ParticleSystem {
 public:
  static ParticleFireworks* create();
  static ParticleFireworks* createWithTotalParticles(int count);
  bool initWithTotalParticles(int count) override;

 protected:
  ParticleFireworks() = default;
};

}  // namespace eng
