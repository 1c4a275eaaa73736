// Finding and tapping the parts of a screen in scene tests, by name, as a player would reach them.
#pragma once

#include <string>  // names

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"

namespace screentest {

// The first descendant of that name, depth first.
inline eng::Node* Find(eng::Node* root, const std::string& name) {
  if (!root) return nullptr;
  for (eng::Node* child : root->getChildren()) {
    if (child->getName() == name) return child;
    if (eng::Node* found = Find(child, name)) return found;
  }
  return nullptr;
}

// The first button of that name (a panel may share its name).
inline eng::ui::Button* Button(eng::Node* root, const std::string& name) {
  if (!root) return nullptr;
  for (eng::Node* child : root->getChildren()) {
    auto* button = dynamic_cast<eng::ui::Button*>(child);
    if (button && child->getName() == name) return button;
    if (eng::ui::Button* found = Button(child, name)) return found;
  }
  return nullptr;
}

// A finger down and up on the middle of the node, through the real dispatcher. False when there
// is no node.
inline bool TapNode(eng::Node* node) {
  if (!node) return false;
  const eng::Size size = node->getContentSize();
  const eng::Vec2 at = node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at);
  events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at);
  return true;
}

}  // namespace screentest
