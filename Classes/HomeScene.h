// The home base, the hub every screen returns to: a scrolling base map where the owned heroes and
// a few butterflies wander as real battle characters (a tap sends the player's hero there), the
// status bar, a button to every other screen, the endless dungeons' portals, the share button,
// the achievement and leaderboard panels, and the review question and quit panel on back.
#pragma once

#include <memory>  // the portals
#include <string>  // map names, dungeon ids
#include <vector>  // the portals

#include "CafeSdk.h"
#include "DungeonPortal.h"
#include "SceneFlow.h"
#include "ScreenFurniture.h"
#include "engine/Layer.h"
#include "engine/Value.h"
#include "engine/ui/Widget.h"

namespace eng {
class Label;
class Scene;
class TMXTiledMap;
class Touch;
namespace ui {
class LoadingBar;
}
}  // namespace eng

class PlayerCharacter;

class HomeScene : public eng::Layer, public cafe::CafeListener {
 public:
  using TouchType = eng::ui::Widget::TouchEventType;

  static constexpr const char* kCastleMusic = "music/castle.mp3";
  static constexpr const char* kCastleMap = "map/Zone_character.tmx";
  static constexpr const char* kCampMap = "map/Zone_character1.tmx";
  static constexpr float kButtonRowY = 100.f;
  static constexpr float kCaptionY = 25.f;
  static constexpr int kFlagDepth = 10000000;
  static constexpr float kFlagSeconds = 0.1f;

  // A scene holding a new home base with everything built.
  // Neither gives null.
  static eng::Scene* createScene();
  static HomeScene* create();
  ~HomeScene() override;

  // Builds everything, in the order the base needs: services, UI layer, physics, buttons, the
  // level-up notice, status bar, map, input, portals, then the wanderers.
  void initAll();
  void update(float dt) override;

  void UpdateGoldText();
  void StartGame(float dt);
  void startGameCallback(eng::Ref* sender);
  // The screen buttons, the back button and the start menu shown or hidden together.
  void ShowUI(bool show);
  void ShowLevelUp(float dt);
  // The flag where the finger is and the player's hero walking there; screen coordinates.
  void GatherPlayer(const eng::Vec2& location);
  // Everyone on the base expires; then butterflies and every owned hero appear and wander.
  void SpawnPlayers(float dt);
  // Scrolls by a drag's x delta within the map.
  void ScrollBy(float deltaX);
  float MinScrollX() const;

  void manageCharCallback(eng::Ref* sender, TouchType type);
  void strategyCallback(eng::Ref* sender, TouchType type);
  void gachaCallback(eng::Ref* sender, TouchType type);
  void craftingCallback(eng::Ref* sender, TouchType type);
  void achievementCallback(eng::Ref* sender, TouchType type);
  void leaderBoardCallback(eng::Ref* sender, TouchType type);
  void menuBackCallback(eng::Ref* sender, TouchType type);
  // The quit panel's "yes" and "no".
  void quitCallback(eng::Ref* sender, TouchType type);
  void onBackKey();

  // Enters an open dungeon through the transition scene.
  void EnterDungeon(const std::string& dungeonId);

  eng::Label* goldLabel = nullptr;
  eng::Label* gemLabel = nullptr;
  eng::Label* expLabel = nullptr;
  eng::Label* levelLabel = nullptr;
  eng::ui::LoadingBar* expBar = nullptr;
  eng::TMXTiledMap* homeMap = nullptr;
  eng::Node* uiLayer = nullptr;
  std::vector<std::unique_ptr<DungeonPortal>> portals;

 private:
  void SetUpServices();
  void MakeUiLayer();
  void RebuildWorld();
  void AddShareButton();
  void ReportRichAchievement();
  void AddStartButton();
  void AddStatusBar();
  float AddLevelPanel(float top);
  void AddExpBar(const eng::Vec2& leftMiddle, int exp, int need);
  void AddScreenButtons();
  void AddBaseMap();
  void PlaceMapObject(const eng::ValueMap& object);
  void InstallInput();
  void AddPortals();
  void SpawnButterflies();
  void SpawnHero(const std::string& id);
  void MakePlayerWizard(PlayerCharacter* hero);
  void OpenQuitPanel();
  void AskForReview();
  // Leaves for another screen once, however many buttons are pressed in the same moment.
  void Leave(Screen screen);

  CurrencyBars currency_;
  bool leaving_ = false;
};
