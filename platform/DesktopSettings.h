// DesktopSettings: the desktop window's own settings, kept in "settings.json" in the save folder
// (never in the save database): the window's size, position and full-screen state, and whether
// losing the focus sends the game to the background.
//
//   {"window": {"x": 100, "y": 80, "width": 1280, "height": 720, "full_screen": false},
//    "pause_when_unfocused": true}
//
// A missing file gives the defaults; a damaged one too, with one log line naming the file.
#pragma once

#include <optional>  // a position the window manager chooses
#include <string>    // the file path

namespace host {

struct DesktopSettings {
  static constexpr const char* kFileName = "settings.json";
  static constexpr int kMinWindowSide = 200;
  static constexpr int kMaxWindowSide = 16384;

  std::optional<int> windowX;  // unset: centred
  std::optional<int> windowY;
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullScreen = false;
  bool pauseWhenUnfocused = true;

  // The defaults for a missing or damaged file.
  static DesktopSettings load(const std::string& path);
  // False (and a log line) when the file could not be written.
  bool save(const std::string& path) const;
};

}  // namespace host
