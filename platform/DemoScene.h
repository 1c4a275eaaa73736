// DemoScene: the engine's showcase (--demo, and the fallback while the game shows nothing):
// sprites, a nine-slice panel, English and Korean labels with outlines, a button, a scroll
// view, a progress bar, a menu item and a particle fire. The back key ends the program.
#pragma once

#include "engine/Layer.h"

namespace eng {
class Label;
class Scene;
namespace ui {
class LoadingBar;
}
}  // namespace eng

namespace host {

class DemoScene : public eng::Layer {
 public:
  // Positions the end-to-end test presses (design space).
  static constexpr float kButtonX = 640.f;
  static constexpr float kButtonY = 140.f;

  static eng::Scene* createScene();
  // Never null.
  static DemoScene* create() { return ::eng::initialised(new DemoScene()); }
  bool init() override;

 protected:
  DemoScene() = default;

 private:
  void addLabels();
  void addSprites();
  void addPanel();
  void addButtons();
  void addScrollView();
  void addProgressBar();
  void addMenu();
  void addParticles();
  void addBackKey();
  void onPressed();

  eng::Label* counter_ = nullptr;
  eng::ui::LoadingBar* progress_ = nullptr;
  int presses_ = 0;
};

}  // namespace host
