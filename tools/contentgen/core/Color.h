// Straight-alpha colour in 0..1 floats, the unit every drawing call speaks.
#pragma once

#include <algorithm>  // std::clamp
#include <cstdint>    // hex literals

namespace cg {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  static Rgba hex(uint32_t rgb, float alpha = 1.0f) {
    return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, alpha};
  }
  Rgba withAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Towards white (amount > 0) or black (amount < 0), keeping alpha.
  Rgba shade(float amount) const {
    const float t = std::clamp(amount, -1.0f, 1.0f);
    const float target = t > 0 ? 1.0f : 0.0f;
    const float k = t > 0 ? t : -t;
    return {r + (target - r) * k, g + (target - g) * k, b + (target - b) * k, a};
  }
  static Rgba mix(const Rgba& x, const Rgba& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

}  // namespace cg
