// The home base, for now a stand-in: a label and a way back to the title.
#pragma once

#include "engine/Layer.h"  // the home layer

namespace eng {
class Scene;
}

class HomeScene : public eng::Layer {
 public:
  static eng::Scene* createScene();
  static HomeScene* create();
  bool init() override;
};
