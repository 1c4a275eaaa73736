/*
 * Turns the fall of an enemy tower into the next step of the battle. Die only notes the fall and
 * schedules lateDie, which releases the named boss or, without one, schedules the win, and then
 * runs the ordinary enemy death.
 */
#include "Statue.h"

#include <algorithm>  // remove from the tower list
#include <cstdlib>    // drand48

#include "BattleSceneHooks.h"
#include "GameSingleton.h"
#include "engine/Ref.h"

Statue* Statue::create(const std::string& name, const eng::Vec2& position, int level) {
  Statue* statue = eng::initialised(new Statue());
  statue->Setup(name, position, level, CAT_ENEMY, 1.f);
  statue->setTag(2);
  // Towers never attack.
  statue->unschedule("attack");
  return statue;
}

// The list holds bare pointers, so the destructor has to take this one out again.
Statue::Statue() { GameSingleton::GetInstance()->listStatue.push_back(this); }

Statue::~Statue() {
  auto& statues = GameSingleton::GetInstance()->listStatue;
  statues.erase(std::remove(statues.begin(), statues.end(), this), statues.end());
}

void Statue::Die() {
  // falling_ covers the gap until lateDie runs, when more hits may still arrive.
  if (falling_ || dead) return;
  falling_ = true;
  scheduleOnce([this](float dt) { lateDie(dt); }, 0.001f, "statue_late_die");
}

void Statue::lateDie(float) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (!bossName.empty()) {
    ReleaseBoss();
  } else if (BattleSceneHooks* battle = BattleSceneHooks::Of(game->battleLayer)) {
    game->battleLayer->scheduleOnce([battle](float dt) { battle->WinGame(dt); }, 1.f, "win");
  }
  // The base version is named because Die() here would return at once: falling_ is set.
  EnemyCharacter::Die();
}

void Statue::ReleaseBoss() {
  GameSingleton* game = GameSingleton::GetInstance();
  // Up to 100 to either side on both axes: a drawn 0.75 gives (0.75 - 0.5) * 200 = 50.
  eng::Vec2 offset(static_cast<float>((drand48() - 0.5) * 200.0), static_cast<float>((drand48() - 0.5) * 200.0));
  // A boss without a scale from the map is drawn at its normal size.
  float scale = bossScale > 0.f ? bossScale : 1.f;
  EnemyCharacter* boss = EnemyCharacter::create(bossName, getPosition() + offset, bossLevel, false, scale);
  ShowEffect("spawn", boss->getPosition(), eng::BlendFunc::ADDITIVE, 0.5f);
  boss->holdPosition = false;
  boss->isBoss = true;
  if (game->battleLayer) game->battleLayer->addChild(boss);
}

void Statue::update(float dt) {
  setScaleX(1.f);
  // Calls Character's update directly, passing over EnemyCharacter's.
  Character::update(dt);
}
