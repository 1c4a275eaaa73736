/*
 * Defines the shared constants of the value types and those of their operations that are not
 * inline: colour conversions, rectangle overlap and affine maths. The constants are built from
 * literals through constexpr construction, so they are ready before any dynamic initialisation and
 * may be used in other files' static initialisers. Colour conversions to bytes all go through
 * toByte, and computed rectangles through fromEdges.
 */
#include "engine/Types.h"

#include <algorithm>  // min/max for rectangle unions and bounds

namespace eng {

const Vec2 Vec2::ZERO(0.f, 0.f);
const Vec2 Vec2::ONE(1.f, 1.f);
// Anchors are fractions of a size with y up: 0 is left or bottom, 1 is right or top.
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.f, 0.f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.f, 1.f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.f, 0.f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.f, 1.f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.f);
const Size Size::ZERO(0.f, 0.f);
const Rect Rect::ZERO(0.f, 0.f, 0.f, 0.f);

const Color3B Color3B::WHITE(255, 255, 255);
const Color3B Color3B::YELLOW(255, 255, 0);
const Color3B Color3B::BLUE(0, 0, 255);
const Color3B Color3B::GREEN(0, 255, 0);
const Color3B Color3B::RED(255, 0, 0);
const Color3B Color3B::MAGENTA(255, 0, 255);
const Color3B Color3B::BLACK(0, 0, 0);
const Color3B Color3B::ORANGE(255, 127, 0);
const Color3B Color3B::GRAY(166, 166, 166);

const Color4B Color4B::WHITE(255, 255, 255, 255);
const Color4B Color4B::YELLOW(255, 255, 0, 255);
const Color4B Color4B::BLUE(0, 0, 255, 255);
const Color4B Color4B::GREEN(0, 255, 0, 255);
const Color4B Color4B::RED(255, 0, 0, 255);
const Color4B Color4B::MAGENTA(255, 0, 255, 255);
const Color4B Color4B::BLACK(0, 0, 0, 255);
const Color4B Color4B::ORANGE(255, 127, 0, 255);
const Color4B Color4B::GRAY(166, 166, 166, 255);

const Color4F Color4F::WHITE(1.f, 1.f, 1.f, 1.f);
const Color4F Color4F::YELLOW(1.f, 1.f, 0.f, 1.f);
const Color4F Color4F::BLUE(0.f, 0.f, 1.f, 1.f);
const Color4F Color4F::GREEN(0.f, 1.f, 0.f, 1.f);
const Color4F Color4F::RED(1.f, 0.f, 0.f, 1.f);
const Color4F Color4F::MAGENTA(1.f, 0.f, 1.f, 1.f);
const Color4F Color4F::BLACK(0.f, 0.f, 0.f, 1.f);
const Color4F Color4F::ORANGE(1.f, 0.5f, 0.f, 1.f);
// toByte turns 0.65 into 166 (165.75 + 0.5, cut), the same as the byte constants.
const Color4F Color4F::GRAY(0.65f, 0.65f, 0.65f, 1.f);

// With factors ONE and ZERO the drawn colour replaces the old one, whatever its alpha.
const BlendFunc BlendFunc::DISABLE{BlendFactor::ONE, BlendFactor::ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{BlendFactor::SRC_ALPHA, BlendFactor::ONE};

const AffineTransform AffineTransform::IDENTITY{};

namespace {

// Clamps first, since a float outside the byte range has no defined conversion; adding 0.5 rounds,
// so 0.5 becomes 128.
uint8_t toByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

// Does not sort the edges: crossed ones give a negative size, which intersection relies on to
// detect a miss.
Rect fromEdges(float minX, float minY, float maxX, float maxY) { return Rect(minX, minY, maxX - minX, maxY - minY); }

}  // namespace

// The alpha is dropped, not multiplied into the colour.
Color3B::Color3B(const Color4B& c) : r(c.r), g(c.g), b(c.b) {}
Color3B::Color3B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)) {}
Color4B::Color4B(const Color4F& c) : r(toByte(c.r)), g(toByte(c.g)), b(toByte(c.b)), a(toByte(c.a)) {}
Color4F::Color4F(const Color3B& c, float aa) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(aa) {}
// Dividing by 255 maps 255 to exactly 1, and toByte brings each byte back unchanged.
Color4F::Color4F(const Color4B& c) : r(c.r / 255.f), g(c.g / 255.f), b(c.b / 255.f), a(c.a / 255.f) {}

Rect Rect::intersection(const Rect& r) const {
  Rect overlap = fromEdges(std::max(getMinX(), r.getMinX()), std::max(getMinY(), r.getMinY()),
                           std::min(getMaxX(), r.getMaxX()), std::min(getMaxY(), r.getMaxY()));
  // Rectangles that merely touch have an overlap of zero width or height and give ZERO, although
  // intersectsRect reports true for them.
  return overlap.size.width > 0.f && overlap.size.height > 0.f ? overlap : Rect::ZERO;
}

// All four corners are needed because a rotation can make any of them the extreme one. A quarter
// turn (a=0, b=1, c=-1, d=0) takes the rectangle (0, 0, 2, 1) to (-1, 0, 1, 2).
Rect AffineTransform::apply(const Rect& r) const {
  Vec2 p[4] = {apply(Vec2(r.getMinX(), r.getMinY())), apply(Vec2(r.getMaxX(), r.getMinY())),
               apply(Vec2(r.getMaxX(), r.getMaxY())), apply(Vec2(r.getMinX(), r.getMaxY()))};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return fromEdges(minX, minY, maxX, maxY);
}

// The inner offset passes through this map's linear part before tx and ty are added, so order
// matters: scale(2, 2).concat(translation(3, 0)) has tx 6, the other way round it has 3.
AffineTransform AffineTransform::concat(const AffineTransform& in) const {
  return {a * in.a + c * in.b,         b * in.a + d * in.b,         a * in.c + c * in.d,
          b * in.c + d * in.d,         a * in.tx + c * in.ty + tx,  b * in.tx + d * in.ty + ty};
}

AffineTransform AffineTransform::inverse() const {
  float det = a * d - b * c;
  // A zero determinant flattens the plane and cannot be undone. The identity is returned without a
  // signal, so callers that care must test for it themselves.
  if (det == 0.f) return IDENTITY;
  float inv = 1.f / det;
  // For x' = 2x + 6 with y scaled by 2 as well, det is 4, giving a = 0.5 and tx = -12 * 0.25 = -3,
  // that is x = 0.5x' - 3.
  return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace eng
