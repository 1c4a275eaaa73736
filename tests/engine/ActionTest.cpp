/*
 * Checks that actions change a node's properties at the right moments, using a headless Director
 * whose clock moves only when a test calls frames(). Each such frame passes 0.125 s, an exact
 * binary fraction, so durations like 0.25 or 0.5 s end exactly on a frame and most results can be
 * compared without a tolerance. A test makes a node, hands it an action with runAction(), steps
 * some frames and reads the node back. The node normally has to be in the running scene, because
 * its actions do not advance elsewhere.
 */
#include <gtest/gtest.h>  // test framework

#include <string>  // event logs
#include <vector>  // event logs

#include "EngineTestSupport.h"
#include "engine/ActionCatmullRom.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Node.h"

using namespace eng;

class ActionTest : public HeadlessEngineTest {};

// The callback must run while the node is still a child of the scene, so removal comes last in the
// sequence. After three frames 0.375 s of the 0.5 s delay have passed and nothing has happened;
// the fourth frame completes the delay, the callback and the removal together.
TEST_F(ActionTest, DelayThenCallbackThenRemoveSelfHappensOnTime) {
  Node* node = addNode();
  int called = 0;
  bool stillThereWhenCalled = false;
  node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] {
                                     ++called;
                                     stillThereWhenCalled = node->getParent() == scene;
                                   }),
                                   RemoveSelf::create(), nullptr));
  // Counted with the node alive, so the later drop of one shows that leaving the scene also freed
  // it and that the finished sequence kept no reference.
  int liveBefore = Node::getLiveNodeCount();
  frames(3);  // 0.375 s
  EXPECT_EQ(called, 0);
  EXPECT_EQ(scene->getChildrenCount(), 1u);
  frames(1);  // 0.5 s
  EXPECT_EQ(called, 1);
  EXPECT_TRUE(stillThereWhenCalled);
  EXPECT_EQ(scene->getChildrenCount(), 0u);
  EXPECT_EQ(Node::getLiveNodeCount(), liveBefore - 1);
  // More time must not run the finished sequence again.
  frames(4);
  EXPECT_EQ(called, 1);
}

// Each case pairs a maker with a check on a fresh node at position 0, scale 1 and rotation 0. The
// relative actions therefore end at their own deltas. A turn by 450 is kept whole, while a turn to
// 350 goes 10 degrees backwards and stays at -10, not wrapped to 350.
TEST_F(ActionTest, IntervalActionsReachTheirEndValues) {
  struct Case {
    const char* name;
    Action* (*make)();
    void (*check)(Node*);
  };
  const Case cases[] = {
      {"move to", [] { return static_cast<Action*>(MoveTo::create(0.5f, Vec2(100, 50))); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100, 50)); }},
      {"move by", [] { return static_cast<Action*>(MoveBy::create(0.5f, Vec2(-10, 20))); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-10, 20)); }},
      {"scale to", [] { return static_cast<Action*>(ScaleTo::create(0.5f, 2.f, -1.f)); },
       [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 2.f); EXPECT_FLOAT_EQ(n->getScaleY(), -1.f); }},
      {"scale by", [] { return static_cast<Action*>(ScaleBy::create(0.5f, 3.f)); },
       [](Node* n) { EXPECT_FLOAT_EQ(n->getScaleX(), 3.f); }},
      {"fade out", [] { return static_cast<Action*>(FadeOut::create(0.5f)); },
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"fade to", [] { return static_cast<Action*>(FadeTo::create(0.5f, 100)); },
       [](Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
      {"tint to", [] { return static_cast<Action*>(TintTo::create(0.5f, 10, 20, 30)); },
       [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 20, 30)); }},
      {"rotate by", [] { return static_cast<Action*>(RotateBy::create(0.5f, 450.f)); },
       [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 450.f); }},
      {"rotate to takes the short way", [] { return static_cast<Action*>(RotateTo::create(0.5f, 350.f)); },
       [](Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), -10.f); }},
      {"hide", [] { return static_cast<Action*>(Hide::create()); }, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
      {"ease keeps the end", [] { return static_cast<Action*>(EaseBackOut::create(MoveTo::create(0.5f, Vec2(7, 7)))); },
       [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(7, 7)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* node = addNode();
    node->runAction(c.make());
    // Five frames are 0.625 s, one more than the 0.5 s actions need, so a step past the end must
    // neither overshoot nor leave the action running.
    frames(5);
    c.check(node);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  }
}

TEST_F(ActionTest, MoveIsHalfwayAtHalfTimeAndEasesBendTheCurve) {
  Node* linear = addNode();
  Node* eased = addNode();
  linear->runAction(MoveTo::create(1.f, Vec2(100, 0)));
  // An ease-in of rate 2 squares the elapsed fraction: at half time 0.5 becomes 0.25, which gives
  // x = 25 where the linear move has 50.
  eased->runAction(EaseIn::create(MoveTo::create(1.f, Vec2(100, 0)), 2.f));
  frames(4);
  EXPECT_FLOAT_EQ(linear->getPositionX(), 50.f);
  EXPECT_FLOAT_EQ(eased->getPositionX(), 25.f);
}

TEST_F(ActionTest, SpawnRepeatAndRepeatForever) {
  Node* node = addNode();
  int ticks = 0;
  node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 0)));
  // Three rounds of 0.25 s finish at 0.75 s. The test runs for 1.5 s, so a fourth round would show
  // in the count.
  node->runAction(Repeat::create(Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { ++ticks; })), 3));
  Node* spinner = addNode();
  spinner->runAction(RepeatForever::create(RotateBy::create(0.5f, 90.f)));
  // At 0.25 s the fade is done but the 0.5 s move is only halfway, so a spawn's parts keep their
  // own durations.
  frames(2);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_FLOAT_EQ(node->getPositionX(), 5.f);
  frames(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10.f);
  EXPECT_EQ(ticks, 3);
  EXPECT_FLOAT_EQ(spinner->getRotation(), 270.f);  // 1.5 s
  EXPECT_EQ(spinner->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffstageAndFollowTheTimeScale) {
  Node* node = Node::create();
  node->runAction(MoveBy::create(1.f, Vec2(100, 0)));
  // These 0.5 s pass before the node joins the scene and must not be made up later.
  frames(4);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
  scene->addChild(node);
  scheduler()->setTimeScale(2.f);
  // One frame at double speed counts as 0.25 s of the 1 s move, hence x = 25. With a scale of 0,
  // ten more frames add nothing.
  frames(1);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
  scheduler()->setTimeScale(0.f);
  frames(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 25.f);
}

TEST_F(ActionTest, StopByTagAndStopAll) {
  Node* node = addNode();
  Action* tagged = MoveBy::create(1.f, Vec2(100, 0));
  tagged->setTag(7);
  node->runAction(tagged);
  node->runAction(FadeOut::create(1.f));
  EXPECT_EQ(node->getActionByTag(7), tagged);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  // Half a second on, the stopped move has left x at 0 while the untagged fade has gone on.
  frames(4);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
  EXPECT_LT(node->getOpacity(), 255);
  node->stopAllActions();
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Four control points make three segments, so 1.5 s gives each segment 0.5 s and every stop of the
// loop lands on a point. The relative run adds the same path to its start: (10, 10) plus the last
// point (0, 100) gives (10, 110).
TEST_F(ActionTest, CatmullRomPassesThroughEveryControlPoint) {
  Node* absolute = addNode();
  Node* relative = addNode();
  relative->setPosition(Vec2(10, 10));
  PointArray* points = PointArray::create();
  for (Vec2 p : {Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100)}) points->addControlPoint(p);
  absolute->runAction(CatmullRomTo::create(1.5f, points));
  relative->runAction(CatmullRomBy::create(1.5f, points->clone()));
  std::vector<Vec2> seen;
  for (int i = 0; i < 3; ++i) {
    frames(4);  // 0.5 s = one segment
    seen.push_back(absolute->getPosition());
  }
  EXPECT_NEAR(seen[0].x, 100.f, 0.01f);
  EXPECT_NEAR(seen[0].y, 0.f, 0.01f);
  EXPECT_NEAR(seen[1].x, 100.f, 0.01f);
  EXPECT_NEAR(seen[1].y, 100.f, 0.01f);
  EXPECT_NEAR(seen[2].x, 0.f, 0.01f);
  EXPECT_NEAR(seen[2].y, 100.f, 0.01f);
  EXPECT_NEAR(relative->getPositionX(), 10.f, 0.01f);
  EXPECT_NEAR(relative->getPositionY(), 110.f, 0.01f);
  // Between points the curve bulges outwards, not along the chord.
  EXPECT_NE(cardinalSplineAt(Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), Vec2(0, 100), 0.f, 0.5f).x, 100.f);
}

TEST_F(ActionTest, ReversesUndoAndClonesStartFresh) {
  Node* node = addNode();
  ActionInterval* move = MoveBy::create(0.25f, Vec2(40, 0));
  // Each part lasts two frames: x goes to 40, back to 0, then to 40 again. The clone must take its
  // start from where the node is when its turn comes.
  node->runAction(Sequence::create(move, move->reverse(), move->clone()));
  frames(2);
  EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
  frames(2);
  EXPECT_FLOAT_EQ(node->getPositionX(), 0.f);
  frames(2);
  EXPECT_FLOAT_EQ(node->getPositionX(), 40.f);
}
