// What the host asks of the game for this run, read once at the start.
#pragma once

#include <optional>  // requests that may be absent
#include <string>    // the dungeon id

namespace host {

struct GameStart {
  std::optional<long> seed;   // seeds the random generator instead of the time
  std::optional<int> stage;   // a campaign stage to open straight away
  std::string dungeon;        // an endless dungeon to enter straight away
  bool autopilot = false;     // the battles play themselves
  bool headless = false;      // no window: a battle opened straight away reports and ends the run
  bool printOutcome = false;  // a battle opened straight away reports and plays on (the browser page)
};

// This run's requests (none until the host has read its command line).
GameStart gameStart();

}  // namespace host
