/*
 * Plays small fixture skeletons in a headless scene and checks what a SkeletonAnimation reports:
 * shared data, listener calls, bone poses, sizes and drawn pixels. The usual path is addFigure,
 * then setAnimation, then frames, which advances the scene by a number of equal time steps.
 * Listeners fire during those steps, and several tests change or remove the skeleton from inside
 * one. Expected angles and positions follow from the elapsed time, for example 90 degrees for the
 * arm after 0.5 s of "idle".
 */
#include "engine/skeleton/SkeletonAnimation.h"

#include <gtest/gtest.h>  // test framework

#include <string>  // the listener log
#include <utility>  // angle pairs
#include <vector>   // bone angles heard

#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using eng::SkeletonAnimation;
using eng::SkeletonEvent;
using eng::Vec2;

namespace {

// Collects listener calls in two forms: log_ holds them as words in the order heard, so one string
// comparison checks both content and order, and events_ keeps copies of the events so their values
// can be checked after the update.
class SkeletonAnimationTest : public skeltest::SkeletonScene {
 protected:
  // Listens to everything and writes "start:a", "event:a:name", "complete:a" words.
  void record(SkeletonAnimation* s) {
    s->setStartListener([this](const std::string& a) { add("start:" + a); });
    s->setCompleteListener([this](const std::string& a) { add("complete:" + a); });
    s->setEventListener([this](const std::string& a, const SkeletonEvent& e) {
      add("event:" + a + ":" + e.name);
      events_.push_back(e);
    });
  }
  void add(const std::string& word) { log_ += (log_.empty() ? "" : " ") + word; }
  // Needs a loaded skeleton that has an "arm" bone, as the result of findBone is used without a
  // null check.
  float armRotation(SkeletonAnimation* s) { return s->findBone("arm")->rotationDeg; }

  std::string log_;
  std::vector<SkeletonEvent> events_;
};

}  // namespace

TEST_F(SkeletonAnimationTest, InstancesShareTheParsedFiles) {
  SkeletonAnimation* a = addFigure();
  SkeletonAnimation* b = addFigure();
  SkeletonAnimation* big = addFigure({}, 2);
  ASSERT_TRUE(a && b && big);
  // Comparing addresses shows real sharing, not just equal content. The scale is applied to the
  // lengths when the data is built, so scale 2 needs its own skeleton data, but the atlas does not
  // depend on it and stays shared.
  EXPECT_EQ(&a->getSkeletonData(), &b->getSkeletonData());
  EXPECT_NE(&a->getSkeletonData(), &big->getSkeletonData());
  EXPECT_EQ(a->getSkeletonData().atlas, big->getSkeletonData().atlas);
}

TEST_F(SkeletonAnimationTest, BadFilesGiveAnEmptySkeletonAndALogLineNamingTheFile) {
  const std::string json = skeltest::fixtureText("figure.json");
  const std::string atlas = skeltest::fixtureText("figure.atlas");
  content_.write("bad/truncated.json", json.substr(0, json.size() / 2));
  // The explicit length 10 is needed because the text ends in two NUL bytes, which a plain C
  // string would cut off.
  content_.write("bad/garbage.json", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
  content_.write("bad/noregion.atlas", "figure.png\nsize: 64,64\nother\n  size: 4, 4\n");
  content_.write("bad/rotated.atlas", "figure.png\nsize: 64,64\nbody\n  rotate: 180\n  size: 4, 4\n");
  content_.write("bad/empty.json", "");
  struct Case {
    const char* json;
    const char* atlas;
    const char* named;
  };
  // The third column is the file the log must blame. An atlas that parses but lacks a region is
  // blamed on the JSON that asks for it, while an atlas that fails to parse is named itself.
  const Case cases[] = {
      {"figure/missing.json", "figure/figure.atlas", "figure/missing.json"},
      {"figure/figure.json", "figure/missing.atlas", "figure/missing.atlas"},
      {"bad/truncated.json", "figure/figure.atlas", "bad/truncated.json"},
      {"bad/garbage.json", "figure/figure.atlas", "bad/garbage.json"},
      {"bad/empty.json", "figure/figure.atlas", "bad/empty.json"},
      {"figure/figure.json", "bad/noregion.atlas", "figure/figure.json"},
      {"figure/figure.json", "bad/rotated.atlas", "bad/rotated.atlas"},
      {"../outside.json", "figure/figure.atlas", "../outside.json"},
  };
  // Quiet mode does not stop the problem count or the last problem text from being updated, and
  // both are read below.
  eng::setLogQuiet(true);
  for (const Case& c : cases) {
    // Taken anew for each case, so the check below proves that this load logged something and not
    // an earlier one.
    int problems = eng::logProblemCount();
    SkeletonAnimation* empty = SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1);
    ASSERT_NE(empty, nullptr) << c.json;
    EXPECT_FALSE(empty->isLoaded()) << c.json;
    EXPECT_GT(eng::logProblemCount(), problems) << c.json;
    EXPECT_NE(eng::lastLogProblem().find(std::string("\"") + c.named + "\""), std::string::npos)
        << eng::lastLogProblem();
    // Usable and quiet: the load already said what is wrong.
    problems = eng::logProblemCount();
    EXPECT_FALSE(empty->setAnimation(0, "idle", true));
    EXPECT_EQ(empty->findBone("root"), nullptr);
    EXPECT_EQ(empty->getSkeletonSize().width, 0.f);
    empty->update(0.5f);
    EXPECT_EQ(eng::logProblemCount(), problems) << eng::lastLogProblem();
  }
  eng::setLogQuiet(false);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationIsLoggedAndTheCurrentOneKeepsPlaying) {
  SkeletonAnimation* s = addFigure();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getCurrentAnimationName(), "");
  ASSERT_TRUE(s->setAnimation(0, "idle", true));
  frames(1, 0.25f);
  eng::setLogQuiet(true);
  EXPECT_FALSE(s->setAnimation(0, "dance", true));
  EXPECT_NE(eng::lastLogProblem().find("\"dance\""), std::string::npos);
  EXPECT_FALSE(s->addAnimation(0, "dance", false));
  // "walk" exists, as checked below, so it is the track that is refused here: track 1 does not
  // accept an animation.
  EXPECT_FALSE(s->setAnimation(1, "walk", true));
  eng::setLogQuiet(false);
  EXPECT_TRUE(s->hasAnimation("walk"));
  EXPECT_FALSE(s->hasAnimation("dance"));
  // This second quarter second brings "idle" to 0.5 s. Had any refused call restarted or cleared
  // it, the arm would not be at 90 degrees.
  frames(1, 0.25f);
  EXPECT_EQ(s->getCurrentAnimationName(), "idle");
  EXPECT_NEAR(armRotation(s), 90, 1e-3);  // half way through idle
}

TEST_F(SkeletonAnimationTest, ListenersHearStartEventsWithTheirValuesAndComplete) {
  SkeletonAnimation* s = addFigure();
  ASSERT_NE(s, nullptr);
  record(s);
  s->setAnimation(0, "attack", false);
  s->addAnimation(0, "idle", true);
  frames(7, 0.125f);  // attack lasts 0.5 s, then idle runs 0.375 s
  // The order is part of the contract: the finished animation reports complete before the queued
  // one reports start, and the event at the first frame of "idle" comes after its start.
  EXPECT_EQ(log_, "start:attack event:attack:hit event:attack:proj complete:attack start:idle event:idle:step");
  ASSERT_EQ(events_.size(), 3u);
  struct Expect {
    int i;
    float f;
    const char* s;
    const char* definition;
  };
  // The rows are hit, proj and step. The proj key has its own string, "fireball", which replaces
  // "arrow" in stringValue, while definitionStringValue still gives the definition's text. The hit
  // key shows the same string in both.
  const Expect expected[] = {{1, 2.5f, "heavy", "heavy"}, {0, 0, "fireball", "arrow"}, {0, 0, "", ""}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(events_[i].intValue, expected[i].i) << events_[i].name;
    EXPECT_FLOAT_EQ(events_[i].floatValue, expected[i].f) << events_[i].name;
    EXPECT_EQ(events_[i].stringValue, expected[i].s) << events_[i].name;
    EXPECT_EQ(events_[i].definitionStringValue, expected[i].definition) << events_[i].name;
  }
  EXPECT_EQ(s->getCurrentAnimationName(), "idle");
}

TEST_F(SkeletonAnimationTest, GlobalAndOwnTimeScalesMultiply) {
  SkeletonAnimation* s = addFigure();
  ASSERT_NE(s, nullptr);
  s->setAnimation(0, "idle", true);
  // The arm turns 180 degrees per second in this stretch of "idle", so a 0.5 s frame at global
  // scale 0.5 gives 0.25 s and 45 degrees.
  director_->getScheduler()->setTimeScale(0.5f);
  frames(1, 0.5f);
  EXPECT_NEAR(armRotation(s), 45, 1e-3);  // 0.25 s in
  // An own scale of 0 freezes the pose however much scene time passes.
  s->setTimeScale(0);
  frames(5, 0.5f);
  EXPECT_NEAR(armRotation(s), 45, 1e-3);
  s->setTimeScale(2);
  EXPECT_FLOAT_EQ(s->getTimeScale(), 2);
  // Both scales apply: 0.25 * 0.5 * 2 adds 0.25 s, which takes the animation from 0.25 s to 0.5 s.
  frames(1, 0.25f);
  EXPECT_NEAR(armRotation(s), 90, 1e-3);  // 0.5 s in
}

TEST_F(SkeletonAnimationTest, ListenerMayReplaceTheAnimationMidUpdate) {
  SkeletonAnimation* s = addFigure();
  ASSERT_NE(s, nullptr);
  record(s);
  // Replaces only the event listener that record installed; its start and complete listeners stay
  // and would log a stray "complete:attack".
  s->setEventListener([&](const std::string& a, const SkeletonEvent& e) {
    add("event:" + a + ":" + e.name);
    if (e.name == "hit") s->setAnimation(0, "walk", true);
  });
  s->setAnimation(0, "attack", false);
  frames(1, 0.5f);  // hit, proj and complete are all due; the switch drops the last two
  EXPECT_EQ(log_, "start:attack event:attack:hit");
  EXPECT_EQ(s->getCurrentAnimationName(), "walk");
  EXPECT_NEAR(s->findBone("hip")->worldX, 0, 1e-4);  // walk from its first frame
  // The start of "walk" is not reported inside the update that switched to it but in the next one,
  // which also moves it forward by the first 0.25 s.
  frames(1, 0.25f);
  EXPECT_EQ(log_, "start:attack event:attack:hit start:walk");
  EXPECT_NEAR(s->findBone("hip")->worldX, 10, 1e-4);
}

TEST_F(SkeletonAnimationTest, CompleteListenerCanChainAnimationsEveryTime) {
  SkeletonAnimation* s = addFigure();
  ASSERT_NE(s, nullptr);
  int completes = 0;
  s->setCompleteListener([&](const std::string& a) {
    ++completes;
    s->setAnimation(0, a == "attack" ? "walk" : "attack", false);
  });
  s->setAnimation(0, "attack", false);
  // Two seconds hold four runs of 0.5 s. The fourth to complete is "walk", so its listener has
  // just set "attack" again.
  frames(8, 0.25f);  // attack (0.5 s) and walk (0.5 s) take turns
  EXPECT_EQ(completes, 4);
  EXPECT_EQ(s->getCurrentAnimationName(), "attack");
}

TEST_F(SkeletonAnimationTest, ListenerMayRemoveTheNode) {
  struct Case {
    const char* when;
    int calls;  // the later calls of that update still arrive
  };
  for (Case c : {Case{"event", 2}, Case{"complete", 1}}) {
    SkeletonAnimation* s = addFigure();
    ASSERT_NE(s, nullptr);
    // Counted after the figure was added, so a freed figure shows as one node fewer. A reference
    // leaked by the listener or the update would keep the count unchanged.
    int nodesBefore = eng::Node::getLiveNodeCount();
    int calls = 0;
    auto remove = [&calls, s]() {
      ++calls;
      // With the event listener, hit and proj both arrive in one update. The second call finds no
      // parent and must not remove again, yet it still reads s, so the node has to stay alive
      // until the update has made its last call.
      if (s->getParent()) s->removeFromParent();  // the scene held the only reference
    };
    if (std::string(c.when) == "event") {
      s->setEventListener([remove](const std::string&, const SkeletonEvent&) { remove(); });
    } else {
      s->setCompleteListener([remove](const std::string&) { remove(); });
    }
    s->setAnimation(0, "attack", false);
    frames(1, 1.0f);  // hit, proj and complete in one update
    // Further frames show that a removed node is no longer updated: the call count must not grow.
    frames(2, 0.25f);
    EXPECT_EQ(calls, c.calls) << c.when;
    EXPECT_EQ(eng::Node::getLiveNodeCount(), nodesBefore - 1) << c.when;
  }
}

TEST_F(SkeletonAnimationTest, BonePositionsInNodeAndWorldSpace) {
  SkeletonAnimation* s = addFigure({200, 100});
  SkeletonAnimation* big = addFigure({}, 2);
  ASSERT_TRUE(s && big);
  Vec2 pos;
  ASSERT_TRUE(s->getBonePosition("fire_pos", pos));
  // Node space leaves out the node's own position, so the (200, 100) passed to addFigure does not
  // show here. The load scale does show, as the "hp" bone of the figure loaded at 2 does below.
  EXPECT_NEAR(pos.x, 76, 1e-4);
  EXPECT_NEAR(pos.y, 56, 1e-4);
  ASSERT_TRUE(big->getBonePosition("hp", pos));
  EXPECT_NEAR(pos.y, 200, 1e-4);
  EXPECT_FALSE(s->getBonePosition("tail", pos));
  EXPECT_EQ(s->findBone("tail"), nullptr);

  struct Case {
    float scaleX, scaleY;
    Vec2 world;
  };
  // The expected point is the node position plus the scaled bone position: (200 + 76 * scaleX, 100
  // + 56 * scaleY). For 0.5 and 2 that gives 200 + 38 = 238 and 100 + 112 = 212.
  for (Case c : {Case{1, 1, {276, 156}}, Case{-1, 1, {124, 156}}, Case{0.5f, 2, {238, 212}}}) {
    s->setScaleX(c.scaleX);
    s->setScaleY(c.scaleY);
    Vec2 world = s->getBoneWorldPosition("fire_pos");
    EXPECT_NEAR(world.x, c.world.x, 1e-3) << c.scaleX;
    EXPECT_NEAR(world.y, c.world.y, 1e-3) << c.scaleX;
  }
  // An unknown bone gives the zero vector here, which looks like a real position; getBonePosition
  // tells the two apart by its return value.
  EXPECT_EQ(s->getBoneWorldPosition("tail"), Vec2());
}

TEST_F(SkeletonAnimationTest, SkeletonSizeIsTheSetupBox) {
  SkeletonAnimation* s = addFigure();
  SkeletonAnimation* big = addFigure({}, 1.5f);
  ASSERT_TRUE(s && big);
  EXPECT_FLOAT_EQ(s->getSkeletonSize().width, 80);
  EXPECT_FLOAT_EQ(s->getSkeletonSize().height, 88);
  // The box grows with the load scale: 80 * 1.5 = 120 and 88 * 1.5 = 132.
  EXPECT_FLOAT_EQ(big->getSkeletonSize().width, 120);
  EXPECT_FLOAT_EQ(big->getSkeletonSize().height, 132);
  EXPECT_EQ(s->getContentSize().width, 0);  // the anchor point does not move the skeleton
}

// The pose is made only when drawn or asked for: a skeleton hidden for a while shows, and
// answers for its bones, exactly what one seen all along does, mid-animation.
TEST_F(SkeletonAnimationTest, HiddenSkeletonIsPosedWhenShownOrAskedFor) {
  // Both figures stand at the same place, since the two screenshots at the end are compared as
  // whole images.
  SkeletonAnimation* seen = addFigure({300, 200});
  SkeletonAnimation* hidden = addFigure({300, 200});
  ASSERT_TRUE(seen && hidden);
  ASSERT_TRUE(seen->setAnimation(0, "idle", true));
  ASSERT_TRUE(hidden->setAnimation(0, "idle", true));
  hidden->setVisible(false);
  std::vector<std::pair<float, float>> heard;  // hidden, seen: both updated to the same time
  hidden->setEventListener([&](const std::string&, const SkeletonEvent&) {
    heard.emplace_back(armRotation(hidden), armRotation(seen));
  });
  // 31 frames come to about 0.517 s, just past the second event, so exactly two are heard.
  frames(31, 1.f / 60);  // events at 0 s and at 0.5 s
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NEAR(heard.back().first, 90, 1e-3);
  EXPECT_NEAR(heard.back().first, heard.back().second, 1e-4);
  frames(7, 1.f / 60);
  EXPECT_NEAR(armRotation(hidden), armRotation(seen), 1e-4);
  // Guards the comparison above, which two arms left at angle 0 would also pass.
  EXPECT_NE(armRotation(seen), 0.f);

  eng::Renderer* renderer = director_->getRenderer();
  eng::PixelBuffer seenAllAlong, shownNow;
  director_->drawScene();
  ASSERT_TRUE(renderer->readPixels(seenAllAlong));
  // No time passes between the two shots; only the visibility is swapped, so any differing byte
  // comes from the pose of the figure that had been hidden.
  hidden->setVisible(true);
  seen->setVisible(false);
  director_->drawScene();
  ASSERT_TRUE(renderer->readPixels(shownNow));
  EXPECT_EQ(seenAllAlong.rgba, shownNow.rgba);
}
