#include "KeyBindings.h"

#include <memory>  // the dialog's pressed keys, shared by its callbacks
#include <set>     // keys pressed while a dialog is open

#include "GameScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ui/Button.h"

namespace {

using KeyCode = eng::EventKeyboard::KeyCode;

eng::ui::Button* HeroButton(const GameScene& scene, int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= scene.heroSlots.size()) return nullptr;
  const GameScene::CharInfoText& record = scene.heroSlots[static_cast<size_t>(slot)];
  if (record.button) return record.button;
  // A dungeon's hero buttons level the heroes up; they are found by name.
  if (record.heroId.empty() || !scene.GetUiLayer()) return nullptr;
  return dynamic_cast<eng::ui::Button*>(scene.GetUiLayer()->getChildByName("spawnbtn_" + record.heroId));
}

int Offset(KeyCode key, KeyCode first) { return static_cast<int>(key) - static_cast<int>(first); }

void AddKeyListener(eng::Node* owner, const eng::EventListenerKeyboard::Callback& pressed,
                    const eng::EventListenerKeyboard::Callback& released) {
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyPressed = pressed;
  keys->onKeyReleased = released;
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

}  // namespace

eng::ui::Button* KeyBindings::BattleButton(const GameScene& scene, KeyCode key) {
  const BattleHud& hud = scene.hud;
  if (key >= KeyCode::KEY_1 && key <= KeyCode::KEY_5) return HeroButton(scene, Offset(key, KeyCode::KEY_1));
  if (key >= KeyCode::KEY_7 && key <= KeyCode::KEY_9) return hud.items[static_cast<size_t>(Offset(key, KeyCode::KEY_7))].button;
  switch (key) {
    case KeyCode::KEY_0: return hud.items[BattleHud::kFruitItem].button;
    case KeyCode::KEY_Q: return hud.skills[BattleHud::kMeteor].button;
    case KeyCode::KEY_W: return hud.skills[BattleHud::kLightning].button;
    case KeyCode::KEY_E: return hud.skills[BattleHud::kThird].button;
    case KeyCode::KEY_SPACE: return hud.skills[BattleHud::kLaser].button;
    case KeyCode::KEY_A: return hud.autoButton ? hud.autoButton : hud.autoLevelUpButton;
    case KeyCode::KEY_S: return hud.speedButton;
    case KeyCode::KEY_BACK: return hud.backButton;
    default: return nullptr;
  }
}

void KeyBindings::InstallBattleKeys(GameScene& scene) {
  AddKeyListener(
      &scene,
      [&scene](KeyCode key, eng::Event*) {
        if (scene.IsBattlePaused()) return;
        if (eng::ui::Button* button = BattleButton(scene, key)) button->pressKey();
      },
      // A release always reaches the button the key holds, paused or not.
      [&scene](KeyCode key, eng::Event*) {
        if (eng::ui::Button* button = BattleButton(scene, key)) button->releaseKey();
      });
}

void KeyBindings::InstallDialogKeys(eng::Node* dialog, eng::ui::Button* yes, eng::ui::Button* no) {
  if (!dialog) return;
  // A key pressed before the dialog opened (the Escape that opened it) is let go behind it.
  auto pressedHere = std::make_shared<std::set<KeyCode>>();
  auto answerFor = [yes, no](KeyCode key) -> eng::ui::Button* {
    if (key == KeyCode::KEY_ENTER) return yes;
    if (key == KeyCode::KEY_BACK) return no;
    return nullptr;
  };
  AddKeyListener(
      dialog,
      [pressedHere, answerFor](KeyCode key, eng::Event* event) {
        event->stopPropagation();
        pressedHere->insert(key);
        if (eng::ui::Button* button = answerFor(key)) button->pressKey();
      },
      [pressedHere, answerFor](KeyCode key, eng::Event* event) {
        if (!pressedHere->erase(key)) return;
        event->stopPropagation();
        if (eng::ui::Button* button = answerFor(key)) button->releaseKey();
      });
}
