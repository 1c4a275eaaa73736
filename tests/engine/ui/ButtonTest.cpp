/*
 * Checks which events a button reports for touches and keys, and how its size and hover state
 * follow its surroundings. Most tests build a TouchTestScene, place a button with placedButton and
 * send touches at scene positions; the button's listener appends each event to a vector that is
 * then compared with the expected sequence. Buttons placed this way share one spot, so a second
 * one added to the same parent lies in front of the first. Hover is driven separately, through the
 * shared HoverTracker.
 */
#include "engine/ui/Button.h"

#include <vector>  // the events a button reported

#include <gtest/gtest.h>  // test framework

#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ui/HoverTracker.h"
#include "tests/engine/TouchTestScene.h"

using eng::Vec2;
using eng::ui::Button;
using Type = eng::ui::Widget::TouchEventType;

namespace {

// A 200x64 button centred at (300, 200): it covers x 200..400, y 168..232.
Button* placedButton(eng::Node* parent, std::vector<Type>& events) {
  // The listener holds a reference to the caller's vector, so the vector must outlive every touch
  // sent to the button.
  Button* button = Button::create("ui/button.png", "ui/button_pressed.png");
  button->setPosition(Vec2(300, 200));
  button->addTouchEventListener([&events](eng::Ref*, Type type) { events.push_back(type); });
  parent->addChild(button);
  return button;
}

}  // namespace

TEST(Button, TouchKindsDependOnWhereTheTouchEnds) {
  // The first point of a path is the press, the last is the release, and those between are moves.
  struct Case { const char* what; std::vector<Vec2> path; std::vector<Type> want; };
  // inside2 is 10 short of the right edge at 400 and 2 above the lower edge at 168; outside is 50
  // past the right edge.
  const Vec2 inside(300, 200), inside2(390, 170), outside(450, 200);
  // The release point itself decides between ENDED and CANCELED, even with no move before it.
  // Moves are reported outside the button too while it holds the touch, but a touch that began
  // outside never becomes its own.
  const Case cases[] = {
      {"tap", {inside, inside}, {Type::BEGAN, Type::ENDED}},
      {"moved within", {inside, inside2, inside2}, {Type::BEGAN, Type::MOVED, Type::ENDED}},
      {"ends outside", {inside, outside, outside}, {Type::BEGAN, Type::MOVED, Type::CANCELED}},
      {"released outside", {inside, outside}, {Type::BEGAN, Type::CANCELED}},
      {"out and back", {inside, outside, inside, inside}, {Type::BEGAN, Type::MOVED, Type::MOVED, Type::ENDED}},
      {"began outside", {outside, inside, inside}, {}},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    std::vector<Type> events;
    placedButton(t.scene, events);
    t.down(c.path.front());
    // The bound i + 1 leaves the last point for the release: a path of three gives one move, a
    // path of two gives none.
    for (size_t i = 1; i + 1 < c.path.size(); ++i) t.move(c.path[i]);
    t.up(c.path.back());
    EXPECT_EQ(events, c.want) << c.what;
  }
}

TEST(Button, DisabledOrHiddenButtonsTakeNoTouches) {
  // The set-up is a plain function pointer, so the lambdas capture nothing and get the button and
  // parent as arguments.
  struct Case { const char* what; void (*setUp)(Button*, eng::Node* parent); };
  const Case cases[] = {
      {"disabled", [](Button* b, eng::Node*) { b->setEnabled(false); }},
      {"invisible", [](Button* b, eng::Node*) { b->setVisible(false); }},
      {"under an invisible parent", [](Button*, eng::Node* parent) { parent->setVisible(false); }},
      {"touch switched off", [](Button* b, eng::Node*) { b->setTouchEnabled(false); }},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    // The button has a parent of its own so that one case can hide the parent and leave the
    // button's own visible flag alone.
    eng::Node* parent = eng::Node::create();
    t.scene->addChild(parent);
    std::vector<Type> events;
    Button* button = placedButton(parent, events);
    c.setUp(button, parent);

    // A listener behind the button sees the touch, because the button did not take it.
    bool behind = false;
    auto* listener = eng::EventListenerTouchOneByOne::create();
    // The assignment both records the touch and returns true, which claims it.
    listener->onTouchBegan = [&behind](eng::Touch*, eng::Event*) { return behind = true; };
    t.events()->addEventListenerWithFixedPriority(listener, 1);
    t.tap(Vec2(300, 200));
    EXPECT_TRUE(events.empty()) << c.what;
    // The empty event list alone would also pass if the tap had reached nobody; this shows that it
    // was delivered.
    EXPECT_TRUE(behind) << c.what;
  }
}

TEST(Button, FrontButtonTakesTheTouchAndShowsPressedUntilReleased) {
  TouchTestScene t;
  std::vector<Type> backEvents, frontEvents;
  placedButton(t.scene, backEvents);
  // Added later at the same spot, so it lies in front and should get the touch alone.
  Button* front = placedButton(t.scene, frontEvents);
  t.down(Vec2(300, 200));
  EXPECT_TRUE(front->isHighlighted());
  // x 500 is past the right edge at 400. The highlight drops while the finger is still down, yet
  // the touch stays with this button: the release is reported to it as cancelled, and the one
  // behind hears nothing.
  t.move(Vec2(500, 200));
  EXPECT_FALSE(front->isHighlighted());
  t.up(Vec2(500, 200));
  EXPECT_EQ(frontEvents, (std::vector<Type>{Type::BEGAN, Type::MOVED, Type::CANCELED}));
  EXPECT_TRUE(backEvents.empty());
}

TEST(Button, SizeFollowsThePictureUnlessNineSliced) {
  TouchTestScene t;
  Button* plain = Button::create("ui/button.png");
  plain->setContentSize(eng::Size(400, 100));
  EXPECT_EQ(plain->getContentSize(), eng::Size(200, 64));
  // The 400x100 asked for earlier was remembered while the picture's 200x64 was in force, so
  // switching to nine slices applies it without another setContentSize.
  plain->setScale9Enabled(true);
  EXPECT_EQ(plain->getContentSize(), eng::Size(400, 100));

  plain->setTitleText("Credit");
  plain->setTitleFontSize(30);
  plain->setTitleColor(eng::Color3B::RED);
  EXPECT_EQ(plain->getTitleText(), "Credit");
  EXPECT_EQ(plain->getTitleRenderer()->getFontSize(), 30);
  EXPECT_EQ(plain->getTitleColor(), eng::Color3B::RED);

  // A missing picture is logged and leaves an empty button, never a crash.
  eng::setLogQuiet(true);
  Button* missing = Button::create("ui/none.png");
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->getContentSize(), eng::Size(0, 0));
  eng::setLogQuiet(false);
}

TEST(Button, HandlerMayRemoveItsOwnButton) {
  TouchTestScene t;
  std::vector<Type> events;
  Button* button = placedButton(t.scene, events);
  // This listener replaces the one from placedButton. Both push to the same vector, so if both
  // were called each event would appear twice.
  button->addTouchEventListener([&events](eng::Ref* sender, Type type) {
    events.push_back(type);
    // The button leaves its parent while its own event is still being handled, so the button must
    // survive until the handler returns.
    if (type == Type::ENDED) static_cast<Button*>(sender)->removeFromParent();
  });
  t.drain();
  t.tap(Vec2(300, 200));
  EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));
  EXPECT_TRUE(t.scene->getChildren().empty());
  // A second tap on the same spot must add nothing, now that the button is out of the scene.
  t.tap(Vec2(300, 200));
  EXPECT_EQ(events.size(), 2u);
}

TEST(Button, AKeyStandsInForAFingerOnlyWhereAFingerCouldPress) {
  TouchTestScene t;
  std::vector<Type> events;
  Button* button = placedButton(t.scene, events);
  // pressKey returns whether the press was accepted. Two presses and two releases here yield just
  // one BEGAN and one ENDED.
  ASSERT_TRUE(button->pressKey());
  EXPECT_TRUE(button->isHighlighted());
  EXPECT_FALSE(button->pressKey()) << "a held key does not press twice";
  button->releaseKey();
  EXPECT_FALSE(button->isHighlighted());
  button->releaseKey();  // nothing held: nothing sent
  EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::ENDED}));

  // Emptied so that the check after the refusals shows that none of them sent an event.
  events.clear();
  button->setEnabled(false);
  EXPECT_FALSE(button->pressKey());
  // Enabled again before it is hidden, so each refusal has a single cause.
  button->setEnabled(true);
  button->setVisible(false);
  EXPECT_FALSE(button->pressKey());
  button->setVisible(true);
  eng::Node* hidden = eng::Node::create();
  hidden->setVisible(false);
  t.scene->addChild(hidden);
  std::vector<Type> hiddenEvents;
  // This button is itself visible and enabled; the hidden parent alone makes it refuse the key.
  EXPECT_FALSE(placedButton(hidden, hiddenEvents)->pressKey());
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(hiddenEvents.empty());

  // Disabled while the key is down: the press is let go as cancelled, as a finger's would be.
  ASSERT_TRUE(button->pressKey());
  // The events are compared after both calls, so the test fixes that the press ends as CANCELED,
  // not which of the two calls sends it.
  button->setEnabled(false);
  button->releaseKey();
  EXPECT_EQ(events, (std::vector<Type>{Type::BEGAN, Type::CANCELED}));
}

TEST(Button, TheFrontMostControlUnderThePointerIsHovered) {
  TouchTestScene t;
  std::vector<Type> events;
  Button* back = placedButton(t.scene, events);
  // The tracker is shared, not made per scene, so what it hovers would carry over; the clear()
  // near the end leaves it with nothing.
  eng::ui::HoverTracker& hover = eng::ui::HoverTracker::instance();
  hover.pointerAt(t.scene, Vec2(300, 200));
  EXPECT_TRUE(back->isHovered());
  hover.pointerAt(t.scene, Vec2(600, 200));
  EXPECT_FALSE(back->isHovered());

  Button* front = placedButton(t.scene, events);
  // The pointer has not moved, but the tracker is asked again after each change to the scene so
  // that it picks the front control anew.
  hover.pointerAt(t.scene, Vec2(300, 200));
  EXPECT_TRUE(front->isHovered());
  EXPECT_FALSE(back->isHovered());
  // A panel that takes touches in front hides the buttons behind it.
  auto* panel = eng::ui::Widget::create();
  panel->setContentSize(eng::Size(400, 400));
  panel->setPosition(Vec2(300, 200));
  // Taking touches is what makes the panel cover the buttons; its order of 5 puts it in front of
  // them.
  panel->setTouchEnabled(true);
  t.scene->addChild(panel, 5);
  hover.pointerAt(t.scene, Vec2(300, 200));
  EXPECT_FALSE(front->isHovered());
  // The panel blocks the buttons without being reported as hovered itself.
  EXPECT_EQ(hover.hovered(), nullptr);
  panel->removeFromParent();
  hover.pointerAt(t.scene, Vec2(300, 200));
  EXPECT_TRUE(front->isHovered());
  hover.clear();
  EXPECT_FALSE(front->isHovered());
  EXPECT_TRUE(events.empty()) << "hovering presses nothing";
}
