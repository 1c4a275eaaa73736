/*
 * Raises a hero's level for gold while an endless fight runs, either from a tap on that hero's
 * button or from a repeating timer. Both paths end in LevelUp, which checks gold and cap, saves
 * the new level together with its price, and then refreshes the button, the gold text and the
 * hero. The level is held by the hero on the field and by the saved character record, and LevelUp
 * keeps the two equal.
 */
#include "EndlessLevelUp.h"

#include <limits>  // the lowest level search

#include "BattleHud.h"
#include "DataStore.h"
#include "Effect.h"
#include "FloatingMessage.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "NumberText.h"
#include "PlayerCharacter.h"
#include "TableField.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {

constexpr const char* kButtonPrefix = "spawnbtn_";

void Refuse(GameScene& scene, const char* locKey) {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  ShowFloatingMessage(scene.GetUiLayer(), DataStore::GetInstance()->GetLocText(locKey), 40.f,
                      eng::Vec2(visible.width / 2, visible.height / 2), 1.5f);
}

}  // namespace

int EndlessLevelUp::Price(int level) { return TruncToInt(DataStore::GetInstance()->GetNextGold(level)); }

// An entry without a readable star count gives a cap of 0, which blocks levelling. With 10 levels
// per star, a 3-star hero would stop at 30.
int EndlessLevelUp::LevelCap(const std::string& heroId) {
  DataStore* store = DataStore::GetInstance();
  const int star = TableInt(TableMember(store->GetChar(heroId), "star")).value_or(0);
  return star * store->levelsPerStar;
}

PlayerCharacter* EndlessLevelUp::FieldHero(const std::string& heroId) {
  for (PlayerCharacter* player : GameSingleton::GetInstance()->listPlayer) {
    // A wizard is passed over even when its name matches.
    if (player->name == heroId && !player->isWizard) return player;
  }
  return nullptr;
}

void EndlessLevelUp::LevelUpFromButton(GameScene& scene, eng::ui::Button* button) {
  const std::string& name = button->getName();
  // rfind from position 0 matches only at the very start, so "spawnbtn_abc" goes on with the id
  // "abc" and other names are ignored.
  if (name.rfind(kButtonPrefix, 0) != 0) return;
  // A fallen hero waiting to come back has nobody to level.
  if (PlayerCharacter* hero = FieldHero(name.substr(std::char_traits<char>::length(kButtonPrefix)))) {
    LevelUp(scene, hero, button);
  }
}

void EndlessLevelUp::LevelUp(GameScene& scene, PlayerCharacter* hero, eng::ui::Button* button) {
  DataStore* store = DataStore::GetInstance();
  // Taken before the level goes up; the same amount is deducted below, when Price(hero->level)
  // already means the following level.
  const int price = Price(hero->level);
  // Gold is checked before the cap, so a capped hero without enough gold shows the gold notice.
  if (store->GetValueInt("gold") < price) return Refuse(scene, "Not enough Gold");
  if (hero->level >= LevelCap(hero->name)) return Refuse(scene, "Max Level");
  ++hero->level;
  // The automatic path may find no button; the level-up then goes through without one.
  if (button) {
    if (auto* levelText = dynamic_cast<eng::Label*>(button->getChildByName("leveltxt"))) {
      levelText->setString("Lv " + std::to_string(hero->level));
    }
    BattleHud::ShowLevelUpPrice(button, Price(hero->level));
  }
  eng::AudioEngine::getInstance()->playEffect("sound/levelup.mp3");
  CharacterInfo info;
  // A hero with no saved record gets a new one that starts from the defaults plus its id.
  if (!store->GetCharacterInfo(hero->name, info)) info.id = hero->name;
  info.level = hero->level;
  {
    // The level and its price: both in the save or neither.
    DataStore::Transaction levelAndPrice;
    store->UpdateCharacter(hero->name, info);
    store->AddValueInt("gold", -price);
  }
  scene.UpdateGoldText();
  ShowLevelUpEffects(hero, button);
  hero->updateData(info, true);
  GameSingleton::GetInstance()->uiDirty = true;
}

void EndlessLevelUp::ShowLevelUpEffects(PlayerCharacter* hero, eng::ui::Button* button) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (Effect* onHero = game->PullCachedEffect("levelup", hero->getPosition(), false, eng::BlendFunc::ADDITIVE)) {
    onHero->setScale(0.3f);
    // Effect::update copies the followed hero's position every frame, so the effect stays on a
    // walking hero.
    onHero->followId = hero->id;
    if (game->battleLayer) game->battleLayer->addChild(onHero, 100000);
  }
  if (!button) return;
  const eng::Size size = button->getContentSize();
  if (Effect* onButton = game->PullCachedEffect("levelup", eng::Vec2(size.width / 2, size.height / 2), false,
                                                eng::BlendFunc::ADDITIVE)) {
    onButton->setScale(0.5f);
    // Without this, Effect::update would replace the depth given to addChild with one computed
    // from the y position inside the button.
    onButton->fixedDepth = true;
    button->addChild(onButton, 10000000);
  }
}

void EndlessLevelUp::StartAutoLevelUp(GameScene& scene) {
  scene.schedule([&scene](float) { AutoLevelUp(scene); }, 5.f, eng::kRepeatForever, 2.f, "auto_level_up");
}

void EndlessLevelUp::AutoLevelUp(GameScene& scene) {
  PlayerCharacter* lowest = nullptr;
  int lowestLevel = std::numeric_limits<int>::max();
  GameSingleton* game = GameSingleton::GetInstance();
  for (PlayerCharacter* player : game->listPlayer) {
    // Only the formation's heroes have a level-up button (and a respawn record).
    if (player->isWizard || !game->mapRespawn.count(player->name)) continue;
    // The strict comparison lets the first of equals win: of levels 3, 2, 2 the second hero is
    // chosen. Capped heroes are skipped, so they don't block the others.
    if (player->level >= LevelCap(player->name) || player->level >= lowestLevel) continue;
    lowest = player;
    lowestLevel = player->level;
  }
  // Stopping here when gold is short keeps LevelUp from showing its refusal on each timer run.
  if (!lowest || DataStore::GetInstance()->GetValueInt("gold") < Price(lowest->level)) return;
  eng::Node* ui = scene.GetUiLayer();
  auto* button = ui ? dynamic_cast<eng::ui::Button*>(ui->getChildByName(ButtonName(lowest->name))) : nullptr;
  LevelUp(scene, lowest, button);
}
