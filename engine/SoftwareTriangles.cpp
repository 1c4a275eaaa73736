#include "engine/SoftwareTriangles.h"

#include <algorithm>  // min/max, clamp
#include <cmath>      // ceil for pixel-centre rows and columns
#include <cstdint>    // pixels
#include <cstring>    // memcpy of a texel

namespace eng {
namespace {

// a * b / 255, rounded, for bytes.
inline uint32_t mul255(uint32_t a, uint32_t b) {
  uint32_t t = a * b + 128;
  return (t + (t >> 8)) >> 8;
}

// x / 255, rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
  uint32_t t = x + 128;
  return (t + (t >> 8)) >> 8;
}

// A quantity linear over the triangle's plane: value = at0 + dx * x + dy * y.
struct Plane {
  float at0 = 0.f, dx = 0.f, dy = 0.f;
};

Plane planeThrough(const SDL_FPoint p[3], const float value[3], float inverseDeterminant) {
  float e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y, e2x = p[2].x - p[0].x, e2y = p[2].y - p[0].y;
  float d1 = value[1] - value[0], d2 = value[2] - value[0];
  Plane plane;
  plane.dx = (d1 * e2y - d2 * e1y) * inverseDeterminant;
  plane.dy = (d2 * e1x - d1 * e2x) * inverseDeterminant;
  plane.at0 = value[0] - plane.dx * p[0].x - plane.dy * p[0].y;
  return plane;
}

// Where an edge crosses the row at height y, if it spans it (top end included, bottom end not).
// Both triangles sharing an edge see it with the same end first, so they compute the same x.
bool crossing(SDL_FPoint a, SDL_FPoint b, float y, float& x) {
  if (b.y < a.y || (b.y == a.y && b.x < a.x)) std::swap(a, b);
  if (!(y >= a.y && y < b.y)) return false;
  x = a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y);
  return true;
}

struct Source {
  const uint8_t* pixels;
  int pitch, width, height;
};

struct Colour {
  uint32_t r, g, b, a;
};

template <SDL_BlendMode Mode>
inline uint32_t blendPixel(uint32_t d, const uint8_t* texel, const Colour& c) {
  uint32_t sa = mul255(texel[3], c.a);
  uint32_t sr = mul255(texel[0], c.r), sg = mul255(texel[1], c.g), sb = mul255(texel[2], c.b);
  if constexpr (Mode == SDL_BLENDMODE_NONE) return sa << 24 | sr << 16 | sg << 8 | sb;
  uint32_t dr = (d >> 16) & 0xff, dg = (d >> 8) & 0xff, db = d & 0xff, da = d >> 24;
  if constexpr (Mode == SDL_BLENDMODE_ADD) {
    dr = std::min(255u, dr + mul255(sr, sa));
    dg = std::min(255u, dg + mul255(sg, sa));
    db = std::min(255u, db + mul255(sb, sa));
  } else {
    uint32_t keep = 255 - sa;
    dr = div255(sr * sa + dr * keep);
    dg = div255(sg * sa + dg * keep);
    db = div255(sb * sa + db * keep);
    da = sa + mul255(da, keep);
  }
  return da << 24 | dr << 16 | dg << 8 | db;
}

// The same for white vertex colours (the common case), two channels per multiply. A texel read
// as one word is A B G R from the top byte (RGBA32); swapping its R and B lanes gives ARGB.
inline uint32_t swapRedBlue(uint32_t lanes) { return (lanes << 16 | lanes >> 16) & 0x00ff00ffu; }

// Both 16-bit lanes (or the one at bit 8 for green) divided by 255, rounded.
inline uint32_t lanesDiv255(uint32_t x, uint32_t mask, uint32_t half) {
  uint32_t t = x + half;
  return ((t + ((t >> 8) & mask)) >> 8) & mask;
}

template <SDL_BlendMode Mode>
inline uint32_t blendWhitePixel(uint32_t d, uint32_t texel, uint32_t alpha) {
  uint32_t sa = mul255(texel >> 24, alpha);
  uint32_t rb = swapRedBlue(texel), g = texel & 0x0000ff00u;
  if constexpr (Mode == SDL_BLENDMODE_NONE) return sa << 24 | rb | g;
  if constexpr (Mode == SDL_BLENDMODE_ADD) {
    uint32_t sumRb = (d & 0x00ff00ffu) + lanesDiv255(rb * sa, 0x00ff00ffu, 0x00800080u);
    uint32_t sumG = (d & 0x0000ff00u) + lanesDiv255(g * sa, 0x0000ff00u, 0x00008000u);
    uint32_t overRb = sumRb & 0x01000100u, overG = sumG & 0x00010000u;  // saturate each lane at 255
    sumRb = (sumRb | (overRb - (overRb >> 8))) & 0x00ff00ffu;
    sumG = (sumG | (overG - (overG >> 8))) & 0x0000ff00u;
    return (d & 0xff000000u) | sumRb | sumG;
  }
  uint32_t keep = 255 - sa;
  uint32_t outRb = lanesDiv255(rb * sa + (d & 0x00ff00ffu) * keep, 0x00ff00ffu, 0x00800080u);
  uint32_t outG = lanesDiv255(g * sa + (d & 0x0000ff00u) * keep, 0x0000ff00u, 0x00008000u);
  return (sa + mul255(d >> 24, keep)) << 24 | outRb | outG;
}

// Texture coordinates in 16.16 fixed point along a span: whole texels by a shift, no float
// conversion per pixel. Far-off coordinates are pulled in first so that a span's steps stay far
// inside 64 bits.
struct TexelWalk {
  int64_t u, v, du, dv;
};

constexpr float kFixedOne = 65536.f;
constexpr float kFixedLimit = 1048576.f;  // texels, beyond any picture

inline int64_t toFixed(float texels) { return int64_t(std::clamp(texels, -kFixedLimit, kFixedLimit) * kFixedOne); }

inline const uint8_t* texelAt(const Source& source, int64_t u, int64_t v) {
  int tx = int(std::clamp<int64_t>(u >> 16, 0, source.width - 1));
  int ty = int(std::clamp<int64_t>(v >> 16, 0, source.height - 1));
  return source.pixels + size_t(ty) * size_t(source.pitch) + size_t(tx) * 4;
}

template <SDL_BlendMode Mode>
void whiteSpan(uint32_t* row, int count, const Source& source, TexelWalk walk, uint32_t alpha) {
  for (int i = 0; i < count; ++i, walk.u += walk.du, walk.v += walk.dv) {
    uint32_t texel;
    std::memcpy(&texel, texelAt(source, walk.u, walk.v), 4);
    // Most of a character's quad is clear, and most of the rest opaque.
    if (Mode != SDL_BLENDMODE_NONE && texel < 0x01000000u) continue;
    if (Mode == SDL_BLENDMODE_BLEND && texel >= 0xff000000u && alpha == 255) {
      row[i] = 0xff000000u | swapRedBlue(texel) | (texel & 0x0000ff00u);
      continue;
    }
    row[i] = blendWhitePixel<Mode>(row[i], texel, alpha);
  }
}

template <SDL_BlendMode Mode>
void colourSpan(uint32_t* row, int count, const Source& source, TexelWalk walk, const Colour& colour) {
  for (int i = 0; i < count; ++i, walk.u += walk.du, walk.v += walk.dv) {
    const uint8_t* texel = texelAt(source, walk.u, walk.v);
    if (Mode != SDL_BLENDMODE_NONE && texel[3] == 0) continue;
    row[i] = blendPixel<Mode>(row[i], texel, colour);
  }
}

void whiteSpan(SDL_BlendMode mode, uint32_t* row, int count, const Source& source, const TexelWalk& walk,
               uint32_t alpha) {
  if (mode == SDL_BLENDMODE_NONE) return whiteSpan<SDL_BLENDMODE_NONE>(row, count, source, walk, alpha);
  if (mode == SDL_BLENDMODE_ADD) return whiteSpan<SDL_BLENDMODE_ADD>(row, count, source, walk, alpha);
  whiteSpan<SDL_BLENDMODE_BLEND>(row, count, source, walk, alpha);
}

void colourSpan(SDL_BlendMode mode, uint32_t* row, int count, const Source& source, const TexelWalk& walk,
                const Colour& colour) {
  if (mode == SDL_BLENDMODE_NONE) return colourSpan<SDL_BLENDMODE_NONE>(row, count, source, walk, colour);
  if (mode == SDL_BLENDMODE_ADD) return colourSpan<SDL_BLENDMODE_ADD>(row, count, source, walk, colour);
  colourSpan<SDL_BLENDMODE_BLEND>(row, count, source, walk, colour);
}

inline uint32_t channelAt(const Plane& plane, float x, float y) {
  return uint32_t(std::clamp(plane.at0 + plane.dx * x + plane.dy * y + 0.5f, 0.f, 255.f));
}

Source sourceOf(const SDL_Surface* texture) {
  return Source{static_cast<const uint8_t*>(texture->pixels), texture->pitch, texture->w, texture->h};
}

// Both planes through half the texels: the same place on the half-size picture.
void halve(Plane& plane) {
  plane.at0 *= 0.5f;
  plane.dx *= 0.5f;
  plane.dy *= 0.5f;
}

// The half-size picture as a source, looked up once a batch when first needed.
class HalfSource {
 public:
  explicit HalfSource(const HalfSizeTexture& make) : make_(make) {}
  const Source* get() {
    if (!asked_ && make_) {
      asked_ = true;
      if (const SDL_Surface* half = make_()) {
        source_ = sourceOf(half);
        found_ = true;
      }
    }
    return found_ ? &source_ : nullptr;
  }

 private:
  const HalfSizeTexture& make_;
  Source source_{};
  bool asked_ = false, found_ = false;
};

void fillTriangle(SDL_Surface* target, const SDL_Rect& clip, Source source, HalfSource& half, SDL_BlendMode mode,
                  const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
  const SDL_FPoint p[3] = {v0.position, v1.position, v2.position};
  float determinant = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (!(std::fabs(determinant) > 1e-6f)) return;
  float inverse = 1.f / determinant;
  const float us[3] = {v0.tex_coord.x * float(source.width), v1.tex_coord.x * float(source.width),
                       v2.tex_coord.x * float(source.width)};
  const float vs[3] = {v0.tex_coord.y * float(source.height), v1.tex_coord.y * float(source.height),
                       v2.tex_coord.y * float(source.height)};
  Plane u = planeThrough(p, us, inverse), v = planeThrough(p, vs, inverse);
  // Texels covered by one pixel: from four on, every other texel would be skipped.
  constexpr float kHalfSizeFromTexelsPerPixel = 4.f;
  if (std::fabs(u.dx * v.dy - u.dy * v.dx) >= kHalfSizeFromTexelsPerPixel) {
    if (const Source* smaller = half.get()) {
      halve(u);
      halve(v);
      source = *smaller;
    }
  }
  auto same = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  bool uniform = same(v0.color, v1.color) && same(v0.color, v2.color);
  Plane channels[4];
  if (!uniform) {
    const SDL_Color* c[3] = {&v0.color, &v1.color, &v2.color};
    for (int k = 0; k < 4; ++k) {
      auto pick = [k](const SDL_Color& col) { return float(k == 0 ? col.r : k == 1 ? col.g : k == 2 ? col.b : col.a); };
      const float values[3] = {pick(*c[0]), pick(*c[1]), pick(*c[2])};
      channels[k] = planeThrough(p, values, inverse);
    }
  }
  Colour colour{v0.color.r, v0.color.g, v0.color.b, v0.color.a};
  const bool white = uniform && colour.r == 255 && colour.g == 255 && colour.b == 255;

  float minY = std::min({p[0].y, p[1].y, p[2].y}), maxY = std::max({p[0].y, p[1].y, p[2].y});
  int row0 = std::max(clip.y, int(std::ceil(minY - 0.5f)));
  int row1 = std::min(clip.y + clip.h, int(std::ceil(maxY - 0.5f)));  // exclusive
  for (int y = row0; y < row1; ++y) {
    float centreY = float(y) + 0.5f;
    float xs[3];
    int found = 0;
    for (int e = 0; e < 3; ++e) {
      if (crossing(p[e], p[(e + 1) % 3], centreY, xs[found])) ++found;
    }
    if (found < 2) continue;
    float left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
    int col0 = std::max(clip.x, int(std::ceil(left - 0.5f)));
    int col1 = std::min(clip.x + clip.w, int(std::ceil(right - 0.5f)));  // exclusive
    if (col0 >= col1) continue;
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) + size_t(y) * size_t(target->pitch));
    float centreX = float(col0) + 0.5f;
    float tu = u.at0 + u.dx * centreX + u.dy * centreY, tv = v.at0 + v.dx * centreX + v.dy * centreY;
    if (uniform) {
      const TexelWalk walk{toFixed(tu), toFixed(tv), toFixed(u.dx), toFixed(v.dx)};
      if (white) {
        whiteSpan(mode, row + col0, col1 - col0, source, walk, colour.a);
      } else {
        colourSpan(mode, row + col0, col1 - col0, source, walk, colour);
      }
      continue;
    }
    for (int x = col0; x < col1; ++x, tu += u.dx, tv += v.dx) {
      float cx = float(x) + 0.5f;
      colour = {channelAt(channels[0], cx, centreY), channelAt(channels[1], cx, centreY),
                channelAt(channels[2], cx, centreY), channelAt(channels[3], cx, centreY)};
      const TexelWalk here{toFixed(tu), toFixed(tv), 0, 0};
      colourSpan(mode, row + x, 1, source, here, colour);
    }
  }
}

}  // namespace

bool canFillTriangles(SDL_BlendMode mode) {
  return mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD || mode == SDL_BLENDMODE_NONE;
}

void fillTriangles(SDL_Surface* target, const SDL_Rect& clip, const SDL_Surface* texture, SDL_BlendMode mode,
                   const SDL_Vertex* vertices, const int* indices, int indexCount, const HalfSizeTexture& halfTexture) {
  if (!target || !texture || texture->w <= 0 || texture->h <= 0 || !canFillTriangles(mode)) return;
  SDL_Rect bounds{0, 0, target->w, target->h}, area;
  if (!SDL_IntersectRect(&clip, &bounds, &area)) return;
  const Source source = sourceOf(texture);
  HalfSource half(halfTexture);
  for (int i = 0; i + 2 < indexCount; i += 3) {
    fillTriangle(target, area, source, half, mode, vertices[indices[i]], vertices[indices[i + 1]],
                 vertices[indices[i + 2]]);
  }
}

}  // namespace eng
