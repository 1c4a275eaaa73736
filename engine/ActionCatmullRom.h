// Moves along a smooth curve through control points (Catmull-Rom / cardinal splines).
#pragma once

#include <vector>  // control points

#include "engine/ActionInterval.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

// The control points of a path.
class PointArray : public Ref {
 public:
  // Never null.
  static PointArray* create(size_t capacity = 0);
  void addControlPoint(const Vec2& point) { points_.push_back(point); }
  void replaceControlPoint(const Vec2& point, size_t index);
  // Clamped to the ends.
  Vec2 getControlPointAtIndex(long index) const;
  size_t count() const { return points_.size(); }
  PointArray* clone() const;
  PointArray* reverse() const;

 private:
  PointArray() = default;
  std::vector<Vec2> points_;
};

// Through the points in absolute positions; tension 0 is Catmull-Rom, 1 straight lines. Every
// spline's create() gives null only when the points are null or empty.
class CardinalSplineTo : public ActionInterval {
 public:
  static CardinalSplineTo* create(float duration, PointArray* points, float tension);
  CardinalSplineTo* clone() const override;
  CardinalSplineTo* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  bool initWithPoints(float duration, PointArray* points, float tension);
  virtual void place(const Vec2& point);
  RefPtr<PointArray> points_;
  float tension_ = 0.5f;
  float deltaT_ = 0.f;
  Vec2 previous_;
  Vec2 accumulated_;
};

// Points relative to the node's position at start.
class CardinalSplineBy : public CardinalSplineTo {
 public:
  static CardinalSplineBy* create(float duration, PointArray* points, float tension);
  CardinalSplineBy* clone() const override;
  CardinalSplineBy* reverse() const override;
  void startWithTarget(Node* target) override;

 protected:
  void place(const Vec2& point) override;
  PointArray* reversedRelative() const;
  Vec2 start_;
};

class CatmullRomTo : public CardinalSplineTo {
 public:
  static CatmullRomTo* create(float duration, PointArray* points);
  CatmullRomTo* clone() const override;
  CatmullRomTo* reverse() const override;
};

class CatmullRomBy : public CardinalSplineBy {
 public:
  static CatmullRomBy* create(float duration, PointArray* points);
  CatmullRomBy* clone() const override;
  CatmullRomBy* reverse() const override;
};

// The cardinal spline point between p1 and p2 at t (0..1).
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t);

}  // namespace eng
