// A full-screen container node (a screen's content sits on one or more layers).
#pragma once

#include "engine/Node.h"

namespace eng {

// Content size is the design size; its bottom-left corner sits at its position.
class Layer : public Node {
 public:
  // Never null.
  static Layer* create() { return ::eng::initialised(new Layer()); }
  bool init() override;

 protected:
  Layer() = default;
};

}  // namespace eng
