// The campaign's world map: a side-scrolling map on which every stage stands as a tower (a
// "zone"), with the player's hero standing on the current one. A tap on another open zone walks
// the hero there; a tap on the hero's own zone or the start button opens its battle. Over the
// map lie the team panel, gold and gems, the Enemies and episode buttons, the hard-mode warning
// with its way back to normal mode, and once per visit a level-up or campaign notice.
#pragma once

#include <map>     // zones by stage number
#include <string>  // names

#include "engine/Layer.h"
#include "engine/Types.h"
#include "engine/Value.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
class Scene;
class SkeletonAnimation;
class TMXTiledMap;
class Touch;
namespace ui {
class Button;
}
}  // namespace eng

class MapScene : public eng::Layer {
 public:
  using TouchType = eng::ui::Widget::TouchEventType;

  static constexpr const char* kMapFile = "map/worldmap/worldmap.tmx";
  static constexpr int kLastStage = 150;
  static constexpr float kWalkSecondsPerZone = 0.5f;
  static constexpr float kStartDelaySeconds = 0.2f;
  // Where the current zone is brought on the screen, and the map's end that never scrolls in.
  static constexpr float kCurrentZoneScreenX = 500.f;
  static constexpr float kHiddenRightEdge = 2500.f;
  // The hero stands this far below a tower's middle.
  static constexpr float kMarkerDrop = 50.f;

  struct ZoneInfo {
    std::string name;  // the stage map's base name
    int index = 0;     // the stage number
    eng::ui::Button* button = nullptr;
  };

  // Neither gives null.
  static eng::Scene* createScene();
  static MapScene* create();
  ~MapScene() override;
  void initAll();

  // Starts the current zone's battle 0.2 s later, through the transition scene; once per map.
  void StartGame(float);
  void startGameCallback(eng::Ref* sender);
  void zoneCallback(eng::Ref* sender, TouchType type);
  void enableTouch(float);
  void menuBackCallback(eng::Ref* sender, TouchType type);
  void showEnemyCallback(eng::Ref* sender, TouchType type);
  void showToonCallback(eng::Ref* sender, TouchType type);
  void showEpisodeCallback(eng::Ref* sender, TouchType type);
  // Scrolls the map by a drag's horizontal movement, within the map's bounds.
  void ScrollBy(float dx);

  eng::Node* GetUiLayer() const { return uiLayer_; }

  bool startRequested = false;
  eng::SkeletonAnimation* heroMarker = nullptr;
  std::map<int, ZoneInfo> zones;
  eng::Label* modeLabel = nullptr;
  eng::TMXTiledMap* worldMap = nullptr;

 private:
  void BuildHud();
  void AutoStart();
  void ShowNotice();
  void AddTeamPanel();
  void AddHudButtons();
  void AddHeroMarker();
  void LoadMap();
  void BuildObject(const eng::ValueMap& object);
  void BuildZone(const eng::ValueMap& object);
  void AddZoneCaption(eng::ui::Button* button, int stage);
  void AddIngredientBadge(eng::ui::Button* button, int stage);
  void AddDecoration(const eng::ValueMap& object);
  void AddEffect(const eng::ValueMap& object);
  void CentreOn(const ZoneInfo& zone, float zoneX);
  void InstallInput();
  void WalkTo(const ZoneInfo& from, const ZoneInfo& to);
  void SetZoneTouch(bool enabled);
  void AskReturnToNormal();
  void SaveScroll();

  eng::Node* uiLayer_ = nullptr;
};
