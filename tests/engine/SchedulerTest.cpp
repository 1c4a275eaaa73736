/*
 * Checks when scheduled callbacks run, in what order, and what stops them. Most tests hang nodes
 * in the fixture's scene and step the engine by frames of 0.125 s, a value floats hold exactly, so
 * due times fall on whole frames. Callbacks count into locals or append to the shared log, which
 * then shows their order. A timer belongs to a target and a key; pausing the target, taking it off
 * the stage or changing the time scale affects whether and how fast its time passes.
 */
#include "engine/Scheduler.h"

#include <gtest/gtest.h>  // test framework

#include <functional>  // a callback that schedules itself
#include <string>      // event logs
#include <thread>      // a second thread queueing work
#include <vector>      // event logs

#include "EngineTestSupport.h"
#include "engine/Node.h"

using eng::Node;

class SchedulerTest : public HeadlessEngineTest {
 protected:
  std::vector<std::string> log;
};

// The order is that of the schedule calls and not of the nodes: `b` joins the scene second but
// runs first, and its second timer still waits for the one on `a`. All are due at 0.25 s, which is
// the second frame.
TEST_F(SchedulerTest, TimersDueInTheSameFrameRunInSchedulingOrder) {
  Node* a = addNode();
  Node* b = addNode();
  b->schedule([this](float) { log.push_back("b1"); }, 0.25f, "one");
  a->schedule([this](float) { log.push_back("a1"); }, 0.25f, "one");
  b->scheduleOnce([this](float) { log.push_back("b2"); }, 0.25f, "two");
  frames(1);
  EXPECT_TRUE(log.empty());
  frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "a1", "b2"}));
}

TEST_F(SchedulerTest, IntervalRepeatAndDelay) {
  struct Case {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    int frames;  // of 0.125 s
    int expectedRuns;
  };
  // The repeat count is the number of runs after the first, so 2 gives three runs. A delay stands
  // in for the first interval: delay 0.25 and interval 0.5 fire at 0.25 and 0.75, and the next run
  // at 1.25 is past the 8 frames (1 s).
  const Case cases[] = {
      {"once after delay", 0.f, 0, 0.5f, 3, 0},
      {"once after delay, due", 0.f, 0, 0.5f, 4, 1},
      {"every 0.25 s", 0.25f, eng::kRepeatForever, 0.f, 8, 4},
      {"repeat 2 = three runs", 0.25f, 2, 0.f, 20, 3},
      {"delay then interval", 0.5f, eng::kRepeatForever, 0.25f, 8, 2},  // at 0.25 and 0.75
      {"every frame", 0.f, eng::kRepeatForever, 0.f, 5, 5},
  };
  for (const Case& c : cases) {
    Node* node = addNode();
    int runs = 0;
    node->schedule([&runs](float) { ++runs; }, c.interval, c.repeat, c.delay, "t");
    frames(c.frames);
    EXPECT_EQ(runs, c.expectedRuns) << c.name;
    // The callback holds a reference to this pass's `runs`, so the node has to stop firing before
    // the next pass begins.
    node->removeFromParent();
  }
}

TEST_F(SchedulerTest, SchedulingTheSameKeyReplacesTheTimer) {
  Node* node = addNode();
  node->schedule([this](float) { log.push_back("old"); }, 0.125f, "win");
  // Replaces the first timer before it was ever due. A timer that has run its last time also gives
  // up its key, as the final check shows.
  node->scheduleOnce([this](float) { log.push_back("new"); }, 0.25f, "win");
  frames(4);
  EXPECT_EQ(log, (std::vector<std::string>{"new"}));
  EXPECT_FALSE(node->isScheduled("win"));
}

TEST_F(SchedulerTest, UnscheduleByKeyAndAllOfANode) {
  Node* node = addNode();
  int a = 0, b = 0;
  node->schedule([&a](float) { ++a; }, 0.125f, "a");
  node->schedule([&b](float) { ++b; }, 0.125f, "b");
  frames(1);
  node->unschedule("a");
  EXPECT_FALSE(node->isScheduled("a"));
  EXPECT_TRUE(node->isScheduled("b"));
  frames(1);
  node->unscheduleAllCallbacks();
  frames(2);
  // `a` ran in the first frame only; `b` ran in the first two and was stopped before the last two.
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
}

TEST_F(SchedulerTest, TimeScaleScalesTimersAndUpdatesAndZeroFreezes) {
  struct Ticker : Node {
    float total = 0.f;
    void update(float dt) override { total += dt; }
  };
  auto* ticker = eng::initialised(new Ticker());
  scene->addChild(ticker);
  ticker->scheduleUpdate();
  int runs = 0;
  ticker->schedule([&runs](float) { ++runs; }, 0.5f, "slow");

  scheduler()->setTimeScale(0.f);  // a dialog is open
  frames(8);
  EXPECT_EQ(runs, 0);
  EXPECT_FLOAT_EQ(ticker->total, 0.f);

  scheduler()->setTimeScale(2.f);
  // Each frame now counts as 0.25 s, so the 0.5 s timer fires on the second and fourth. The second
  // spent frozen is not made up afterwards, or there would be more than two runs.
  frames(4);  // 0.5 s of frames, 1 s of game time
  EXPECT_EQ(runs, 2);
  EXPECT_FLOAT_EQ(ticker->total, 1.f);

  scheduler()->setTimeScale(1.3f);
  frames(1);
  EXPECT_FLOAT_EQ(ticker->total, 1.f + 0.125f * 1.3f);
}

TEST_F(SchedulerTest, NodesNotRunningOrPausedDoNotFire) {
  Node* offstage = Node::create();  // not in the scene yet
  // A created node starts with only the pool's reference, so the test needs its own to keep the
  // node alive off the stage.
  offstage->retain();
  int offRuns = 0;
  offstage->schedule([&offRuns](float) { ++offRuns; }, 0.125f, "t");
  Node* paused = addNode();
  int pausedRuns = 0;
  paused->schedule([&pausedRuns](float) { ++pausedRuns; }, 0.125f, "t");
  paused->pause();
  frames(4);
  EXPECT_EQ(offRuns, 0);
  EXPECT_EQ(pausedRuns, 0);

  // Joining the scene starts the timer; it counts from there.
  scene->addChild(offstage);
  paused->resume();
  frames(2);
  // Two runs in two frames: the four frames spent waiting are not caught up.
  EXPECT_EQ(offRuns, 2);
  EXPECT_EQ(pausedRuns, 2);
  offstage->release();
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleThemselvesOthersOrRemoveTheirNode) {
  Node* self = addNode();
  Node* other = addNode();
  Node* doomed = addNode();
  int selfRuns = 0, otherRuns = 0, doomedRuns = 0;
  // The timer is dropped while its own callback is still running, so the scheduler has to cope
  // with its list changing in the middle of a tick.
  self->schedule([&selfRuns, self](float) {
    ++selfRuns;
    self->unschedule("t");
  }, 0.125f, "t");
  other->schedule([&otherRuns](float) { ++otherRuns; }, 0.125f, "t");
  // Runs before `other` in each frame and stops it.
  doomed->schedule([&doomedRuns, doomed, other](float) {
    ++doomedRuns;
    other->unschedule("t");
    doomed->removeFromParent();  // the node goes away inside its own callback
  }, 0.125f, "t");
  int liveBefore = Node::getLiveNodeCount();
  frames(3);
  EXPECT_EQ(selfRuns, 1);
  EXPECT_EQ(otherRuns, 1);  // ran before `doomed` in the first frame
  EXPECT_EQ(doomedRuns, 1);
  // Just the removed node has been freed; the other two are still children of the scene.
  EXPECT_EQ(Node::getLiveNodeCount(), liveBefore - 1);
}

TEST_F(SchedulerTest, CallbackReschedulingItsOwnKeyStartsAFreshTimer) {
  Node* node = addNode();
  std::vector<float> times;
  float now = 0.f;
  struct Clock : Node {
    float* now;
    void update(float dt) override { *now += dt; }
  };
  auto* clock = eng::initialised(new Clock());
  // Must be set before the first update, which writes through this pointer.
  clock->now = &now;
  scene->addChild(clock);
  // Lower priorities run first, so `now` already includes the current frame when the timer reads
  // it. Otherwise the first entry would be 0.125 instead of 0.25.
  clock->scheduleUpdateWithPriority(-1);
  // Needs a named std::function, since the callback passes itself on. The size check ends the
  // chain after three runs, though the 12 frames have room for six.
  std::function<void(float)> again = [&](float) {
    times.push_back(now);
    if (times.size() < 3) node->scheduleOnce(again, 0.25f, "again");
  };
  node->scheduleOnce(again, 0.25f, "again");
  frames(12);
  EXPECT_EQ(times, (std::vector<float>{0.25f, 0.5f, 0.75f}));
}

TEST_F(SchedulerTest, CleanupOnRemovalStopsTimersButPlainRemovalOnlyPauses) {
  Node* cleaned = addNode();
  Node* kept = addNode();
  kept->retain();
  int cleanedRuns = 0, keptRuns = 0;
  cleaned->schedule([&cleanedRuns](float) { ++cleanedRuns; }, 0.125f, "t");
  kept->schedule([&keptRuns](float) { ++keptRuns; }, 0.125f, "t");
  // The scene gives up its reference on removal; this one lets the test still ask the node about
  // its timer.
  cleaned->retain();
  scene->removeChild(cleaned, true);
  scene->removeChild(kept, false);
  EXPECT_FALSE(cleaned->isScheduled("t"));
  EXPECT_TRUE(kept->isScheduled("t"));
  frames(2);
  EXPECT_EQ(keptRuns, 0);
  scene->addChild(kept);
  frames(2);
  EXPECT_EQ(keptRuns, 2);
  EXPECT_EQ(cleanedRuns, 0);
  cleaned->release();
  kept->release();
}

TEST_F(SchedulerTest, FunctionsQueuedFromAnotherThreadRunOnTheNextTick) {
  int runs = 0;
  std::thread worker([this, &runs] { scheduler()->performFunctionInMainThread([&runs] { ++runs; }); });
  // After the join the function is surely queued, so a count of 0 shows that it did not run on the
  // worker thread.
  worker.join();
  EXPECT_EQ(runs, 0);
  frames(1);
  EXPECT_EQ(runs, 1);
}

// Targets forgotten between ticks (as destroyed nodes are) take their timers and pause state with
// them; the others keep their order, and the same address scheduled again starts afresh.
TEST_F(SchedulerTest, ATargetForgottenBetweenTicksLeavesTheOthersInOrder) {
  eng::Scheduler scheduler;
  // Targets are told apart by address alone, so plain integers can stand in for nodes.
  int a = 0, b = 0, c = 0;
  auto note = [this](const char* what) { return [this, what](float) { log.push_back(what); }; };
  scheduler.schedule(note("a"), &a, 0.f, false, "t");
  scheduler.schedule(note("b"), &b, 0.f, false, "t");
  scheduler.schedule(note("c"), &c, 0.f, false, "t");
  scheduler.pauseTarget(&b);
  scheduler.update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));

  scheduler.unscheduleAllForTarget(&a);
  scheduler.unscheduleAllForTarget(&b);
  EXPECT_FALSE(scheduler.isScheduled("t", &a));
  EXPECT_FALSE(scheduler.isTargetPaused(&b));
  // `b` was paused when it was forgotten. That its new timer runs shows that the pause went too.
  scheduler.schedule(note("b2"), &b, 0.f, false, "t");
  scheduler.schedule(note("a2"), &a, 0.f, false, "t");
  scheduler.unschedule("t", &c);
  // Unscheduling and scheduling again moves `c` behind the two timers added before it.
  scheduler.schedule(note("c2"), &c, 0.f, false, "t");
  EXPECT_TRUE(scheduler.isScheduled("t", &c));
  log.clear();
  scheduler.update(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"b2", "a2", "c2"}));
}

TEST_F(SchedulerTest, SchedulingOnAPausedRunningNodeKeepsItPaused) {
  // A running node passes "not paused" when it schedules; the pause it is under must win.
  struct Counting : Node {
    int runs = 0;
    void update(float) override { ++runs; }
  };
  // Goes through both ways to schedule, since each must respect the pause. Resuming then shows
  // that the callback was only held back, not lost.
  for (bool timer : {true, false}) {
    auto* node = eng::initialised(new Counting());
    scene->addChild(node);
    frames(1);
    ASSERT_TRUE(node->isRunning());
    node->pause();
    if (timer) {
      node->schedule([node](float) { ++node->runs; }, "tick");
    } else {
      node->scheduleUpdate();
    }
    frames(3);
    EXPECT_EQ(node->runs, 0) << (timer ? "timer" : "update");
    EXPECT_TRUE(director->getScheduler()->isTargetPaused(node));
    node->resume();
    frames(2);
    EXPECT_GT(node->runs, 0) << (timer ? "timer" : "update");
  }
}
