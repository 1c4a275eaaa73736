// The desktop keyboard's shortcuts: each key stands in for a finger on one button, pressed while
// the key is down and let go with it, so a key does exactly what that button's tap (or hold) does
// and nothing when the button could not be touched.
//
// Battle: 1-5 the heroes of the five slots, Q/W/E the three skills, Space (held) the laser,
// A auto battle (the auto level-up in a dungeon), S the speed, 7/8/9/0 the items in panel order,
// Escape the back button. A dialog: Enter its default answer (yes), Escape its "no"; while it is
// open the keys stop at it. Each such button carries a small hint of its key, shown once the
// keyboard is used and hidden again by the next touch or click.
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
  static constexpr const char* kHintName = "key_hint";

  // On the battle layer; nothing while the battle is held by its quit dialog.
  static void InstallBattleKeys(GameScene& scene);
  // On a dialog node: keys reach its answer buttons and nothing behind it.
  static void InstallDialogKeys(eng::Node* dialog, eng::ui::Button* yes, eng::ui::Button* no);
  // Whether the key hints show: the keyboard was used after the last touch.
  static bool HintsShown();
  // Hidden again, as at launch, without touching any node (the reset between tests).
  static void ResetHints();
  // The battle button a key stands for, or null.
  static eng::ui::Button* BattleButton(const GameScene& scene, eng::EventKeyboard::KeyCode key);

 private:
  static void AddHint(eng::ui::Button* button, const char* keyName);
  static void SetHintsShown(eng::Node* anyNode, bool shown);
  // A touch anywhere on the screen of layer hides the hints (seen first, taken by nobody).
  static void WatchTouches(eng::Node* layer);
};
