/*
 * Emits short-lived particles, moves them and draws each one as a textured quad. A factory builds
 * the emitter and runs its virtual init; a preset's init runs the base init and then the setters
 * that give it its look. Each update emits into the list of live particles first and then ages and
 * moves them, so a new particle takes its first step at once. Drawing rebuilds the quads from that
 * list and hands them to the renderer in one call. Each emitter owns its random stream, while the
 * fallback dot and the next seed are shared by the emitters.
 */
#include "engine/ParticleSystem.h"

#include <SDL2/SDL.h>  // the generated dot picture

#include <algorithm>  // clamp, max
#include <cmath>      // sin/cos of emission angles
#include <optional>   // the repeatable emitter seeds, when set

#include "engine/Texture2D.h"

namespace eng {
namespace {

constexpr int kDotTexturePixels = 32;

// A soft white dot: the look of a particle when no picture is set.
Texture2D* defaultDot() {
  // Stays null when the surface or the texture can't be made, so the next call tries again.
  static Texture2D* dot = nullptr;
  if (dot) return dot;
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on every platform, which the
  // per-byte writes below depend on.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kDotTexturePixels, kDotTexturePixels, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return nullptr;
  float half = kDotTexturePixels / 2.f;
  for (int y = 0; y < kDotTexturePixels; ++y) {
    // Rows are stepped by pitch, because SDL may pad a row beyond its 32 * 4 = 128 bytes of
    // pixels.
    uint8_t* row = static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    for (int x = 0; x < kDotTexturePixels; ++x) {
      // Distance of the pixel's centre from the middle, as a share of the radius. At x = y = 15 it
      // is about 0.04, which gives an alpha of 232; at the corner x = y = 0 it is about 1.37,
      // which the clamp turns into fully transparent.
      float d = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half) / half;
      float a = std::clamp(1.f - d, 0.f, 1.f);
      uint8_t* p = row + size_t(x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(a * a * 255.f);
    }
  }
  dot = Texture2D::createWithSurface(surface, "particle-dot");
  SDL_FreeSurface(surface);
  // Kept for the whole run; every emitter without a picture shares it.
  if (dot) dot->retain();
  return dot;
}

Color4F clampColor(const Color4F& c) {
  return Color4F(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f), std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f));
}

// from + perSecond * seconds, channel by channel, kept in 0..1.
Color4F colorAfter(const Color4F& from, const Color4F& perSecond, float seconds) {
  return clampColor(Color4F(from.r + perSecond.r * seconds, from.g + perSecond.g * seconds,
                            from.b + perSecond.b * seconds, from.a + perSecond.a * seconds));
}

// The change per second that takes from to to in the given time.
Color4F colorRate(const Color4F& from, const Color4F& to, float seconds) {
  // The time must not be zero; emit() passes a lifetime of at least 0.001 s. Red going from 0.76
  // to 0 in 3 s gives about -0.253 per second.
  return Color4F((to.r - from.r) / seconds, (to.g - from.g) / seconds, (to.b - from.b) / seconds,
                 (to.a - from.a) / seconds);
}

// The settings that make a preset; the rest keeps the emitter's defaults.
struct Preset {
  float angleVar;
  float speed, speedVar;
  Vec2 gravity;
  Vec2 posVar;
  float life, lifeVar;
  float startSize, startSizeVar;
  Color4F startColor, startColorVar;
  Color4F endColor, endColorVar;
  bool additive;
  ParticleSystem::PositionType positionType;
};

// The values are positional and must follow the field order of Preset. Here that means 10 degrees
// of spread, speed 60 plus or minus 20, and a life of 3 s plus or minus 0.25.
const Preset kFire{10.f, 60.f, 20.f, Vec2(), Vec2(40.f, 20.f), 3.f, 0.25f, 54.f, 10.f,
                   Color4F(0.76f, 0.25f, 0.12f, 1.f), Color4F(0.f, 0.f, 0.f, 0.f),
                   Color4F(0.f, 0.f, 0.f, 1.f), Color4F(0.f, 0.f, 0.f, 0.f),
                   true, ParticleSystem::PositionType::RELATIVE};
const Preset kSmoke{5.f, 25.f, 10.f, Vec2(), Vec2(20.f, 0.f), 4.f, 1.f, 60.f, 10.f,
                    Color4F(0.8f, 0.8f, 0.8f, 1.f), Color4F(0.02f, 0.02f, 0.02f, 0.f),
                    Color4F(0.f, 0.f, 0.f, 1.f), Color4F(0.f, 0.f, 0.f, 0.f),
                    false, ParticleSystem::PositionType::RELATIVE};
// With speed 180 and gravity -90, a typical spark launched straight up stops rising after 2 s, 180
// pixels up, and falls for the rest of its 3.5 s.
const Preset kFireworks{20.f, 180.f, 50.f, Vec2(0.f, -90.f), Vec2(), 3.5f, 1.f, 8.f, 2.f,
                        Color4F(0.5f, 0.5f, 0.5f, 1.f), Color4F(0.5f, 0.5f, 0.5f, 0.1f),
                        Color4F(0.1f, 0.1f, 0.1f, 0.2f), Color4F(0.1f, 0.1f, 0.1f, 0.2f),
                        false, ParticleSystem::PositionType::FREE};

// Sets a new emitter up as the preset: endless, straight up, and as many particles a second as
// keeps `count` alive.
bool initAsPreset(ParticleSystem& system, const Preset& preset, int count) {
  // The qualified name skips virtual dispatch. A plain call would land in the preset's own
  // override, which calls this function again without end.
  system.ParticleSystem::initWithTotalParticles(count);
  system.setDuration(ParticleSystem::DURATION_INFINITY);
  system.setGravity(preset.gravity);
  system.setAngle(90.f);
  system.setAngleVar(preset.angleVar);
  system.setSpeed(preset.speed);
  system.setSpeedVar(preset.speedVar);
  system.setPosVar(preset.posVar);
  system.setLife(preset.life);
  system.setLifeVar(preset.lifeVar);
  system.setStartSize(preset.startSize);
  system.setStartSizeVar(preset.startSizeVar);
  system.setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
  // In a steady state the live count is rate times life: 250 particles with a life of 3 s need
  // about 83.3 a second.
  system.setEmissionRate(float(count) / preset.life);
  system.setStartColor(preset.startColor);
  system.setStartColorVar(preset.startColorVar);
  system.setEndColor(preset.endColor);
  system.setEndColorVar(preset.endColorVar);
  system.setBlendAdditive(preset.additive);
  system.setPositionType(preset.positionType);
  return true;
}

template <typename T>
T* finishCreate(T* system, int count) {
  // The call is virtual, so a preset's override runs here. The overrides in this file return true,
  // so the factories using this don't give null.
  return initialised(system, [count](T& made) { return made.initWithTotalParticles(count); });
}

}  // namespace

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) { return finishCreate(new ParticleSystem(), count); }

namespace {
// Unset: every emitter seeds from the device; set: emitters take this and the numbers after it.
std::optional<unsigned long>& emitterSeeds() {
  // A local static is built on first use, so an emitter made during static initialisation still
  // finds it ready.
  static std::optional<unsigned long> next;
  return next;
}
}  // namespace

void ParticleSystem::seedEmitters(unsigned long seed) { emitterSeeds() = seed; }

// One seed is taken per initialisation, not per object: after seedEmitters(7) the next three get
// 7, 8 and 9, and initialising an emitter again uses up another.
unsigned long ParticleSystem::nextEmitterSeed() {
  std::optional<unsigned long>& next = emitterSeeds();
  if (!next) return std::random_device{}();
  return (*next)++;
}

ParticleSystem::~ParticleSystem() = default;

// Goes through the virtual initialiser, so calling init() on a preset still applies its settings,
// with 150 particles.
bool ParticleSystem::init() { return initWithTotalParticles(150); }

bool ParticleSystem::initWithTotalParticles(int count) {
  setTotalParticles(count);
  setTexture(nullptr);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  random_.seed(nextEmitterSeed());
  scheduleUpdate();
  return true;
}

// A negative count becomes 0. Reserving up front lets emit() append without reallocating, and
// lowering the limit drops the particles at the end of the list at once: with 150 alive, a limit
// of 100 removes 50.
void ParticleSystem::setTotalParticles(int count) {
  totalParticles_ = std::max(count, 0);
  particles_.reserve(size_t(totalParticles_));
  if (int(particles_.size()) > totalParticles_) particles_.resize(size_t(totalParticles_));
}

void ParticleSystem::setTexture(Texture2D* texture) {
  // The dot itself can be null if it couldn't be made; draw() then skips the emitter.
  if (!texture) texture = defaultDot();
  texture_ = texture;
}

void ParticleSystem::setBlendAdditive(bool additive) {
  blend_ = additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // scheduleUpdate may have been undone by a clean-up; emitters always tick while on screen.
  scheduleUpdate();
}

// Restarts emission and drops the live particles. The settings stay, and the random stream goes on
// from where it was, so a restart doesn't replay the same particles.
void ParticleSystem::resetSystem() {
  active_ = true;
  elapsed_ = 0.f;
  emitCounter_ = 0.f;
  particles_.clear();
}

// Only emission ends here: update() keeps moving the live particles until their time runs out.
void ParticleSystem::stopSystem() {
  active_ = false;
  elapsed_ = duration_;
  emitCounter_ = 0.f;
}

float ParticleSystem::random11() {
  return std::uniform_real_distribution<float>(-1.f, 1.f)(random_);
}

Vec2 ParticleSystem::emitterOrigin() const {
  // FREE particles live in world space, the others in the node's space.
  if (positionType_ == PositionType::FREE) return convertToWorldSpace(getAnchorPointInPoints());
  return getAnchorPointInPoints();
}

// A base of 60 with a var of 20 gives 40 to 80. A number is drawn even when var is 0, so a zero
// var doesn't shift the rest of a seeded stream.
float ParticleSystem::varied(float base, float var) { return base + var * random11(); }

Color4F ParticleSystem::variedColor(const Color4F& base, const Color4F& var) {
  return clampColor(
      Color4F(varied(base.r, var.r), varied(base.g, var.g), varied(base.b, var.b), varied(base.a, var.a)));
}

// The order of the random draws is part of what a seeded run shows: adding, removing or moving one
// changes the particles that follow.
void ParticleSystem::emit() {
  Particle p{};
  // The floor keeps the lifetime above zero, since the colour, size and spin rates below divide by
  // it.
  p.timeToLive = std::max(0.001f, varied(life_, lifeVar_));
  // Spreads the start over a rectangle around the source: a posVar of (40, 20) covers 80 by 40.
  p.pos = emitterOrigin() + sourcePosition_ + Vec2(posVar_.x * random11(), posVar_.y * random11());
  Color4F start = variedColor(startColor_, startColorVar_);
  Color4F end = variedColor(endColor_, endColorVar_);
  p.color = start;
  p.deltaColor = colorRate(start, end, p.timeToLive);
  float startSize = std::max(0.f, varied(startSize_, startSizeVar_));
  p.size = startSize;
  // The marker value is compared before any variation is applied. A particle that keeps its size
  // gets a deltaSize of 0 and draws no random number for the end size.
  float endSize = endSize_ == kStartSizeEqualToEndSize ? startSize : std::max(0.f, varied(endSize_, endSizeVar_));
  p.deltaSize = (endSize - startSize) / p.timeToLive;
  float startSpin = varied(startSpin_, startSpinVar_);
  float endSpin = varied(endSpin_, endSpinVar_);
  p.rotation = startSpin;
  p.deltaRotation = (endSpin - startSpin) / p.timeToLive;
  float angle = degreesToRadians(varied(angle_, angleVar_));
  float speed = varied(speed_, speedVar_);
  p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
  p.radialAccel = varied(radialAccel_, radialAccelVar_);
  p.tangentialAccel = varied(tangentialAccel_, tangentialAccelVar_);
  particles_.push_back(p);
}

void ParticleSystem::update(float dt) {
  // A zero or negative step changes nothing, so a paused clock neither emits nor ages particles.
  if (dt <= 0.f) return;
  if (active_ && emissionRate_ > 0.f) emitFor(dt);
  advanceParticles(dt);
  // Kept as the last step, so nothing here touches the emitter after it has left its parent.
  if (!active_ && particles_.empty() && autoRemoveOnFinish_) removeFromParentAndCleanup(true);
}

void ParticleSystem::emitFor(float dt) {
  // Seconds between two particles. At 10 a second this is 0.1, so a step of 0.25 from an empty
  // counter emits two and carries 0.05 over to the next update.
  float rate = 1.f / emissionRate_;
  emitCounter_ += dt;
  while (int(particles_.size()) < totalParticles_ && emitCounter_ > rate) {
    emit();
    emitCounter_ -= rate;
  }
  if (emitCounter_ > rate) emitCounter_ = rate;  // full: do not bank emissions
  elapsed_ += dt;
  // Checked after this step's emission; the particles already out live on.
  if (duration_ != DURATION_INFINITY && elapsed_ > duration_) stopSystem();
}

void ParticleSystem::advanceParticles(float dt) {
  // Taken once per step from the node's present place, so radial and tangential pulls on FREE
  // particles follow a moving emitter.
  Vec2 origin = emitterOrigin() + sourcePosition_;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0.f) {
      // The last particle fills the gap, which makes removal cheap but doesn't keep the order. The
      // index stays put because the moved particle hasn't been advanced yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Points away from the origin, so a positive radial acceleration pushes outwards. The
    // tangential direction is this turned a quarter counter-clockwise: (1, 0) gives (0, 1).
    Vec2 radial = (p.pos - origin).getNormalized();
    Vec2 tangential(-radial.y, radial.x);
    Vec2 accel = gravity_ + radial * p.radialAccel + tangential * p.tangentialAccel;
    // Velocity changes before position, so the move uses the new speed: 180 under gravity -90 for
    // 0.1 s becomes 171 and moves 17.1 pixels.
    p.velocity += accel * dt;
    p.pos += p.velocity * dt;
    p.color = colorAfter(p.color, p.deltaColor, dt);
    p.size = std::max(0.f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }
}

void ParticleSystem::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (particles_.empty() || !texture_) return;
  // FREE particles are already in world space.
  AffineTransform toWorld = positionType_ == PositionType::FREE ? AffineTransform::IDENTITY : nodeToWorld;
  // For FREE particles the node's own scale still sizes them.
  float sizeScale = positionType_ == PositionType::FREE ? std::fabs(nodeToWorld.a) + std::fabs(nodeToWorld.c) : 1.f;
  uint8_t opacity = getDisplayedOpacity();
  // The buffers are members so that their memory is reused from frame to frame.
  vertices_.resize(particles_.size() * 4);
  indices_.resize(particles_.size() * 6);
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    float half = p.size * 0.5f * sizeScale;
    // Negated because rotation is in clockwise degrees, while sine and cosine turn
    // counter-clockwise.
    float rad = -degreesToRadians(p.rotation);
    // Half-axes of the quad, with ay a quarter turn from ax. Size 10 unrotated at scale 1 gives
    // (5, 0) and (0, 5), so the corners lie 5 pixels either side of the centre.
    Vec2 ax(std::cos(rad) * half, std::sin(rad) * half), ay(-ax.y, ax.x);
    Color4B c(Color4F(p.color.r, p.color.g, p.color.b, p.color.a * float(opacity) / 255.f));
    Vec2 center = toWorld.apply(p.pos);
    Vec2 corners[4] = {center - ax - ay, center + ax - ay, center + ax + ay, center - ax + ay};
    // Listed in the same order as the corners; v is 1 at the lower ones, so the picture's top row
    // lands at the top.
    Vec2 uvs[4] = {Vec2(0.f, 1.f), Vec2(1.f, 1.f), Vec2(1.f, 0.f), Vec2(0.f, 0.f)};
    for (int k = 0; k < 4; ++k) vertices_[i * 4 + size_t(k)] = Vertex{corners[k], c, uvs[k]};
    // Shifts the shared quad pattern to this particle's own four vertices: those of particle 2
    // start at 8.
    for (int k = 0; k < 6; ++k) indices_[i * 6 + size_t(k)] = int(i * 4) + Renderer::kQuadIndices[k];
  }
  renderer->drawTriangles(texture_, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()), blend_);
}

// ---- presets

ParticleFire* ParticleFire::create() { return createWithTotalParticles(250); }
ParticleFire* ParticleFire::createWithTotalParticles(int count) { return finishCreate(new ParticleFire(), count); }

bool ParticleFire::initWithTotalParticles(int count) { return initAsPreset(*this, kFire, count); }

ParticleSmoke* ParticleSmoke::create() { return createWithTotalParticles(200); }
ParticleSmoke* ParticleSmoke::createWithTotalParticles(int count) { return finishCreate(new ParticleSmoke(), count); }

bool ParticleSmoke::initWithTotalParticles(int count) { return initAsPreset(*this, kSmoke, count); }

ParticleFireworks* ParticleFireworks::create() { return createWithTotalParticles(1500); }
ParticleFireworks* ParticleFireworks::createWithTotalParticles(int count) { return finishCreate(new ParticleFireworks(), count); }

// At the default 1500 particles and a life of 3.5 s this emits about 429 a second.
bool ParticleFireworks::initWithTotalParticles(int count) { return initAsPreset(*this, kFireworks, count); }

}  // namespace eng
