/*
 * Builds shapes as closed point lists ready for filling. Curves are flattened into short segments,
 * their number taken from the radius, and the shape builders hand their points to add, which sets
 * the winding that tells solids from holes. Moving and rotating work on a copy and leave the
 * source path as it was.
 */
#include "tools/contentgen/core/Path.h"

#include <algorithm>  // std::reverse, std::max
#include <cmath>      // trigonometry
#include <numbers>    // pi

namespace cg {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Shoelace formula: half the sum of the cross products of neighbouring points. The result is
// positive when the contour turns from +x towards +y.
float signedArea(const Contour& c) {
  double a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Vec& p = c[i];
    const Vec& q = c[(i + 1) % n];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return float(a * 0.5);
}

// Enough segments that the chord error stays under a quarter pixel.
int segmentsFor(float radius) {
  // With n segments the chord falls short of the circle by r * (1 - cos(pi / n)); this solves that
  // for 0.25. Radius 100 gives acos(0.9975) = 0.0707 and so 45 segments.
  const int n = int(std::ceil(kPi / std::acos(std::max(-1.0f, 1.0f - 0.25f / std::max(radius, 0.5f)))));
  return std::clamp(n, 12, 256);
}

void arc(Contour& out, float cx, float cy, float r, float from, float to) {
  const int n = std::max(2, int(segmentsFor(r) * std::fabs(to - from) / (2 * kPi)));
  for (int i = 0; i <= n; ++i) {
    const float t = from + (to - from) * float(i) / float(n);
    out.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
}

}  // namespace

Path& Path::add(Contour c, bool hole) {
  if (c.size() < 3) return *this;
  const bool positive = signedArea(c) > 0;
  // Solids end up with positive area and holes with negative, whatever order the caller used.
  if (positive == hole) std::reverse(c.begin(), c.end());
  contours_.push_back(std::move(c));
  return *this;
}

Path& Path::add(const Path& other) {
  // Copied as stored, without a new winding check, so holes stay holes.
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  return *this;
}

Path Path::translated(float dx, float dy) const {
  Path p = *this;
  for (auto& c : p.contours_)
    for (auto& v : c) v = {v.x + dx, v.y + dy};
  return p;
}

Path Path::rotated(float degrees, Vec pivot) const {
  const float t = degrees * kPi / 180.0f, cs = std::cos(t), sn = std::sin(t);
  Path p = *this;
  for (auto& c : p.contours_)
    for (auto& v : c) {
      const float x = v.x - pivot.x, y = v.y - pivot.y;
      // With y down, a point 10 to the right of the pivot lands 10 below it after 90 degrees.
      v = {pivot.x + x * cs - y * sn, pivot.y + x * sn + y * cs};
    }
  return p;
}

Path Path::ellipse(float cx, float cy, float rx, float ry) {
  Contour c;
  const int n = segmentsFor(std::max(rx, ry));
  for (int i = 0; i < n; ++i) {
    const float t = 2 * kPi * float(i) / float(n);
    c.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return Path().add(std::move(c));
}

Path Path::roundRect(float x, float y, float w, float h, float radius) {
  // A radius over half the shorter side would make the corner arcs cross: 100 x 20 with radius 30
  // gets 10.
  const float r = std::clamp(radius, 0.0f, std::min(w, h) * 0.5f);
  Contour c;
  arc(c, x + w - r, y + r, r, -kPi / 2, 0);
  arc(c, x + w - r, y + h - r, r, 0, kPi / 2);
  arc(c, x + r, y + h - r, r, kPi / 2, kPi);
  arc(c, x + r, y + r, r, kPi, 1.5f * kPi);
  return Path().add(std::move(c));
}

Path Path::polygon(const Contour& pts) { return Path().add(pts); }

Path Path::capsule(Vec a, Vec b, float r0, float r1) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (len < 1e-3f) return circle(a.x, a.y, std::max(r0, r1));
  // The tangent angle of the hull shifts by asin((r0 - r1) / len) for a tapered limb.
  const float dir = std::atan2(dy, dx);
  // Radii 20 and 10 at distance 20 give 30 degrees: 240 degrees of arc round a and 120 round b.
  // The clamp keeps asin defined when one circle lies inside the other.
  const float shift = std::asin(std::clamp((r0 - r1) / len, -0.99f, 0.99f));
  Contour c;
  arc(c, b.x, b.y, r1, dir - kPi / 2 + shift, dir + kPi / 2 - shift);
  arc(c, a.x, a.y, r0, dir + kPi / 2 - shift, dir + 1.5f * kPi + shift);
  return Path().add(std::move(c));
}

Path Path::star(float cx, float cy, float outer, float inner, int points, float turnDegrees) {
  Contour c;
  // The quarter turn back makes the first outer point face up.
  const float turn = turnDegrees * kPi / 180.0f - kPi / 2;
  for (int i = 0; i < points * 2; ++i) {
    const float r = (i % 2 == 0) ? outer : inner;
    const float t = turn + kPi * float(i) / float(points);
    c.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return Path().add(std::move(c));
}

Path Path::ring(float cx, float cy, float outer, float inner) {
  Path p = ellipse(cx, cy, outer, outer);
  p.add(ellipse(cx, cy, inner, inner).contours_[0], true);
  return p;
}

Path Path::stroke(const Contour& pts, float width, bool closed) {
  Path p;
  const float r = width * 0.5f;
  const size_t n = pts.size();
  if (n == 0) return p;
  const size_t segs = closed ? n : n - 1;
  for (size_t i = 0; i < segs; ++i) {
    const Vec a = pts[i], b = pts[(i + 1) % n];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len = std::sqrt(dx * dx + dy * dy);
    if (len < 1e-4f) continue;
    const float nx = -dy / len * r, ny = dx / len * r;
    p.add({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}});
  }
  // Discs close the gaps between the segment boxes and round the ends; a single point becomes a
  // dot.
  for (size_t i = 0; i < n; ++i) p.add(circle(pts[i].x, pts[i].y, r));
  return p;
}

// Gives steps + 1 points, both ends included. It divides by steps, which must be at least 1.
Contour Path::bezier(Vec a, Vec c, Vec b, int steps) {
  Contour out;
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / float(steps), u = 1 - t;
    out.push_back({u * u * a.x + 2 * u * t * c.x + t * t * b.x, u * u * a.y + 2 * u * t * c.y + t * t * b.y});
  }
  return out;
}

}  // namespace cg
