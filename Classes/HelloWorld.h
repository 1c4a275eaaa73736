// The title scene: counts the launch, plays the launch music (alternating from launch to
// launch), and offers the start button into the game. The rest of the title comes later.
#pragma once

#include "engine/EventKeyboard.h"  // the back key
#include "engine/Layer.h"          // the title layer

namespace eng {
class Event;
class Ref;
class Scene;
}  // namespace eng

class HelloWorld : public eng::Layer {
 public:
  static eng::Scene* createScene();
  static HelloWorld* create();
  bool init() override;

  void startGameCallback(eng::Ref* sender);
  void onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event);

 private:
  void ApplyVolumes();
  void PlayLaunchMusic();
  void AddStartButton();
  void AddNotice();

  bool startPressed = false;
};
