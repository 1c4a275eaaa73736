// The gacha: four offers of a random hero for gems, a confirmation, the draw, and the reveal
// (illustration, the egg hatching into the hero, the hero's stars one by one).
#pragma once

#include <string>  // the last hero drawn

#include "GachaLottery.h"
#include "ScreenFurniture.h"
#include "engine/Layer.h"

namespace eng {
class Node;
class Scene;
class SkeletonAnimation;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace eng

class GachaScene : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static GachaScene* create();
  bool init() override;

  // The price check, then the question; refused with a message when the gems fall short.
  void runGacha(PickKind kind);
  // Pays, draws, adds the hero when new and starts the reveal. gems: the balance when asked.
  void DoGacha(PickKind kind, int gems, int price);
  // The next star of the running reveal.
  void addStar(float);

  void closeGachaCallback();
  void gotoCharCallback();
  void pickAgainCallback();
  void menuBackCallback();

  eng::ui::ScrollView* pickView = nullptr;
  CurrencyBars bars;
  PickKind lastPick = PickKind::All;
  std::string lastChar;
  int starCount = 0;

 private:
  void AddPickPanel(const PickOffer& offer, int index);
  // The result node of a draw, its buttons disabled until the egg hatches.
  void ShowResult(const std::string& id);
  eng::ui::Button* AddResultButton(eng::Node* result, const char* captionKey, float x);
  eng::SkeletonAnimation* AddHero(eng::Node* result, const std::string& id);
  void OpenEgg(eng::Node* result);
  void Hatch(eng::Node* result);
};
