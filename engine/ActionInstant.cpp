/*
 * Actions that do all their work in a single step. step() marks the action done and calls
 * update(), where each subclass applies its effect to the target or calls its function. Clones are
 * built through create() from the same settings, so they begin unstarted.
 */
#include "engine/ActionInstant.h"

#include "engine/Node.h"

namespace eng {

// Clearing the flag lets the same action object be run again.
void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float dt) {
  // Set before the effect runs, so the flag already reads true for any code the effect calls. The
  // elapsed time plays no part.
  done_ = true;
  update(1.f);
}

CallFunc* CallFunc::create(const std::function<void()>& fn) {
  return initialised(new CallFunc(), [&](CallFunc& call) {
    // Stores a copy of the function; whatever it captures by pointer or reference must still exist
    // when the action runs, and the same goes for clones.
    call.fn_ = fn;
    return true;
  });
}

CallFunc* CallFunc::clone() const { return create(fn_); }

void CallFunc::update(float t) {
  // An empty function is skipped, as calling it would throw.
  if (fn_) fn_();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& fn) {
  return initialised(new CallFuncN(), [&](CallFuncN& call) {
    call.fn_ = fn;
    return true;
  });
}

CallFuncN* CallFuncN::clone() const { return create(fn_); }

void CallFuncN::update(float t) {
  // Passes the current target, which is null if the action is updated before it starts or after it
  // stops.
  if (fn_) fn_(target_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
  return initialised(new RemoveSelf(), [&](RemoveSelf& remove) {
    remove.cleanup_ = cleanup;
    return true;
  });
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }

void RemoveSelf::update(float t) {
  // The action manager keeps the node alive until this frame's actions are done.
  if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

Hide* Hide::create() { return initialised(new Hide(), [](Hide&) { return true; }); }
Hide* Hide::clone() const { return create(); }
// The opposite is a different class, hence the ActionInstant return type.
ActionInstant* Hide::reverse() const { return Show::create(); }

void Hide::update(float t) {
  if (target_) target_->setVisible(false);
}

Show* Show::create() { return initialised(new Show(), [](Show&) { return true; }); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }

void Show::update(float t) {
  if (target_) target_->setVisible(true);
}

ToggleVisibility* ToggleVisibility::create() {
  return initialised(new ToggleVisibility(), [](ToggleVisibility&) { return true; });
}
ToggleVisibility* ToggleVisibility::clone() const { return create(); }

void ToggleVisibility::update(float t) {
  // Reads the visibility when it runs, not when it is created, so running it twice restores the
  // first state.
  if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
  return initialised(new Place(), [&](Place& place) {
    place.position_ = position;
    return true;
  });
}

Place* Place::clone() const { return create(position_); }

void Place::update(float t) {
  // Sets the position outright, replacing whatever earlier actions left.
  if (target_) target_->setPosition(position_);
}

}  // namespace eng
