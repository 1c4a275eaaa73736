/*
 * Moves a node along a curve through control points. Each update turns the time into a segment and
 * a position within it, blends the four nearest points, and passes the result to place(), which
 * the relative variants override to add the starting position. The last position set is
 * remembered, so moves made by other code between updates are kept. startWithTarget() has to run
 * before update(), since it works out the time per segment.
 */
#include "engine/ActionCatmullRom.h"

#include <algorithm>  // clamp, reverse

#include "engine/Node.h"

namespace eng {

// Catmull-Rom is the cardinal spline with tension 0.
constexpr float kCatmullRomTension = 0.f;

PointArray* PointArray::create(size_t capacity) {
  return initialised(new PointArray(), [&](PointArray& points) {
    points.points_.reserve(capacity);
    return true;
  });
}

// An index past the end is ignored; the array never grows here.
void PointArray::replaceControlPoint(const Vec2& point, size_t index) {
  if (index < points_.size()) points_[index] = point;
}

// The index is signed and clamped so the spline can ask for neighbours beyond either end: with 4
// points, -1 gives point 0 and 5 gives point 3. An empty array gives a default Vec2, which also
// keeps the clamp bounds valid.
Vec2 PointArray::getControlPointAtIndex(long index) const {
  if (points_.empty()) return Vec2();
  index = std::clamp(index, 0L, long(points_.size()) - 1);
  return points_[size_t(index)];
}

PointArray* PointArray::clone() const {
  PointArray* copy = create(points_.size());
  copy->points_ = points_;
  return copy;
}

PointArray* PointArray::reverse() const {
  PointArray* copy = clone();
  std::reverse(copy->points_.begin(), copy->points_.end());
  return copy;
}

// The weights add up to 1. At t = 0 only p1 counts and at t = 1 only p2, so neighbouring segments
// meet at the control points. With tension 0 and t = 0.5 they are -0.0625, 0.5625, 0.5625 and
// -0.0625.
Vec2 cardinalSplineAt(const Vec2& p0, const Vec2& p1, const Vec2& p2, const Vec2& p3, float tension, float t) {
  float t2 = t * t;
  float t3 = t2 * t;
  // Tension 1 makes this 0, which removes p0 and p3 and leaves a straight line from p1 to p2.
  float s = (1.f - tension) / 2.f;
  float b1 = s * (-t3 + 2.f * t2 - t);
  float b2 = s * (-t3 + t2) + (2.f * t3 - 3.f * t2 + 1.f);
  float b3 = s * (t3 - 2.f * t2 + t) + (-2.f * t3 + 3.f * t2);
  float b4 = s * (t3 - t2);
  return p0 * b1 + p1 * b2 + p2 * b3 + p3 * b4;
}

// ---- CardinalSplineTo

CardinalSplineTo* CardinalSplineTo::create(float duration, PointArray* points, float tension) {
  return initialised(new CardinalSplineTo(),
                     [&](CardinalSplineTo& spline) { return spline.initWithPoints(duration, points, tension); });
}

// Refusing null and empty arrays here lets the other methods use points_ unchecked. The array is
// held by reference, not copied, which is why clone() copies it first.
bool CardinalSplineTo::initWithPoints(float duration, PointArray* points, float tension) {
  if (!points || points->count() == 0) return false;
  initWithDuration(duration);
  points_ = points;
  tension_ = tension;
  return true;
}

CardinalSplineTo* CardinalSplineTo::clone() const { return create(duration_, points_->clone(), tension_); }

CardinalSplineTo* CardinalSplineTo::reverse() const { return create(duration_, points_->reverse(), tension_); }

void CardinalSplineTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // A single point still counts as one segment, which avoids dividing by zero.
  size_t segments = points_->count() > 1 ? points_->count() - 1 : 1;
  deltaT_ = 1.f / float(segments);
  // Starting from the current position makes the first update see no outside movement.
  previous_ = target->getPosition();
  accumulated_ = Vec2();
}

void CardinalSplineTo::update(float t) {
  if (!target_) return;
  long last = long(points_->count()) - 1;
  long p = 0;
  float local = 1.f;
  // At the end, p + 1 is clamped to the last point and local stays 1, so the node lands exactly
  // there. Eased times above 1 hold at that point too.
  if (t >= 1.f || last == 0) {
    p = last;
  } else {
    // With 5 points each segment takes 0.25, so t = 0.6 gives p = 2 and local = 0.4. The min keeps
    // rounding just below t = 1 from selecting a segment past the last.
    p = std::min(long(t / deltaT_), last - 1);
    local = (t - deltaT_ * float(p)) / deltaT_;
  }
  Vec2 point = cardinalSplineAt(points_->getControlPointAtIndex(p - 1), points_->getControlPointAtIndex(p),
                                points_->getControlPointAtIndex(p + 1), points_->getControlPointAtIndex(p + 2),
                                tension_, local);
  // Moves others made meanwhile carry over.
  Vec2 moved = target_->getPosition() - previous_;
  // If other code shifts the node by (5, 0), that offset is added to every later point of this
  // run.
  accumulated_ += moved;
  place(point + accumulated_);
}

// Must record exactly what was set, or the next update would take the difference for an outside
// move.
void CardinalSplineTo::place(const Vec2& point) {
  target_->setPosition(point);
  previous_ = point;
}

// ---- CardinalSplineBy

CardinalSplineBy* CardinalSplineBy::create(float duration, PointArray* points, float tension) {
  return initialised(new CardinalSplineBy(),
                     [&](CardinalSplineBy& spline) { return spline.initWithPoints(duration, points, tension); });
}

CardinalSplineBy* CardinalSplineBy::clone() const { return create(duration_, points_->clone(), tension_); }

CardinalSplineBy* CardinalSplineBy::reverse() const { return create(duration_, reversedRelative(), tension_); }

// Back along the same curve, relative to where the forward path ends.
PointArray* CardinalSplineBy::reversedRelative() const {
  // For x values 0, 50, 100 the reversed list is 100, 50, 0; subtracting the end, 100, gives 0,
  // -50, -100.
  PointArray* reversed = points_->reverse();
  Vec2 end = points_->getControlPointAtIndex(long(points_->count()) - 1);
  for (size_t i = 0; i < reversed->count(); ++i) {
    reversed->replaceControlPoint(reversed->getControlPointAtIndex(long(i)) - end, i);
  }
  return reversed;
}

void CardinalSplineBy::startWithTarget(Node* target) {
  CardinalSplineTo::startWithTarget(target);
  start_ = target->getPosition();
}

// The base method receives the absolute position, so previous_ stays comparable with the node's
// own.
void CardinalSplineBy::place(const Vec2& point) { CardinalSplineTo::place(point + start_); }

// ---- Catmull-Rom

CatmullRomTo* CatmullRomTo::create(float duration, PointArray* points) {
  return initialised(new CatmullRomTo(),
                     [&](CatmullRomTo& spline) { return spline.initWithPoints(duration, points, kCatmullRomTension); });
}

CatmullRomTo* CatmullRomTo::clone() const { return create(duration_, points_->clone()); }
CatmullRomTo* CatmullRomTo::reverse() const { return create(duration_, points_->reverse()); }

CatmullRomBy* CatmullRomBy::create(float duration, PointArray* points) {
  return initialised(new CatmullRomBy(),
                     [&](CatmullRomBy& spline) { return spline.initWithPoints(duration, points, kCatmullRomTension); });
}

CatmullRomBy* CatmullRomBy::clone() const { return create(duration_, points_->clone()); }

CatmullRomBy* CatmullRomBy::reverse() const { return create(duration_, reversedRelative()); }

}  // namespace eng
