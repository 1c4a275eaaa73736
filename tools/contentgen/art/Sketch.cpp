/*
 * Draws in units with y up onto a pixel canvas with y down. The constructor fixes the mapping, the
 * path builders convert units to pixels, and the drawing methods fill those pixel paths. A path
 * handed to shape must therefore already be in this Sketch's pixels, while line widths stay in
 * units and are scaled by k on drawing.
 */
#include "tools/contentgen/art/Sketch.h"

#include <algorithm>  // min/max
#include <cmath>      // ceil

namespace cg {
namespace {
constexpr float kPadUnits = 3.0f;
}

// The members are initialised in declaration order, so the padded box is ready for the origin and
// the canvas. The flag's box (-6, -4, 70, 80) at k = 2 pads to (-9, -7, 73, 83): a 164 by 180
// canvas with the pivot at pixel (18, 166).
Sketch::Sketch(float minX, float minY, float maxX, float maxY, float k)
    : minX_(minX - kPadUnits), minY_(minY - kPadUnits), maxX_(maxX + kPadUnits), maxY_(maxY + kPadUnits), k_(k),
      ox_(-minX_ * k), oy_(maxY_ * k),
      canvas_(int(std::ceil((maxX_ - minX_) * k)), int(std::ceil((maxY_ - minY_) * k))) {
  // Recentre so the canvas' pixel size matches the unit box exactly (the attachment size).
  maxX_ = minX_ + float(canvas_.width()) / k;
  // Only the right and bottom edges move, because ox_ and oy_ were derived from the left and top
  // ones.
  minY_ = maxY_ - float(canvas_.height()) / k;
}

Path Sketch::ellipsePath(float cx, float cy, float rx, float ry) const {
  const Vec c = px(cx, cy);
  return Path::ellipse(c.x, c.y, rx * k_, ry * k_);
}

Path Sketch::capsulePath(Vec a, Vec b, float r0, float r1) const {
  return Path::capsule(px(a.x, a.y), px(b.x, b.y), r0 * k_, r1 * k_);
}

Path Sketch::boxPath(float x, float y, float w, float h, float radius) const {
  // The y axis flips, so the box's top edge, y + h, becomes the pixel rectangle's origin.
  const Vec tl = px(x, y + h);
  return Path::roundRect(tl.x, tl.y, w * k_, h * k_, radius * k_);
}

Path Sketch::polyPath(const std::vector<Vec>& pts) const {
  Contour c;
  for (const Vec& v : pts) c.push_back(px(v.x, v.y));
  return Path::polygon(c);
}

void Sketch::shape(const Path& p, Rgba fill, float line, bool shine) {
  canvas_.fill(p, fill);
  if (shine) {
    // Light from the top-left: a soft lighter patch clipped to the shape just drawn.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const auto& c : p.contours())
      for (const auto& v : c) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
      }
    const float r = std::max(x1 - x0, y1 - y0);
    // For a shape 100 by 50 pixels the highlight sits 32 across and 14 down, with radius 60.
    const Vec c{x0 + (x1 - x0) * 0.32f, y0 + (y1 - y0) * 0.28f};
    canvas_.fill(p, Paint::radial(c, r * 0.6f, Rgba{1, 1, 1, 0.30f}, Rgba{1, 1, 1, 0}));
    canvas_.fill(p, Paint::linear({0, y0 + (y1 - y0) * 0.55f}, Rgba{0, 0, 0, 0}, {0, y1}, Rgba{0, 0, 0, 0.16f}));
  }
  if (line > 0) {
    Path lines;
    for (const auto& c : p.contours()) lines.add(Path::stroke(c, line * k_, true));
    canvas_.fill(lines, outlineOf(fill));
  }
}

void Sketch::shape(const Path& p, const Paint& paint, Rgba outline, float line) {
  canvas_.fill(p, paint);
  if (line <= 0) return;
  Path lines;
  for (const auto& c : p.contours()) lines.add(Path::stroke(c, line * k_, true));
  canvas_.fill(lines, outline);
}

void Sketch::glow(float cx, float cy, float r, Rgba colour) {
  const Vec c = px(cx, cy);
  // Fades to the same colour at zero alpha, so the hue doesn't drift towards the rim.
  canvas_.fill(Path::circle(c.x, c.y, r * k_), Paint::radial(c, r * k_, colour, colour.withAlpha(0)));
}

void Sketch::strokeLine(const std::vector<Vec>& pts, float width, Rgba colour) {
  Contour c;
  for (const Vec& v : pts) c.push_back(px(v.x, v.y));
  canvas_.fill(Path::stroke(c, width * k_, false), colour);
}

}  // namespace cg
