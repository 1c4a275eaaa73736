#include "engine/Assert.h"

#include <gtest/gtest.h>  // test framework

#include "EngineTestSupport.h"
#include "engine/Handle.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

using eng::Node;

namespace {

constexpr const char* kNoAsserts = "engine assertions are on in Debug and sanitizer builds only";

// A counted object that is not a node: nothing unschedules its timers for it.
struct Plain : eng::Ref {};

// Each misuse, once: the check fires in builds with assertions and names the fix; elsewhere the
// engine refuses the call (or the timer) without touching freed memory.
class EngineMisuseTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HeadlessEngineTest::SetUp();
  }
};

void AddTwice() {
  Node* parent = Node::create();
  Node* other = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  other->addChild(child);
}

void ReleaseWhatThePoolHolds() {
  Node* node = Node::create();
  node->release();  // the creator's reference already went to the pool
}

void ReleaseAChildItsParentHolds() {
  Node* parent = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  parent->retain();
  eng::AutoreleasePool::getInstance()->clear();
  child->release();  // the parent's reference, taken by someone who never retained it
}

void DeleteDirectly() {
  Plain* plain = new Plain();
  delete plain;
}

}  // namespace

TEST_F(EngineMisuseTest, AddingANodeThatHasAParentStopsTheProgram) {
  if (!eng::kAssertsEnabled) GTEST_SKIP() << kNoAsserts;
  EXPECT_DEATH(AddTwice(), "already has a parent .*call removeFromParent\\(\\)");
}

TEST_F(EngineMisuseTest, ReleasingWhatTheAutoreleasePoolHoldsStopsTheProgram) {
  if (!eng::kAssertsEnabled) GTEST_SKIP() << kNoAsserts;
  EXPECT_DEATH(ReleaseWhatThePoolHolds(), "release\\(\\) without a retain\\(\\).*RefPtr");
}

TEST_F(EngineMisuseTest, FreeingAChildItsParentStillHoldsStopsTheProgram) {
  if (!eng::kAssertsEnabled) GTEST_SKIP() << kNoAsserts;
  EXPECT_DEATH(ReleaseAChildItsParentHolds(), "freed while its parent still holds it");
}

TEST_F(EngineMisuseTest, DeletingACountedObjectStopsTheProgram) {
  if (!eng::kAssertsEnabled) GTEST_SKIP() << kNoAsserts;
  EXPECT_DEATH(DeleteDirectly(), "free it with release\\(\\), never delete");
}

TEST_F(EngineMisuseTest, ATimerWhoseTargetWasFreedStopsTheProgram) {
  if (!eng::kAssertsEnabled) GTEST_SKIP() << kNoAsserts;
  EXPECT_DEATH(
      {
        auto* target = new Plain();
        director->getScheduler()->schedule([](float) {}, target, 0.f, eng::kRepeatForever, 0.f, false, "tick", target);
        target->release();
        frames(1);
      },
      "timer \\('tick'\\) fired after its target was freed: unschedule it");
}

TEST_F(EngineMisuseTest, WithoutAssertionsTheMisuseIsRefused) {
  if (eng::kAssertsEnabled) GTEST_SKIP() << "these builds stop at the misuse instead";
  Node* parent = Node::create();
  Node* other = Node::create();
  Node* child = Node::create();
  parent->addChild(child);
  other->addChild(child);
  EXPECT_EQ(child->getParent(), parent);
  EXPECT_TRUE(other->getChildren().empty());

  int runs = 0;
  auto* target = new Plain();
  director->getScheduler()->schedule([&runs](float) { ++runs; }, target, 0.f, eng::kRepeatForever, 0.f, false, "tick",
                                     target);
  target->release();
  frames(2);
  EXPECT_EQ(runs, 0) << "a timer whose target is gone never runs";
}
