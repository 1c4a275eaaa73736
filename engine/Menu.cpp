/*
 * Follows one touch at a time and keeps the item under it selected. A touch that begins on an
 * enabled, visible item starts tracking, moves change the selection, and the end fires the item
 * under the finger or nothing. Cancelling or leaving the scene clears both tracking and selection,
 * so a later end does nothing.
 */
#include "engine/Menu.h"

#include <algorithm>  // stable_sort

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

namespace eng {

Menu* Menu::createWithArray(const std::vector<MenuItem*>& items) {
  return initialised(new Menu(), [&](Menu& made) { return made.initWithArray(items); });
}

Menu::~Menu() = default;

bool Menu::initWithArray(const std::vector<MenuItem*>& items) {
  if (!Layer::init()) return false;
  setPosition(Vec2(kDesignWidth * 0.5f, kDesignHeight * 0.5f));
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  for (MenuItem* item : items) {
    if (item) addChild(item);
  }
  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  // The callbacks hold a plain pointer to this menu, so they must not run after it is destroyed.
  listener_->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
  listener_->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
  listener_->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
  listener_->onTouchCancelled = [this](Touch*, Event*) { onTouchCancelled(); };
  Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

void Menu::onExit() {
  // Leaving the scene mid-touch: the pressed item lets go without firing.
  onTouchCancelled();
  Layer::onExit();
}

bool Menu::visibleAllTheWay() const {
  // A hidden ancestor hides the menu too, so its own flag is not enough.
  for (const Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

MenuItem* Menu::itemAt(const Vec2& worldPoint) const {
  // The front-most item first: later-drawn (higher z, then added later) wins.
  std::vector<Node*> children = getChildren();
  std::stable_sort(children.begin(), children.end(),
                   [](const Node* a, const Node* b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* item = dynamic_cast<MenuItem*>(*it);
    if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
  }
  return nullptr;
}

void Menu::select(MenuItem* item) {
  // Moves within one item stop here, so selected() is not called again for each of them.
  if (item == selectedItem_) return;
  if (selectedItem_) selectedItem_->unselected();
  selectedItem_ = item;
  if (selectedItem_) selectedItem_->selected();
}

bool Menu::onTouchBegan(Touch* touch) {
  // A second finger is refused while one is being tracked.
  if (tracking_ || !enabled_ || !visibleAllTheWay()) return false;
  MenuItem* item = itemAt(touch->getLocation());
  if (!item) return false;
  tracking_ = true;
  select(item);
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (tracking_) select(itemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  tracking_ = false;
  // Lifting outside every item selects null, and nothing fires.
  select(itemAt(touch->getLocation()));
  // Keeps the item alive after select(nullptr) drops the menu's own reference.
  RefPtr<MenuItem> item = selectedItem_;
  if (!item) return;
  // The selection is cleared before the callback runs, so it finds the menu idle and ready for a
  // new touch.
  select(nullptr);
  // Only an item still in this menu fires (a callback during the touch may have removed it).
  if (item->getParent() == this) item->activate();
}

void Menu::onTouchCancelled() {
  tracking_ = false;
  select(nullptr);
}

}  // namespace eng
