/*
 * Checks when the Director swaps, freezes and releases scenes. Requests such as replaceScene() and
 * end() only take effect during a later mainLoop() call, which frames() makes, so the tests look
 * both before and after that frame. Freed scenes are noticed through the count of live nodes, in
 * which a scene counts as one.
 */
#include "engine/Director.h"

#include <gtest/gtest.h>  // test framework

#include "EngineTestSupport.h"
#include "engine/Node.h"

using namespace eng;

class DirectorTest : public HeadlessEngineTest {};

namespace {

// The flag belongs to the test: exited must be set before the scene can exit, and must outlive it.
struct ExitWatch : Scene {
  bool* exited;
  void onExit() override {
    Scene::onExit();
    *exited = true;
  }
};

}  // namespace

TEST_F(DirectorTest, ReplaceSceneDestroysTheOldOneAtTheNextFrame) {
  frames(1);
  bool exited = false;
  auto* first = eng::initialised(new ExitWatch());
  first->exited = &exited;
  director->replaceScene(first);
  frames(1);
  EXPECT_EQ(director->getRunningScene(), first);
  EXPECT_TRUE(first->isRunning());
  first->addChild(Node::create());
  frames(1);
  // The count holds the old scene and its child. The new scene adds one and the swap takes two
  // away, hence live - 1.
  int live = Node::getLiveNodeCount();
  Scene* second = Scene::create();
  director->replaceScene(second);
  EXPECT_EQ(director->getRunningScene(), first);  // still, until the frame
  frames(1);
  EXPECT_TRUE(exited);
  EXPECT_EQ(director->getRunningScene(), second);
  EXPECT_EQ(Node::getLiveNodeCount(), live - 1);  // the old scene and its child gone, the new one here
}

TEST_F(DirectorTest, ReplacingFromATimerOfTheOldSceneIsSafe) {
  // The transition-scene pattern: a once-off timer on the scene opens the next one.
  Scene* next = Scene::create();
  // The scene waits for a timer with nobody else holding it, so it needs its own reference until
  // the Director takes over; the release at the end balances this one.
  next->retain();
  scene->scheduleOnce([this, next](float) { director->replaceScene(next); }, 0.1f, "gotonext");
  frames(1);
  EXPECT_EQ(director->getRunningScene(), next);
  next->release();
}

TEST_F(DirectorTest, BackgroundFreezesTimeAndTheReturnCountsNoneOfIt) {
  int runs = 0;
  scene->schedule([&runs](float) { ++runs; }, 0.25f, "tick");
  frames(2);
  EXPECT_EQ(runs, 1);
  director->stopAnimation();
  frames(20);
  EXPECT_EQ(runs, 1);
  unsigned framesBefore = director->getTotalFrames();
  director->startAnimation();
  // The frame is counted but its 30 s are not: the 0.25 s timer stays at one run and needs two
  // more ordinary frames for its second.
  director->mainLoop(30.f);  // the host's clock saw the whole pause
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(director->getTotalFrames(), framesBefore + 1);
  frames(2);
  EXPECT_EQ(runs, 2);
}

TEST_F(DirectorTest, EndReleasesTheSceneAndReportsEnded) {
  frames(1);
  int live = Node::getLiveNodeCount();
  // The ended flag is set at once, while the scene goes only in the next frame.
  director->end();
  EXPECT_TRUE(director->isEnded());
  frames(1);
  EXPECT_EQ(director->getRunningScene(), nullptr);
  EXPECT_EQ(Node::getLiveNodeCount(), live - 1);
}

TEST_F(DirectorTest, VisibleAreaIsTheDesignArea) {
  EXPECT_EQ(director->getVisibleSize(), Size(1280, 720));
  EXPECT_EQ(director->getVisibleOrigin(), Vec2(0, 0));
  EXPECT_EQ(director->getWinSize(), Size(1280, 720));
  EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.f / 60.f);
}
