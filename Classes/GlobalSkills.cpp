/*
 * Turns battle time into skill charges and spends them. Charge runs the meters in the shared
 * GameSingleton and passes their ratios to the scene's hud; the skills read the same meters,
 * refuse to act below a full one, and then empty all three charges, so firing one skill delays the
 * others. The meteor hands its fireballs to a timer on the scene, the lightning strikes the listed
 * enemies at once, and the summons go through the scene slot by slot. The beams use no charge and
 * act directly on the player's wizard.
 */
#include "GlobalSkills.h"

#include <algorithm>  // capping the charges
#include <cstdlib>    // drand48 for the fireballs' aim
#include <memory>     // a volley's own shot count
#include <string>     // a volley's timer key
#include <vector>     // a stable copy of the enemy list

#include "ButtonTap.h"
#include "DataStore.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "Projectile.h"
#include "engine/AudioEngine.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

constexpr float kFireballSpacing = 40.f;
constexpr float kFireballFirstX = 400.f;
constexpr float kFireballSpeed = 3000.f;
const eng::Color3B kStunTint(150, 150, 255);

eng::AudioEngine* Audio() { return eng::AudioEngine::getInstance(); }

// A skill without a button in the hud is skipped, so a skill can run whatever controls the scene
// has built.
void Disable(GameScene& scene, BattleHud::Skill skill) {
  if (eng::ui::Button* button = scene.hud.skills[skill].button) button->setEnabled(false);
}

// Damages first, then freezes the enemy: no animation, no velocity, a blue tint and a timer that
// calls stopStunned after stunSeconds. The skeleton and the body may each be missing, and the stun
// still counts.
void Stun(EnemyCharacter* enemy, float damage, float stunSeconds, const char* effectName) {
  GameSingleton* game = GameSingleton::GetInstance();
  enemy->doDamage(damage, nullptr);
  enemy->stunTime = stunSeconds;
  if (enemy->skeleton) {
    enemy->skeleton->setColor(kStunTint);
    enemy->skeleton->setTimeScale(0.f);
  }
  enemy->stunned = true;
  if (enemy->body) enemy->body->SetLinearVelocity(b2Vec2(0.f, 0.f));
  enemy->scheduleOnce([enemy](float dt) { enemy->stopStunned(dt); }, stunSeconds, "stop_stunned");
  Effect* effect = game->PullCachedEffect(effectName, enemy->getPosition(), false, eng::BlendFunc::ADDITIVE);
  // The effect is only decoration, so without a battle layer the stun stands and nothing is drawn.
  if (!effect || !game->battleLayer) return;
  effect->setScale(0.5f);
  game->battleLayer->addChild(effect);
}

}  // namespace

void GlobalSkills::Charge(GameScene& scene, float dt) {
  GameSingleton* game = GameSingleton::GetInstance();
  game->meteoCharge += dt / kChargeSeconds;
  // Only a charge above the maximum gets here, so Meteor's own test for a full charge passes.
  // Meteor empties all three charges, and the lines below then add this step's share to lightning
  // and summon from zero.
  if (game->meteoCharge > game->meteoChargeMax) {
    // The endless auto play fires a full meteor by itself.
    if (game->isInfiniteMode && DataStore::GetInstance()->GetValueInt("auto_level_up") == 1) {
      Meteor(scene);
    } else {
      game->meteoCharge = game->meteoChargeMax;
    }
  }
  game->lightningCharge = std::min(game->lightningChargeMax, game->lightningCharge + dt / kChargeSeconds);
  game->summonCharge = std::min(game->summonChargeMax, game->summonCharge + dt / kChargeSeconds);
  game->mana = std::min(game->manaMax, game->mana + dt / kManaSeconds);
  game->spawnPower = std::min(game->maxSpawnPower, game->spawnPower + dt * game->spawnPowerRegen);
  scene.hud.ShowSpawnPower(game->spawnPower, game->maxSpawnPower);
  scene.hud.ShowCharge(BattleHud::kMeteor, game->meteoCharge / game->meteoChargeMax);
  scene.hud.ShowCharge(BattleHud::kLightning, game->lightningCharge / game->lightningChargeMax);
  // The endless mode has no summon, so the third button's charge is left alone there.
  if (!game->isInfiniteMode) scene.hud.ShowCharge(BattleHud::kThird, game->summonCharge / game->summonChargeMax);
  scene.hud.ShowMana(game->mana / game->manaMax);
}

void GlobalSkills::EmptyCharges() {
  GameSingleton* game = GameSingleton::GetInstance();
  game->meteoCharge = game->lightningCharge = game->summonCharge = 0.f;
}

void GlobalSkills::Meteor(GameScene& scene) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->meteoCharge < game->meteoChargeMax) return;
  Audio()->playEffect("sound/magic.mp3");
  EmptyCharges();
  // Level 2 gives 3 * 2 + 16 = 22 fireballs: one first run and 21 repeats of the timer, 0.2 s
  // apart.
  const int fireballs = MeteorFireballs(DataStore::GetInstance()->GetValueInt("meteo_level"));
  Disable(scene, BattleHud::kMeteor);
  // Each volley keeps its own count and timer, so a second meteor (after a mana potion) neither
  // restarts nor cuts short the one still falling.
  const int volley = ++scene.meteorVolleys;
  scene.meteorShots = 0;
  auto shots = std::make_shared<int>(0);
  scene.schedule(
      [&scene, volley, shots](float) {
        FireFireball(scene, (*shots)++);
        // Only the newest volley reports its count to the scene; an older one still falling keeps
        // counting in its own shots.
        if (volley == scene.meteorVolleys) scene.meteorShots = *shots;
      },
      0.2f, static_cast<unsigned>(fireballs - 1), 0.2f, "meteor_" + std::to_string(volley));
}

void GlobalSkills::FireFireball(GameScene& scene, int shot) {
  GameSingleton* game = GameSingleton::GetInstance();
  Audio()->playEffect("sound/flame_arrow.mp3", false, 1.f, 0.f, 0.5f);
  float x = kFireballSpacing * static_cast<float>(shot) + kFireballFirstX;
  // In the endless mode the row follows the wizard: shot 0 starts from 400 - 300 = 100 px to the
  // right of it, shot 5 from 300 px.
  if (game->isInfiniteMode && game->playerWizard) x += game->playerWizard->getPositionX() - 300.f;
  Projectile* fireball = Projectile::create(true, eng::Vec2(x - 1000.f, 1500.f), -1, -1, "fireball",
                                            DataStore::GetInstance()->GetMeteoDamage(), kFireballSpeed);
  // The aim is scattered from 30 px left to 270 px right of x, and the height between 100 and 400
  // px. The target is then converted to metres for the physics world.
  const float aimX = x + static_cast<float>(drand48() - 0.1) * 300.f;
  const float aimY = 250.f + static_cast<float>(drand48() - 0.5) * 300.f;
  fireball->lastTargetPos = b2Vec2(aimX / kPixelsPerMetre, aimY / kPixelsPerMetre);
  fireball->kind = ProjectileKind::Meteor;
  scene.addChild(fireball);
}

// Both limits are inclusive: level 4 still gives "thunder", 5 to 9 give "thunder_blue", and 10
// starts "thunder_bolt".
const char* GlobalSkills::ThunderEffect(int lightningLevel) {
  if (lightningLevel <= 4) return "thunder";
  if (lightningLevel <= 9) return "thunder_blue";
  return "thunder_bolt";
}

void GlobalSkills::Lightning(GameScene& scene) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->lightningCharge < game->lightningChargeMax) return;
  DataStore* store = DataStore::GetInstance();
  Audio()->playEffect("sound/magic.mp3");
  Disable(scene, BattleHud::kLightning);
  Audio()->playEffect("sound/blast.mp3");
  const float damage = store->GetLightningDamage();
  const float stunSeconds = store->GetLightningStunTime();
  const char* effectName = ThunderEffect(store->GetValueInt("lightning_level"));
  // Iterating over a copy keeps the loop valid should a hit change listEnemy.
  const std::vector<EnemyCharacter*> enemies = game->listEnemy;
  for (EnemyCharacter* enemy : enemies) Stun(enemy, damage, stunSeconds, effectName);
  EmptyCharges();
}

void GlobalSkills::Summon(GameScene& scene) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->isInfiniteMode || game->summonCharge < game->summonChargeMax) return;
  Audio()->playEffect("sound/magic.mp3");
  Disable(scene, BattleHud::kThird);
  // The charges are spent before the slots are read, so an empty formation uses them up too.
  EmptyCharges();
  DataStore* store = DataStore::GetInstance();
  for (int slot = 0; slot < GameScene::kSlotCount; ++slot) {
    const std::string heroId = store->GetValue("char_" + std::to_string(slot));
    if (!heroId.empty()) scene.SendHero(heroId, GameScene::SlotPosition(slot));
  }
}

// A finger sliding off the button ends the beam too (CANCELED), so it never stays on unheld.
void GlobalSkills::Beam(eng::ui::Widget::TouchEventType type, bool laser) {
  using Type = eng::ui::Widget::TouchEventType;
  // Called for each kind of touch event, before the early return; its result is not needed because
  // the beam follows the press and not the finished tap.
  TapEnded(type);
  Character* wizard = GameSingleton::GetInstance()->playerWizard;
  // A moving finger changes nothing, so the beam keeps the state that BEGAN gave it.
  if (!wizard || type == Type::MOVED) return;
  const bool on = type == Type::BEGAN;
  if (laser) {
    wizard->fireLaser(on);
  } else {
    wizard->healing(on);
  }
}

void GlobalSkills::ToggleAutoLaser(GameScene&) {
  if (Character* wizard = GameSingleton::GetInstance()->playerWizard) wizard->fireLaser(!wizard->laserOn);
}
