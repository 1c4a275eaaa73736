// The result panels on the UI layer: the victory banner with the rewards paid and this battle's
// ingredients, the defeat banner with its message, their buttons, and the two large portraits.
#pragma once

#include <string>  // ids and texts
#include <vector>  // the gathered ingredients

namespace eng {
class Node;
}

class GameScene;

class ResultPanel {
 public:
  struct Panel {
    eng::Node* banner = nullptr;
    eng::Node* bar = nullptr;
  };

  static constexpr int kBarDepth = 100;
  static constexpr int kBannerDepth = 101;
  static constexpr int kTextDepth = 103;
  static constexpr int kButtonDepth = 2000;
  static constexpr int kPortraitDepth = 20000;

  static Panel ShowVictory(eng::Node* ui);
  // The gold and experience paid; the jewel only when gems were paid (gems > 0).
  static void ShowRewards(const Panel& panel, int gold, int exp, int gems);
  // One icon per ingredient id, stepping down and right.
  static void ShowGatheredItems(eng::Node* ui, const std::vector<std::string>& itemIds);
  // "Play Again" and "Next Level" under the banner.
  static void AddVictoryButtons(GameScene& scene, const Panel& panel);

  static Panel ShowDefeat(eng::Node* ui, const std::string& message);
  // The two upgrade shortcuts and "Go to World Map" on the bar.
  static void AddDefeatButtons(GameScene& scene, const Panel& panel);

  // The hero's and the enemy wizard's large skeletons; the winner cheers, the loser is sad.
  static void ShowPortraits(eng::Node* ui, const std::string& heroLook, const std::string& enemyWizard, bool won);
};
