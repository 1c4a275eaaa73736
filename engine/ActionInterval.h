// Actions that run over a duration: moves, scales, fades, tints, rotations, delays, groups. No
// create() gives null, except Repeat's and RepeatForever's when the action to repeat is null.
#pragma once

#include <cstdint>  // opacity bytes
#include <vector>   // the parts of a sequence or spawn

#include "engine/Action.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace eng {

class ActionInterval : public FiniteTimeAction {
 public:
  bool isDone() const override { return elapsed_ >= duration_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  float getElapsed() const { return elapsed_; }
  ActionInterval* clone() const override = 0;
  ActionInterval* reverse() const override { return nullptr; }

 protected:
  bool initWithDuration(float duration);
  // A new T of this duration, in the pool: the start of most create() functions. Never null.
  template <typename T>
  static T* createWithDuration(float duration) {
    return initialised(new T(), [&](T& action) { return action.initWithDuration(duration); });
  }
  float elapsed_ = 0.f;
};

// The parts of a Sequence or a Spawn (nulls dropped, retained while the group lives).
class ActionGroup : public ActionInterval {
 protected:
  void setParts(const std::vector<FiniteTimeAction*>& actions);
  std::vector<FiniteTimeAction*> cloneParts() const;
  // Every part reversed (in reverse order when backwards); false when a part has no reverse.
  bool reverseParts(bool backwards, std::vector<FiniteTimeAction*>& out) const;
  std::vector<RefPtr<FiniteTimeAction>> actions_;
};

// Runs its parts one after another: Sequence::create(a, b, c) (a trailing nullptr is ignored).
class Sequence : public ActionGroup {
 public:
  template <typename... Actions>
  static Sequence* create(Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);

  Sequence* clone() const override;
  Sequence* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<float> starts_;
  size_t current_ = 0;
  bool currentStarted_ = false;
};

// Runs its parts together; lasts as long as the longest.
class Spawn : public ActionGroup {
 public:
  template <typename... Actions>
  static Spawn* create(Actions... actions) {
    return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
  }
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);

  Spawn* clone() const override;
  Spawn* reverse() const override;
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  std::vector<bool> finished_;
};

// Runs an action a number of times.
class Repeat : public ActionInterval {
 public:
  static Repeat* create(FiniteTimeAction* action, unsigned int times);

  Repeat* clone() const override;
  Repeat* reverse() const override;
  bool isDone() const override { return done_ >= times_; }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  RefPtr<FiniteTimeAction> inner_;
  unsigned int times_ = 0;
  unsigned int done_ = 0;
};

// Runs an interval action again and again until stopped.
class RepeatForever : public ActionInterval {
 public:
  static RepeatForever* create(ActionInterval* action);

  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  bool isDone() const override { return false; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;

 private:
  RefPtr<ActionInterval> inner_;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
  DelayTime* reverse() const override;
};

class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  MoveBy* clone() const override;
  MoveBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  Vec2 delta_;
  Vec2 start_;
  // Where this action last put the node; moves made by others meanwhile are kept.
  Vec2 previous_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  MoveTo* clone() const override;
  MoveTo* reverse() const override { return nullptr; }
  void startWithTarget(Node* target) override;

 private:
  Vec2 end_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  ScaleTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  float startX_ = 1.f, startY_ = 1.f;
  float endX_ = 1.f, endY_ = 1.f;
  float deltaX_ = 0.f, deltaY_ = 0.f;
};

// Multiplies the scale at start by the factors.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;
  void startWithTarget(Node* target) override;
};

// Degrees, clockwise; takes the shorter way round.
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  RotateTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float end_ = 0.f;
  float start_ = 0.f;
  float delta_ = 0.f;
};

class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  RotateBy* clone() const override;
  RotateBy* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  float delta_ = 0.f;
  float start_ = 0.f;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  FadeTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 protected:
  uint8_t to_ = 255;
  uint8_t from_ = 255;
};

// To full opacity.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;
};

// To transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, uint8_t red, uint8_t green, uint8_t blue);
  static TintTo* create(float duration, const Color3B& color);
  TintTo* clone() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;

 private:
  Color3B to_;
  Color3B from_;
};

// Toggles visibility `blinks` times over the duration; restores it at the end.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, int blinks);
  Blink* clone() const override;
  Blink* reverse() const override { return clone(); }
  void startWithTarget(Node* target) override;
  void stop() override;
  void update(float t) override;

 private:
  int blinks_ = 1;
  bool originalVisible_ = true;
};

}  // namespace eng
