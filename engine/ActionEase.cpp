/*
 * Wraps an interval action and feeds it altered time. The wrapper takes its duration from the
 * inner action, starts and stops it alongside itself, and on each update passes on the result of
 * the subclass's ease(). The two macros generate create() and clone() for every ease, with or
 * without a rate.
 */
#include "engine/ActionEase.h"

#include <cmath>  // pow, sin, cos

namespace eng {
namespace {

// Sets how far the back eases go past their ends: about a tenth of the distance with this value.
constexpr float kBackOvershoot = 1.70158f;

// The same ease of type T around the reverse of inner, or null when inner has none.
template <typename T>
T* aroundReverse(const ActionInterval* inner, float rate) {
  ActionInterval* reversed = inner->reverse();
  return reversed ? T::create(reversed, rate) : nullptr;
}

}  // namespace

// Reads the action's duration, so the action must not be null; the create() macros check that
// first.
bool ActionEase::initWithAction(ActionInterval* action) {
  inner_ = action;
  return initWithDuration(action->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// The inner action holds its own target, so it has to be stopped as well.
void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

void ActionEase::update(float t) { inner_->update(ease(t)); }

// The && skips initialisation for a null action and makes it fail. Cloning the inner action gives
// the copy its own running state.
#define ENG_EASE_CREATE(Type)                                                  \
  Type* Type::create(ActionInterval* action) {                                 \
    return initialised(new Type(), [&](Type& e) { return action && e.initWithAction(action); }); \
  }                                                                            \
  Type* Type::clone() const { return create(inner_->clone()); }

#define ENG_EASE_CREATE_RATE(Type)                                             \
  Type* Type::create(ActionInterval* action, float rate) {                     \
    return initialised(new Type(), [&](Type& e) {                              \
      e.rate_ = rate;                                                          \
      return action && e.initWithAction(action);                               \
    });                                                                        \
  }                                                                            \
  Type* Type::clone() const { return create(inner_->clone(), rate_); }

ENG_EASE_CREATE_RATE(EaseIn)
ENG_EASE_CREATE_RATE(EaseOut)
ENG_EASE_CREATE_RATE(EaseInOut)
ENG_EASE_CREATE(EaseSineIn)
ENG_EASE_CREATE(EaseSineOut)
ENG_EASE_CREATE(EaseSineInOut)
ENG_EASE_CREATE(EaseBackIn)
ENG_EASE_CREATE(EaseBackOut)
ENG_EASE_CREATE(EaseExponentialOut)
#undef ENG_EASE_CREATE
#undef ENG_EASE_CREATE_RATE

EaseIn* EaseIn::reverse() const { return aroundReverse<EaseIn>(inner_, 1.f / rate_); }

// A rate of 2 becomes 0.5, so the reversed ease follows t squared.
EaseOut* EaseOut::reverse() const { return aroundReverse<EaseOut>(inner_, 1.f / rate_); }

// The curve is symmetric about its middle, so the reverse keeps the same rate.
EaseInOut* EaseInOut::reverse() const { return aroundReverse<EaseInOut>(inner_, rate_); }

float EaseIn::ease(float t) const { return std::pow(t, rate_); }

float EaseOut::ease(float t) const { return std::pow(t, 1.f / rate_); }

// Each half covers half the distance: at rate 2, t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
float EaseInOut::ease(float t) const {
  t *= 2.f;
  if (t < 1.f) return 0.5f * std::pow(t, rate_);
  return 1.f - 0.5f * std::pow(2.f - t, rate_);
}

float EaseSineIn::ease(float t) const { return 1.f - std::cos(t * kPi / 2.f); }

float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2.f); }

float EaseSineInOut::ease(float t) const { return -0.5f * (std::cos(kPi * t) - 1.f); }

// Goes negative first, down to about -0.1 near t = 0.42, so inner actions must cope with times
// below 0.
float EaseBackIn::ease(float t) const {
  if (t >= 1.f) return 1.f;
  return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
}

float EaseBackOut::ease(float t) const {
  if (t >= 1.f) return 1.f;
  // Shifts time to -1..0, which mirrors EaseBackIn: the peak is about 1.1 near t = 0.58.
  t -= 1.f;
  return t * t * ((kBackOvershoot + 1.f) * t + kBackOvershoot) + 1.f;
}

// The formula alone would stop at about 0.999, so the end is set to exactly 1.
float EaseExponentialOut::ease(float t) const { return t >= 1.f ? 1.f : 1.f - std::pow(2.f, -10.f * t); }

}  // namespace eng
