/*
 * Drives a menu with scripted touches and records which item callbacks run. TwoItems puts two
 * image items under one menu, and their callbacks push 1 or 2 into fired, which the tests compare
 * after the touches sent through TouchTestScene. The item under the finger at the end fires,
 * provided the touch began on an item and both menu and item are enabled and visible.
 */
#include "engine/Menu.h"

#include <vector>  // the tapped items

#include <gtest/gtest.h>  // test framework

#include "engine/MenuItemImage.h"
#include "tests/engine/TouchTestScene.h"

using eng::Vec2;

namespace {

struct TwoItems {
  std::vector<int> fired;
  eng::MenuItemImage* a = nullptr;
  eng::MenuItemImage* b = nullptr;
  eng::Menu* menu = nullptr;

  // 64x64 stars centred at (100, 100) and (300, 100).
  explicit TwoItems(eng::Node* parent) {
    // The callbacks capture this, so a TwoItems must not be copied or moved and must outlive the
    // touches sent to its menu.
    a = eng::MenuItemImage::create("ui/star.png", "ui/star.png", [this](eng::Ref*) { fired.push_back(1); });
    b = eng::MenuItemImage::create("ui/star.png", "ui/star.png", [this](eng::Ref*) { fired.push_back(2); });
    a->setPosition(Vec2(100, 100));
    b->setPosition(Vec2(300, 100));
    menu = eng::Menu::create(a, b, nullptr);
    // A menu starts at the screen centre; at zero, the item positions are also scene positions.
    menu->setPosition(Vec2::ZERO);
    parent->addChild(menu);
  }
};

}  // namespace

TEST(Menu, CallbackFiresOncePerCompletedTap) {
  // The first point of path is the touch down, the last is the touch up, and those between are
  // moves.
  struct Case { const char* what; std::vector<Vec2> path; std::vector<int> want; };
  const Vec2 onA(100, 100), onA2(120, 80), onB(300, 100), off(200, 300);
  const Case cases[] = {
      {"tap", {onA, onA}, {1}},
      {"wobble on the item", {onA, onA2, onA}, {1}},
      {"slid off", {onA, off, off}, {}},
      {"slid to the other item", {onA, onB, onB}, {2}},
      {"began off every item", {off, onA, onA}, {}},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    TwoItems items(t.scene);
    t.down(c.path.front());
    EXPECT_EQ(items.a->isSelected(), c.path.front() == onA) << c.what;
    for (size_t i = 1; i + 1 < c.path.size(); ++i) t.move(c.path[i]);
    t.up(c.path.back());
    EXPECT_EQ(items.fired, c.want) << c.what;
    EXPECT_FALSE(items.a->isSelected());
    EXPECT_FALSE(items.b->isSelected());
  }
}

TEST(Menu, DisabledOrHiddenItemsAndMenusDoNotFire) {
  struct Case { const char* what; void (*setUp)(TwoItems&); };
  const Case cases[] = {
      {"item disabled", [](TwoItems& m) { m.a->setEnabled(false); }},
      {"item hidden", [](TwoItems& m) { m.a->setVisible(false); }},
      {"menu disabled", [](TwoItems& m) { m.menu->setEnabled(false); }},
      {"menu hidden", [](TwoItems& m) { m.menu->setVisible(false); }},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    TwoItems items(t.scene);
    c.setUp(items);
    t.tap(Vec2(100, 100));
    EXPECT_TRUE(items.fired.empty()) << c.what;
  }
}

TEST(Menu, DefaultsToTheScreenCentreAndSurvivesACallbackRemovingIt) {
  TouchTestScene t;
  TwoItems items(t.scene);
  EXPECT_EQ(eng::Menu::create()->getPosition(), Vec2(640, 360));
  items.a->setCallback([&items](eng::Ref*) {
    items.fired.push_back(1);
    items.menu->removeFromParent();
  });
  t.drain();
  t.tap(Vec2(100, 100));
  // The first tap took the menu out of the scene, so this one reaches no item and fired keeps its
  // single entry.
  t.tap(Vec2(100, 100));
  EXPECT_EQ(items.fired, (std::vector<int>{1}));
}
