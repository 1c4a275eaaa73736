/*
 * Checks who hears a touch or key, in what order, and what happens when listeners or nodes vanish
 * on the way. A listener is registered either with a fixed priority or on a node, whose place in
 * the running scene then decides its turn. A touch listener's began callback answers whether it
 * claims the touch; only claimers hear the later phases, and a swallowing claimer also keeps it
 * from those behind. The tests log each callback as text and compare the whole log, so both extra
 * and missing calls fail.
 */
#include "engine/EventDispatcher.h"

#include <string>  // listener names
#include <vector>  // the order of calls

#include <gtest/gtest.h>  // test framework

#include "engine/Log.h"
#include "engine/Node.h"
#include "tests/engine/TouchTestScene.h"

using eng::EventListenerTouchOneByOne;
using eng::Node;
using eng::Vec2;
using KeyCode = eng::EventKeyboard::KeyCode;

namespace {

// The callbacks keep a pointer to the recorder, so it must stay in place while its listeners can
// still be called. The name and the claim are copied into each callback because they are used long
// after listener() returns.
struct Recorder {
  std::vector<std::string> calls;

  // A listener that logs every call under a name and claims when told to.
  EventListenerTouchOneByOne* listener(const std::string& name, bool claim, bool swallow = true) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    l->onTouchBegan = [this, name, claim](eng::Touch*, eng::Event*) {
      calls.push_back(name + ":began");
      return claim;
    };
    l->onTouchMoved = [this, name](eng::Touch*, eng::Event*) { calls.push_back(name + ":moved"); };
    l->onTouchEnded = [this, name](eng::Touch*, eng::Event*) { calls.push_back(name + ":ended"); };
    l->onTouchCancelled = [this, name](eng::Touch*, eng::Event*) { calls.push_back(name + ":cancelled"); };
    return l;
  }
};

// back (z 0) with a child drawn under it (z -1), and front (z 1) added after it.
struct Layers {
  Node* back = Node::create();
  Node* under = Node::create();
  Node* front = Node::create();
  explicit Layers(eng::Scene* scene) {
    // The front node is added first, so only its z of 1 against 0 puts it ahead of the back node.
    scene->addChild(front, 1);
    scene->addChild(back, 0);
    back->addChild(under, -1);
  }
};

}  // namespace

// Negative priorities come before all node listeners and positive ones after them. Registration
// runs nearly backwards, so it cannot explain the order. Nobody claims, which lets the touch
// travel through all five and leaves no ended calls in the log.
TEST(EventDispatcher, FrontMostNodeFirstBetweenTheFixedPriorities) {
  TouchTestScene t;
  Layers nodes(t.scene);
  Recorder r;
  auto* events = t.events();
  events->addEventListenerWithFixedPriority(r.listener("late", false), 5);
  events->addEventListenerWithSceneGraphPriority(r.listener("under", false), nodes.under);
  events->addEventListenerWithSceneGraphPriority(r.listener("back", false), nodes.back);
  events->addEventListenerWithSceneGraphPriority(r.listener("front", false), nodes.front);
  events->addEventListenerWithFixedPriority(r.listener("early", false), -5);
  t.tap(Vec2(10, 10));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"early:began", "front:began", "back:began", "under:began", "late:began"}));

  // Equal z: the later sibling is drawn later, so it is in front.
  r.calls.clear();
  // Both nodes have z 1 now. The early listener is still at index 0, so the sibling is expected at
  // 1 and the front node at 2.
  Node* sibling = Node::create();
  nodes.front->getParent()->addChild(sibling, 1);
  events->addEventListenerWithSceneGraphPriority(r.listener("sibling", false), sibling);
  t.tap(Vec2(10, 10));
  EXPECT_EQ(r.calls[1], "sibling:began");
  EXPECT_EQ(r.calls[2], "front:began");
}

// With swallowing, the back node never learns of the touch. Without it, the back node hears began
// but declines, so the moves and the end still go to the front node alone.
TEST(EventDispatcher, ClaimedTouchGoesToItsClaimersOnly) {
  struct Case { bool swallow; std::vector<std::string> want; };
  const Case cases[] = {
      {true, {"front:began", "front:moved", "front:ended"}},
      {false, {"front:began", "back:began", "front:moved", "front:ended"}},
  };
  for (const Case& c : cases) {
    TouchTestScene t;
    Layers nodes(t.scene);
    Recorder r;
    t.events()->addEventListenerWithSceneGraphPriority(r.listener("back", false), nodes.back);
    t.events()->addEventListenerWithSceneGraphPriority(r.listener("front", true, c.swallow), nodes.front);
    t.down(Vec2(1, 1));
    t.move(Vec2(2, 2));
    t.up(Vec2(3, 3));
    t.move(Vec2(4, 4));  // the touch is over: nobody hears this
    EXPECT_EQ(r.calls, c.want) << "swallow " << c.swallow;
  }
}

// Both listeners would claim the touch, so a single call to either would show in the log.
TEST(EventDispatcher, NodesNotInTheRunningSceneGetNothing) {
  TouchTestScene t;
  Recorder r;
  Node* loose = Node::create();  // never added
  Node* removed = Node::create();
  t.scene->addChild(removed);
  t.events()->addEventListenerWithSceneGraphPriority(r.listener("loose", true), loose);
  t.events()->addEventListenerWithSceneGraphPriority(r.listener("removed", true), removed);
  removed->removeFromParent();
  t.tap(Vec2(1, 1));
  EXPECT_TRUE(r.calls.empty());
}

TEST(EventDispatcher, RemovingListenersAndNodesFromCallbacksIsSafe) {
  TouchTestScene t;
  Layers nodes(t.scene);
  Recorder r;
  // The front listener destroys the back node (and so its listener) mid-dispatch, then drops itself.
  auto* front = r.listener("front", false, false);
  // Returning false passes the touch on, so the dispatcher does go on to look for the next
  // listener after the back node and its listener have gone.
  front->onTouchBegan = [&](eng::Touch*, eng::Event*) {
    r.calls.push_back("front:began");
    nodes.back->removeFromParent();  // the scene held the only reference
    t.events()->removeEventListener(front);
    return false;
  };
  t.events()->addEventListenerWithSceneGraphPriority(front, nodes.front);
  t.events()->addEventListenerWithSceneGraphPriority(r.listener("back", true), nodes.back);
  // Empties the pool's references, so the scene's is the last one and removing the back node
  // really destroys it during the dispatch.
  t.drain();
  const int nodesBefore = Node::getLiveNodeCount();
  t.tap(Vec2(1, 1));
  EXPECT_EQ(Node::getLiveNodeCount(), nodesBefore - 2) << "back and the node under it are gone";
  // By now the front listener has removed itself too, so a second tap must add nothing to the log.
  t.tap(Vec2(1, 1));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"front:began"}));

  // A claimer whose node goes away mid-touch hears nothing more.
  Node* holder = Node::create();
  t.scene->addChild(holder);
  t.events()->addEventListenerWithSceneGraphPriority(r.listener("holder", true), holder);
  // Again leaves the scene as the only holder, so the claimer's node is destroyed between down and
  // up; the log must still end with its began.
  t.drain();
  t.down(Vec2(1, 1));
  holder->removeFromParent();
  t.up(Vec2(1, 1));
  EXPECT_EQ(r.calls.back(), "holder:began");
}

TEST(EventDispatcher, KeyboardListenersHearTheBackKey) {
  TouchTestScene t;
  // The log below writes the key code as a number, so the expected texts depend on this value.
  EXPECT_EQ(static_cast<int>(KeyCode::KEY_BACK), 6);
  std::vector<std::string> heard;
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyPressed = [&](KeyCode code, eng::Event*) { heard.push_back("down " + std::to_string(int(code))); };
  keys->onKeyReleased = [&](KeyCode code, eng::Event*) { heard.push_back("up " + std::to_string(int(code))); };
  Node* layer = Node::create();
  t.scene->addChild(layer);
  t.events()->addEventListenerWithSceneGraphPriority(keys, layer);

  auto* elsewhere = eng::EventListenerKeyboard::create();
  elsewhere->onKeyReleased = [&](KeyCode, eng::Event*) { heard.push_back("not running"); };
  // This node never joins the scene, so its key listener must stay silent, just as touch listeners
  // do.
  Node* loose = Node::create();
  t.events()->addEventListenerWithSceneGraphPriority(elsewhere, loose);

  t.events()->dispatchKey(KeyCode::KEY_BACK, true);
  t.events()->dispatchKey(KeyCode::KEY_BACK, false);
  EXPECT_EQ(heard, (std::vector<std::string>{"down 6", "up 6"}));
}

// A refused listener stays unregistered: one has no began callback, the other asks for the fixed
// priority 0. Adding a registered listener a second time is refused as well, so one tap calls it
// once and not twice.
TEST(EventDispatcher, RefusesListenersWithoutCallbacksOrPriorityZero) {
  TouchTestScene t;
  eng::setLogQuiet(true);
  Recorder r;
  auto* noBegan = EventListenerTouchOneByOne::create();
  t.events()->addEventListenerWithFixedPriority(noBegan, 1);
  EXPECT_FALSE(noBegan->isRegistered());
  auto* zero = r.listener("zero", true);
  t.events()->addEventListenerWithFixedPriority(zero, 0);
  EXPECT_FALSE(zero->isRegistered());
  auto* twice = r.listener("twice", false);
  t.events()->addEventListenerWithFixedPriority(twice, 1);
  t.events()->addEventListenerWithFixedPriority(twice, 2);
  t.tap(Vec2(1, 1));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"twice:began"}));
  // Quiet mode is switched on by a free function and outlasts this test's objects, so it is turned
  // off again here.
  eng::setLogQuiet(false);
}

// The callback is present at registration and cleared afterwards, so the check made when adding a
// listener is not enough: dispatch has to test for it again. The listener behind then gets the
// touch and claims it, which is why it also hears the end.
TEST(EventDispatcher, AListenerWhoseBeganCallbackWasClearedIsPassedOver) {
  TouchTestScene t;
  Recorder r;
  auto* cleared = r.listener("cleared", true);
  t.events()->addEventListenerWithFixedPriority(cleared, -1);
  t.events()->addEventListenerWithFixedPriority(r.listener("behind", true), 1);
  cleared->onTouchBegan = nullptr;
  t.tap(Vec2(1, 1));
  EXPECT_EQ(r.calls, (std::vector<std::string>{"behind:began", "behind:ended"}));
}
