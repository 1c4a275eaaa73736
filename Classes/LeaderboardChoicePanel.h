// The home base's choice of leaderboard: a board with its title, a close button and one button
// per leaderboard (most victories, highest stage), each shown through the game service.
#pragma once

namespace eng {
class Node;
namespace ui {
class ImageView;
}
}  // namespace eng

class LeaderboardChoicePanel {
 public:
  static constexpr const char* kName = "select_leaderboard_dlg";
  static constexpr int kDepth = 100;

  // The panel, centred in uiLayer; null without a layer.
  static eng::ui::ImageView* Show(eng::Node* uiLayer);
};
