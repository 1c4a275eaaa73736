// A part picture drawn in skeleton units (y up) around a pivot, with the game's cartoon
// style built in: every shape gets a darker outline and a soft top-left highlight.
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include <vector>  // polygon points

namespace cg {

class Sketch {
 public:
  // The box (in units, relative to the pivot) that the part may cover; k = pixels per unit.
  Sketch(float minX, float minY, float maxX, float maxY, float k);

  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }
  float k() const { return k_; }
  // Centre of the picture relative to the pivot, in units: the attachment's offset.
  float centreX() const { return (minX_ + maxX_) * 0.5f; }
  float centreY() const { return (minY_ + maxY_) * 0.5f; }

  Vec px(float x, float y) const { return {ox_ + x * k_, oy_ - y * k_}; }
  // Shapes, in units. `line` = outline width in units (0 = none).
  Path ellipsePath(float cx, float cy, float rx, float ry) const;
  Path capsulePath(Vec a, Vec b, float r0, float r1) const;
  Path boxPath(float x, float y, float w, float h, float radius) const;  // x, y = bottom-left
  Path polyPath(const std::vector<Vec>& pts) const;

  void shape(const Path& p, Rgba fill, float line = 2.2f, bool shine = true);
  void shape(const Path& p, const Paint& paint, Rgba outline, float line);
  void plain(const Path& p, Rgba fill) { canvas_.fill(p, fill); }
  void glow(float cx, float cy, float r, Rgba colour);  // soft radial light, fading to nothing
  void strokeLine(const std::vector<Vec>& pts, float width, Rgba colour);

  static Rgba outlineOf(Rgba fill) { return fill.shade(-0.62f).withAlpha(fill.a); }

 private:
  float minX_, minY_, maxX_, maxY_, k_, ox_, oy_;
  Canvas canvas_;
};

}  // namespace cg
