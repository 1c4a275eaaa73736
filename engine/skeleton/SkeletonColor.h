// A skeleton colour: four channels in 0..1, as the skeleton files store them (RGBA).
#pragma once

namespace eng::skel {

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;

  Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Rgba&) const = default;
};

}  // namespace eng::skel
