// Menu: a layer of menu items; the item under a finger is selected while the finger is down,
// and the one under it when the finger lifts fires its callback (once per completed tap).
#pragma once

#include <vector>  // the items

#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Layer.h"
#include "engine/MenuItem.h"
#include "engine/RefPtr.h"

namespace eng {

class Touch;

// Full design size, its corner at its position (the centre of the screen unless moved).
class Menu : public Layer {
 public:
  // Menu::create(a, b, c) with any number of items; a trailing nullptr is accepted.
  template <typename... Items>
  static Menu* create(Items... items) {
    return createWithArray(std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
  }
  // Never null.
  static Menu* createWithArray(const std::vector<MenuItem*>& items);
  ~Menu() override;
  virtual bool initWithArray(const std::vector<MenuItem*>& items);

  // A disabled menu takes no touches.
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  void onExit() override;

 protected:
  Menu() = default;

 private:
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled();
  MenuItem* itemAt(const Vec2& worldPoint) const;
  bool visibleAllTheWay() const;
  void select(MenuItem* item);

  RefPtr<EventListenerTouchOneByOne> listener_;
  RefPtr<MenuItem> selectedItem_;  // while selected
  bool tracking_ = false;
  bool enabled_ = true;
};

}  // namespace eng
