// A premultiplied float RGBA picture with antialiased shape filling (non-zero rule).
// Pixel space is y down, (0, 0) the top-left corner of the top-left pixel.
#pragma once

#include "tools/contentgen/core/Paint.h"
#include "tools/contentgen/core/Path.h"

#include <vector>  // pixels

namespace cg {

class Canvas {
 public:
  Canvas(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Source-over fill of the path's inside; opacity scales the paint's alpha.
  void fill(const Path& path, const Paint& paint, float opacity = 1.0f);
  void fill(const Path& path, Rgba colour) { fill(path, Paint::solid(colour)); }
  // Fill, then a centred outline of the given width on top of every contour.
  void fillOutlined(const Path& path, const Paint& paint, Rgba outline, float outlineWidth);
  // Paints only where the canvas is already covered (keeps its alpha): shading on a part.
  void fillInside(const Path& path, const Paint& paint, float opacity = 1.0f);
  // Draws another canvas with its top-left at (x, y), source-over.
  void draw(const Canvas& src, int x, int y);
  // Straight-alpha RGBA8 bytes, rows top to bottom.
  std::vector<unsigned char> toRgba8() const;
  // Premultiplied pixel (r, g, b, a) at integer coordinates; zero outside.
  const float* pixel(int x, int y) const;
  // Writable pixel; null outside the canvas.
  float* pixelAt(int x, int y);
  // The smallest box holding every pixel with alpha above a trace; empty canvas gives 0 size.
  void opaqueBounds(int& x, int& y, int& w, int& h) const;
  Canvas crop(int x, int y, int w, int h) const;

 private:
  template <typename Blend>
  void rasterise(const Path& path, Blend blend);

  int width_, height_;
  std::vector<float> px_;  // premultiplied RGBA
};

}  // namespace cg
