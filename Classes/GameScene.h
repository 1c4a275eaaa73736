// The battle scene: builds the stage, lays out the controls on a UI layer of its own, steps the
// battle every frame (camera, clock, hero cool-downs, loss watch, front lines, physics), sends
// heroes for spawn power, scrolls and moves the wizard by touch, and runs auto battle, the speed
// toggle, the quit dialog and the endless dungeon's buttons. Skills and items (GlobalSkills,
// BattleItems, EndlessLevelUp) and the outcome (BattleOutcome) work on its members.
#pragma once

#include <array>       // per-slot values
#include <functional>  // the battle observer
#include <string>      // hero ids, timer keys
#include <vector>      // slots and gathered items

#include "BattleHud.h"
#include "BattleReport.h"
#include "BattleSceneHooks.h"
#include "engine/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
class Touch;
namespace ui {
class Button;
class LoadingBar;
}  // namespace ui
}  // namespace eng

class Level;

// What a battle scene tells its observer, each once: Cleared as soon as the report can no longer
// change (the battle cleared away to leave for the world map, before the map is built; else as
// the scene leaves), then Left when the scene leaves the screen, outcome or not.
enum class BattleMoment { Cleared, Left };

class GameScene : public eng::Layer, public BattleSceneHooks {
 public:
  using TouchType = eng::ui::Widget::TouchEventType;

  // One formation slot's hero button (campaign) and cool-down bar; heroId "" for an empty slot.
  struct CharInfoText {
    std::string heroId;
    eng::ui::Button* button = nullptr;
    eng::ui::LoadingBar* cooldownBar = nullptr;
  };

  static constexpr int kSlotCount = 5;
  static constexpr float kHeroButtonY = 102.f;
  // Touches ending at or below this height are on the controls, not the field.
  static constexpr float kControlBandHeight = 230.f;
  static constexpr float kFastTimeScale = 1.3f;
  static constexpr float kCombatDelaySeconds = 5.f;
  static constexpr float kRespawnSeconds = 45.f;
  static constexpr int kMpPotionLimit = 2;

  // The headless runs, the tool and the benchmarks follow each battle's moments through it.
  using BattleObserver = std::function<void(const GameScene& scene, BattleMoment moment)>;
  static void SetBattleObserver(BattleObserver observer);
  // Tells the observer the battle is cleared, unless it was told already.
  void TellFinalReport();

  // A new scene with a new battle: set up, controls laid out, battle music playing.
  // Neither gives null.
  static eng::Scene* createScene();
  static GameScene* create();
  GameScene();
  ~GameScene() override;

  bool init() override;
  void initUI();
  void onExit() override;
  void update(float dt) override;
  void updateUI();
  void startCombat() override;
  // Called by the spawner every frame.
  void updateWaveStatus(int released, int total);
  void UpdateAutoBattle(float dt);

  // Sending heroes. Positions are screen pixels.
  void spawnCallback(eng::Ref* sender, TouchType type);
  void SpawnChar(const eng::Vec2& screenPosition);
  // The pending hero at a battle-layer point, paid for when spawn power covers it.
  void PlacePendingHero(const eng::Vec2& layerPosition);
  // Where a slot's hero appears (battle layer), and the spawn-area test.
  static eng::Vec2 SlotPosition(int slot);
  static bool InSpawnArea(const eng::Vec2& layerPosition);
  void GatherPlayer(const eng::Vec2& screenPosition);

  void toggleSpeedCallback(eng::Ref* sender, TouchType type);
  void toggleAutoBattleCallback(eng::Ref* sender, TouchType type);
  void menuBackCallback(eng::Ref* sender, TouchType type);
  // The quit dialog's hold on the battle (the time scale stays that of the UI meanwhile).
  void PauseBattle();
  void ResumeBattle();
  bool IsBattlePaused() const { return battlePaused_; }
  // Just under the message dialog's depth on the UI layer.
  static constexpr int kPauseCoverDepth = 10000000 - 1;
  void retreatCallback(eng::Ref* sender, TouchType type);
  void autoLevelUpCallback(eng::Ref* sender, TouchType type);

  // Global skills, beams and items.
  void globalSkillCallback(eng::Ref* sender, TouchType type);
  void globalSkillCallback2(eng::Ref* sender, TouchType type);
  void globalSkillCallback3(eng::Ref* sender, TouchType type);
  void healingCallback(eng::Ref* sender, TouchType type);
  void laserCallback(eng::Ref* sender, TouchType type);
  void FireGlobalSkill(float dt);
  void updateRegen(float dt);
  void itemUseCallback(eng::Ref* sender, TouchType type);
  void AddItem(DropItem::EType kind) override;
  void AddGatheredIngredient(const std::string& itemId) override;
  void UpdateItemText();
  void UpdateGoldText() override;
  void updateExpLevelStatus() override;
  void StopSpeedUp(float dt);
  void levelUpCallback(eng::Ref* sender, TouchType type);

  // Outcome.
  void WinGame(float dt) override;
  void LooseGame(float dt) override;
  void GotoWorldMap(float dt);
  void playAgainCallback(eng::Ref* sender, TouchType type);
  void playNextCallback(eng::Ref* sender, TouchType type);
  void gotoUpgradeCallback(eng::Ref* sender, TouchType type);

  // A screenshot to share (campaign stages from zone 2).
  void shareSNSCallback(eng::Ref* sender, TouchType type);
  void afterCaptured(bool succeeded, const std::string& path);
  void shareFacebookCallback(eng::Ref* sender, TouchType type);
  void closeShareCallback(eng::Ref* sender, TouchType type);

  // The stage being fought (the child named "level"), or null.
  Level* GetLevel() const;
  eng::Node* GetUiLayer() const { return uiLayer_; }
  // Clamps a layer x to the camera's range.
  float ClampCameraX(float layerX) const;
  // Time scale of the speed setting (1.3 or 1).
  float PlayTimeScale() const;
  // The "spawn_cost" of a hero from the character table.
  static float SpawnCost(const std::string& heroId);
  // A hero put on the field at a battle-layer position, free to move (counted as sent).
  void SendHero(const std::string& heroId, const eng::Vec2& layerPosition);

  bool fastMode = false;
  float battleClock = 0.f;
  std::array<float, kSlotCount> heroCooldown{};
  std::array<float, kSlotCount> heroCooldownRate{};
  std::string pendingHeroId;
  int pendingSlot = -1;
  std::vector<CharInfoText> heroSlots;
  std::vector<eng::ui::Button*> heroButtons;
  int autoSlot = 0;
  int autoSpawnCount = 0;
  bool autoLevelUp = false;
  float cameraLeftLimit = 0.f;
  std::array<int, 3> potionCounts{};
  bool gameOver = false;
  int fruitCount = 0;
  int mpPotionsUsed = 0;
  int mpPotionLimit = kMpPotionLimit;
  // Fireballs fired by the latest meteor, and meteors cast this battle.
  int meteorShots = 0;
  int meteorVolleys = 0;
  // Speed potions drunk this battle (each ends on a timer of its own).
  int speedPotionsUsed = 0;
  std::vector<std::string> gatheredItems;
  // The last screenshot written, "" before the first.
  std::string capturePath;

  BattleHud hud;
  BattleReport report;

 private:
  void SetUpBattle();
  void BuildStage();
  // Loads every character the stage's spawners and the formation can bring, with the stage.
  void PreloadBattlePictures();
  void InstallTouch();
  void StartTimers();
  void PlayBattleMusic();
  void UpdateRespawns(float dt);
  void FollowWizard(float dt);
  void UpdateFrontLines();
  void MoveWizards(float dt);
  void LeaveAfterBrokenStage(float dt);
  void ShowTeamStatus();

  bool onTouchBegan(eng::Touch* touch);
  void onTouchMoved(eng::Touch* touch);
  void onTouchEnded(eng::Touch* touch);

  static void SetTreePaused(eng::Node* node, bool paused);

  eng::Node* uiLayer_ = nullptr;
  eng::Node* pauseCover_ = nullptr;
  // The camera's exact layer x; the layer itself is drawn at the whole pixel nearest to it.
  float cameraX_ = 0.f;
  bool battlePaused_ = false;
  bool leftTold_ = false;
  bool finalReportTold_ = false;
};
