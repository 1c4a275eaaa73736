/*
 * Reads a text script of timed input and hands out its events as a clock advances. parse() splits
 * each line into words, LineReader turns them into one or more events, and the whole list is then
 * sorted by time and checked for a possible order of touches. Only a script that passes every step
 * replaces events_ and resets next_, so a failed parse leaves the earlier script in place.
 * takeDue() moves next_ through the sorted list, which gives out each event once.
 */
#include "platform/DesktopScript.h"

#include <algorithm>  // stable_sort
#include <cmath>      // ceil, abs
#include <map>        // key names
#include <sstream>    // splitting lines into words

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "platform/DesktopNumber.h"

namespace host {
namespace {

using KeyCode = eng::EventKeyboard::KeyCode;
using Kind = ScriptEvent::Kind;

// The script's own idea of a frame, whatever the real frame rate: a tap lasts this long, and a
// drag is cut into steps of about this length.
constexpr double kFrameSeconds = 1.0 / 60.0;
// A drag makes one move a frame: a longer one is a typo, and millions of events.
constexpr double kMaxDragSeconds = 600.0;
// A wheel turned further than this in one frame is a typo.
constexpr double kMaxWheelNotches = 100.0;
// A hold longer than this is a typo.
constexpr double kMaxHoldSeconds = 600.0;
// A script is typed by hand: a megabyte is thousands of lines, and a device like /dev/zero
// must not be read without end.
constexpr size_t kMaxScriptBytes = 1u << 20;
// Drags expand to a move a frame; all of them together stay under this many events.
constexpr size_t kMaxScriptEvents = 200000;

// Built once, on the first call. Letters and digits are offsets from KEY_A and KEY_0, so "c" is
// KEY_A + 2 and the engine's codes must stay consecutive.
const std::map<std::string, KeyCode>& keyNames() {
  static const std::map<std::string, KeyCode> names = [] {
    std::map<std::string, KeyCode> m = {
        {"back", KeyCode::KEY_BACK},   {"escape", KeyCode::KEY_BACK},  {"enter", KeyCode::KEY_ENTER},
        {"space", KeyCode::KEY_SPACE}, {"tab", KeyCode::KEY_TAB},      {"left", KeyCode::KEY_LEFT_ARROW},
        {"right", KeyCode::KEY_RIGHT_ARROW}, {"up", KeyCode::KEY_UP_ARROW}, {"down", KeyCode::KEY_DOWN_ARROW},
    };
    for (int i = 0; i < 26; ++i) m[std::string(1, static_cast<char>('a' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_A) + i);
    for (int i = 0; i < 10; ++i) m[std::string(1, static_cast<char>('0' + i))] = static_cast<KeyCode>(static_cast<int>(KeyCode::KEY_0) + i);
    return m;
  }();
  return names;
}

// One line's words after "at TIME", turned into events; false with a message.
class LineReader {
 public:
  LineReader(std::vector<std::string> words, int line) : words_(std::move(words)), line_(line) {}

  // Needs at least one word, which parse() ensures by skipping empty lines. The command methods
  // check their arguments before they add events, so a refused line adds none.
  bool read(std::vector<ScriptEvent>& out, std::string& error) {
    if (words_[0] != "at") return fail(error, "expected 'at TIME COMMAND ...', got '" + words_[0] + "'");
    if (words_.size() < 3) return fail(error, "expected 'at TIME COMMAND ...'");
    if (!readFiniteNumber(words_[1], at_) || at_ < 0) return fail(error, "bad time '" + words_[1] + "'");
    const std::string& command = words_[2];
    if (command == "tap") return tap(out, error);
    if (command == "press") return touch(Kind::TouchDown, out, error);
    if (command == "release") return touch(Kind::TouchUp, out, error);
    if (command == "drag") return drag(out, error);
    if (command == "key") return key(Kind::Key, out, error);
    if (command == "keydown") return key(Kind::KeyDown, out, error);
    if (command == "keyup") return key(Kind::KeyUp, out, error);
    if (command == "wheel") return wheel(out, error);
    if (command == "shot") return shot(out, error);
    if (command == "hold") return hold(out, error);
    if (command == "quit") return quit(out, error);
    return fail(error, "unknown command '" + command + "'");
  }

 private:
  bool fail(std::string& error, const std::string& what) {
    // Only the line number goes in here; parse() puts the script's name in front, giving "name:4:
    // message".
    error = std::to_string(line_) + ": " + what;
    return false;
  }

  bool arguments(size_t count, const char* form, std::string& error) {
    // The words "at", TIME and the command are not counted: "at 1 tap 10 20" has 5 - 3 = 2
    // arguments. The subtraction cannot wrap, as read() has already refused fewer than three
    // words.
    if (words_.size() - 3 == count) return true;
    return fail(error, std::string("expected '") + form + "'");
  }

  // Here first is the index of X in words_, with Y right after it. There is no bounds check, so
  // callers must run arguments() before this.
  bool point(size_t first, float& x, float& y, std::string& error) {
    double px = 0;
    double py = 0;
    if (!readFiniteNumber(words_[first], px) || !readFiniteNumber(words_[first + 1], py)) {
      return fail(error, "bad coordinates '" + words_[first] + " " + words_[first + 1] + "'");
    }
    // Points on the edges count as inside.
    if (px < 0 || px > eng::kDesignWidth || py < 0 || py > eng::kDesignHeight) {
      return fail(error, "point (" + words_[first] + ", " + words_[first + 1] + ") is outside the 1280x720 screen");
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    return true;
  }

  ScriptEvent event(Kind kind, double at, float x = 0, float y = 0) const {
    ScriptEvent e;
    e.atSeconds = at;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.line = line_;
    return e;
  }

  bool tap(std::vector<ScriptEvent>& out, std::string& error) {
    float x = 0;
    float y = 0;
    if (!arguments(2, "tap X Y", error) || !point(3, x, y, error)) return false;
    out.push_back(event(Kind::TouchDown, at_, x, y));
    // The release comes a frame after the press, so a tap at 2 ends at about 2.017.
    out.push_back(event(Kind::TouchUp, at_ + kFrameSeconds, x, y));
    return true;
  }

  bool touch(Kind kind, std::vector<ScriptEvent>& out, std::string& error) {
    float x = 0;
    float y = 0;
    const char* form = kind == Kind::TouchDown ? "press X Y" : "release X Y";
    if (!arguments(2, form, error) || !point(3, x, y, error)) return false;
    out.push_back(event(kind, at_, x, y));
    return true;
  }

  bool drag(std::vector<ScriptEvent>& out, std::string& error) {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double duration = 0;
    if (!arguments(5, "drag X1 Y1 X2 Y2 SECONDS", error) || !point(3, x0, y0, error) || !point(5, x1, y1, error)) return false;
    if (!readFiniteNumber(words_[7], duration) || duration <= 0 || duration > kMaxDragSeconds) {
      return fail(error, "bad drag duration '" + words_[7] + "' (more than 0, at most 600 seconds)");
    }
    out.push_back(event(Kind::TouchDown, at_, x0, y0));
    // One move a frame, the last one on the end point.
    const int steps = static_cast<int>(std::ceil(duration / kFrameSeconds));
    // Starts at 1, because the TouchDown above stands for step 0. A drag of 0.11 seconds lasts 6.6
    // frames, rounded up to 7 steps, and at step 7 t is 1.
    for (int i = 1; i <= steps; ++i) {
      const float t = static_cast<float>(i) / static_cast<float>(steps);
      out.push_back(event(Kind::TouchMove, at_ + duration * t, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t));
    }
    // Has the same time as the last move; the stable sort in parse() keeps them in this order, so
    // the finger arrives before it lifts.
    out.push_back(event(Kind::TouchUp, at_ + duration, x1, y1));
    return true;
  }

  bool key(Kind kind, std::vector<ScriptEvent>& out, std::string& error) {
    const char* form = kind == Kind::Key ? "key NAME" : kind == Kind::KeyDown ? "keydown NAME" : "keyup NAME";
    if (!arguments(1, form, error)) return false;
    // The window's own keys, not the game's.
    if (words_[3] == "f11" || words_[3] == "alt+enter") {
      // These keys become a single FullScreen event with no separate down and up, so "keydown f11"
      // and "keyup f11" are refused.
      if (kind != Kind::Key) return fail(error, "'" + words_[3] + "' is pressed with 'key', not held");
      out.push_back(event(Kind::FullScreen, at_));
      return true;
    }
    auto found = keyNames().find(words_[3]);
    if (found == keyNames().end()) return fail(error, "unknown key '" + words_[3] + "'");
    ScriptEvent e = event(kind, at_);
    e.key = found->second;
    out.push_back(e);
    return true;
  }

  bool wheel(std::vector<ScriptEvent>& out, std::string& error) {
    float x = 0;
    float y = 0;
    double right = 0;
    double up = 0;
    if (!arguments(4, "wheel X Y RIGHT UP", error) || !point(3, x, y, error)) return false;
    // The limit applies to the size and not the sign, so -100 and 100 both pass.
    if (!readFiniteNumber(words_[5], right) || !readFiniteNumber(words_[6], up) || std::abs(right) > kMaxWheelNotches ||
        std::abs(up) > kMaxWheelNotches) {
      return fail(error, "bad wheel notches '" + words_[5] + " " + words_[6] + "' (at most 100 either way)");
    }
    ScriptEvent e = event(Kind::Wheel, at_, x, y);
    e.scrollX = static_cast<float>(right);
    e.scrollY = static_cast<float>(up);
    out.push_back(e);
    return true;
  }

  bool shot(std::vector<ScriptEvent>& out, std::string& error) {
    if (!arguments(1, "shot FILE.png", error)) return false;
    ScriptEvent e = event(Kind::Shot, at_);
    // Kept as typed. Words end at white space and '#' starts a comment, so a file name can contain
    // neither.
    e.path = words_[3];
    out.push_back(e);
    return true;
  }

  bool hold(std::vector<ScriptEvent>& out, std::string& error) {
    double seconds = 0;
    if (!arguments(1, "hold SECONDS", error)) return false;
    if (!readFiniteNumber(words_[3], seconds) || seconds <= 0 || seconds > kMaxHoldSeconds) {
      return fail(error, "bad hold '" + words_[3] + "' (more than 0, at most 600 seconds)");
    }
    ScriptEvent e = event(Kind::Hold, at_);
    e.seconds = seconds;
    out.push_back(e);
    return true;
  }

  bool quit(std::vector<ScriptEvent>& out, std::string& error) {
    if (!arguments(0, "quit", error)) return false;
    out.push_back(event(Kind::Quit, at_));
    return true;
  }

  // Index 0 is "at", 1 the time and 2 the command; arguments start at 3.
  std::vector<std::string> words_;
  int line_;
  // Set by read() before it calls a command method, since they all build their events from it.
  double at_ = 0;
};

std::vector<std::string> wordsOf(const std::string& line) {
  // Without a '#', find() returns npos and substr() keeps the whole line. Splitting on white space
  // also drops the '\r' that Windows line endings leave behind.
  std::istringstream in(line.substr(0, line.find('#')));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// There is one finger: it cannot go down twice, nor up or move while it is not down.
bool checkTouchOrder(const std::vector<ScriptEvent>& events, std::string& error) {
  // Both a flag and a line number: 0 means no finger is down, which works because lines count from
  // 1.
  int heldSince = 0;
  // Expects events in time order, as a press and its release may come from different lines. Taps
  // at 1 and 1.01 are refused, since the first lifts only at about 1.017. A touch still held at
  // the end is accepted.
  for (const ScriptEvent& e : events) {
    if (e.kind == Kind::TouchDown && heldSince) {
      error = std::to_string(e.line) + ": touch goes down while the one from line " + std::to_string(heldSince) + " is still held";
      return false;
    }
    if ((e.kind == Kind::TouchUp || e.kind == Kind::TouchMove) && !heldSince) {
      error = std::to_string(e.line) + ": release without a touch held";
      return false;
    }
    if (e.kind == Kind::TouchDown) heldSince = e.line;
    if (e.kind == Kind::TouchUp) heldSince = 0;
  }
  return true;
}

}  // namespace

bool InputScript::parse(const std::string& text, const std::string& name, std::string& error) {
  std::vector<ScriptEvent> events;
  // Editors may start a UTF-8 file with a byte-order mark; it is not part of line 1.
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  std::istringstream lines(bom ? text.substr(3) : text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    // Counted before empty lines are skipped, so messages match the line numbers in an editor.
    ++number;
    std::vector<std::string> words = wordsOf(line);
    if (words.empty()) continue;
    if (!LineReader(std::move(words), number).read(events, error)) {
      error = name + ":" + error;
      return false;
    }
    // Checked after each line, so the list can pass the limit by one line's events at most; the
    // longest drag makes about 36000.
    if (events.size() > kMaxScriptEvents) {
      error = name + ":" + std::to_string(number) + ": the script makes more than " + std::to_string(kMaxScriptEvents) +
              " events (drags make one a frame)";
      return false;
    }
  }
  // Lines may be written in any order of time. The sort must be stable: events with equal times
  // keep their script order, such as a press and a release both at 3.
  std::stable_sort(events.begin(), events.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.atSeconds < b.atSeconds; });
  if (!checkTouchOrder(events, error)) {
    error = name + ":" + error;
    return false;
  }
  events_ = std::move(events);
  next_ = 0;
  return true;
}

bool InputScript::load(const std::string& path, std::string& error) {
  std::string text;
  // The size limit is given to the read itself, so an endless file is not first loaded and then
  // measured.
  if (!eng::FileUtils::readFile(path, text, kMaxScriptBytes)) {
    error = path + ": cannot read the script (a file of at most " + std::to_string(kMaxScriptBytes) + " bytes)";
    return false;
  }
  return parse(text, path, error);
}

// If the clock jumps ahead, everything passed over comes back in one batch, in time order. If it
// goes back, next_ stays where it is and nothing is repeated.
std::vector<ScriptEvent> InputScript::takeDue(double clockSeconds) {
  std::vector<ScriptEvent> due;
  // A hair of slack so that "at 2.5" is due on the frame whose clock reads 2.4999999.
  while (next_ < events_.size() && events_[next_].atSeconds <= clockSeconds + 1e-9) due.push_back(events_[next_++]);
  return due;
}

}  // namespace host
