/*
 * Breaks each shape into coloured triangles when it is added and keeps them in the node's own
 * space until clear. Filled shapes become fans, lines and borders become thin quads, and all of
 * them end in addTriangle. draw then moves, tints and sends the whole list in one call, so later
 * shapes lie over earlier ones and a moved or faded node needs no new shapes.
 */
#include "engine/DrawNode.h"

#include <array>  // rectangle corners
#include <cmath>  // circle points

namespace eng {
namespace {

constexpr int kDotSegments = 24;

// Calls edge(from, to) for each side of the circle's polygon, counter-clockwise from angle 0.
template <typename Edge>
void forEachCircleEdge(const Vec2& center, float radius, int segments, Edge edge) {
  // Fewer than three sides enclose no area, so such a circle adds nothing.
  if (segments < 3 || radius <= 0.f) return;
  Vec2 prev = center + Vec2(radius, 0.f);
  for (int i = 1; i <= segments; ++i) {
    float angle = 2.f * kPi * float(i) / float(segments);
    Vec2 next = center + Vec2(std::cos(angle) * radius, std::sin(angle) * radius);
    edge(prev, next);
    prev = next;
  }
}

// Corners bottom-left, bottom-right, top-right, top-left of the rectangle between two corners.
std::array<Vec2, 4> rectCorners(const Vec2& origin, const Vec2& destination) {
  return {origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)};
}

}  // namespace

void DrawNode::addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color) {
  triangles_.push_back({a, color, Vec2()});
  triangles_.push_back({b, color, Vec2()});
  triangles_.push_back({c, color, Vec2()});
}

void DrawNode::addThickLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color) {
  Vec2 dir = (to - from).getNormalized();
  if (dir.isZero()) return;
  // The direction turned a quarter left and scaled to half the width. From (0, 0) to (10, 0) with
  // halfWidth 0.5 it is (0, 0.5), so the quad spans y -0.5 to 0.5 and ends exactly at both points.
  Vec2 side(-dir.y * halfWidth, dir.x * halfWidth);
  addTriangle(from - side, to - side, to + side, color);
  addTriangle(from - side, to + side, from + side, color);
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  drawSolidPoly(rectCorners(origin, destination).data(), 4, color);
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color) {
  // Fill alpha 0 makes drawPolygon skip the fill and leave only a border one unit wide.
  drawPolygon(rectCorners(origin, destination).data(), 4, Color4F(0.f, 0.f, 0.f, 0.f), 1.f, color);
}

void DrawNode::drawSolidPoly(const Vec2* points, int count, const Color4F& color) {
  if (!points || count < 3) return;
  Color4B c(color);
  // A fan: fine for the convex shapes this is used for.
  for (int i = 2; i < count; ++i) addTriangle(points[0], points[i - 1], points[i], c);
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border) {
  if (!points || count < 2) return;
  if (fill.a > 0.f) drawSolidPoly(points, count, fill);
  if (borderWidth <= 0.f || border.a <= 0.f) return;
  Color4B c(border);
  // The remainder closes the outline: with four points the last side runs from 3 back to 0. Half
  // the border width lies on either side of the edge, and it is added after the fill so that it
  // covers it.
  for (int i = 0; i < count; ++i) addThickLine(points[i], points[(i + 1) % count], borderWidth * 0.5f, c);
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4F& color) {
  addThickLine(from, to, 0.5f, Color4B(color));
}

void DrawNode::drawDot(const Vec2& center, float radius, const Color4F& color) {
  drawSolidCircle(center, radius, kDotSegments, color);
}

void DrawNode::drawSolidCircle(const Vec2& center, float radius, int segments, const Color4F& color) {
  Color4B c(color);
  forEachCircleEdge(center, radius, segments,
                    [&](const Vec2& from, const Vec2& to) { addTriangle(center, from, to, c); });
}

void DrawNode::clear() { triangles_.clear(); }

void DrawNode::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (triangles_.empty()) return;
  const Color3B& tint = getDisplayedColor();
  unsigned opacity = getDisplayedOpacity();
  // Kept between draws so that its memory is reused; triangles_ stays untouched, or the tint and
  // transform would build up from frame to frame.
  scratch_.resize(triangles_.size());
  for (size_t i = 0; i < triangles_.size(); ++i) {
    const Vertex& v = triangles_[i];
    scratch_[i].position = nodeToWorld.apply(v.position);
    // Multiplied as integers and rounded down: 200 under a tint of 128 gives 25600 / 255 = 100,
    // while a tint of 255 changes nothing.
    scratch_[i].color = Color4B(uint8_t(v.color.r * tint.r / 255), uint8_t(v.color.g * tint.g / 255),
                                uint8_t(v.color.b * tint.b / 255), uint8_t(v.color.a * opacity / 255));
    scratch_[i].texCoord = Vec2();
  }
  // The indices just count up from 0, so they depend on the vertex count alone and stay valid
  // while it is the same.
  if (indices_.size() != scratch_.size()) {
    indices_.resize(scratch_.size());
    for (size_t i = 0; i < indices_.size(); ++i) indices_[i] = int(i);
  }
  renderer->drawTriangles(nullptr, scratch_.data(), int(scratch_.size()), indices_.data(), int(indices_.size()), blend_);
}

}  // namespace eng
