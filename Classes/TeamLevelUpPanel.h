// The notice of a team level gained: the wizard's level before and after, the hero's hp, damage
// and attack interval before and after, a cheering line and Aria's level-up dance. It fades in,
// stays 15 s, fades out and removes itself.
#pragma once

#include <string>  // texts

namespace eng {
class Node;
namespace ui {
class ImageView;
}
}  // namespace eng

class TeamLevelUpPanel {
 public:
  static constexpr int kDepth = 50;
  static constexpr float kFadeSeconds = 0.5f;
  static constexpr float kStaySeconds = 15.f;

  // The hero's values at the saved "team_level".
  struct HeroValues {
    int level = 0;
    int hp = 0;
    float damage = 0.f;
    float attackInterval = 0.f;
  };
  static HeroValues Now();
  // The same one level lower: "team_level" is lowered for the reading and put back.
  static HeroValues BeforeLevelUp();

  // "1 / " + the interval + " s", the interval with at most three decimals (a level takes 0.005 s off).
  static std::string AttackSpeedText(float interval);
  // Every backslash-n of a loc text (the first is already a line break) as a line break, at most max.
  static std::string WithLineBreaks(const std::string& text, int max);

  // The panel, named "levelup_panel", in uiLayer; null without one.
  static eng::ui::ImageView* Show(eng::Node* uiLayer);
};
