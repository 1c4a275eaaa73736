/*
 * Turns elapsed time into a progress value from 0 to 1 and applies it to a node. step() adds up
 * time and hands the fraction to update(), which blends from values captured in startWithTarget(),
 * so a start must come before any update. Groups and Repeat turn their own progress into progress
 * for the parts and call the parts' update(), start() and stop() themselves, while RepeatForever
 * steps its inner action on that action's own clock. Clones and reverses are built from the
 * settings, not from the running state, and one part without a reverse makes the whole group's
 * reverse null.
 */
#include "engine/ActionInterval.h"

#include <algorithm>  // clamp, max, reverse of a sequence's parts
#include <cmath>      // fmod for angles and blinks

#include "engine/Node.h"

namespace eng {
namespace {

// Adding 0.5 before the truncating cast rounds to the nearest value: 0 to 255 at t = 0.5 gives
// 127.5 + 0.5 = 128. The clamp keeps the float within what a byte can hold.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  return uint8_t(std::clamp(float(from) + (float(to) - float(from)) * t + 0.5f, 0.f, 255.f));
}

}  // namespace

// ---- ActionInterval

bool ActionInterval::initWithDuration(float duration) {
  // A negative duration counts as 0; such an action gets t = 1 on its first step.
  duration_ = std::max(duration, 0.f);
  elapsed_ = 0.f;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0.f;
}

void ActionInterval::step(float dt) {
  // Only the fraction is clamped, not elapsed_, because RepeatForever reads the excess: at 0.9 s
  // of a 1 s action, a step of 0.3 gives t = 1 and leaves elapsed_ at 1.2.
  elapsed_ += dt;
  update(duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.f, 1.f) : 1.f);
}

// ---- ActionGroup

void ActionGroup::setParts(const std::vector<FiniteTimeAction*>& actions) {
  for (FiniteTimeAction* a : actions) {
    if (a) actions_.push_back(a);
  }
}

std::vector<FiniteTimeAction*> ActionGroup::cloneParts() const {
  std::vector<FiniteTimeAction*> copies;
  for (const FiniteTimeAction* a : actions_) copies.push_back(a->clone());
  return copies;
}

// On false, out may hold the parts reversed so far, so callers use it only on true.
bool ActionGroup::reverseParts(bool backwards, std::vector<FiniteTimeAction*>& out) const {
  out.clear();
  for (const FiniteTimeAction* a : actions_) {
    FiniteTimeAction* r = a->reverse();
    if (!r) return false;
    out.push_back(r);
  }
  if (backwards) std::reverse(out.begin(), out.end());
  return true;
}

// ---- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return initialised(new Sequence(), [&](Sequence& seq) {
    seq.setParts(actions);
    float start = 0.f;
    // Walks the stored parts rather than the argument, so that dropped nulls don't shift starts_
    // against actions_. Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
    for (FiniteTimeAction* a : seq.actions_) {
      seq.starts_.push_back(start);
      start += a->getDuration();
    }
    return seq.initWithDuration(start);
  });
}

Sequence* Sequence::clone() const { return create(cloneParts()); }

Sequence* Sequence::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  return reverseParts(true, reversed) ? create(reversed) : nullptr;
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No part starts here: each starts when update() reaches it, and so captures the node as the
  // part before left it.
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::stop() {
  // Earlier parts were stopped by update() and later ones never started, so only a started current
  // part needs stopping.
  if (currentStarted_ && current_ < actions_.size()) actions_[current_]->stop();
  currentStarted_ = false;
  ActionInterval::stop();
}

void Sequence::update(float t) {
  float now = t * duration_;
  // One long step may finish several parts, and each still gets its start, final update and stop
  // in order. With durations 1, 0 and 2 and t = 0.5, now is 1.5: the first two parts finish and
  // the third gets (1.5 - 1) / 2 = 0.25.
  while (current_ < actions_.size()) {
    FiniteTimeAction* part = actions_[current_];
    if (!currentStarted_) {
      part->startWithTarget(target_);
      currentStarted_ = true;
    }
    float start = starts_[current_];
    float length = part->getDuration();
    // Testing t as well finishes every part at the end, even if rounding leaves now just below
    // start + length.
    if (t >= 1.f || now >= start + length) {
      part->update(1.f);
      part->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    part->update(length > 0.f ? (now - start) / length : 1.f);
    break;
  }
}

// ---- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  return initialised(new Spawn(), [&](Spawn& spawn) {
    spawn.setParts(actions);
    float longest = 0.f;
    for (FiniteTimeAction* a : spawn.actions_) longest = std::max(longest, a->getDuration());
    return spawn.initWithDuration(longest);
  });
}

Spawn* Spawn::clone() const { return create(cloneParts()); }

Spawn* Spawn::reverse() const {
  std::vector<FiniteTimeAction*> reversed;
  return reverseParts(false, reversed) ? create(reversed) : nullptr;
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  // All parts start from the same state of the node, before any of them has changed it.
  for (FiniteTimeAction* a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    // finished_ gets its size in startWithTarget(), so a start has to come before this. Finished
    // parts were already stopped by update().
    if (!finished_[i]) actions_[i]->stop();
  }
  ActionInterval::stop();
}

void Spawn::update(float t) {
  float now = t * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    float length = actions_[i]->getDuration();
    // Progress is rescaled to each part's own length. For parts of 1 s and 2 s at t = 0.75, now is
    // 1.5, so the first gets 1 and the second 0.75.
    float local = (t >= 1.f || length <= 0.f) ? 1.f : std::min(1.f, now / length);
    actions_[i]->update(local);
    if (local >= 1.f) {
      actions_[i]->stop();
      // Keeps a part from getting its final update again on later steps, which would call a
      // call-back more than once.
      finished_[i] = true;
    }
  }
}

// ---- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
  if (!action) return nullptr;
  return initialised(new Repeat(), [&](Repeat& repeat) {
    repeat.inner_ = action;
    repeat.times_ = times;
    return repeat.initWithDuration(action->getDuration() * float(times));
  });
}


Repeat* Repeat::clone() const { return create(inner_->clone(), times_); }

Repeat* Repeat::reverse() const {
  FiniteTimeAction* r = inner_->reverse();
  return r ? create(r, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Completion goes by done_, not elapsed time, so with times_ at 0 the action is done from the
  // start and inner_ is never started.
  done_ = 0;
  if (times_ > 0) inner_->startWithTarget(target);
}

void Repeat::stop() {
  if (done_ < times_) inner_->stop();
  ActionInterval::stop();
}

void Repeat::update(float t) {
  // Progress counted in runs: with 3 runs, t = 0.5 gives 1.5, so one run is finished and the
  // second stands at 0.5. At the end times_ is used directly, so all runs complete, even those of
  // zero length.
  float now = t >= 1.f ? float(times_) : t * float(times_);
  while (done_ < times_ && now >= float(done_ + 1)) {
    inner_->update(1.f);
    inner_->stop();
    ++done_;
    // Restarting makes the inner action capture its start values again, so a repeated MoveBy goes
    // on from where the last run ended.
    if (done_ < times_) inner_->startWithTarget(target_);
  }
  if (done_ < times_) inner_->update(now - float(done_));
}

// ---- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* action) {
  if (!action) return nullptr;
  return initialised(new RepeatForever(), [&](RepeatForever& forever) {
    // No duration is set, since isDone() is false throughout and step() goes by the inner action's
    // clock.
    forever.inner_ = action;
    return true;
  });
}


RepeatForever* RepeatForever::clone() const { return create(inner_->clone()); }

RepeatForever* RepeatForever::reverse() const {
  ActionInterval* r = inner_->reverse();
  return r ? create(r) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  inner_->step(dt);
  if (!inner_->isDone()) return;
  float duration = inner_->getDuration();
  // Time past the end carries into the next round, so the loop doesn't drift: a 1 s action at 1.2
  // s restarts and is stepped by 0.2.
  float overflow = inner_->getElapsed() - duration;
  // Whole rounds missed in a long step are skipped, not run: an overflow of 2.5 on a 1 s action
  // becomes 0.5. The duration test keeps fmod from dividing by zero.
  if (duration > 0.f && overflow > duration) overflow = std::fmod(overflow, duration);
  inner_->stop();
  inner_->startWithTarget(target_);
  if (overflow > 0.f) inner_->step(overflow);
}

// ---- DelayTime

DelayTime* DelayTime::create(float duration) { return createWithDuration<DelayTime>(duration); }

DelayTime* DelayTime::clone() const { return create(duration_); }
DelayTime* DelayTime::reverse() const { return create(duration_); }

// ---- MoveBy / MoveTo

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* move = createWithDuration<MoveBy>(duration);
  move->delta_ = delta;
  return move;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Moves others made since the last step carry over, so simultaneous moves add up.
  Vec2 current = target_->getPosition();
  // Starting at 0 with a delta of 10, the node is at 5 when t = 0.5. If another action puts it at
  // 7, start_ becomes 2 and the move ends at 12.
  start_ += current - previous_;
  Vec2 next = start_ + delta_ * t;
  target_->setPosition(next);
  previous_ = next;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* move = createWithDuration<MoveTo>(duration);
  move->end_ = position;
  return move;
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // Worked out at each start, so the action can be rerun from another place. Moves by others
  // during the run still shift the final position away from end_.
  delta_ = end_ - target->getPosition();
}

// ---- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* scale = createWithDuration<ScaleTo>(duration);
  scale->endX_ = scaleX;
  scale->endY_ = scaleY;
  return scale;
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
  // endX_ and endY_ stay untouched, which lets clone() and later starts use the original targets.
  deltaX_ = endX_ - startX_;
  deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
  if (!target_) return;
  target_->setScale(startX_ + deltaX_ * t, startY_ + deltaY_ * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* scale = createWithDuration<ScaleBy>(duration);
  scale->endX_ = scaleX;
  scale->endY_ = scaleY;
  return scale;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::reverse() const {
  // The reverse of a factor is its inverse, 2 giving 0.5. Zero has no inverse, so its reverse also
  // scales to 0.
  return create(duration_, endX_ != 0.f ? 1.f / endX_ : 0.f, endY_ != 0.f ? 1.f / endY_ : 0.f);
}

void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  // Must follow the base start, which captures the start scale and sets deltas that treat endX_
  // and endY_ as final scales. Here they are factors: a start of 2 and a factor of 3 give a delta
  // of 4, ending at 6.
  deltaX_ = startX_ * endX_ - startX_;
  deltaY_ = startY_ * endY_ - startY_;
}

// ---- RotateTo / RotateBy

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* rotate = createWithDuration<RotateTo>(duration);
  rotate->end_ = degrees;
  return rotate;
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  start_ = std::fmod(target->getRotation(), 360.f);
  delta_ = end_ - start_;
  // After this the difference lies within one turn, so a single correction brings it to at most
  // 180 either way. From 350 to 10, -340 becomes +20 and the node ends at 370, the same angle as
  // 10.
  delta_ = std::fmod(delta_, 360.f);
  if (delta_ > 180.f) delta_ -= 360.f;
  if (delta_ < -180.f) delta_ += 360.f;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* rotate = createWithDuration<RotateBy>(duration);
  rotate->delta_ = degrees;
  return rotate;
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Kept unwrapped, as is delta_, so 720 degrees makes two full turns.
  start_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + delta_ * t);
}

// ---- fades

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* fade = createWithDuration<FadeTo>(duration);
  fade->to_ = opacity;
  return fade;
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Fades begin at the node's current opacity, so a FadeIn on a half-visible node doesn't first
  // jump to transparent.
  from_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}

FadeIn* FadeIn::create(float duration) {
  auto* fade = createWithDuration<FadeIn>(duration);
  fade->to_ = 255;
  return fade;
}

FadeIn* FadeIn::clone() const { return create(duration_); }
// The reverse fades to 0, not back to the opacity the node had before.
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) {
  auto* fade = createWithDuration<FadeOut>(duration);
  fade->to_ = 0;
  return fade;
}

FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- TintTo

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
  return create(duration, Color3B(red, green, blue));
}

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* tint = createWithDuration<TintTo>(duration);
  tint->to_ = color;
  return tint;
}

TintTo* TintTo::clone() const { return create(duration_, to_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  from_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor(Color3B(lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)));
}

// ---- Blink

Blink* Blink::create(float duration, int blinks) {
  auto* blink = createWithDuration<Blink>(duration);
  // At least one, since update() divides by this.
  blink->blinks_ = std::max(blinks, 1);
  return blink;
}

Blink* Blink::clone() const { return create(duration_, blinks_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  originalVisible_ = target->isVisible();
}

void Blink::stop() {
  // A blink stopped midway could otherwise leave the node hidden.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

void Blink::update(float t) {
  if (!target_) return;
  if (t >= 1.f) {
    target_->setVisible(originalVisible_);
    return;
  }
  // Each slice is hidden in its first half and visible in its second. With 2 blinks a slice is
  // 0.5: t = 0.6 leaves 0.1, hidden, and t = 0.8 leaves 0.3, visible.
  float slice = 1.f / float(blinks_);
  target_->setVisible(std::fmod(t, slice) > slice / 2.f);
}

}  // namespace eng
