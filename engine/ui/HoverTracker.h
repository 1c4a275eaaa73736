// HoverTracker: the desktop mouse pointer over the controls. The front-most widget that takes
// touches under the pointer is the one hovered when it is a button; a dialog panel or a list in
// front hides the buttons behind it.
#pragma once

#include "engine/RefPtr.h"
#include "engine/Types.h"
#include "engine/ui/Widget.h"

namespace eng {

class Node;

namespace ui {

class HoverTracker {
 public:
  static HoverTracker& instance();
  // The pointer moved (design space) over the tree under root.
  void pointerAt(Node* root, const Vec2& world);
  // The pointer left the window, or a touch began: no button is hovered.
  void clear();
  Widget* hovered() const { return hovered_; }

 private:
  void hover(Widget* widget);
  RefPtr<Widget> hovered_;
};

}  // namespace ui
}  // namespace eng
