// The battle's controls on the UI layer, which does not scroll with the field: the wave bar, the
// gold and team-level panels, the skill and laser buttons with their charge bars and glows, the
// hero buttons, the speed and auto-battle toggles, the spawn-power bar, the clock and the item
// panel. It builds them wired to the battle scene's handlers and shows the values it is given.
#pragma once

#include <array>   // the skill and item controls
#include <string>  // item names

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
class SkeletonAnimation;
class Sprite;
namespace ui {
class Button;
class LoadingBar;
class ScrollView;
}  // namespace ui
}  // namespace eng

class GameScene;

class BattleHud {
 public:
  // A global skill (or beam) button with its bar and "ready" glow (no glow for the laser).
  struct SkillControl {
    eng::ui::Button* button = nullptr;
    eng::ui::LoadingBar* bar = nullptr;
    eng::SkeletonAnimation* glow = nullptr;
  };
  struct ItemControl {
    eng::ui::Button* button = nullptr;
    eng::Label* count = nullptr;
  };

  enum Skill { kMeteor = 0, kLightning = 1, kThird = 2, kLaser = 3, kSkillCount = 4 };
  // Item buttons in panel order; the first three are the saved potions.
  static constexpr std::array<const char*, 4> kItemNames = {"hp_potion", "mp_potion", "speed_potion", "fruits"};
  static constexpr int kFruitItem = 3;

  // Every control of the layout, in the order built, on uiLayer.
  void Build(GameScene& scene, eng::Node* uiLayer);

  void ShowClock(float seconds);
  void ShowSpawnPower(float power, float maxPower);
  void ShowWave(int released, int total);
  void ShowGold(int gold);
  void ShowTeam(int level, int exp, int expNeeded);
  // The charge ratio (0 ... 1 and more) of a skill: bar, glow and button.
  void ShowCharge(Skill skill, float ratio);
  // The laser's and the healing button's mana bars.
  void ShowMana(float ratio);
  void ShowSpeed(bool fast);
  void ShowAutoBattle(bool on);
  void ShowAutoLevelUp(bool on);
  void ShowItem(int item, int count, bool enabled);
  // The gold the next level costs, under an endless hero button.
  static void ShowLevelUpPrice(eng::Node* heroButton, int price);
  ItemControl& Item(int item) { return items[static_cast<size_t>(item)]; }
  // The item index of a button name, or -1.
  static int ItemIndex(const std::string& name);

  eng::ui::Button* backButton = nullptr;
  eng::ui::Button* speedButton = nullptr;
  eng::ui::Button* autoButton = nullptr;
  eng::Node* autoGlow = nullptr;
  eng::ui::Button* cameraButton = nullptr;
  eng::ui::Button* retreatButton = nullptr;
  eng::ui::Button* autoLevelUpButton = nullptr;
  eng::Node* autoLevelUpGlow = nullptr;
  eng::Sprite* waveBar = nullptr;
  eng::Sprite* waveMarker = nullptr;
  eng::Label* goldText = nullptr;
  eng::Label* levelText = nullptr;
  eng::Label* expText = nullptr;
  eng::Label* clockText = nullptr;
  eng::Label* titleText = nullptr;
  eng::ui::LoadingBar* spawnPowerBar = nullptr;
  eng::Label* spawnPowerText = nullptr;
  eng::ui::ScrollView* itemPanel = nullptr;
  std::array<SkillControl, kSkillCount> skills;
  std::array<ItemControl, kItemNames.size()> items;

 private:
  void BuildTitle(eng::Node* ui);
  void BuildBackButton(GameScene& scene, eng::Node* ui);
  void BuildWaveBar(eng::Node* ui);
  void BuildTopPanels(eng::Node* ui);
  void BuildSkills(GameScene& scene, eng::Node* ui);
  void BuildEndlessButtons(GameScene& scene, eng::Node* ui);
  void BuildCampaignToggles(GameScene& scene, eng::Node* ui);
  void BuildSpawnPowerBar(eng::Node* ui);
  void BuildHeroButtons(GameScene& scene, eng::Node* ui);
  void BuildCampaignHeroButton(GameScene& scene, eng::Node* ui, int slot, const std::string& heroId);
  void BuildEndlessHeroButton(GameScene& scene, eng::Node* ui, int slot, const std::string& heroId);
  void BuildClock(eng::Node* ui);
  void BuildItemPanel(GameScene& scene, eng::Node* ui);

  eng::Size visible_;
};
