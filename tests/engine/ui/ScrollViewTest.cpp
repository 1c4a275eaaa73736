/*
 * Drives a ScrollView with simulated touches, wheel events and headless frames, and checks where
 * its inner container ends up. The tests place the view through one helper, so they share one
 * geometry: the window spans 100 to 300 on both axes and world (200, 200) is its middle. A scroll
 * position is the container's offset inside the view, from -400 to 0 along the scrolling axis.
 * Button events, pixels and a listener behind the view show how scrolling affects what is around
 * it.
 */
#include "engine/ui/ScrollView.h"

#include <vector>  // the events a button reported

#include <gtest/gtest.h>  // test framework

#include "engine/EventListenerMouse.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "engine/ui/Button.h"
#include "tests/engine/TouchTestScene.h"

using eng::Size;
using eng::Vec2;
using eng::ui::ScrollView;
using Type = eng::ui::Widget::TouchEventType;

namespace {

// A 200x200 window at (100, 100) onto a 200x600 (or 600x200) container.
ScrollView* placedView(eng::Node* parent, ScrollView::Direction direction) {
  ScrollView* view = ScrollView::create();
  view->setPosition(Vec2(100, 100));
  view->setDirection(direction);
  view->setContentSize(Size(200, 200));
  // Both shapes hide 400 units (600 - 200), which gives the range from -400 to 0. NONE takes the
  // tall shape too, so its case also starts at (0, -400).
  view->setInnerContainerSize(direction == ScrollView::Direction::HORIZONTAL ? Size(600, 200) : Size(200, 600));
  parent->addChild(view);
  return view;
}

// Moves in four equal steps before the release: a drag of (0, 60) passes 15, 30, 45 and 60 above
// the start. The float divisor matters, since i / 4 in integers would stay 0 until the last step.
void drag(TouchTestScene& t, Vec2 from, Vec2 to) {
  t.down(from);
  for (int i = 1; i <= 4; ++i) t.move(from + (to - from) * (i / 4.f));
  t.up(to);
}

}  // namespace

TEST(ScrollView, StandsOnItsLowerLeftCornerByDefault) {
  TouchTestScene t;
  ScrollView* view = placedView(t.scene, ScrollView::Direction::VERTICAL);
  EXPECT_EQ(view->getAnchorPoint(), Vec2::ZERO);
  // With a centred anchor the 200-wide view would begin at 100 - 100 = 0 instead.
  EXPECT_EQ(view->getInnerContainer()->convertToWorldSpace(Vec2::ZERO).x, 100.f);
}

TEST(ScrollView, DragsAlongItsDirectionAndStopsAtTheEnds) {
  struct Case { const char* what; ScrollView::Direction direction; Vec2 start; std::vector<Vec2> drags; Vec2 want; };
  using D = ScrollView::Direction;
  // The wanted value is start plus drag on the scrolling axis, held within -400 to 0: -400 + 150 =
  // -250, while three drags of 190 add up to 570 and stop at 0. The other axis must not change.
  const Case cases[] = {
      {"vertical starts at the top", D::VERTICAL, {0, -400}, {}, {0, -400}},
      {"vertical drag up shows more", D::VERTICAL, {0, -400}, {{0, 150}}, {0, -250}},
      {"vertical ignores sideways", D::VERTICAL, {0, -400}, {{90, 50}}, {0, -350}},
      {"clamped at the bottom", D::VERTICAL, {0, -400}, {{0, 190}, {0, 190}, {0, 190}}, {0, 0}},
      {"clamped at the top", D::VERTICAL, {0, -400}, {{0, -150}}, {0, -400}},
      {"horizontal drag left", D::HORIZONTAL, {0, 0}, {{-120, 40}}, {-120, 0}},
      {"horizontal clamped", D::HORIZONTAL, {0, 0}, {{-190, 0}, {-190, 0}, {-190, 0}}, {-400, 0}},
      {"none does not move", D::NONE, {0, -400}, {{0, 150}}, {0, -400}},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    ScrollView* view = placedView(t.scene, c.direction);
    EXPECT_EQ(view->getInnerContainerPosition(), c.start) << c.what;
    // Each drag starts again from the middle of the window. An offset of 190 ends at 390, past the
    // edge at 300, so the view has to keep following a touch that has left it.
    for (Vec2 d : c.drags) drag(t, Vec2(200, 200), Vec2(200, 200) + d);
    EXPECT_EQ(view->getInnerContainerPosition(), c.want) << c.what;
  }
}

TEST(ScrollView, DragStartingOnAButtonScrollsAndCancelsTheButton) {
  TouchTestScene t;
  ScrollView* view = placedView(t.scene, ScrollView::Direction::VERTICAL);
  std::vector<Type> events;
  eng::ui::Button* button = eng::ui::Button::create("ui/button.png");
  // World y is view y plus container offset plus local y: 100 - 400 + 500 = 200.
  button->setPosition(Vec2(100, 500));  // container space: visible at (200, 200) in the world
  button->addTouchEventListener([&events](eng::Ref*, Type type) { events.push_back(type); });
  view->addChild(button);
  // Adding to the view hands the button to the inner container, and getChildren() counts that
  // content, not the container itself.
  EXPECT_EQ(button->getParent(), view->getInnerContainer());
  EXPECT_EQ(view->getChildren().size(), 1u);

  t.tap(Vec2(200, 200));
  EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -400));

  events.clear();
  drag(t, Vec2(200, 200), Vec2(200, 260));
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, -340)) << "the content follows the finger";
  // Fatal on failure, because front() and back() of an empty vector are undefined. Events between
  // the two are left unchecked.
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), Type::BEGAN);
  EXPECT_EQ(events.back(), Type::CANCELED);
}

TEST(ScrollView, ChildrenOutsideTheWindowTakeNoTouches) {
  TouchTestScene t;
  ScrollView* view = placedView(t.scene, ScrollView::Direction::VERTICAL);
  std::vector<Type> events;
  eng::ui::Button* button = eng::ui::Button::create("ui/button.png");
  button->setPosition(Vec2(100, 180));  // world (200, -120): below the window
  button->addTouchEventListener([&events](eng::Ref*, Type type) { events.push_back(type); });
  view->addChild(button);
  t.tap(Vec2(200, -120));  // over the button, but outside the window
  EXPECT_TRUE(events.empty());
  // The offset goes from -400 to 0, which lifts the button to 100 + 0 + 180 = 280, inside the
  // window.
  view->jumpToBottom();  // the button shows at world (200, 280)
  EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100.f);
  t.tap(Vec2(200, 280));
  EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
}

// Real drawing: children are clipped to the window and the scroll bar shows in its colour.
TEST(ScrollView, ClipsItsChildrenAndDrawsTheScrollBar) {
  TouchTestScene t;
  eng::Director::initHeadless(1280, 720);
  ScrollView* view = placedView(t.scene, ScrollView::Direction::VERTICAL);
  view->addChild(eng::LayerColor::create(eng::Color4B::GREEN, 600, 900));  // spills out right and up
  view->setScrollBarColor(eng::Color3B::RED);
  view->setScrollBarOpacity(255);
  view->setScrollBarWidth(10);
  // 300 - 10 = 290 is the column in which the bar is sampled below.
  view->setScrollBarPositionFromCorner(Vec2(10, 10));

  // Frame rows count down from the top while design y counts up, so design y 280 is row 440. The
  // 720 must match the height given to initHeadless.
  auto pixel = [](float x, float y) {  // design point to a pixel of the last frame
    eng::PixelBuffer frame;
    eng::Director::getInstance()->getRenderer()->readPixels(frame);
    return frame.at(int(x), int(720 - y));
  };
  eng::Director::getInstance()->drawScene();
  EXPECT_EQ(pixel(150, 150), eng::Color4B::GREEN);
  EXPECT_EQ(pixel(350, 150), eng::Color4B::BLACK) << "right of the window: clipped";
  EXPECT_EQ(pixel(150, 350), eng::Color4B::BLACK) << "above the window: clipped";
  EXPECT_EQ(pixel(290, 280), eng::Color4B::RED) << "the bar, at the top while the view shows the top";
  // This pixel is near the low end of the bar's column, so the content shows here until
  // jumpToBottom() brings the bar down over it.
  EXPECT_EQ(pixel(290, 120), eng::Color4B::GREEN);

  view->jumpToBottom();
  eng::Director::getInstance()->drawScene();
  EXPECT_EQ(pixel(290, 120), eng::Color4B::RED);
  view->setScrollBarEnabled(false);
  eng::Director::getInstance()->drawScene();
  EXPECT_EQ(pixel(290, 120), eng::Color4B::GREEN);
}

TEST(ScrollView, TheWheelOverTheViewScrollsItAndNothingBehind) {
  TouchTestScene t;
  int behind = 0;
  auto* wheel = eng::EventListenerMouse::create();
  wheel->onMouseScroll = [&behind](eng::EventMouse*) { ++behind; };
  t.events()->addEventListenerWithSceneGraphPriority(wheel, t.scene);
  ScrollView* view = placedView(t.scene, ScrollView::Direction::HORIZONTAL);
  struct Case { const char* what; Vec2 notches; float wantX; };
  // The cases share one view, so their order matters. A notch is worth 60 units: 0 - 120 = -120,
  // then -180, then -120 again, and -100 notches would reach -6120 but stop at -400. Vertical
  // notches move a horizontal view along x.
  const Case cases[] = {
      {"wheel down: towards the right end", Vec2(0, -2), -120},
      {"touchpad swiped right", Vec2(1, 0), -180},
      {"wheel up: back", Vec2(0, 1), -120},
      {"past the end: clamped", Vec2(0, -100), -400},
  };
  for (const Case& c : cases) {
    t.events()->dispatchScroll(Vec2(200, 200), c.notches);
    EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, c.wantX) << c.what;
  }
  EXPECT_EQ(behind, 0);
  t.events()->dispatchScroll(Vec2(50, 50), Vec2(0, 1));
  EXPECT_FLOAT_EQ(view->getInnerContainerPosition().x, -400) << "outside the view";
  EXPECT_EQ(behind, 1);

  ScrollView* list = placedView(t.scene, ScrollView::Direction::VERTICAL);
  // Clear of the first view, which ends at x 300, so the scroll at (600, 200) is over the list
  // alone.
  list->setPosition(Vec2(500, 100));
  const float top = list->getInnerContainerPosition().y;
  t.events()->dispatchScroll(Vec2(600, 200), Vec2(0, -1));
  EXPECT_FLOAT_EQ(list->getInnerContainerPosition().y, top + 60) << "a vertical list moves down its content";
}
