// Eases: reshape the timing of an inner interval action. Every create() gives null only when the
// inner action is null.
#pragma once

#include "engine/ActionInterval.h"

namespace eng {

// A subclass supplies only the curve, in ease(); starting, stopping and passing time on are
// handled here.
class ActionEase : public ActionInterval {
 public:
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 protected:
  // The action must not be null.
  bool initWithAction(ActionInterval* action);
  // Maps linear time 0..1 to eased time.
  virtual float ease(float t) const = 0;
  // Counted reference that keeps the inner action alive as long as the ease.
  RefPtr<ActionInterval> inner_;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* action, float rate);
  EaseIn* clone() const override;
  // Null when the inner action has no reverse; otherwise the new ease uses 1 / rate.
  EaseIn* reverse() const override;

 protected:
  float ease(float t) const override;
  // create() replaces this default with the rate it is given; a rate of 1 leaves time unchanged.
  float rate_ = 2.f;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* action, float rate);
  EaseOut* clone() const override;
  EaseOut* reverse() const override;

 protected:
  float ease(float t) const override;
  float rate_ = 2.f;
};

// Slow at both ends for rates above 1, passing through 0.5 at half time.
class EaseInOut : public ActionEase {
 public:
  static EaseInOut* create(ActionInterval* action, float rate);
  EaseInOut* clone() const override;
  // Keeps the rate, unlike EaseIn and EaseOut, and is null when the inner action has no reverse.
  EaseInOut* reverse() const override;

 protected:
  float ease(float t) const override;
  float rate_ = 2.f;
};

// A quarter of a cosine wave: slow start, full speed at the end.
class EaseSineIn : public ActionEase {
 public:
  static EaseSineIn* create(ActionInterval* action);
  EaseSineIn* clone() const override;

 protected:
  float ease(float t) const override;
};

// A quarter of a sine wave: full speed at the start, slow end.
class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* action);
  EaseSineOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// Half a cosine wave, slow at both ends and halfway at t = 0.5.
class EaseSineInOut : public ActionEase {
 public:
  static EaseSineInOut* create(ActionInterval* action);
  EaseSineInOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// Pulls back a little before going.
class EaseBackIn : public ActionEase {
 public:
  static EaseBackIn* create(ActionInterval* action);
  EaseBackIn* clone() const override;

 protected:
  float ease(float t) const override;
};

// Overshoots a little and settles.
class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* action);
  EaseBackOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// Very quick start with a long slow end: half the distance is covered in the first tenth of the
// time.
class EaseExponentialOut : public ActionEase {
 public:
  static EaseExponentialOut* create(ActionInterval* action);
  EaseExponentialOut* clone() const override;

 protected:
  float ease(float t) const override;
};

}  // namespace eng
