// The item panel's potions and fruit: using them, collecting them from drops, the counts shown,
// the potions' availability every 10 s and the end of a speed potion.
#pragma once

#include <string>  // item names
#include <vector>  // the heroes a potion sped up

#include "DropItem.h"

class Character;
class GameScene;

class BattleItems {
 public:
  static constexpr float kFruitSpawnPower = 15.f;
  static constexpr float kFruitHeal = 0.3f;
  static constexpr float kSpeedPotionFactor = 2.f;
  static constexpr float kSpeedPotionSeconds = 20.f;

  // An item button's press: does nothing when the item is out.
  static void Use(GameScene& scene, const std::string& itemName);
  // A collected drop: fruit or a potion (other kinds are not items).
  static void Add(GameScene& scene, DropItem::EType kind);
  // Counts and buttons; the mana potion stays off once its limit is reached.
  static void RefreshTexts(GameScene& scene);
  // The potions with stock become usable (the "schedulerKey" timer).
  static void EnablePotions(GameScene& scene);
  // Every hero back to normal speed and colour.
  static void StopSpeedUp();
  // The end of one speed potion: the heroes it sped up (gone ones skipped) back to normal.
  static void EndSpeedUp(const std::vector<int>& heroIds);

 private:
  static void UseFruit(GameScene& scene);
  static void UseHpPotion(GameScene& scene);
  static void UseMpPotion(GameScene& scene);
  static void UseSpeedPotion(GameScene& scene);
  // One potion fewer, in the battle and in the save.
  static void TakePotion(GameScene& scene, int item);
  static void SavePotionCounts(const GameScene& scene);
  static void HealEveryHero(float fraction);
  static bool PotionUsable(const GameScene& scene, int item);
  static void EndSpeedUp(Character& hero);
};
