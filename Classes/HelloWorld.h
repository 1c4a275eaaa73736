// The title scene: counts the launch, plays the launch music (alternating from launch to launch),
// shows the studio logo on black, then the title with the hero, and offers start, credits,
// settings (music and sound switches) and the Facebook login. The back key ends the program.
#pragma once

#include "engine/EventKeyboard.h"  // the back key
#include "engine/Layer.h"          // the title layer
#include "engine/ui/Widget.h"      // touch kinds

namespace eng {
class Event;
class Ref;
class Scene;
}  // namespace eng

class HelloWorld : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static HelloWorld* create();
  bool init() override;

  // The first start on a save plays the opening story, then home; later starts go home.
  void startGameCallback(eng::Ref* sender);
  void creditCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void configCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void loginFacebook(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // A switch flips its save key ("bgm_on" or "effect_on", the button's name) between 0 and 1.
  void volumeCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // Opens the settings panel "config"; an open one is closed (toggle) or rebuilt (no toggle).
  void ShowConfig(bool toggle);
  void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);

 private:
  void PlayLaunchMusic();
  void AddCoverAndLogo();
  void AddControls();
  void AddArt();
  void AddNotice();
  // A sound switch: its save key (also the button's name), its pictures and caption keys.
  struct SwitchLook {
    const char* key;
    const char* onPicture;
    const char* offPicture;
    const char* onCaption;
    const char* offCaption;
  };
  void AddSwitch(eng::Node* panel, const SwitchLook& look, float x);
  void AddSaveTransfer(eng::Node* panel);

  bool startPressed = false;
};
