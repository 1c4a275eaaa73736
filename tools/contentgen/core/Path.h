// Closed contours in pixel space (y down) and builders for the shapes the art is made of.
// Every contour is stored counter-clockwise-on-screen unless it is a hole, so that the
// non-zero fill rule unions overlapping shapes and cuts holes where asked.
#pragma once

#include "tools/contentgen/core/Paint.h"

#include <vector>  // contour points

namespace cg {

using Contour = std::vector<Vec>;

class Path {
 public:
  Path& add(Contour c, bool hole = false);
  Path& add(const Path& other);
  const std::vector<Contour>& contours() const { return contours_; }
  bool empty() const { return contours_.empty(); }

  // Moved, scaled about the origin, rotated (degrees, clockwise on screen) about a pivot.
  Path translated(float dx, float dy) const;
  Path rotated(float degrees, Vec pivot) const;

  static Path ellipse(float cx, float cy, float rx, float ry);
  static Path circle(float cx, float cy, float r) { return ellipse(cx, cy, r, r); }
  static Path roundRect(float x, float y, float w, float h, float radius);
  static Path polygon(const Contour& pts);
  // A limb: the hull of a circle of r0 at a and one of r1 at b.
  static Path capsule(Vec a, Vec b, float r0, float r1);
  static Path star(float cx, float cy, float outer, float inner, int points, float turnDegrees = 0);
  static Path ring(float cx, float cy, float outer, float inner);
  // A thick open (or closed) line with round joins and caps.
  static Path stroke(const Contour& pts, float width, bool closed);
  // Quadratic Bezier through control point c, as a point list (for outlines of leaves, flames).
  static Contour bezier(Vec a, Vec c, Vec b, int steps = 16);

 private:
  std::vector<Contour> contours_;
};

}  // namespace cg
