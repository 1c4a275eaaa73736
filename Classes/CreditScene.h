// The credits screen, reached from the title; its back button builds a new title scene (which
// counts as another launch). It has no back-key handler.
#pragma once

#include "engine/Layer.h"
#include "engine/ui/Widget.h"  // touch kinds

namespace eng {
class Ref;
class Scene;
}  // namespace eng

class CreditScene : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static CreditScene* create();
  bool init() override;

 private:
  void AddCreditLines();
};
