// The root of a screen's node tree; the Director runs one at a time.
#pragma once

#include "engine/Node.h"

namespace eng {

// Covers the design area; its bottom-left corner sits at its position.
class Scene : public Node {
 public:
  // Never null.
  static Scene* create() { return ::eng::initialised(new Scene()); }
  bool init() override;

 protected:
  Scene() = default;
};

}  // namespace eng
