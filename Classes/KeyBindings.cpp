/*
 * Turns key events into presses and releases of on-screen buttons: battle buttons are looked up in
 * the scene at each event, while a dialog's two are captured when its keys are installed.
 * InstallBattleKeys has to run after the buttons are made, because hints go only on those it finds
 * then. A dialog's listener stops the events it handles, which keeps them from the battle. One
 * flag shared by both says whether hints show: a key sets it, a touch clears it, and a change
 * walks the node tree from its root.
 */
#include "KeyBindings.h"

#include <memory>  // the dialog's pressed keys, shared by its callbacks
#include <set>     // keys pressed while a dialog is open

#include "DataStore.h"
#include "GameScene.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {

using KeyCode = eng::EventKeyboard::KeyCode;

// Slot counts from 0, and one past the end of heroSlots gives null. When the record has no button,
// the name is built from the hero id: "h7" looks for a child called "spawnbtn_h7", and a missing
// child or one of another type also gives null.
eng::ui::Button* HeroButton(const GameScene& scene, int slot) {
  if (slot < 0 || static_cast<size_t>(slot) >= scene.heroSlots.size()) return nullptr;
  const GameScene::CharInfoText& record = scene.heroSlots[static_cast<size_t>(slot)];
  if (record.button) return record.button;
  // A dungeon's hero buttons level the heroes up; they are found by name.
  if (record.heroId.empty() || !scene.GetUiLayer()) return nullptr;
  return dynamic_cast<eng::ui::Button*>(scene.GetUiLayer()->getChildByName("spawnbtn_" + record.heroId));
}

// Above the dialogs, so that it sees every touch first.
constexpr int kTouchWatchDepth = 20000000;
constexpr float kHintFontSize = 18.f;

// Static, so the flag outlives a scene and hints created in a later one start in the state last
// set.
bool& HintsFlag() {
  static bool shown = false;
  return shown;
}

struct BattleKeyName { KeyCode key; const char* name; };
// Used only to make hints; BattleButton decides what a key does. A key handled there but absent
// here would work without a hint.
constexpr BattleKeyName kBattleKeyNames[] = {
    {KeyCode::KEY_1, "1"}, {KeyCode::KEY_2, "2"}, {KeyCode::KEY_3, "3"}, {KeyCode::KEY_4, "4"},
    {KeyCode::KEY_5, "5"}, {KeyCode::KEY_Q, "Q"}, {KeyCode::KEY_W, "W"}, {KeyCode::KEY_E, "E"},
    {KeyCode::KEY_SPACE, "Space"}, {KeyCode::KEY_A, "A"}, {KeyCode::KEY_S, "S"}, {KeyCode::KEY_7, "7"},
    {KeyCode::KEY_8, "8"}, {KeyCode::KEY_9, "9"}, {KeyCode::KEY_0, "0"}, {KeyCode::KEY_BACK, "Esc"},
};

void SetTreeHints(eng::Node* node, bool shown) {
  if (node->getName() == KeyBindings::kHintName) node->setVisible(shown);
  for (eng::Node* child : node->getChildren()) SetTreeHints(child, shown);
}

// Needs the codes to be consecutive in the enum: KEY_3 from KEY_1 gives 2, the third hero slot.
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

bool KeyBindings::HintsShown() { return HintsFlag(); }

void KeyBindings::ResetHints() { HintsFlag() = false; }

void KeyBindings::SetHintsShown(eng::Node* anyNode, bool shown) {
  // Returning when nothing changes spares a whole-tree walk on repeated keys and touches. A null
  // node leaves the flag as it was, so flag and labels stay in step.
  if (HintsFlag() == shown || !anyNode) return;
  HintsFlag() = shown;
  eng::Node* root = anyNode;
  while (root->getParent()) root = root->getParent();
  SetTreeHints(root, shown);
}

void KeyBindings::AddHint(eng::ui::Button* button, const char* keyName) {
  if (!button) return;
  eng::Label* hint = eng::Label::createWithTTF(keyName, DataStore::GetInstance()->fontName, kHintFontSize);
  if (!hint) return;
  hint->setName(kHintName);
  hint->enableOutline(eng::Color4B::BLACK, 2);
  hint->setAnchorPoint(eng::Vec2(0.f, 1.f));
  hint->setPosition(eng::Vec2(0.f, button->getContentSize().height));
  // Takes the current state, so a dialog opened with a key shows its hints at once.
  hint->setVisible(HintsFlag());
  button->addChild(hint, 100);
}

void KeyBindings::WatchTouches(eng::Node* layer) {
  if (!layer) return;
  eng::Node* watch = eng::Node::create();
  auto* touches = eng::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [watch](eng::Touch*, eng::Event*) {
    SetHintsShown(watch, false);
    // False leaves the touch unclaimed, so it goes on to the buttons below.
    return false;
  };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, watch);
  layer->addChild(watch, kTouchWatchDepth);
}

void KeyBindings::InstallBattleKeys(GameScene& scene) {
  for (const BattleKeyName& named : kBattleKeyNames) AddHint(BattleButton(scene, named.key), named.name);
  WatchTouches(scene.GetUiLayer());
  AddKeyListener(
      &scene,
      [&scene](KeyCode key, eng::Event*) {
        SetHintsShown(&scene, true);
        // Checked after the hints are shown, so a key used during a pause still reveals them.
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
  AddHint(yes, "Enter");
  AddHint(no, "Esc");
  auto answerFor = [yes, no](KeyCode key) -> eng::ui::Button* {
    if (key == KeyCode::KEY_ENTER) return yes;
    if (key == KeyCode::KEY_BACK) return no;
    return nullptr;
  };
  AddKeyListener(
      dialog,
      [dialog, pressedHere, answerFor](KeyCode key, eng::Event* event) {
        // Stopped before the key is looked up, so keys with no answer here, such as 1 or Q, do not
        // reach the battle either.
        event->stopPropagation();
        SetHintsShown(dialog, true);
        pressedHere->insert(key);
        if (eng::ui::Button* button = answerFor(key)) button->pressKey();
      },
      [pressedHere, answerFor](KeyCode key, eng::Event* event) {
        // When Escape went down in battle and opened the dialog, its release is not in the set:
        // erase gives 0 and the event passes on unstopped to the battle's listener.
        if (!pressedHere->erase(key)) return;
        event->stopPropagation();
        if (eng::ui::Button* button = answerFor(key)) button->releaseKey();
      });
}
