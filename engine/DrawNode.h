// Shapes drawn in the node's space: rectangles, polygons, lines, dots, circles.
#pragma once

#include <vector>  // the shape triangles

#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

class DrawNode : public Node {
 public:
  // Never null.
  static DrawNode* create() { return ::eng::initialised(new DrawNode()); }

  void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawRect(const Vec2& origin, const Vec2& destination, const Color4F& color);
  void drawSolidPoly(const Vec2* points, int count, const Color4F& color);
  // Filled (fill alpha 0 = outline only) with a border of borderWidth.
  void drawPolygon(const Vec2* points, int count, const Color4F& fill, float borderWidth, const Color4F& border);
  void drawLine(const Vec2& from, const Vec2& to, const Color4F& color);
  // A thick line with round-ish ends.
  void drawDot(const Vec2& center, float radius, const Color4F& color);
  void drawSolidCircle(const Vec2& center, float radius, int segments, const Color4F& color);
  void clear();
  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  DrawNode() = default;

 private:
  void addTriangle(const Vec2& a, const Vec2& b, const Vec2& c, const Color4B& color);
  void addThickLine(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);

  std::vector<Vertex> triangles_;
  std::vector<Vertex> scratch_;
  std::vector<int> indices_;
  BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
