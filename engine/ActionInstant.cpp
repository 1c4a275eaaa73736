#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float dt) {
  done_ = true;
  update(1.f);
}

CallFunc* CallFunc::create(const std::function<void()>& fn) {
  auto* call = new CallFunc();
  call->fn_ = fn;
  return autoreleased(call);
}

CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::update(float t) {
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
  auto* call = new CallFuncN();
  call->fn_ = fn;
  return autoreleased(call);
}

CallFuncN* CallFuncN::clone() const { return create(fn_); }

void CallFuncN::update(float t) {
  if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  auto* remove = new RemoveSelf();
  remove->cleanup_ = cleanup;
  return autoreleased(remove);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

void RemoveSelf::update(float t) {
  // The action manager keeps the node alive until this frame's actions are done.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Hide* Hide::create() { return autoreleased(new Hide()); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float t) {
  if (target_) target_->setVisible(false);
}

Show* Show::create() { return autoreleased(new Show()); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
  if (target_) target_->setVisible(true);
}

ToggleVisibility* ToggleVisibility::create() { return autoreleased(new ToggleVisibility()); }
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

void ToggleVisibility::update(float t) {
  if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
  auto* place = new Place();
  place->position_ = position;
  return autoreleased(place);
}

Place* Place::clone() const { return create(position_); }

void Place::update(float t) {
  if (target_) target_->setPosition(position_);
}

}  // namespace eng
