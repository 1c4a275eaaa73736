// DesktopInput: the desktop's single finger (the mouse, or a script) and keys, handed to the
// Director's event dispatcher in design space.
#pragma once

#include "engine/EventKeyboard.h"
#include "engine/Types.h"

namespace host {

class DesktopInput {
 public:
  void touchDown(const eng::Vec2& design);
  // Ignored while no touch is down.
  void touchMove(const eng::Vec2& design);
  // Moves there first when the finger has not been there yet.
  void touchUp(const eng::Vec2& design);
  // The window lost the finger (focus lost, background).
  void cancelTouch();
  bool isTouchDown() const { return down_; }

  void key(eng::EventKeyboard::KeyCode code, bool pressed);
  // The wheel over a design-space point, in notches (x right, y up).
  void wheel(const eng::Vec2& design, const eng::Vec2& notches);
  // The pointer moved with no button held: the button under it shows its hover look.
  void hover(const eng::Vec2& design);
  void clearHover();
  // Escape, Backspace and the Android back key are the back key; KEY_NONE for keys the game
  // does not know.
  static eng::EventKeyboard::KeyCode keyCodeFor(int sdlKeycode);

 private:
  bool down_ = false;
  eng::Vec2 last_;
};

}  // namespace host
