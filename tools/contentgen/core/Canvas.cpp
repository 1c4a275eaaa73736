/*
 * Turns paths into per-pixel coverage and blends paint into a float buffer whose colours are
 * already multiplied by alpha. Both fill and fillInside go through rasterise and differ only in
 * the blend function they pass. Compositing works on the stored values directly, and toRgba8
 * divides the alpha back out at the end.
 */
#include "tools/contentgen/core/Canvas.h"

#include <algorithm>  // sort, clamp, min/max
#include <cmath>      // floor, ceil, lround

namespace cg {
namespace {

constexpr int kSubRows = 5;  // vertical samples per pixel row

// A point where a path edge meets a sample line; winding is 1 for an edge going down the canvas
// and -1 for one going up.
struct Crossing {
  float x;
  int winding;
};

// Adds coverage of the span [xa, xb) (pixel units) with weight w to a row accumulator,
// splitting the end pixels by their covered fraction.
void addSpan(std::vector<float>& acc, float xa, float xb, float w) {
  const int n = int(acc.size());
  xa = std::clamp(xa, 0.0f, float(n));
  xb = std::clamp(xb, 0.0f, float(n));
  if (xb <= xa) return;
  // With xa 1.25, xb 3.5 and w 0.2, pixel 1 gains 0.15, pixel 2 gains 0.2 and pixel 3 gains 0.1.
  const int ia = int(std::floor(xa)), ib = int(std::floor(xb));
  if (ia == ib) {
    if (ia < n) acc[ia] += (xb - xa) * w;
    return;
  }
  acc[ia] += (float(ia + 1) - xa) * w;
  for (int i = ia + 1; i < ib; ++i) acc[i] += w;
  // A span clamped to the right edge has ib equal to n, one past the last pixel, with nothing left
  // to add.
  if (ib < n) acc[ib] += (xb - float(ib)) * w;
}

}  // namespace

// The members are declared in this order, so the clamped sizes are ready when px_ is sized. Every
// canvas has at least one pixel.
Canvas::Canvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), px_(size_t(width_) * height_ * 4, 0.0f) {}

// Calls blend at most once per pixel, with coverage above 0 and up to 1, so overlapping contours
// in one path don't blend twice.
template <typename Blend>
void Canvas::rasterise(const Path& path, Blend blend) {
  float minY = 1e30f, maxY = -1e30f;
  for (const auto& c : path.contours())
    for (const auto& v : c) {
      minY = std::min(minY, v.y);
      maxY = std::max(maxY, v.y);
    }
  // The bounds are still inverted when the path has no points.
  if (minY > maxY) return;
  const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(height_ - 1, int(std::ceil(maxY)));
  std::vector<float> acc(width_);
  std::vector<Crossing> xs;
  for (int y = y0; y <= y1; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    bool any = false;
    for (int s = 0; s < kSubRows; ++s) {
      // Samples sit mid-way in each fifth of the row: row 10 is sampled at 10.1, 10.3, 10.5, 10.7
      // and 10.9.
      const float sy = float(y) + (float(s) + 0.5f) / kSubRows;
      xs.clear();
      for (const auto& c : path.contours())
        for (size_t i = 0, n = c.size(); i < n; ++i) {
          const Vec& a = c[i];
          const Vec& b = c[(i + 1) % n];
          // Counting an end exactly on the line as above it makes a shared vertex count once where
          // the outline passes through. Horizontal edges are skipped too, so the division below
          // never has a zero divisor.
          if ((a.y <= sy) == (b.y <= sy)) continue;
          const float t = (sy - a.y) / (b.y - a.y);
          xs.push_back({a.x + (b.x - a.x) * t, b.y > a.y ? 1 : -1});
        }
      if (xs.empty()) continue;
      std::sort(xs.begin(), xs.end(), [](const Crossing& p, const Crossing& q) { return p.x < q.x; });
      int wind = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        // An inner contour running the same way as the outer one stays filled; one running the
        // opposite way brings the sum to 0 and cuts a hole.
        wind += xs[i].winding;
        if (wind != 0) addSpan(acc, xs[i].x, xs[i + 1].x, 1.0f / kSubRows);
      }
      any = true;
    }
    if (!any) continue;
    for (int x = 0; x < width_; ++x) {
      const float cov = std::min(acc[x], 1.0f);
      if (cov > 0.0f) blend(x, y, cov);
    }
  }
}

void Canvas::fill(const Path& path, const Paint& paint, float opacity) {
  rasterise(path, [&](int x, int y, float cov) {
    const Rgba c = paint.at(float(x) + 0.5f, float(y) + 0.5f);
    // Coverage acts as extra alpha: a half-covered pixel with paint alpha 0.5 and opacity 1 blends
    // at 0.25.
    const float a = std::clamp(c.a * cov * opacity, 0.0f, 1.0f);
    float* p = &px_[(size_t(y) * width_ + x) * 4];
    const float k = 1.0f - a;
    p[0] = c.r * a + p[0] * k;
    p[1] = c.g * a + p[1] * k;
    p[2] = c.b * a + p[2] * k;
    p[3] = a + p[3] * k;
  });
}

void Canvas::fillInside(const Path& path, const Paint& paint, float opacity) {
  rasterise(path, [&](int x, int y, float cov) {
    float* p = &px_[(size_t(y) * width_ + x) * 4];
    if (p[3] <= 0.0f) return;
    const Rgba c = paint.at(float(x) + 0.5f, float(y) + 0.5f);
    // Black at strength 0.5 over white with alpha 0.5 takes a stored channel from 0.5 to 0.25,
    // leaving alpha at 0.5.
    const float a = std::clamp(c.a * cov * opacity, 0.0f, 1.0f);
    // Mix the colour at the existing coverage so the part's own edge stays as it was.
    p[0] += (c.r * p[3] - p[0]) * a;
    p[1] += (c.g * p[3] - p[1]) * a;
    p[2] += (c.b * p[3] - p[2]) * a;
  });
}

void Canvas::fillOutlined(const Path& path, const Paint& paint, Rgba outline, float outlineWidth) {
  fill(path, paint);
  // Gathering all strokes into one path keeps a translucent outline from blending twice where they
  // overlap.
  Path lines;
  for (const auto& c : path.contours()) lines.add(Path::stroke(c, outlineWidth, true));
  fill(lines, outline);
}

void Canvas::draw(const Canvas& src, int x, int y) {
  for (int sy = 0; sy < src.height_; ++sy) {
    const int dy = y + sy;
    if (dy < 0 || dy >= height_) continue;
    for (int sx = 0; sx < src.width_; ++sx) {
      const int dx = x + sx;
      if (dx < 0 || dx >= width_) continue;
      const float* s = &src.px_[(size_t(sy) * src.width_ + sx) * 4];
      float* d = &px_[(size_t(dy) * width_ + dx) * 4];
      // The source colours already carry their alpha, so they are added unscaled.
      const float k = 1.0f - s[3];
      for (int i = 0; i < 4; ++i) d[i] = s[i] + d[i] * k;
    }
  }
}

std::vector<unsigned char> Canvas::toRgba8() const {
  std::vector<unsigned char> out(px_.size());
  for (size_t i = 0; i < px_.size(); i += 4) {
    // A stored 0.25 at alpha 0.5 is a straight 0.5 and becomes 128.
    const float a = std::clamp(px_[i + 3], 0.0f, 1.0f);
    const unsigned char a8 = (unsigned char)std::lround(a * 255.0f);
    out[i + 3] = a8;
    if (a8 == 0) continue;  // fully transparent pixels stay black, which compresses best
    for (int c = 0; c < 3; ++c)
      out[i + c] = (unsigned char)std::lround(std::clamp(px_[i + c] / a, 0.0f, 1.0f) * 255.0f);
  }
  return out;
}

const float* Canvas::pixel(int x, int y) const {
  static const float kNone[4] = {0, 0, 0, 0};
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNone;
  return &px_[(size_t(y) * width_ + x) * 4];
}

float* Canvas::pixelAt(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return nullptr;
  return &px_[(size_t(y) * width_ + x) * 4];
}

void Canvas::opaqueBounds(int& bx, int& by, int& bw, int& bh) const {
  // The box starts inverted, so x1 stays -1 if no pixel passes the threshold, which is half of one
  // 8-bit alpha step.
  int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (px_[(size_t(y) * width_ + x) * 4 + 3] > 0.5f / 255.0f) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  if (x1 < 0) {
    bx = by = bw = bh = 0;
    return;
  }
  bx = x0;
  by = y0;
  // Both ends are inclusive: columns 3 to 5 give a width of 3.
  bw = x1 - x0 + 1;
  bh = y1 - y0 + 1;
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
  // The loops use the new canvas's own size, since a w or h below 1 is raised to 1. Areas beyond
  // this canvas come out transparent through pixel.
  Canvas out(w, h);
  for (int sy = 0; sy < out.height_; ++sy)
    for (int sx = 0; sx < out.width_; ++sx) {
      const float* s = pixel(x + sx, y + sy);
      float* d = &out.px_[(size_t(sy) * out.width_ + sx) * 4];
      for (int i = 0; i < 4; ++i) d[i] = s[i];
    }
  return out;
}

}  // namespace cg
