// The endless dungeon's levelling during the fight: a hero button raises that hero by one level
// for gold, and the auto level-up toggle does it every 5 s for the lowest hero it can afford.
#pragma once

#include <string>  // hero ids

namespace eng::ui {
class Button;
}

class GameScene;
class PlayerCharacter;

class EndlessLevelUp {
 public:
  // The press of the button "spawnbtn_" + id.
  static void LevelUpFromButton(GameScene& scene, eng::ui::Button* button);
  // The "auto_level_up" timer: every 5 s after a 2 s pause.
  static void StartAutoLevelUp(GameScene& scene);
  static void AutoLevelUp(GameScene& scene);

  // The next level's price and the level cap (star x levels per star) of a hero.
  static int Price(int level);
  static int LevelCap(const std::string& heroId);
  static std::string ButtonName(const std::string& heroId) { return "spawnbtn_" + heroId; }

 private:
  static PlayerCharacter* FieldHero(const std::string& heroId);
  static void LevelUp(GameScene& scene, PlayerCharacter* hero, eng::ui::Button* button);
  static void ShowLevelUpEffects(PlayerCharacter* hero, eng::ui::Button* button);
};
