/*
 * Checks the playback clock of AnimationState: which start, event and complete notices each update
 * reports, in what order, and where the animation time ends up. Tests build bare animations with
 * makeAnimation, set or queue them, and run lists of time steps through play(), which turns the
 * notices into one line of text to compare. The state is handed pointers to the animations, so
 * each test keeps them alive as locals while it plays.
 */
#include "engine/skeleton/AnimationState.h"

#include <gtest/gtest.h>  // test framework

#include <string>  // the notice log
#include <vector>  // dt sequences

using eng::skel::Animation;
using eng::skel::AnimationState;
using eng::skel::PlaybackNotice;

namespace {

// An animation of the given length with events (named by index in `names`) at the given times.
Animation makeAnimation(const std::string& name, float duration, std::vector<float> eventTimes = {}) {
  Animation a;
  a.name = name;
  a.duration = duration;
  for (size_t i = 0; i < eventTimes.size(); ++i) {
    eng::skel::EventKey key;
    key.time = eventTimes[i];
    // The event number is the position in eventTimes, so "#1" in a log means the second time
    // passed in.
    key.event = int(i);
    a.events.push_back(key);
  }
  return a;
}

// Runs the updates and writes what happened as "S:name E:name#event C:name" words.
std::string play(AnimationState& state, const std::vector<float>& steps) {
  std::string log;
  for (float dt : steps) {
    // Notices are gathered afresh for each step but joined into one log without marking the steps,
    // so runs with different frame lengths can be compared directly.
    std::vector<PlaybackNotice> notices;
    state.update(dt, notices);
    for (const PlaybackNotice& n : notices) {
      if (!log.empty()) log += ' ';
      switch (n.kind) {
        case PlaybackNotice::Kind::Start: log += "S:" + n.animation->name; break;
        case PlaybackNotice::Kind::Complete: log += "C:" + n.animation->name; break;
        case PlaybackNotice::Kind::Event:
          // n.event is read for Event notices only, as the other kinds concern the animation as a
          // whole.
          log += "E:" + n.animation->name + "#" + std::to_string(n.event->event);
          break;
      }
    }
  }
  return log;
}

std::vector<float> repeat(float dt, int times) { return std::vector<float>(times, dt); }

}  // namespace

TEST(AnimationState, LoopingFiresEventsOncePerCrossingAndCompleteEachLoop) {
  // Events #0 at 0 and #1 at 0.5 of a 1 s loop, played for 2 s in different frame patterns.
  const std::string expected = "S:a E:a#0 E:a#1 C:a E:a#0 E:a#1 C:a E:a#0";
  // Each pattern adds up to exactly 2 s, and its steps are sums of powers of two, which floats
  // hold exactly. Playback therefore lands right on the loop's end, which already counts as the
  // start of the third pass and gives the last "E:a#0".
  const std::vector<std::vector<float>> patterns = {
      repeat(0.25f, 8), repeat(0.5f, 4), repeat(0.125f, 16),
      {0.125f, 0.375f, 0.25f, 0.375f, 0.125f, 0.5f, 0.25f},
  };
  for (const auto& steps : patterns) {
    Animation a = makeAnimation("a", 1, {0, 0.5f});
    AnimationState state;
    state.setAnimation(&a, true);
    EXPECT_EQ(play(state, steps), expected) << steps.size() << " steps";
  }
}

TEST(AnimationState, TimeZeroEventFiresOnTheFirstUpdateAndAfterEveryComplete) {
  Animation a = makeAnimation("a", 1, {0});
  AnimationState state;
  state.setAnimation(&a, true);
  EXPECT_EQ(play(state, {0.001f}), "S:a E:a#0");
  // These steps reach 0.751 s, still in the first pass. The next one crosses 1 s, where Complete
  // comes before the event at time 0 of the new pass.
  EXPECT_EQ(play(state, repeat(0.25f, 3)), "");
  EXPECT_EQ(play(state, {0.25f}), "C:a E:a#0");
}

TEST(AnimationState, EventAtTheEndFiresBeforeComplete) {
  Animation a = makeAnimation("a", 1, {1});
  AnimationState state;
  state.setAnimation(&a, true);
  // The event at 1 s belongs to the pass that is ending, so it comes ahead of that pass's
  // Complete, in both loops.
  EXPECT_EQ(play(state, repeat(0.5f, 4)), "S:a E:a#0 C:a E:a#0 C:a");
}

TEST(AnimationState, UpdateSpanningLoopsFiresEachEventAndCompleteOnce) {
  Animation a = makeAnimation("a", 1, {0.25f, 0.75f});
  AnimationState state;
  state.setAnimation(&a, true);
  EXPECT_EQ(play(state, {0.5f}), "S:a E:a#0");
  // The span crosses 0.75, the loop's end and 0.25 three times each, but each is reported once, in
  // the order first crossed.
  EXPECT_EQ(play(state, {3.0f}), "E:a#1 C:a E:a#0");  // 0.5 -> 3.5
  EXPECT_FLOAT_EQ(state.animationTime(), 0.5f);
}

TEST(AnimationState, NonLoopingCompletesOnceAndHoldsItsLastFrame) {
  Animation a = makeAnimation("a", 1, {0.5f, 1});
  AnimationState state;
  state.setAnimation(&a, false);
  // The steps last 2 s for a 1 s animation: the second half must add nothing, and the time stays
  // held at 1.
  EXPECT_EQ(play(state, repeat(0.25f, 8)), "S:a E:a#0 E:a#1 C:a");
  EXPECT_FLOAT_EQ(state.animationTime(), 1);
  EXPECT_EQ(state.current(), &a);
  EXPECT_EQ(play(state, {10}), "");
}

TEST(AnimationState, ZeroLengthAnimations) {
  Animation a = makeAnimation("a", 0, {0});
  AnimationState looping, once;
  looping.setAnimation(&a, true);
  once.setAnimation(&a, false);
  // With no length, each update of a loop is one Complete, while the event at 0 fires on the first
  // update only. The one-shot completes a single time.
  EXPECT_EQ(play(looping, repeat(0.1f, 3)), "S:a E:a#0 C:a C:a C:a");
  EXPECT_EQ(play(once, repeat(0.1f, 3)), "S:a E:a#0 C:a");
  EXPECT_FLOAT_EQ(looping.animationTime(), 0);
}

TEST(AnimationState, QueuedAnimationsStartWhereThePreviousEnds) {
  struct Case {
    const char* what;
    bool firstLoops;
    float playedBeforeQueue;
    // Zero starts b at the end of the previous animation, or of its current loop. A positive delay
    // counts from the previous start, and a negative one counts back from the end: -0.25 on a 1 s
    // animation starts b at 0.75.
    float delay;
    std::vector<float> steps;
    std::string log;
    float bTime;  // b's animation time after the steps
  };
  // Time past the switch goes to b: two steps of 0.75 make 1.5, so b stands at 0.5. In the last
  // two cases the start moment had passed before b was queued, so b begins at 0 with the next
  // update and does not catch up.
  const std::vector<Case> cases = {
      {"after a one-shot", false, 0, 0, repeat(0.25f, 5), "S:a C:a S:b", 0.25f},
      {"overshoot carries over", false, 0, 0, {0.75f, 0.75f}, "S:a C:a S:b", 0.5f},
      {"after the running loop", true, 1.25f, 0, {0.5f, 0.25f, 0.25f}, "C:a S:b", 0.25f},
      {"a set delay into the previous", false, 0, 0.375f, {0.25f, 0.25f}, "S:a S:b", 0.125f},
      {"before the previous end", false, 0, -0.25f, {0.5f, 0.5f}, "S:a S:b", 0.25f},
      {"after a one-shot that has ended", false, 3, 0, {0.25f}, "S:b", 0.25f},
      {"a set delay already passed", false, 0.5f, 0.25f, {0.125f}, "S:b", 0.125f},
  };
  for (const Case& c : cases) {
    Animation a = makeAnimation("a", 1), b = makeAnimation("b", 2);
    AnimationState state;
    state.setAnimation(&a, c.firstLoops);
    // A step of 0 still reports the start, so before is "S:a" in the cases that queue at once.
    std::string before = play(state, {c.playedBeforeQueue});
    state.addAnimation(&b, false, c.delay);
    std::string log = play(state, c.steps);
    // Once a has really played, its earlier notices are left out and only those after queueing are
    // compared.
    EXPECT_EQ(c.playedBeforeQueue > 0 ? log : before + " " + log, c.log) << c.what;
    EXPECT_EQ(state.current(), &b) << c.what;
    EXPECT_FLOAT_EQ(state.animationTime(), c.bTime) << c.what;
  }
}

TEST(AnimationState, QueueChainsAndSetAnimationDropsIt) {
  Animation a = makeAnimation("a", 0.5f), b = makeAnimation("b", 0.5f), c = makeAnimation("c", 0.5f);
  AnimationState state;
  state.addAnimation(&a, false, 0);  // nothing playing: plays at once
  state.addAnimation(&b, false, 0);
  state.addAnimation(&c, true, 0);
  // One update runs through the whole queue: a ends at 0.5, b at 1.0, and the remaining 0.25 goes
  // to c.
  EXPECT_EQ(play(state, {1.25f}), "S:a C:a S:b C:b S:c");
  EXPECT_FLOAT_EQ(state.animationTime(), 0.25f);

  state.setAnimation(&a, false);
  state.addAnimation(&b, false, 0);
  state.setAnimation(&c, false);
  // Neither a nor b appears: start notices come out of update(), and a was replaced before any
  // update ran, with b dropped from the queue.
  EXPECT_EQ(play(state, repeat(0.5f, 3)), "S:c C:c");
  EXPECT_EQ(state.current(), &c);
}

TEST(AnimationState, TimeScaleZeroFreezesAndOtherScalesSpeedUp) {
  Animation a = makeAnimation("a", 1, {0.5f});
  AnimationState state;
  state.setAnimation(&a, true);
  // Uses up the start notice, so that the later logs hold only what the time scale brings about.
  play(state, {0.25f});
  state.setTimeScale(0);
  EXPECT_EQ(play(state, repeat(0.5f, 10)), "");
  EXPECT_FLOAT_EQ(state.animationTime(), 0.25f);
  state.setTimeScale(2);
  // 0.125 at double speed advances 0.25, from 0.25 to exactly the event's time of 0.5.
  EXPECT_EQ(play(state, {0.125f}), "E:a#0");
  EXPECT_FLOAT_EQ(state.animationTime(), 0.5f);
  // A negative scale is stored as 0, so playback stops and does not run backwards.
  state.setTimeScale(-3);
  EXPECT_EQ(state.timeScale(), 0);
}

TEST(AnimationState, CountsReplacementsNotQueueing) {
  Animation a = makeAnimation("a", 1);
  AnimationState state;
  // Only differences from this first reading are checked, so the counter's starting value does not
  // matter.
  auto before = state.replacements();
  state.setAnimation(&a, true);
  state.addAnimation(&a, true, 0);
  EXPECT_EQ(state.replacements(), before + 1);
  // Setting the animation that is already playing counts as a replacement too.
  state.setAnimation(&a, false);
  EXPECT_EQ(state.replacements(), before + 2);
}
