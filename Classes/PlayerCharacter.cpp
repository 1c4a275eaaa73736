/*
 * Gives units of the player's side their shared set-up, touch reactions, healer targeting and
 * death. Each one enters GameSingleton's listPlayer when constructed and leaves it when destroyed,
 * and healers search that list for a hurt friend before moving. The death of a boss on this side
 * also reports the battle as lost.
 */
#include "PlayerCharacter.h"

#include <algorithm>  // remove from the player list
#include <cstdlib>    // lrand48

#include "BattleSceneHooks.h"
#include "GameSingleton.h"
#include "engine/AudioEngine.h"
#include "engine/Ref.h"
#include "engine/ui/Button.h"

PlayerCharacter* PlayerCharacter::create(const std::string& name, const eng::Vec2& position, bool pass, float scale) {
  PlayerCharacter* character = eng::initialised(new PlayerCharacter());
  // pass only selects the collision category; the rest of the set-up is the same for both.
  character->Setup(name, position, pass ? CAT_PLAYER_PASS : CAT_PLAYER, scale);
  character->scheduleOnce([character](float dt) { character->initUI(dt); }, 0.01f, "init_ui");
  character->setScaleX(-1.f);
  return character;
}

PlayerCharacter::PlayerCharacter() { GameSingleton::GetInstance()->listPlayer.push_back(this); }

// The list holds plain pointers, so an entry left behind would dangle for whoever walks it next.
PlayerCharacter::~PlayerCharacter() {
  auto& players = GameSingleton::GetInstance()->listPlayer;
  players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

void PlayerCharacter::Setup(const std::string& characterName, const eng::Vec2& position, CollisionCategory category,
                            float scale) {
  name = characterName;
  isPlayer = true;
  initData();
  InitPhysics(position, category, scale);
  InitSprite(scale);
}

// Compares ratios, not hit points: 50 of 200 (0.25) is chosen over 30 of 100 (0.3). Starting at 1
// with a strict comparison leaves out friends at full health, and on a tie the earlier one in the
// list wins.
void PlayerCharacter::FindWeakFriend() {
  PlayerCharacter* weakest = nullptr;
  float weakestRatio = 1.f;
  for (PlayerCharacter* other : GameSingleton::GetInstance()->listPlayer) {
    // Skipping a maxHp of zero also avoids dividing by it.
    if (other == this || other->maxHp <= 0.f) continue;
    float ratio = other->hp / other->maxHp;
    if (ratio < weakestRatio) {
      weakestRatio = ratio;
      weakest = other;
    }
  }
  // With nobody hurt, the previous target is kept.
  if (weakest) targetId = weakest->id;
}

void PlayerCharacter::initPlayerUI() {
  auto* touchArea = eng::ui::Button::create("ui/skill_bg.png");
  touchArea->setScale9Enabled(true);
  touchArea->setContentSize(eng::Size(80.f, 80.f));
  touchArea->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  touchArea->setPosition(eng::Vec2(0.f, 0.f));
  touchArea->setOpacity(0);
  touchArea->addTouchEventListener(
      [this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { selectCallback(sender, type); });
  addChild(touchArea);
}

void PlayerCharacter::selectCallback(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  eng::AudioEngine::getInstance()->playEffect("sound/single_water_drop.mp3");
  // lrand48 gives no negative numbers, so the remainder is 0, 1 or 2 and the three reactions are
  // about equally likely.
  switch (lrand48() % 3) {
    case 0:
      RandomMove(0.f);
      break;
    case 1:
      PlayThenResume("happy", false);
      break;
    default:
      scheduleOnce([this](float dt) { SayDlg(dt); }, 0.1f, "say_dlg");
      break;
  }
}

void PlayerCharacter::unselected() {
  // The marker is null for units that were not given one.
  if (marker) marker->setVisible(false);
  selected = false;
}

void PlayerCharacter::Die() {
  // Repeated calls must not report the defeat or show the effect twice.
  if (dead) return;
  GameSingleton* game = GameSingleton::GetInstance();
  if (isBoss) {
    if (BattleSceneHooks* battle = BattleSceneHooks::Of(game->battleLayer)) battle->LooseGame(0.f);
  }
  ShowEffect("gone", getPosition(), eng::BlendFunc::ALPHA_NON_PREMULTIPLIED, 0.5f);
  game->uiDirty = true;
  GameObject::Die();
}

void PlayerCharacter::update(float dt) {
  if (marker) marker->setLocalZOrder(getLocalZOrder() - 100);
  // Done before move, so a healer already has this frame's target when it moves. A healer told to
  // hold its position keeps the target it has.
  if (!holdPosition && Entry().characterClass == CharacterClass::Healer) FindWeakFriend();
  move(dt);
  Character::update(dt);
}
