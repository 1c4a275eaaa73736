/*
 * Turns one pointer and a keyboard into engine events, sent through the Director's dispatcher. A
 * touch is a small state machine: touchDown() sets down_ and last_, and moves, releases and
 * cancels do nothing without it, so listeners get no stray end. Hovering takes another path, to
 * HoverTracker with the running scene.
 */
#include "platform/DesktopInput.h"

#include <SDL2/SDL_keycode.h>  // SDL key codes

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"
#include "engine/ui/HoverTracker.h"

namespace host {
namespace {

using KeyCode = eng::EventKeyboard::KeyCode;
using Code = eng::EventTouch::EventCode;
constexpr int kMouseTouchId = 0;

eng::EventDispatcher* events() { return eng::Director::getInstance()->getEventDispatcher(); }

}  // namespace

void DesktopInput::touchDown(const eng::Vec2& design) {
  down_ = true;
  last_ = design;
  events()->dispatchTouch(Code::BEGAN, kMouseTouchId, design);
}

void DesktopInput::touchMove(const eng::Vec2& design) {
  if (!down_ || design == last_) return;
  last_ = design;
  events()->dispatchTouch(Code::MOVED, kMouseTouchId, design);
}

void DesktopInput::touchUp(const eng::Vec2& design) {
  if (!down_) return;
  // Must run while down_ is still true, as touchMove() ignores a raised finger. A release away
  // from last_ thus sends MOVED, then ENDED.
  touchMove(design);
  down_ = false;
  events()->dispatchTouch(Code::ENDED, kMouseTouchId, design);
}

void DesktopInput::cancelTouch() {
  if (!down_) return;
  // Cleared before the dispatch, so a listener that asks isTouchDown() already gets false.
  down_ = false;
  events()->dispatchTouch(Code::CANCELLED, kMouseTouchId, last_);
}

void DesktopInput::key(KeyCode code, bool pressed) {
  if (code != KeyCode::KEY_NONE) events()->dispatchKey(code, pressed);
}

void DesktopInput::wheel(const eng::Vec2& design, const eng::Vec2& notches) {
  if (notches != eng::Vec2::ZERO) events()->dispatchScroll(design, notches);
}

void DesktopInput::hover(const eng::Vec2& design) {
  eng::ui::HoverTracker::instance().pointerAt(eng::Director::getInstance()->getRunningScene(), design);
}

void DesktopInput::clearHover() { eng::ui::HoverTracker::instance().clear(); }

KeyCode DesktopInput::keyCodeFor(int sdlKeycode) {
  // Works by offset, so the engine's letter codes must be consecutive: SDLK_c is 2 past SDLK_a and
  // gives KEY_A + 2. The digits follow the same rule.
  if (sdlKeycode >= SDLK_a && sdlKeycode <= SDLK_z) return static_cast<KeyCode>(int(KeyCode::KEY_A) + (sdlKeycode - SDLK_a));
  if (sdlKeycode >= SDLK_0 && sdlKeycode <= SDLK_9) return static_cast<KeyCode>(int(KeyCode::KEY_0) + (sdlKeycode - SDLK_0));
  switch (sdlKeycode) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK: return KeyCode::KEY_BACK;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::KEY_ENTER;
    case SDLK_SPACE: return KeyCode::KEY_SPACE;
    case SDLK_TAB: return KeyCode::KEY_TAB;
    case SDLK_LEFT: return KeyCode::KEY_LEFT_ARROW;
    case SDLK_RIGHT: return KeyCode::KEY_RIGHT_ARROW;
    case SDLK_UP: return KeyCode::KEY_UP_ARROW;
    case SDLK_DOWN: return KeyCode::KEY_DOWN_ARROW;
    default: return KeyCode::KEY_NONE;
  }
}

}  // namespace host
