// The local Play Games service's window: a title, one line per entry and a close button over a
// dimmed screen, on top of the running scene. It keeps every touch from the scene below, and
// the back key (Escape) closes it as its close button does.
#pragma once

#include <string>  // texts
#include <vector>  // the lines

#include "engine/Layer.h"

namespace host {

class PlayGamesPanel : public eng::Layer {
 public:
  static constexpr const char* kName = "play_games_panel";
  static constexpr int kZOrder = 1000000;
  static constexpr const char* kCloseName = "close";

  // Replaces an open panel. Null when no scene is running.
  static PlayGamesPanel* show(const std::string& title, const std::vector<std::string>& lines);
  // Never null.
  static PlayGamesPanel* create(const std::string& title, const std::vector<std::string>& lines);

 protected:
  PlayGamesPanel() = default;
  bool init(const std::string& title, const std::vector<std::string>& lines);

 private:
  void addText(const std::string& text, float fontSize, float y);
  void addCloseButton();
  void swallowTouches();
  void closeOnBackKey();
};

}  // namespace host
