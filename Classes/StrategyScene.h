// The upgrade shop: six permanent upgrades (three for gold, three for gems) and three potions,
// nine panels in a horizontal strip. A panel or its price tag selects it; "do_upgrade" asks and buys.
#pragma once

#include <string>  // the selected panel

#include "ScreenFurniture.h"  // the currency bars
#include "engine/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
class Scene;
namespace ui {
class ScrollView;
}
}  // namespace eng

class StrategyScene : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static StrategyScene* create();
  bool init() override;

  // Rebuilds the nine panels and the "do_upgrade" button from the save.
  void UpdateButton();
  // Rebuilds the panels and shows the selected panel's description; the argument is unused.
  void updateDesc(const std::string& unused);
  // Buys one level or one potion of the selected panel, or says why it cannot.
  void DoUpgrade();

  void upgradeSelectCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void upgradeCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  eng::ui::ScrollView* upgradeScroll = nullptr;
  std::string selectedUpgrade;
  eng::Label* gemLabel = nullptr;
  eng::Label* goldLabel = nullptr;

 private:
  void AddPanel(int index, float panelWidth);
  void LeaveForHome();
  CurrencyBars bars_;
};
