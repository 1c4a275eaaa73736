#include "Autopilot.h"

#include <algorithm>  // the weakest hero

#include "BattleHud.h"
#include "DataStore.h"
#include "EndlessLevelUp.h"
#include "EnemyCharacter.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "Spawner.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

enum Item { kHp = 0, kMp = 1, kSpeed = 2, kFruit = BattleHud::kFruitItem };

float HealthShare(const Character* character) {
  return character && character->maxHp > 0.f ? character->hp / character->maxHp : 1.f;
}

// The heroes on the field: not the wizard, not the tower.
struct HeroesState {
  int count = 0;
  float meanHealth = 1.f;
  float lowestHealth = 1.f;
  float towerHealth = 1.f;
};

HeroesState LookAtHeroes() {
  HeroesState state;
  float total = 0.f;
  for (PlayerCharacter* player : GameSingleton::GetInstance()->listPlayer) {
    if (player->isWizard) continue;
    if (player->isBoss) {
      state.towerHealth = HealthShare(player);
      continue;
    }
    const float share = HealthShare(player);
    total += share;
    state.lowestHealth = std::min(state.lowestHealth, share);
    ++state.count;
  }
  if (state.count > 0) state.meanHealth = total / static_cast<float>(state.count);
  return state;
}

bool Usable(eng::ui::Button* button) { return button && button->isEnabled() && button->isVisible(); }

// The wizard's current target, when it is an enemy still on the field.
bool WizardHasTarget(const Character* wizard) {
  return dynamic_cast<EnemyCharacter*>(GameObject::FindGameObject(wizard->targetId)) != nullptr;
}

}  // namespace

Autopilot* Autopilot::create(GameScene* scene) {
  Autopilot* pilot = eng::initialised(new Autopilot());
  pilot->scene_ = scene;
  pilot->setName("autopilot");
  pilot->schedule([pilot](float dt) { pilot->Think(dt); }, kThinkSeconds, "autopilot");
  return pilot;
}

void Autopilot::Think(float) {
  if (!scene_ || scene_->gameOver) return;
  KeepAutoBattleOn();
  FireReadySkills();
  SteerBeams();
  DrinkPotions();
  EatFruit();
  LevelUpHeroes();
  TapTreasureBox();
}

// Auto battle is the campaign's; the endless dungeon places and brings back its heroes itself.
void Autopilot::KeepAutoBattleOn() {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->isInfiniteMode || game->autoBattle) return;
  game->autoBattle = true;
  scene_->hud.ShowAutoBattle(true);
}

void Autopilot::FireReadySkills() {
  GameSingleton* game = GameSingleton::GetInstance();
  // Skills wait for combat: before it the enemies stand still out of reach.
  if (!game->combatStarted || game->listEnemy.empty()) return;
  BattleHud& hud = scene_->hud;
  if (Usable(hud.skills[BattleHud::kMeteor].button)) {
    scene_->globalSkillCallback(hud.skills[BattleHud::kMeteor].button, TouchType::ENDED);
  }
  if (Usable(hud.skills[BattleHud::kLightning].button)) {
    scene_->globalSkillCallback2(hud.skills[BattleHud::kLightning].button, TouchType::ENDED);
  }
  if (!game->isInfiniteMode && Usable(hud.skills[BattleHud::kThird].button)) {
    scene_->globalSkillCallback3(hud.skills[BattleHud::kThird].button, TouchType::ENDED);
  }
}

// The laser while there is mana and a target; in the dungeon the healing beam first when the
// heroes are low.
void Autopilot::SteerBeams() {
  GameSingleton* game = GameSingleton::GetInstance();
  Character* wizard = game->playerWizard;
  if (!wizard) return;
  BattleHud& hud = scene_->hud;
  const bool mana = game->mana > 0.f && game->combatStarted;
  const bool heal = mana && game->isInfiniteMode && LookAtHeroes().lowestHealth < kLowHealth;
  const bool laser = mana && !heal && WizardHasTarget(wizard);
  if (game->isInfiniteMode && heal != wizard->healOn) {
    scene_->healingCallback(hud.skills[BattleHud::kThird].button, heal ? TouchType::BEGAN : TouchType::ENDED);
  }
  if (laser != wizard->laserOn) {
    scene_->laserCallback(hud.skills[BattleHud::kLaser].button, laser ? TouchType::BEGAN : TouchType::ENDED);
  }
}

bool Autopilot::UseItem(int item) {
  eng::ui::Button* button = scene_->hud.Item(item).button;
  if (!Usable(button)) return false;
  scene_->itemUseCallback(button, TouchType::ENDED);
  return true;
}

void Autopilot::DrinkPotions() {
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->combatStarted) return;
  const HeroesState heroes = LookAtHeroes();
  const bool nearLoss = HealthShare(game->playerWizard) < kCriticalHealth || heroes.towerHealth < kCriticalHealth;
  if (nearLoss || (heroes.count > 0 && heroes.meanHealth < kLowHealth)) UseItem(kHp);
  const size_t enemies = game->listEnemy.size();
  // Mana and every charge refilled: worth it when the skills are far from ready and there is a crowd.
  if (game->meteoCharge < 0.3f * game->meteoChargeMax && game->mana < 1.f && enemies >= 4) UseItem(kMp);
  if (heroes.count >= 3 && enemies >= 5) UseItem(kSpeed);
}

void Autopilot::EatFruit() {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->isInfiniteMode) {
    if (LookAtHeroes().meanHealth < 0.6f) UseItem(kFruit);
    return;
  }
  if (game->spawnPower + 15.f <= game->maxSpawnPower) UseItem(kFruit);
}

// The cheapest level-up of a hero on the field below its cap, pressed on its button, again while
// the gold allows (a few presses a look, as fast as a player taps).
void Autopilot::LevelUpHeroes() {
  GameSingleton* game = GameSingleton::GetInstance();
  eng::Node* ui = scene_->GetUiLayer();
  if (!game->isInfiniteMode || !game->combatStarted || !ui) return;
  constexpr int kPressesPerLook = 4;
  for (int press = 0; press < kPressesPerLook; ++press) {
    eng::ui::Button* cheapest = nullptr;
    int cheapestPrice = 0;
    for (PlayerCharacter* player : game->listPlayer) {
      if (player->isWizard || player->isBoss || player->level >= EndlessLevelUp::LevelCap(player->name)) continue;
      auto* button = dynamic_cast<eng::ui::Button*>(ui->getChildByName(EndlessLevelUp::ButtonName(player->name)));
      const int price = EndlessLevelUp::Price(player->level);
      if (!Usable(button) || (cheapest && price >= cheapestPrice)) continue;
      cheapest = button;
      cheapestPrice = price;
    }
    if (!cheapest || DataStore::GetInstance()->GetValueInt("gold") < cheapestPrice) return;
    scene_->levelUpCallback(cheapest, TouchType::ENDED);
  }
}

// A finger on the box; when it lies off screen, first a drag of the battlefield towards it.
void Autopilot::TapTreasureBox() {
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->isInfiniteMode || !game->battleLayer) return;
  eng::Node* box = game->battleLayer->getChildByName(Spawner::kBoxName);
  auto* button = box ? dynamic_cast<eng::ui::Button*>(box->getChildByName(Spawner::kBoxButtonName)) : nullptr;
  if (!Usable(button)) return;
  const eng::Size size = button->getContentSize();
  const eng::Vec2 at = button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
  const eng::Size screen = eng::Director::getInstance()->getVisibleSize();
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  constexpr float kMargin = 100.f;
  if (at.x < 0.f || at.x > screen.width) {
    // Above the buttons, from one side of the screen towards the other.
    const float y = screen.height - 150.f;
    const float startX = at.x > screen.width / 2 ? screen.width - kMargin : kMargin;
    const float endX = std::clamp(startX - (at.x - screen.width / 2), kMargin, screen.width - kMargin);
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, eng::Vec2(startX, y));
    events->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, eng::Vec2((startX + endX) / 2, y));
    events->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, eng::Vec2(endX, y));
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, eng::Vec2(endX, y));
    return;
  }
  if (at.y < 0.f || at.y > screen.height || !button->isTouchable(at)) return;
  events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at);
  events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at);
}
