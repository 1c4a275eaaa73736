// Plain value types of the 2D layer: points, sizes, rectangles, colours, blending, transforms.
#pragma once

#include <cmath>    // sqrt, sin, cos for vector maths
#include <cstdint>  // uint8_t colour channels

namespace eng {

// Serves both as a position and as an offset; Point is the same type, so the compiler does not
// tell them apart.
struct Vec2 {
  float x = 0.f;
  float y = 0.f;

  constexpr Vec2() = default;
  constexpr Vec2(float xx, float yy) : x(xx), y(yy) {}

  constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked: zero gives infinities or NaN, not an error.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
  Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
  Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
  // Exact comparison without tolerance, so values reached by different calculations may differ in
  // the last bit. A NaN makes a vector unequal even to itself.
  constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }

  float length() const { return std::sqrt(x * x + y * y); }
  // Saves the square root when lengths are merely compared: test it against the squared limit.
  constexpr float lengthSquared() const { return x * x + y * y; }
  float distance(const Vec2& o) const { return (*this - o).length(); }
  constexpr float dot(const Vec2& o) const { return x * o.x + y * o.y; }
  // Positive when o lies counterclockwise from this vector with y up: (1, 0) cross (0, 1) is 1.
  // Zero means parallel, or that one of them is zero.
  constexpr float cross(const Vec2& o) const { return x * o.y - y * o.x; }
  // Zero stays zero.
  Vec2 getNormalized() const {
    // (3, 4) has length 5 and becomes (0.6, 0.8); the test on len avoids dividing by zero.
    float len = length();
    return len > 0.f ? Vec2(x / len, y / len) : Vec2();
  }
  // Angle from the x axis in radians.
  Vec2 lerp(const Vec2& to, float t) const { return *this + (to - *this) * t; }
  bool equals(const Vec2& o) const { return *this == o; }
  bool isZero() const { return x == 0.f && y == 0.f; }
  void set(float xx, float yy) { x = xx; y = yy; }

  // Only declared here, because the type is still incomplete inside its own body; Types.cpp holds
  // the definitions.
  static const Vec2 ZERO;
  static const Vec2 ONE;
  static const Vec2 ANCHOR_MIDDLE;
  static const Vec2 ANCHOR_BOTTOM_LEFT;
  static const Vec2 ANCHOR_TOP_LEFT;
  static const Vec2 ANCHOR_BOTTOM_RIGHT;
  static const Vec2 ANCHOR_TOP_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_LEFT;
  static const Vec2 ANCHOR_MIDDLE_RIGHT;
  static const Vec2 ANCHOR_MIDDLE_TOP;
  static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

// Lets the factor stand on the left as well.
inline constexpr Vec2 operator*(float s, const Vec2& v) { return v * s; }
using Point = Vec2;

// Kept apart from Vec2, with explicit conversions both ways, so a position cannot slip in where an
// extent is meant. Negative extents are not rejected.
struct Size {
  float width = 0.f;
  float height = 0.f;

  constexpr Size() = default;
  constexpr Size(float w, float h) : width(w), height(h) {}
  explicit constexpr Size(const Vec2& v) : width(v.x), height(v.y) {}

  constexpr Size operator+(const Size& o) const { return {width + o.width, height + o.height}; }
  constexpr Size operator-(const Size& o) const { return {width - o.width, height - o.height}; }
  constexpr Size operator*(float s) const { return {width * s, height * s}; }
  constexpr Size operator/(float s) const { return {width / s, height / s}; }
  constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
  constexpr bool operator!=(const Size& o) const { return !(*this == o); }
  bool equals(const Size& o) const { return *this == o; }
  explicit constexpr operator Vec2() const { return {width, height}; }

  static const Size ZERO;
};

// Stores the minimum corner and the extent; the far edges are computed on each call. The tests
// below assume that width and height are not negative.
struct Rect {
  Vec2 origin;
  Size size;

  constexpr Rect() = default;
  constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
  constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}

  constexpr float getMinX() const { return origin.x; }
  constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
  // Derived from the origin, so moving the origin shifts the whole rectangle while changing the
  // size moves just this edge.
  constexpr float getMaxX() const { return origin.x + size.width; }
  constexpr float getMinY() const { return origin.y; }
  constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
  constexpr float getMaxY() const { return origin.y + size.height; }
  // Edges included.
  constexpr bool containsPoint(const Vec2& p) const {
    return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
  }
  // True unless a gap separates the two on some axis. The comparisons are strict, so touching
  // edges count: x ranges 0..10 and 10..20 intersect.
  constexpr bool intersectsRect(const Rect& r) const {
    return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
             r.getMaxY() < getMinY());
  }
  // The overlap; a zero rectangle when they do not overlap.
  Rect intersection(const Rect& r) const;
  // Exact float comparison, as in Vec2.
  constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
  constexpr bool operator!=(const Rect& o) const { return !(*this == o); }
  bool equals(const Rect& o) const { return *this == o; }

  static const Rect ZERO;
};

// Declared ahead because Color3B's constructors take references to them; the bodies must wait in
// Types.cpp until the types are complete.
struct Color4B;
struct Color4F;

// Opaque byte colour; a default-constructed one is white, not black.
struct Color3B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;

  constexpr Color3B() = default;
  constexpr Color3B(uint8_t rr, uint8_t gg, uint8_t bb) : r(rr), g(gg), b(bb) {}
  // Explicit because the conversion loses the alpha, and from floats some precision too.
  explicit Color3B(const Color4B& c);
  explicit Color3B(const Color4F& c);
  constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
  constexpr bool operator!=(const Color3B& o) const { return !(*this == o); }

  static const Color3B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Byte colour with straight alpha as its own channel; the default is opaque white.
struct Color4B {
  uint8_t r = 255;
  uint8_t g = 255;
  uint8_t b = 255;
  uint8_t a = 255;

  constexpr Color4B() = default;
  constexpr Color4B(uint8_t rr, uint8_t gg, uint8_t bb, uint8_t aa) : r(rr), g(gg), b(bb), a(aa) {}
  // Adds an alpha to an opaque colour; the channels are copied, not scaled by it.
  constexpr Color4B(const Color3B& c, uint8_t aa) : r(c.r), g(c.g), b(c.b), a(aa) {}
  explicit Color4B(const Color4F& c);
  constexpr bool operator==(const Color4B& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4B& o) const { return !(*this == o); }

  static const Color4B WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Float colour with 1 as full intensity. Values outside 0..1 are kept as they are and get clamped
// only on conversion to a byte colour.
struct Color4F {
  float r = 1.f;
  float g = 1.f;
  float b = 1.f;
  float a = 1.f;

  constexpr Color4F() = default;
  constexpr Color4F(float rr, float gg, float bb, float aa) : r(rr), g(gg), b(bb), a(aa) {}
  // The alpha is passed on unchanged as a float; just the colour channels are divided by 255.
  explicit Color4F(const Color3B& c, float aa = 1.f);
  explicit Color4F(const Color4B& c);
  // Exact comparison: a colour that went through bytes can differ from the one it came from.
  constexpr bool operator==(const Color4F& o) const {
    return r == o.r && g == o.g && b == o.b && a == o.a;
  }
  constexpr bool operator!=(const Color4F& o) const { return !(*this == o); }

  static const Color4F WHITE, YELLOW, BLUE, GREEN, RED, MAGENTA, BLACK, ORANGE, GRAY;
};

// Blend factors, named as the usual graphics APIs name them.
enum class BlendFactor : uint8_t {
  ZERO,
  ONE,
  SRC_COLOR,
  ONE_MINUS_SRC_COLOR,
  // The source's alpha is the factor. With alpha 0.25, SRC_ALPHA is 0.25 and ONE_MINUS_SRC_ALPHA
  // is 0.75.
  SRC_ALPHA,
  ONE_MINUS_SRC_ALPHA,
  DST_COLOR,
  ONE_MINUS_DST_COLOR,
  DST_ALPHA,
  ONE_MINUS_DST_ALPHA,
};

// How a drawn colour combines with what is already there: result = src * src-factor + dst * dst-factor.
struct BlendFunc {
  // The defaults equal ALPHA_NON_PREMULTIPLIED: a source of 1.0 at alpha 0.25 over 0.2 gives 0.25
  // + 0.15 = 0.4.
  BlendFactor src = BlendFactor::SRC_ALPHA;
  BlendFactor dst = BlendFactor::ONE_MINUS_SRC_ALPHA;

  constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
  constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

  // Replace what is below.
  static const BlendFunc DISABLE;
  // Colours premultiplied by their alpha (an alpha of 0 with colour adds light).
  static const BlendFunc ALPHA_PREMULTIPLIED;
  // Straight alpha: the usual "over".
  static const BlendFunc ALPHA_NON_PREMULTIPLIED;
  // Adds light, weighted by alpha.
  static const BlendFunc ADDITIVE;
};

// A 2D affine map: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct AffineTransform {
  // The defaults form the identity. (a, b) is where the x unit vector goes and (c, d) where the y
  // unit vector goes. Brace initialisers depend on the order a, b, c, d, tx, ty, so the fields
  // must not be rearranged.
  float a = 1.f, b = 0.f, c = 0.f, d = 1.f;
  float tx = 0.f, ty = 0.f;

  // Applies the offset too, so it suits points. To map a direction, subtract the image of the
  // origin.
  constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned bounds of a transformed rectangle.
  Rect apply(const Rect& r) const;
  // this applied after `inner`: (this * inner)(p) = this(inner(p)).
  AffineTransform concat(const AffineTransform& inner) const;
  // Undoes this map, so inverse().apply(apply(p)) returns p up to rounding. A map with determinant
  // zero yields IDENTITY instead.
  AffineTransform inverse() const;
  // Compares the six fields exactly, so two maps that differ just by rounding are unequal.
  bool operator==(const AffineTransform& o) const = default;

  static AffineTransform translation(float x, float y) { return {1.f, 0.f, 0.f, 1.f, x, y}; }
  // Scales about the origin. To scale about a point p, use translation(p.x, p.y).concat(scale(sx,
  // sy)).concat(translation(-p.x, -p.y)).
  static AffineTransform scale(float sx, float sy) { return {sx, 0.f, 0.f, sy, 0.f, 0.f}; }

  static const AffineTransform IDENTITY;
};

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

constexpr float kPi = 3.14159265358979323846f;
// 180 degrees become kPi. The trigonometric functions of <cmath> take radians, so angles in
// degrees must pass through here first.
inline constexpr float degreesToRadians(float deg) { return deg * kPi / 180.f; }
inline constexpr float radiansToDegrees(float rad) { return rad * 180.f / kPi; }

}  // namespace eng
