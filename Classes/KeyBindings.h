// The desktop keyboard's shortcuts: each key stands in for a finger on one button, pressed while
// the key is down and let go with it, so a key does exactly what that button's tap (or hold) does
// and nothing when the button could not be touched.
//
// Battle: 1-5 the heroes of the five slots, Q/W/E the three skills, Space (held) the laser,
// A auto battle (the auto level-up in a dungeon), S the speed, 7/8/9/0 the items in panel order,
// Escape the back button. A dialog: Enter its default answer (yes), Escape its "no"; while it is
// open the keys stop at it.
#pragma once

#include "engine/EventKeyboard.h"

namespace eng {
class Node;
namespace ui {
class Button;
}
}  // namespace eng

class GameScene;

class KeyBindings {
 public:
  // On the battle layer; nothing while the battle is held by its quit dialog.
  static void InstallBattleKeys(GameScene& scene);
  // On a dialog node: keys reach its answer buttons and nothing behind it.
  static void InstallDialogKeys(eng::Node* dialog, eng::ui::Button* yes, eng::ui::Button* no);
  // The battle button a key stands for, or null.
  static eng::ui::Button* BattleButton(const GameScene& scene, eng::EventKeyboard::KeyCode key);
};
