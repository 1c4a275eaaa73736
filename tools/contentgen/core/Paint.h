// What fills a shape: a flat colour or a linear/radial gradient between two colours.
#pragma once

#include "tools/contentgen/core/Color.h"

#include <algorithm>  // std::clamp
#include <cmath>      // std::sqrt

namespace cg {

struct Vec {
  float x = 0, y = 0;
};

struct Paint {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Rgba c0, c1;
  Vec p0, p1;      // linear: from p0 (c0) to p1 (c1); radial: centre p0
  float radius = 1;  // radial: c0 at the centre, c1 at this distance

  static Paint solid(Rgba c) { return {Kind::Solid, c, c, {}, {}, 1}; }
  static Paint linear(Vec from, Rgba a, Vec to, Rgba b) { return {Kind::Linear, a, b, from, to, 1}; }
  static Paint radial(Vec centre, float r, Rgba inner, Rgba outer) {
    return {Kind::Radial, inner, outer, centre, {}, r};
  }

  Rgba at(float x, float y) const {
    if (kind == Kind::Solid) return c0;
    float t = 0;
    if (kind == Kind::Linear) {
      const float dx = p1.x - p0.x, dy = p1.y - p0.y;
      const float len2 = dx * dx + dy * dy;
      t = len2 > 0 ? ((x - p0.x) * dx + (y - p0.y) * dy) / len2 : 0;
    } else {
      const float dx = x - p0.x, dy = y - p0.y;
      t = radius > 0 ? std::sqrt(dx * dx + dy * dy) / radius : 0;
    }
    return Rgba::mix(c0, c1, std::clamp(t, 0.0f, 1.0f));
  }
};

}  // namespace cg
