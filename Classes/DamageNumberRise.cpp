/*
 * Drives a damage number's opacity, scale and position from one clock. create fixes the curve from
 * the hit point, startWithTarget notes the opacity to fade in from, and step then runs fade, swell
 * and rise in that order. fade goes first because it may give the label back to the pool, after
 * which this step must not touch it.
 */
#include "DamageNumberRise.h"

#include <algorithm>  // clamp, min

#include "DamageNumberPool.h"
#include "engine/ActionCatmullRom.h"
#include "engine/Label.h"
#include "engine/Node.h"

namespace {

constexpr float kFadeEnd = DamageNumberRise::kFadeInSeconds + DamageNumberRise::kFadeOutSeconds;
constexpr float kSwellScale = 1.5f;
// Catmull-Rom: the cardinal spline without tension.
constexpr float kCurveTension = 0.f;

uint8_t Blend(uint8_t from, uint8_t to, float t) {
  // The added half rounds to the nearest value: from 0 to 255 at t 0.5 gives 127.5, stored as 128.
  return static_cast<uint8_t>(std::clamp(float(from) + (float(to) - float(from)) * t + 0.5f, 0.f, 255.f));
}

}  // namespace

DamageNumberRise* DamageNumberRise::create(const eng::Vec2& hit, float sideways) {
  return eng::initialised(new DamageNumberRise(), [&](DamageNumberRise& rise) {
    rise.hit_ = hit;
    rise.sideways_ = sideways;
    rise.curve_[0] = eng::Vec2(hit.x, hit.y + 50.f);
    rise.curve_[1] = eng::Vec2(hit.x + sideways, hit.y + 200.f);
    for (size_t i = 2; i < rise.curve_.size(); ++i) rise.curve_[i] = eng::Vec2(hit.x + sideways, hit.y + 210.f);
    return rise.initWithDuration(kFadeEnd);
  });
}

DamageNumberRise* DamageNumberRise::clone() const { return create(hit_, sideways_); }

void DamageNumberRise::startWithTarget(eng::Node* target) {
  ActionInterval::startWithTarget(target);
  label_ = dynamic_cast<eng::Label*>(target);
  shownOpacity_ = target->getOpacity();
}

void DamageNumberRise::step(float dt) {
  elapsed_ += dt;
  if (!target_ || !fade()) return;
  swell();
  rise();
}

bool DamageNumberRise::fade() {
  const float t = std::clamp(elapsed_ / duration_, 0.f, 1.f);
  const float now = t * duration_;
  if (t < 1.f && now < kFadeInSeconds) {
    target_->setOpacity(Blend(shownOpacity_, 255, now / kFadeInSeconds));
    return true;
  }
  if (t < 1.f && now < kFadeEnd) {
    target_->setOpacity(Blend(255, 0, (now - kFadeInSeconds) / kFadeOutSeconds));
    return true;
  }
  target_->setOpacity(0);
  // Anything but a pooled label just leaves.
  if (label_) {
    DamageNumberPool::Get().Give(label_);
  } else {
    target_->removeFromParentAndCleanup(true);
  }
  return false;
}

void DamageNumberRise::swell() {
  const float t = std::clamp(elapsed_ / duration_, 0.f, 1.f);
  const float now = t * duration_;
  if (t < 1.f && now < kFadeInSeconds) return;
  const float x = t >= 1.f || now >= kFadeEnd ? 1.f : (now - kFadeInSeconds) / kFadeOutSeconds;
  // At 0.35 s, x is 0.25 / 0.5 = 0.5 and the scale 1.25.
  target_->setScale(1.f + (kSwellScale - 1.f) * x);
}

// Six points make five segments of 0.2 s. At 0.3 s, at is 1 and local is 0.5, halfway from point 1
// to point 2. The number has faded out by 0.6 s, so it leaves before the curve is done.
void DamageNumberRise::rise() {
  const float t = std::clamp(elapsed_ / kRiseSeconds, 0.f, 1.f);
  const long last = static_cast<long>(curve_.size()) - 1;
  const float segment = 1.f / float(last);
  long at = last;
  float local = 1.f;
  if (t < 1.f) {
    at = std::min(static_cast<long>(t / segment), last - 1);
    local = (t - segment * float(at)) / segment;
  }
  // Indexes past either end repeat the end point: in the first segment, the point before it is
  // point 0 itself.
  auto point = [&](long index) { return curve_[static_cast<size_t>(std::clamp(index, 0L, last))]; };
  target_->setPosition(eng::cardinalSplineAt(point(at - 1), point(at), point(at + 1), point(at + 2), kCurveTension, local));
}
