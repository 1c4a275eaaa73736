/*
 * Pins the small language of input scripts and how its events are handed out. parse() turns text
 * into a list of events sorted by time, each remembering the line it came from, and takeDue() then
 * gives out the events whose time has come until finished() is true. A script with a mistake is
 * refused as a whole: parse() returns false, the error starts with the script's name and line
 * number, and no events remain. The tests call parse() before takeDue() and only ever move the
 * time forward.
 */
#include "platform/DesktopScript.h"

#include <gtest/gtest.h>  // test framework

using host::InputScript;
using host::ScriptEvent;
using Kind = host::ScriptEvent::Kind;

TEST(InputScript, ReadsEveryCommandInTimeOrder) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("# the title\n"
                           "\n"
                           "at 2.5 tap 210 220\n"
                           "at 3 press 860 80   # hold the laser\n"
                           "at 5 release 860 80\n"
                           "at 4 key back\n"
                           "at 6 drag 600 400 300 400 0.05\n"
                           "at 7 shot out/title.png\n"
                           "at 7 hold 2.5\n"
                           "at 9 quit\n",
                           "s.txt", error))
      << error;
  const auto& e = script.events();
  struct Want { Kind kind; double at; float x, y; int line; };
  // One command can give several events. A tap is a press and a release one frame of 1/60 s later.
  // A drag of 0.05 s lasts three frames, so x goes 600, 500, 400, 300, and the touch lifts at the
  // same moment as the last move. Events at the same time, such as the shot and the hold at 7 s,
  // keep their order in the file.
  const Want want[] = {
      {Kind::TouchDown, 2.5, 210, 220, 3}, {Kind::TouchUp, 2.5 + 1.0 / 60, 210, 220, 3},
      {Kind::TouchDown, 3, 860, 80, 4},    {Kind::Key, 4, 0, 0, 6},
      {Kind::TouchUp, 5, 860, 80, 5},      {Kind::TouchDown, 6, 600, 400, 7},
      {Kind::TouchMove, 6 + 1.0 / 60, 500, 400, 7}, {Kind::TouchMove, 6 + 2.0 / 60, 400, 400, 7},
      {Kind::TouchMove, 6.05, 300, 400, 7}, {Kind::TouchUp, 6.05, 300, 400, 7},
      {Kind::Shot, 7, 0, 0, 8},            {Kind::Hold, 7, 0, 0, 9},
      {Kind::Quit, 9, 0, 0, 10},
  };
  ASSERT_EQ(e.size(), std::size(want));
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].kind, want[i].kind) << i;
    EXPECT_NEAR(e[i].atSeconds, want[i].at, 1e-6) << i;
    EXPECT_NEAR(e[i].x, want[i].x, 1e-3) << i;
    EXPECT_NEAR(e[i].y, want[i].y, 1e-3) << i;
    EXPECT_EQ(e[i].line, want[i].line) << i;
  }
  // The remaining fields matter only for some kinds, so they are checked by index: 3 is the key,
  // 10 the shot and 11 the hold.
  EXPECT_EQ(e[3].key, eng::EventKeyboard::KeyCode::KEY_BACK);
  EXPECT_EQ(e[10].path, "out/title.png");
  EXPECT_DOUBLE_EQ(e[11].seconds, 2.5);
}

TEST(InputScript, HandsOutEachEventOnceWhenDue) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("at 1 key a\nat 1 key b\nat 2 quit\n", "s", error)) << error;
  EXPECT_TRUE(script.takeDue(0.5).empty());
  // An event is due as soon as the time reaches it, not only once it has passed, and two events at
  // one time come out together in file order.
  auto due = script.takeDue(60 * (1.0 / 60));  // a frame clock that lands on 1 s
  ASSERT_EQ(due.size(), 2u);
  EXPECT_EQ(due[0].key, eng::EventKeyboard::KeyCode::KEY_A);
  EXPECT_EQ(due[1].key, eng::EventKeyboard::KeyCode::KEY_B);
  EXPECT_TRUE(script.takeDue(1.5).empty());
  EXPECT_FALSE(script.finished());
  // A jump from 1.5 s to 5 s must still deliver the event at 2 s, so a slow frame loses nothing.
  EXPECT_EQ(script.takeDue(5).size(), 1u);
  EXPECT_TRUE(script.finished());
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber) {
  struct Case { const char* text; const char* where; const char* what; };
  // Most cases are a single faulty line. The last two are well formed line by line and fail only
  // because the parser tracks whether a touch is held: a release needs one, and a tap must not
  // start during one.
  const Case cases[] = {
      {"at 1 jump 2 3", "s:1:", "unknown command 'jump'"},
      {"\n# ok\ntap 1 2", "s:3:", "expected 'at TIME"},
      {"at soon quit", "s:1:", "bad time"},
      {"at -1 quit", "s:1:", "bad time"},
      {"at 1", "s:1:", "expected 'at TIME"},
      {"at 1 tap 10", "s:1:", "tap X Y"},
      {"at 1 tap 10 20 30", "s:1:", "tap X Y"},
      {"at 1 tap ten 20", "s:1:", "bad coordinates"},
      {"at 1 tap 1300 20", "s:1:", "outside the 1280x720 screen"},
      {"at 1 press 10 -5", "s:1:", "outside"},
      {"at 1 drag 1 2 3 4", "s:1:", "drag X1 Y1 X2 Y2 SECONDS"},
      {"at 1 drag 1 2 3 4 0", "s:1:", "bad drag duration"},
      {"at 1 drag 1 2 3 4 1e12", "s:1:", "at most 600 seconds"},
      {"at 1 key", "s:1:", "key NAME"},
      {"at 1 key hyperspace", "s:1:", "unknown key 'hyperspace'"},
      {"at 1 keydown", "s:1:", "keydown NAME"},
      {"at 1 keyup f11", "s:1:", "pressed with 'key', not held"},
      {"at 1 wheel 10 10 0", "s:1:", "wheel X Y RIGHT UP"},
      {"at 1 wheel 10 10 0 up", "s:1:", "bad wheel notches"},
      {"at 1 wheel 10 10 0 1e6", "s:1:", "at most 100"},
      {"at 1 wheel 2000 10 0 1", "s:1:", "outside the 1280x720 screen"},
      {"at 1 shot", "s:1:", "shot FILE.png"},
      {"at 1 quit now", "s:1:", "expected 'quit'"},
      {"at 1 hold", "s:1:", "hold SECONDS"},
      {"at 1 hold 0", "s:1:", "bad hold"},
      {"at 1 hold 1e9", "s:1:", "at most 600 seconds"},
      {"at 1 quit\nat 2 release 5 5", "s:2:", "release without a touch held"},
      {"at 1 press 5 5\nat 2 tap 6 6", "s:2:", "still held"},
  };
  for (const Case& c : cases) {
    InputScript script;
    std::string error;
    EXPECT_FALSE(script.parse(c.text, "s", error)) << c.text;
    // Searching backwards from position 0 can match only at the very start, so this demands that
    // the message begins with the name and line.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    EXPECT_NE(error.find(c.what), std::string::npos) << c.text << " -> " << error;
    // Holds even where an earlier line was good, as with the quit before the stray release.
    EXPECT_TRUE(script.events().empty());
  }
}

// Holding a key takes two commands, one event each. Wheel notches are given right then up, may be
// fractions, and a negative first value means left. Both f11 and alt+enter become a full-screen
// event instead of a key.
TEST(InputScript, ReadsHeldKeysTheWheelAndTheWindowKeys) {
  InputScript script;
  std::string error;
  ASSERT_TRUE(script.parse("at 1 keydown space\n"
                           "at 2 keyup space\n"
                           "at 3 wheel 640 400 -1.5 2\n"
                           "at 4 key f11\n"
                           "at 5 key alt+enter\n",
                           "s", error))
      << error;
  const auto& e = script.events();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].kind, Kind::KeyDown);
  EXPECT_EQ(e[0].key, eng::EventKeyboard::KeyCode::KEY_SPACE);
  EXPECT_EQ(e[1].kind, Kind::KeyUp);
  EXPECT_EQ(e[1].key, eng::EventKeyboard::KeyCode::KEY_SPACE);
  EXPECT_EQ(e[2].kind, Kind::Wheel);
  EXPECT_FLOAT_EQ(e[2].x, 640.f);
  EXPECT_FLOAT_EQ(e[2].y, 400.f);
  EXPECT_FLOAT_EQ(e[2].scrollX, -1.5f);
  EXPECT_FLOAT_EQ(e[2].scrollY, 2.f);
  EXPECT_EQ(e[3].kind, Kind::FullScreen);
  EXPECT_EQ(e[4].kind, Kind::FullScreen);
}

TEST(InputScript, UnreadableFileIsAnError) {
  InputScript script;
  std::string error;
  EXPECT_FALSE(script.load("/nonexistent/script.txt", error));
  EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos);
}
