/*
 * Turns item presses and collected drops into healing, spawn power, refilled charges or speed, and
 * keeps the stock behind them. The live counts sit in GameScene; potion counts are also written to
 * the DataStore when they change here, while fruit is counted in the scene alone. Use picks the
 * handler from the button's name, the handler checks the stock before it changes anything, and
 * RefreshTexts then brings the panel in line. A speed potion also leaves a timer on the scene,
 * which later hands EndSpeedUp the ids of the heroes it changed.
 */
#include "BattleItems.h"

#include <algorithm>  // capping spawn power
#include <string>     // a potion's timer key
#include <vector>     // a stable copy of the hero list

#include "BattleHud.h"
#include "Effect.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "DataStore.h"
#include "PlayerCharacter.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

// The values index both BattleHud::kItemNames and scene.potionCounts, so they must keep the
// panel's order. The loops from kHp to kSpeed rely on the three saved potions coming first, with
// fruit after them.
enum Item { kHp = 0, kMp = 1, kSpeed = 2, kFruit = BattleHud::kFruitItem };

const eng::Color3B kSpeedTint(255, 170, 170);

eng::AudioEngine* Audio() { return eng::AudioEngine::getInstance(); }

std::string CountKey(int item) { return std::string("num_") + BattleHud::kItemNames[static_cast<size_t>(item)]; }

}  // namespace

void BattleItems::Use(GameScene& scene, const std::string& itemName) {
  switch (BattleHud::ItemIndex(itemName)) {
    case kFruit: UseFruit(scene); break;
    case kHp: UseHpPotion(scene); break;
    case kMp: UseMpPotion(scene); break;
    case kSpeed: UseSpeedPotion(scene); break;
    // ItemIndex gives -1 for an unknown name, which ends here without a refresh.
    default: return;
  }
  RefreshTexts(scene);
}

void BattleItems::HealEveryHero(float fraction) {
  GameSingleton* game = GameSingleton::GetInstance();
  // The loop runs over a copy, so a change to listPlayer during it cannot invalidate the
  // iteration.
  const std::vector<PlayerCharacter*> players = game->listPlayer;
  for (PlayerCharacter* player : players) {
    Audio()->playEffect("sound/appear.mp3");
    player->heal(fraction);
    Effect* effect = game->PullCachedEffect("heal", player->getPosition(), false, eng::BlendFunc::ADDITIVE);
    // Only the visual is skipped here; the hero has already been healed.
    if (!effect || !game->battleLayer) continue;
    effect->setScale(0.5f);
    effect->followId = player->id;
    game->battleLayer->addChild(effect);
  }
}

void BattleItems::UseFruit(GameScene& scene) {
  if (scene.fruitCount <= 0) return;
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->isInfiniteMode) {
    HealEveryHero(kFruitHeal);
  } else {
    // The sum is capped: with a maximum of 100, a power of 90 goes to 100, not 105.
    game->spawnPower = std::min(game->maxSpawnPower, game->spawnPower + kFruitSpawnPower);
    game->uiDirty = true;
  }
  Audio()->playEffect("sound/fruits.mp3");
  --scene.fruitCount;
}

void BattleItems::TakePotion(GameScene& scene, int item) {
  // A reference, so the decrement changes the scene's own count before that count is saved.
  // Callers have already checked that it is above zero.
  int& count = scene.potionCounts[static_cast<size_t>(item)];
  --count;
  DataStore::GetInstance()->SetValueInt(CountKey(item), count);
  Audio()->playEffect("sound/potion.mp3");
}

void BattleItems::UseHpPotion(GameScene& scene) {
  if (scene.potionCounts[kHp] <= 0) return;
  HealEveryHero(1.f);
  TakePotion(scene, kHp);
}

void BattleItems::UseMpPotion(GameScene& scene) {
  if (scene.potionCounts[kMp] <= 0 || scene.mpPotionsUsed >= scene.mpPotionLimit) return;
  GameSingleton* game = GameSingleton::GetInstance();
  game->meteoCharge = game->meteoChargeMax;
  game->lightningCharge = game->lightningChargeMax;
  game->summonCharge = game->summonChargeMax;
  game->mana = game->manaMax;
  TakePotion(scene, kMp);
  // Counted before Use calls RefreshTexts, so the potion that reaches the limit also switches its
  // button off.
  ++scene.mpPotionsUsed;
}

// Heroes already sped up are left alone: the potion does not stack. Each potion ends for the
// heroes it sped up, 20 s after it was drunk, whatever other potions do meanwhile.
void BattleItems::UseSpeedPotion(GameScene& scene) {
  if (scene.potionCounts[kSpeed] <= 0) return;
  // Ids are kept instead of pointers, because a hero may be gone when the timer fires.
  std::vector<int> spedUp;
  for (PlayerCharacter* player : GameSingleton::GetInstance()->listPlayer) {
    if (player->speedFactor > 1.f) continue;
    player->SetSpeed(kSpeedPotionFactor);
    if (player->skeleton) player->skeleton->setColor(kSpeedTint);
    spedUp.push_back(player->id);
  }
  // The counter gives each potion its own key, such as stop_speed_up_1 and then stop_speed_up_2,
  // so a later potion's timer is separate from an earlier one's.
  const std::string key = "stop_speed_up_" + std::to_string(++scene.speedPotionsUsed);
  scene.scheduleOnce([spedUp](float) { EndSpeedUp(spedUp); }, kSpeedPotionSeconds, key);
  TakePotion(scene, kSpeed);
}

void BattleItems::EndSpeedUp(const std::vector<int>& heroIds) {
  for (int heroId : heroIds) {
    // The cast gives null when no Character is found for the id, and that hero is skipped.
    auto* hero = dynamic_cast<Character*>(GameObject::FindGameObject(heroId));
    if (hero) EndSpeedUp(*hero);
  }
}

void BattleItems::EndSpeedUp(Character& hero) {
  hero.SetSpeed(1.f);
  if (hero.skeleton) hero.skeleton->setColor(eng::Color3B::WHITE);
}

void BattleItems::StopSpeedUp() {
  for (PlayerCharacter* player : GameSingleton::GetInstance()->listPlayer) EndSpeedUp(*player);
}

void BattleItems::Add(GameScene& scene, DropItem::EType kind) {
  // This range test depends on the fruit kinds standing together in DropItem::EType, from
  // DropApple to DropAvocado.
  if (kind >= DropItem::DropApple && kind <= DropItem::DropAvocado) ++scene.fruitCount;
  if (kind == DropItem::DropHpPotion) ++scene.potionCounts[kHp];
  if (kind == DropItem::DropMpPotion) ++scene.potionCounts[kMp];
  if (kind == DropItem::DropSpeedPotion) ++scene.potionCounts[kSpeed];
  SavePotionCounts(scene);
  RefreshTexts(scene);
}

void BattleItems::SavePotionCounts(const GameScene& scene) {
  DataStore* store = DataStore::GetInstance();
  for (int item = kHp; item <= kSpeed; ++item) store->SetValueInt(CountKey(item), scene.potionCounts[static_cast<size_t>(item)]);
}

bool BattleItems::PotionUsable(const GameScene& scene, int item) {
  if (item == kMp && scene.mpPotionsUsed >= scene.mpPotionLimit) return false;
  return scene.potionCounts[static_cast<size_t>(item)] > 0;
}

void BattleItems::RefreshTexts(GameScene& scene) {
  for (int item = kHp; item <= kSpeed; ++item) {
    scene.hud.ShowItem(item, scene.potionCounts[static_cast<size_t>(item)], PotionUsable(scene, item));
  }
  scene.hud.ShowItem(kFruit, scene.fruitCount, scene.fruitCount > 0);
}

void BattleItems::EnablePotions(GameScene& scene) {
  DataStore* store = DataStore::GetInstance();
  for (int item = kHp; item <= kSpeed; ++item) {
    // Stock is read from the save here, not from scene.potionCounts as in PotionUsable. The loop
    // only switches buttons on; switching them off is left to RefreshTexts.
    const bool stocked = store->GetValueInt(CountKey(item)) > 0;
    const bool underLimit = item != kMp || scene.mpPotionsUsed < scene.mpPotionLimit;
    eng::ui::Button* button = scene.hud.Item(item).button;
    if (button && stocked && underLimit) button->setEnabled(true);
  }
}
