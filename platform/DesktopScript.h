// InputScript: timed input for the desktop program (--script FILE), one command a line:
//
//   at 2.5 tap 210 220              a touch down and up (up one frame later)
//   at 3 press 860 80               a touch held down ...
//   at 5 release 860 80             ... and let go (moving there first)
//   at 4 drag 600 400 300 400 0.5   down at the first point, moved over 0.5 s, up at the second
//   at 6 key back                   a key pressed and released (back, enter, space, tab,
//                                   left, right, up, down, a-z, 0-9; f11 and alt+enter
//                                   toggle full screen)
//   at 6 keydown space              a key held down ...
//   at 8 keyup space                ... and let go
//   at 6 wheel 640 400 0 -2         the mouse wheel over a point: notches right, up
//   at 7 shot out/title.png         a screenshot (PNG)
//   at 7 hold 3                     after this frame, 3 real seconds with no game time (the
//                                   window keeps showing the frame; headless runs ignore it)
//   at 9 quit
//
// Times are game seconds since launch; coordinates are the 1280x720 design space, y up.
// Blank lines and # comments are allowed.
#pragma once

#include <string>  // paths and messages
#include <vector>  // the events

#include "engine/EventKeyboard.h"

namespace host {

struct ScriptEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, Key, KeyDown, KeyUp, Wheel, FullScreen, Shot, Hold, Quit };
  double atSeconds = 0;
  Kind kind = Kind::Quit;
  float x = 0;  // touches and the wheel, design space
  float y = 0;
  float scrollX = 0;  // Wheel: notches
  float scrollY = 0;
  eng::EventKeyboard::KeyCode key = eng::EventKeyboard::KeyCode::KEY_NONE;
  std::string path;  // Shot
  double seconds = 0;  // Hold: real seconds
  int line = 0;      // where it came from
};

class InputScript {
 public:
  // The whole script or nothing: on the first bad line, false and "NAME:LINE: what is wrong".
  bool parse(const std::string& text, const std::string& name, std::string& error);
  bool load(const std::string& path, std::string& error);

  // Every event, in time order (events of the same time keep the script's order).
  const std::vector<ScriptEvent>& events() const { return events_; }
  // The events due by the clock that were not handed out yet.
  std::vector<ScriptEvent> takeDue(double clockSeconds);
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
};

}  // namespace host
