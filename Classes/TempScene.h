// The transition into a battle: shows nothing, and 0.1 s later replaces itself with a new battle
// scene, so the previous battle is gone before the next one is built.
#pragma once

#include "engine/Layer.h"

namespace eng {
class Scene;
}

class TempScene : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static TempScene* create();
  bool init() override;

  static constexpr const char* kNextTimer = "gotonext";
  static constexpr float kDelaySeconds = 0.1f;
};
