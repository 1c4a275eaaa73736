// The notices the world map and the home base show once after a battle: the team's level-up with the hero's old and
// new values, and the end of normal mode. Each is the panel "ui/ui_levelup.png" (depth 50) with
// Aria's level-up figure beside it (depth 20000); both fade in over 0.5 s, stay, fade out over
// 0.5 s and are removed.
#pragma once

#include "engine/Types.h"  // positions

namespace eng {
class Node;
}

class NoticePanel {
 public:
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kLevelUpStaySeconds = 15.f;
  static constexpr float kNormalModeStaySeconds = 5.f;
  static constexpr const char* kLevelUpName = "levelup_panel";

  // Wizard level L-1 -> L and the hero's health, damage and attack interval at both levels
  // (worked out by lowering "team_level" for a moment), a random cheer, and the level-up sound.
  // Null when ui is null.
  static eng::Node* ShowTeamLevelUp(eng::Node* ui, const eng::Vec2& panelCentre, const eng::Vec2& figureAt);
  // "You cleared normal mode!" and the hard mode's warning.
  static eng::Node* ShowNormalModeCleared(eng::Node* ui, const eng::Vec2& panelCentre, const eng::Vec2& figureAt);
};
