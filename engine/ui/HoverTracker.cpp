/*
 * Walks the node tree in drawing order to find the front-most touchable widget under the pointer,
 * then moves the hover flag to it if it is a button. Both public entry points end in hover(),
 * which clears the old widget before marking the new one.
 */
#include "engine/ui/HoverTracker.h"

#include <algorithm>  // stable_sort
#include <vector>     // children in draw order

#include "engine/Node.h"
#include "engine/ui/Button.h"

namespace eng {
namespace ui {
namespace {

// The last widget drawn under the point that would take a touch there.
void frontMostUnder(Node* node, const Vec2& world, Widget*& found) {
  if (!node->isVisible()) return;
  // Sorting a copy leaves the node's own list alone; the stable sort keeps siblings of equal z in
  // their existing order.
  std::vector<Node*> children = node->getChildren();
  std::stable_sort(children.begin(), children.end(),
                   [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  auto child = children.begin();
  for (; child != children.end() && (*child)->getLocalZOrder() < 0; ++child) frontMostUnder(*child, world, found);
  auto* widget = dynamic_cast<Widget*>(node);
  // The node is tested between its negative-z children and the rest, so a later hit replaces an
  // earlier one.
  if (widget && widget->isTouchable(world) && widget->hitTest(world)) found = widget;
  for (; child != children.end(); ++child) frontMostUnder(*child, world, found);
}

}  // namespace

HoverTracker& HoverTracker::instance() {
  static HoverTracker tracker;
  return tracker;
}

void HoverTracker::pointerAt(Node* root, const Vec2& world) {
  Widget* found = nullptr;
  if (root) frontMostUnder(root, world, found);
  // A front-most widget that is not a button becomes null here, which ends any hover.
  hover(dynamic_cast<Button*>(found));
}

void HoverTracker::clear() { hover(nullptr); }

void HoverTracker::hover(Widget* widget) {
  if (widget == hovered_) return;
  if (hovered_) hovered_->setHovered(false);
  hovered_ = widget;
  if (hovered_) hovered_->setHovered(true);
}

}  // namespace ui
}  // namespace eng
