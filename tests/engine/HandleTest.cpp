#include "engine/Handle.h"

#include <gtest/gtest.h>  // test framework

#include "EngineTestSupport.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

using eng::Handle;
using eng::HandleTable;
using eng::Node;
using eng::RefPtr;

class HandleTest : public HeadlessEngineTest {};

TEST_F(HandleTest, FindsTheObjectUntilItIsFreedAndNeverItsSuccessor) {
  size_t slotsBefore = HandleTable::liveSlots();
  Node* first = Node::create();
  Handle<Node> watched(first);
  Handle<Node> copy = watched;
  EXPECT_EQ(watched.get(), first);
  EXPECT_TRUE(copy.valid());
  EXPECT_EQ(HandleTable::liveSlots(), slotsBefore + 1) << "one slot however many handles";

  frames(1);  // the pool lets go: nothing else held it
  EXPECT_EQ(watched.get(), nullptr);
  EXPECT_FALSE(copy.valid());
  EXPECT_EQ(HandleTable::liveSlots(), slotsBefore);

  // The next object takes the freed slot; the old handles still find nothing.
  Node* second = Node::create();
  Handle<Node> fresh(second);
  EXPECT_EQ(fresh.get(), second);
  EXPECT_EQ(watched.get(), nullptr);
  EXPECT_EQ(Handle<Node>().get(), nullptr);
}

TEST_F(HandleTest, ObjectsThatLeaveThroughTheirParentEmptyTheirHandles) {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  scene->addChild(parent);
  Handle<Node> watched(child);
  frames(1);
  EXPECT_EQ(watched.get(), child) << "the parent keeps it";
  parent->removeChild(child, true);
  EXPECT_EQ(watched.get(), nullptr);
}

TEST_F(HandleTest, ACallbackOnAnotherNodeReachesAGoneNodeThroughItsHandleOnly) {
  Node* watcher = Node::create();
  Node* watched = Node::create();
  scene->addChild(watcher);
  scene->addChild(watched);
  int reached = 0, missed = 0;
  watcher->schedule(
      [&reached, &missed, handle = Handle<Node>(watched)](float) { handle.get() ? ++reached : ++missed; }, 0.f,
      "watch");
  frames(1);
  scene->removeChild(watched, true);
  frames(2);
  EXPECT_EQ(reached, 1);
  EXPECT_EQ(missed, 2);
}

TEST_F(HandleTest, RefPtrHoldsOneReferenceWhileItLives) {
  Node* node = Node::create();
  {
    RefPtr<Node> held(node);
    EXPECT_EQ(node->getReferenceCount(), 2u);
    RefPtr<Node> copy = held;
    EXPECT_EQ(node->getReferenceCount(), 3u);
    RefPtr<Node> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 3u);
    moved = node;  // the same object again: no change
    EXPECT_EQ(node->getReferenceCount(), 3u);
    moved.reset();
    EXPECT_EQ(node->getReferenceCount(), 2u);
    frames(1);  // the pool's reference goes; the RefPtr keeps it
    EXPECT_EQ(node->getReferenceCount(), 1u);
    EXPECT_EQ(held->getReferenceCount(), 1u);
  }
  // The last RefPtr freed it; a handle taken now would be a use after free, so none is.
}

TEST_F(HandleTest, RefPtrReassignedLetsTheOldObjectGo) {
  Node* first = Node::create();
  Node* second = Node::create();
  Handle<Node> firstWatched(first);
  RefPtr<Node> held(first);
  frames(1);  // only held keeps first; second is freed
  EXPECT_TRUE(firstWatched.valid());
  held = Node::create();
  EXPECT_FALSE(firstWatched.valid());
  (void)second;
}
