// EventKeyboard: a key pressed or released, with the engine's key codes.
#pragma once

#include "engine/Event.h"

namespace eng {

class EventKeyboard : public Event {
 public:
  // KEY_BACK is the phone's back key; the desktop sends it for Escape and Backspace.
  enum class KeyCode {
    KEY_NONE = 0,
    KEY_ESCAPE = 6,
    KEY_BACK = 6,
    KEY_TAB = 8,
    KEY_ENTER = 10,
    KEY_SPACE = 20,
    KEY_LEFT_ARROW = 30,
    KEY_RIGHT_ARROW,
    KEY_UP_ARROW,
    KEY_DOWN_ARROW,
    KEY_0 = 40, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
    KEY_A = 60, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
    KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
  };

  EventKeyboard(KeyCode keyCode, bool pressed) : Event(Type::KEYBOARD), keyCode_(keyCode), pressed_(pressed) {}

 private:
  KeyCode keyCode_;
  bool pressed_;
};

}  // namespace eng
