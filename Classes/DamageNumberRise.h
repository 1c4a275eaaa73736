// How a damage number moves once shown: it fades in over 0.1 s and out over the next 0.5 s,
// swells from full size to one and a half times over those 0.5 s, and rises along a curve from
// its hit (50 px above it, then 200 px up and `sideways` across, where it would settle after a
// second); faded out, it goes back to the damage number pool. One action where a busy fight
// would otherwise step three (and their six parts) for each of the hundreds of numbers a second.
#pragma once

#include <array>  // the curve's points

#include "engine/ActionInterval.h"
#include "engine/Types.h"

namespace eng {
class Label;
}

class DamageNumberRise : public eng::ActionInterval {
 public:
  // Never null. `hit` is where the number is shown, in its parent's space.
  static DamageNumberRise* create(const eng::Vec2& hit, float sideways);

  DamageNumberRise* clone() const override;
  void startWithTarget(eng::Node* target) override;
  void step(float dt) override;

  static constexpr float kFadeInSeconds = 0.1f;
  static constexpr float kFadeOutSeconds = 0.5f;
  static constexpr float kRiseSeconds = 1.f;

 private:
  DamageNumberRise() = default;
  // False once the number has faded out and gone back to the pool.
  bool fade();
  void swell();
  void rise();

  // The curve's points; its last ones repeat where it settles.
  std::array<eng::Vec2, 6> curve_{};
  eng::Vec2 hit_;
  float sideways_ = 0.f;
  eng::Label* label_ = nullptr;  // the target, when it is a label (as the pool's numbers are)
  uint8_t shownOpacity_ = 0;  // when shown, the fade in starts from it
};
