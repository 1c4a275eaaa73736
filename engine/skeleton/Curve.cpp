#include "engine/skeleton/Curve.h"

#include <cmath>  // std::fabs for the convergence test

namespace eng::skel {

namespace {

// One coordinate of the cubic Bezier from 0 via c1 and c2 to 1, at parameter s.
float bezier(float c1, float c2, float s) {
  float r = 1 - s;
  return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
}

float bezierSlope(float c1, float c2, float s) {
  float r = 1 - s;
  return 3 * r * r * c1 + 6 * r * s * (c2 - c1) + 3 * s * s * (1 - c2);
}

}  // namespace

float applyCurve(const Curve& curve, float p) {
  switch (curve.type) {
    case CurveType::Linear:
      return p;
    case CurveType::Stepped:
      return 0;
    case CurveType::Bezier:
      break;
  }
  // x is monotonic for control points in 0..1: Newton steps for the parameter of p, kept inside
  // a shrinking bracket (bisecting where a step would leave it). Every frame of every bone comes
  // here, so this converges in a few steps rather than bisecting all the way.
  float lo = 0, hi = 1, s = p;
  for (int i = 0; i < 32; ++i) {
    float error = bezier(curve.cx1, curve.cx2, s) - p;
    if (std::fabs(error) < 1e-6f) break;
    if (error < 0) lo = s;
    else hi = s;
    float slope = bezierSlope(curve.cx1, curve.cx2, s);
    float next = slope > 1e-6f ? s - error / slope : lo - 1;
    s = next > lo && next < hi ? next : (lo + hi) / 2;
  }
  return bezier(curve.cy1, curve.cy2, s);
}

}  // namespace eng::skel
