/*
 * Runs a fighter on either side of the battle: its stats, movement, pictures, attacks and the
 * damage it takes. Timers drive it: one picks the nearest opponent and stores its id, one starts
 * the attack animation, and others run the wizard's laser and healing. An attack takes effect
 * through the events of its animation, which lead to a projectile, an instant hit or a heal, and
 * these end in doDamage or heal. Other characters are held by id and looked up at use, since they
 * may be gone by then. Stats have to be set by initData before the attack timer starts.
 */
#include "Character.h"

#include <algorithm>  // remove from the character list
#include <cmath>      // fabs, atan, isnan
#include <cstdio>     // the damage number's format
#include <cstdlib>    // lrand48, drand48
#include <limits>     // the nearest-target search
#include <sstream>    // the boss bar's number

#include "AttackEvents.h"
#include "DamageNumberPool.h"
#include "DamageNumberRise.h"
#include "DataStore.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "Projectile.h"
#include "StoryBubble.h"
#include "TableField.h"
#include "engine/ActionCatmullRom.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

namespace {

// Compared with a step in metres already multiplied by dt: at 60 frames a second a step has to
// exceed 0.0006 m to count as movement.
constexpr float kStillThreshold = 0.00001f;
// Lets pulseLaser stop its own previous pulse without touching other actions on the beam.
constexpr int kLaserPulseTag = 7301;

// Whatever is not Additive becomes premultiplied alpha. A projectile with ShotBlend::Skeleton does
// not come through here; onAnimationEvent passes null for it instead.
const eng::BlendFunc& BlendOf(ShotBlend blend) {
  return blend == ShotBlend::Additive ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED;
}

eng::AudioEngine* Audio() { return eng::AudioEngine::getInstance(); }

// A stat that is missing or not a number counts as 0, so such equipment adds nothing.
float ItemStat(const std::string& itemId, const char* stat) {
  const rapidjson::Value& items = TableMember(DataStore::GetInstance()->itemDoc, "item");
  const rapidjson::Value& item = TableMember(items, itemId.c_str());
  return static_cast<float>(TableNumber(TableMember(item, stat)).value_or(0.0));
}

// A NaN velocity would poison the body; it is reported and zeroed instead.
float Finite(float value) {
  if (!std::isnan(value)) return value;
  eng::logWarn("NaN detected");
  return 0.f;
}

// The result names both the folder and the file of the pot's skeleton, as in
// "effect/pot_blue/pot_blue"; a look not listed here gets the green pot.
std::string PotColour(const std::string& heroLook) {
  if (heroLook == "hannah" || heroLook == "serena") return "pot_blue";
  if (heroLook == "ava" || heroLook == "ellie") return "pot_purple";
  if (heroLook == "katie") return "pot_red";
  return "pot_green";
}

// The node starts invisible, and the last step removes it from its parent, so the caller need not
// keep it. With 3 seconds of fading out it lasts 3.5 seconds in all.
void FadeInOutAndRemove(eng::Node* node, float fadeOutSeconds) {
  node->setOpacity(0);
  node->runAction(eng::Sequence::create(eng::FadeIn::create(0.5f), eng::FadeOut::create(fadeOutSeconds),
                                        eng::RemoveSelf::create()));
}

}  // namespace

// The shared list holds a plain pointer to this character, which the destructor takes out again.
Character::Character() {
  scheduleUpdate();
  GameSingleton::GetInstance()->listCharacter.push_back(this);
  schedule([this](float dt) { FindTarget(dt); }, 0.2f, eng::kRepeatForever, 0.01f, "find_target");
  // Random values spread the talking: the first line comes after 30 to 39 seconds and later ones
  // every 30 to 34, so characters created together do not all speak at once.
  float sayInterval = 30.f + static_cast<float>(lrand48() % 5);
  float sayDelay = 30.f + static_cast<float>(lrand48() % 10);
  schedule([this](float dt) { SayDlg(dt); }, sayInterval, eng::kRepeatForever, sayDelay, "say_dlg");
}

Character::~Character() {
  GameSingleton* game = GameSingleton::GetInstance();
  auto& characters = game->listCharacter;
  characters.erase(std::remove(characters.begin(), characters.end(), this), characters.end());
  // The beam sound is a loop and would play on after its character is gone.
  stopBeamSound();
  // After the engine is torn down there is no pool to go back to.
  if (dustEffect && eng::Director::hasInstance()) dustEffect->gotoPool();
  dustEffect = nullptr;
  pendingTargets.clear();
}

// ---- stats ----

void Character::initData() {
  CharacterInfo info;
  // Not owned (an NPC, the wizard before the stage sets it up): the table's level-1 values.
  if (!DataStore::GetInstance()->GetCharacterInfo(name, info)) info = CharacterInfo();
  // Must come before StartAttackTimer, which reads the interval set here. The false keeps SetSpeed
  // out of it, because that multiplies baseMoveSpeed, which is only set at the end of this method.
  updateData(info, false);
  StartAttackTimer();
  schedule([this](float dt) { updateRegen(dt); }, 0.5f, eng::kRepeatForever, 0.1f, "update_regen");
  schedule([this](float dt) { updateLaser(dt); }, 0.2f, eng::kRepeatForever, 0.1f, "update_laser");
  schedule([this](float dt) { updateHealing(dt); }, 0.3f, eng::kRepeatForever, 0.6f, "update_healing");
  moveSpeed = baseMoveSpeed = Entry().speed * 3.f;
}

// Recomputes the stats from the table, the level and, on the player's side, the equipment. Health
// is filled to the new maximum, so calling this in the middle of a battle also heals.
void Character::updateData(const CharacterInfo& info, bool inBattle) {
  DataStore* store = DataStore::GetInstance();
  const CharacterEntry& entry = Entry();
  level = info.level;
  hpDirty = true;
  float levelsGained = static_cast<float>(level - 1);
  // Growth is linear in the levels above the first: 100 health with a growth of 0.1 gives 100 at
  // level 1 and 100 + 100 * 0.1 * 2 = 120 at level 3.
  maxHp = hp = entry.hp + entry.hp * store->hpGrowth * levelsGained;
  damage = entry.damage + entry.damage * store->damageGrowth * levelsGained;
  if (isPlayer) {
    // A class without a weapon slot has no key and keeps its bare damage.
    const char* weaponKey = WeaponKey(entry.characterClass);
    std::string weapon = weaponKey ? store->GetValue(weaponKey) : "";
    if (!weapon.empty()) damage += ItemStat(weapon, "damage");
    std::string armour = store->GetValue("equip_armor");
    if (!armour.empty()) {
      float armourHp = ItemStat(armour, "hp");
      // Armour raises the maximum and the current health together, so the character still starts
      // full.
      maxHp += armourHp;
      hp += armourHp;
    }
  }
  // An archer fights at half the table's range: 400 pixels become 200. move uses this value to
  // decide where to stop, and attack to decide whether to strike.
  attackRange = entry.characterClass == CharacterClass::Archer ? entry.attackRange * 0.5f : entry.attackRange;
  attackInterval = baseAttackInterval = entry.attackSpeed;
  knockbackChance = entry.knockback;
  // The line above reset the attack interval to its base, so a running speed factor is applied
  // again; this also restarts the attack timer with the new interval.
  if (inBattle) SetSpeed(speedFactor);
}

// Works from the base values, so repeated calls do not add up. A factor of 2 doubles the walking
// speed and turns an interval of 1 second into 0.5.
void Character::SetSpeed(float s) {
  speedFactor = s;
  if (skeleton) skeleton->setTimeScale(s);
  moveSpeed = baseMoveSpeed * s;
  attackInterval = baseAttackInterval / (s == 0.f ? 0.00001f : s);
  UpdateAttackSpeed();
}

void Character::UpdateAttackSpeed() {
  if (attackInterval <= 0.f) attackInterval = 0.001f;
  // The running timer keeps its old interval, so it is stopped and started anew. From 100 seconds
  // up it stays stopped until a later speed change.
  unschedule("attack");
  if (attackInterval < 100.f) StartAttackTimer();
}

void Character::StartAttackTimer() {
  schedule([this](float dt) { attack(dt); }, attackInterval, eng::kRepeatForever, 0.1f, "attack");
}

// ---- animation helpers ----

const std::string& Character::CurrentAnimation() const {
  // Gives the returned reference something lasting to point to when there is no skeleton; the
  // empty name matches none of the animations that callers test for.
  static const std::string none;
  return skeleton ? skeleton->getCurrentAnimationName() : none;
}

// A locked animation is left alone by the walk and idle switching in move.
void Character::SetAnimation(const std::string& animationName, bool loop, bool lock) {
  animLock = lock;
  if (!skeleton) return;
  skeleton->setAnimation(0, animationName, loop);
  // The empty listener replaces one left by PlayThenResume, which could otherwise end this
  // animation early.
  skeleton->setCompleteListener([](const std::string&) {});
}

void Character::PlayLoop(const std::string& animationName) {
  if (skeleton) skeleton->setAnimation(0, animationName, true);
}

// Plays an animation and returns to walking or idling when it completes. A looping one is judged
// again at the end of each round, by whether the character is moving at that moment.
void Character::PlayThenResume(const std::string& animationName, bool loop) {
  if (!skeleton) return;
  skeleton->setAnimation(0, animationName, loop);
  skeleton->setCompleteListener([this, animationName](const std::string& finished) {
    // The listener stays in place after PlayLoop takes over, so it also hears the ends of other
    // animations; the name test makes it ignore them.
    if (finished == animationName) PlayLoop(isMoving ? "walk" : "idle");
  });
}

// Returns null when there is no battle layer or the effect cannot be had, so callers check before
// changing the result.
Effect* Character::ShowEffect(const std::string& effectName, const eng::Vec2& position, const eng::BlendFunc& blend,
                              float scale) {
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (!layer) return nullptr;
  Effect* effect = GameSingleton::GetInstance()->PullCachedEffect(effectName, position, false, blend);
  if (!effect) return nullptr;
  effect->setScale(scale);
  layer->addChild(effect);
  return effect;
}

void Character::ShowEffectOn(const std::string& effectName, GameObject* followed, float scale) {
  Effect* effect = ShowEffect(effectName, followed->getPosition(), eng::BlendFunc::ADDITIVE, scale);
  if (effect) effect->followId = followed->id;
}

// ---- targeting and movement ----

Character* Character::Target() const { return FindCharacter(targetId); }

// The sign of moveDir.x is the way the character faces. Facing right at x = 5 with the other at 3
// gives 1 * (5 - 3) = 2, so it is behind; an equal x counts as in front.
bool Character::IsBehind(const GameObject* other) const {
  return moveDir.x * (getPositionX() - other->getPositionX()) > 0.f;
}

// Returns a copy, so callers that deal damage while looping do not walk the game's live list.
std::vector<Character*> Character::Opponents() const {
  GameSingleton* game = GameSingleton::GetInstance();
  if (isPlayer) return std::vector<Character*>(game->listEnemy.begin(), game->listEnemy.end());
  return std::vector<Character*>(game->listPlayer.begin(), game->listPlayer.end());
}

void Character::FindTarget(float) { FindClosedTarget(isPlayer); }

namespace {

// The nearest live member of one side's list to `own`; a tower counts ten times its distance
// when `towerFar`. Equal distances keep the one listed first (the list is in creation order).
template <typename Side>
Character* NearestOf(const std::vector<Side*>& side, const Character* self, bool asPlayer, const b2Vec2& own,
                     bool towerFar) {
  Character* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  // The square of the best distance when that is a plain one: a square no smaller cannot have a
  // smaller root, so it is passed over without taking one.
  float bestSquare = std::numeric_limits<float>::infinity();
  for (Side* other : side) {
    // Distances are taken between bodies, so a character without one cannot be chosen.
    if (other == self || !other->body || other->dead || other->isPlayer == asPlayer) continue;
    const float square = (own - other->body->GetPosition()).LengthSquared();
    const bool tower = towerFar && other->isBoss;
    if (!tower && square >= bestSquare) continue;
    float distance = b2Sqrt(square);
    // A tower 3 m away counts as 30 m, so a hero at 20 m is preferred to it.
    if (tower) distance *= 10.f;
    if (distance < bestDistance) {
      bestDistance = distance;
      // With that tower as the best so far, storing its true square of 9 would pass over the hero
      // at 20 m, whose square is 400. Infinity sends the next candidate on to the comparison of
      // weighted distances.
      bestSquare = tower ? std::numeric_limits<float>::infinity() : square;
      best = other;
    }
  }
  return best;
}

}  // namespace

void Character::FindClosedTarget(bool asPlayer) {
  // A boss keeps whatever target it already has, as does a character without a body.
  if (!body || isBoss) return;
  // Only the other side can be chosen: its own list holds it in the order it was created, the
  // order the whole roster would give.
  GameSingleton* game = GameSingleton::GetInstance();
  const b2Vec2 own = body->GetPosition();
  // The player's tower is a last resort for the enemy.
  Character* best = asPlayer ? NearestOf(game->listEnemy, this, asPlayer, own, false)
                             : NearestOf(game->listPlayer, this, asPlayer, own, true);
  if (best) {
    searchMisses = 0;
    targetId = best->id;
  } else {
    // Counts failed searches; a hit resets the count. In infinite mode, move reads a count above
    // zero as a sign that the field is empty.
    searchMisses += 1;
    targetId = 0;
  }
}

// Sends the character to a point, in metres, ahead of any target. The order ends within 1.5 m of
// the point, through StopFormation, or on touching another hero near it; with hold set, arriving
// in move also pins the character there.
void Character::setFormation(const b2Vec2& pointMetres, bool hold) {
  holdAtFormation = hold;
  inFormation = true;
  formationTarget = pointMetres;
}

void Character::StopFormation(float) { inFormation = false; }

// Sets the body's velocity for this frame, then the facing and the walk or idle animation. A
// formation order comes before the target, and the target's class and distance decide whether to
// go on or stand.
void Character::move(float dt) {
  if (!body) return;
  const std::string& current = CurrentAnimation();
  // These animations are played standing. Returning here also leaves the facing and the frame
  // counters as they were.
  if (laserOn || current == "attack" || current == "pot" || current == "happy") {
    body->SetLinearVelocity(b2Vec2(0.f, 0.f));
    return;
  }
  GameSingleton* game = GameSingleton::GetInstance();
  // In infinite mode a hero with no enemy left goes back to the wizard.
  if (game->isInfiniteMode && isPlayer && !isWizard && searchMisses > 0 && game->playerWizard) {
    eng::Vec2 wizard = game->playerWizard->getPosition();
    setFormation(b2Vec2(wizard.x / kPixelsPerMetre, wizard.y / kPixelsPerMetre), false);
    // Delays the next return: a failed search comes every 0.2 seconds and adds 1, so it takes 31
    // of them, about 6 seconds, to rise above zero again.
    searchMisses = -30;
    return;
  }

  const b2Vec2 own = body->GetPosition();
  // The time step is part of the speed itself: a moveSpeed of 300 at 60 frames a second gives a
  // velocity of 5.
  float step = dt * moveSpeed;
  Character* target = Target();
  if (target && !target->body) target = nullptr;
  b2Vec2 velocity(0.f, 0.f);
  if (target || inFormation) {
    // Starting the goal at the character's own position means standing still; the cases below
    // change it only when there is reason to walk.
    b2Vec2 goal = own;
    float length = 0.f;
    if (inFormation) {
      goal = formationTarget;
      moveDir = goal - own;
      length = moveDir.Length();
    } else {
      const b2Vec2 targetPos = target->body->GetPosition();
      moveDir = targetPos - own;
      length = moveDir.Length();
      const CharacterClass ownClass = Entry().characterClass;
      if (ownClass == CharacterClass::Melee ||
          (ownClass == CharacterClass::Flying && target->Entry().characterClass == CharacterClass::Flying)) {
        // Close fighters walk on until they are 3 m away, and a flyer chasing another flyer does
        // the same.
        if (length > 3.f) goal = targetPos;
      } else if (ownClass == CharacterClass::Flying) {
        // Flyers hover over ground targets.
        if (length > 7.f) {
          goal = b2Vec2(targetPos.x, targetPos.y + zOffset / kPixelsPerMetre);
        } else {
          step = 0.f;
        }
      } else if (ownClass == CharacterClass::Wizard || ownClass == CharacterClass::Archer ||
                 ownClass == CharacterClass::Healer) {
        // Ranged classes stop as soon as the target is in range. The range is in pixels and the
        // length in metres, hence the division.
        if (length > attackRange / kPixelsPerMetre) goal = targetPos;
      }
    }
    if (inFormation && length < 1.5f) {
      goal = own + b2Vec2(0.001f, 0.f);
      inFormation = false;
      // Stops the character further down in this same frame. attack still allows strikes, because
      // holdAtFormation is set along with it.
      if (holdAtFormation) holdPosition = true;
    }
    // Standing exactly on the goal leaves no direction; facing right is assumed, so that the
    // facing and IsBehind have a sign to work with.
    if (moveDir.Length() <= 0.f) moveDir.Set(1.f, 0.f);
    moveDir.Normalize();
    b2Vec2 desired = goal - own;
    desired.Set(Finite(desired.x), Finite(desired.y));
    // Only the direction of the goal matters, and the speed comes from step. A zero vector stays
    // zero here, which is how a goal equal to the own position gives no movement.
    desired.Normalize();
    velocity = step * desired;
  }
  body->SetLinearVelocity(velocity);
  // Overrides the velocity after the direction has been worked out, so a held, stunned or rooted
  // character still turns towards its target.
  if (holdPosition || stunned || rooted) body->SetLinearVelocity(b2Vec2(0.f, 0.f));

  // The pictures face left at scale 1, so moving right mirrors them with -1.
  float facing = moveDir.x > 0.f ? -1.f : 1.f;
  if (!isBoss) {
    setScaleX(facing);
    // Every frame asks; only a turn or a child added or removed can leave a label mirrored.
    if (facing != labelsFacing_ || getChildrenCount() != labelsChildCount_) {
      KeepLabelsReadable();
      labelsFacing_ = facing;
      labelsChildCount_ = getChildrenCount();
    }
  }

  b2Vec2 frameMove = dt * (own - lastPos);
  bool movedX = std::fabs(frameMove.x) > kStillThreshold;
  bool moved = movedX || std::fabs(frameMove.y) > kStillThreshold;
  // isMoving changes at once, while the animation waits for the counters below. The current
  // animation decides which counter runs, so walking frames are counted in idle and still frames
  // in walk.
  if (moved && current == "idle" && !animLock) {
    moveFrames += 1;
    stillFrames = 0;
    isMoving = true;
  } else if (!moved && current == "walk" && !animLock) {
    stillFrames += 1;
    moveFrames = 0;
    isMoving = false;
  }
  if (dustEffect) {
    dustEffect->setVisible(movedX && current != "attack");
    dustEffect->setScaleX(facing * 0.5f);
  }
  // Six moving frames start the walk, and sixteen still ones end it, so a brief stop or nudge does
  // not make the animation flicker.
  if (moveFrames > 5) {
    moveFrames = 0;
    PlayLoop("walk");
  } else if (stillFrames > 15) {
    stillFrames = moveFrames = 0;
    PlayLoop("idle");
  }
  lastPos = own;
}

// Picks something to do while no order, potion or laser is active. The wizard brews on one roll in
// ten and attacks on three; the other rolls, and other characters on every roll, lead to a short
// walk.
void Character::RandomMove(float) {
  if (inFormation || potBusy || laserOn) return;
  long r = lrand48() % 10;
  if (r == 0 && isWizard) {
    playPot();
    return;
  }
  if (r >= 1 && r <= 3 && isWizard) {
    attack(0.f);
    return;
  }
  PlayThenResume("walk", true);
  // Up to 144 pixels away on each axis: drand48 lies between 0 and 1, so the offset runs from -144
  // to 144.
  eng::Vec2 point = getPosition() + eng::Vec2(static_cast<float>((drand48() - 0.5) * 288.0),
                                              static_cast<float>((drand48() - 0.5) * 288.0));
  setFormation(b2Vec2(point.x / kPixelsPerMetre, point.y / kPixelsPerMetre), false);
  // Ends the walk after a second even if the point has not been reached.
  scheduleOnce([this](float dt) { StopFormation(dt); }, 1.f, "stop_formation");
}

// Plays the potion animation with a pot attached to the skeleton. The pot is made on first use and
// found by name afterwards; potBusy keeps RandomMove away until it is done.
void Character::playPot() {
  if (!skeleton) return;
  DataStore* store = DataStore::GetInstance();
  std::string colour = PotColour(store->GetHeroActualId(store->heroId));
  auto* pot = dynamic_cast<eng::SkeletonAnimation*>(skeleton->getChildByName("pot"));
  if (!pot) {
    // Without its pot (logged) the wizard does not start a potion it could never finish.
    pot = LoadSkeleton("effect/" + colour + "/" + colour, 1.f);
    if (!pot) return;
    pot->setName("pot");
    skeleton->addChild(pot);
  }
  SetAnimation("pot", true, animLock);
  potBusy = true;
  pot->setAnimation(0, "idle", true);
  pot->setVisible(true);
  // The pot's animation loops, but its first completed round ends the potion: the pot is hidden
  // and the character returns to walking or idling.
  pot->setCompleteListener([this, pot](const std::string&) {
    pot->setVisible(false);
    PlayLoop(isMoving ? "walk" : "idle");
    potBusy = false;
  });
}

// ---- geometry ----

eng::Vec2 Character::GetBonePos(const std::string& boneName) const {
  eng::Vec2 bone;
  if (!skeleton || !skeleton->getBonePosition(boneName, bone)) return eng::Vec2(50.f, 50.f);
  // This is an offset from the character, not a place on the layer; callers add the positions they
  // need. Without the bone the result is a fixed 50, 50.
  return eng::Vec2(-(getScaleX() * skeletonScale) * bone.x, getScaleY() * skeletonScale * bone.y);
}

// Unlike GetBonePos, this gives a place on the layer, with the character's and the skeleton's
// positions included, so a projectile can start there directly.
eng::Vec2 Character::GetFirePos() const {
  eng::Vec2 bone;
  if (!skeleton || !skeleton->getBonePosition("fire_pos", bone)) return getPosition() + eng::Vec2(50.f, 50.f);
  eng::Vec2 offset(bone.x * getScaleX() * skeletonScale, bone.y * getScaleY() * skeletonScale);
  return getPosition() + offset + skeleton->getPosition();
}

// ---- pictures ----

void Character::initUI(float) {
  if (name == "butterfly") return;
  GameSingleton* game = GameSingleton::GetInstance();
  if (Entry().characterClass == CharacterClass::Flying) {
    // Set before buildShadow, which lowers the shadow by this height so that it lies on the
    // ground; move uses the same value to hover over a target.
    zOffset = 200.f;
  } else if (game->battleLayer) {
    Effect* dust = game->PullCachedEffect("dust", getPosition(), true, eng::BlendFunc::ALPHA_PREMULTIPLIED);
    if (dust) {
      dust->setScale(0.5f);
      dust->followId = id;
      dust->followOffset = eng::Vec2(0.f, -50.f);
      game->battleLayer->addChild(dust);
      // Kept so that move can show and turn the dust and the destructor can return it to the pool.
      dustEffect = dust;
    }
  }
  eng::Vec2 barPosition = GetBonePos("hp") + (skeleton ? skeleton->getPosition() : eng::Vec2());
  if (isBoss) {
    buildBossBar(barPosition);
  } else {
    buildHpBar(barPosition);
  }
  if (!noShadow) buildShadow();
  if (isPlayer && isWizard) buildLaser();
}

// The bar and the number hang from the frame and not from the character, so KeepLabelsReadable,
// which looks at direct children, leaves them alone.
void Character::buildBossBar(const eng::Vec2& barPosition) {
  const std::string& font = DataStore::GetInstance()->fontName;
  auto* frame = eng::Sprite::create("ui/tower_bar_01.png");
  frame->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  frame->setPosition(barPosition + eng::Vec2(0.f, 20.f));
  addChild(frame);
  hpBar = eng::ui::LoadingBar::create(isPlayer ? "ui/tower_bar_01.png" : "ui/tower_bar_02.png");
  hpBar->setAnchorPoint(eng::Vec2(0.f, 0.f));
  hpBar->setPosition(eng::Vec2(0.f, 0.f));
  frame->addChild(hpBar, 1000);
  hpLabel = eng::Label::createWithTTF("", font, 12);
  hpLabel->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  hpLabel->setPosition(eng::Vec2(frame->getContentSize().width * 0.5f, frame->getContentSize().height * 0.5f));
  hpLabel->enableOutline(eng::Color4B::BLACK, 1);
  if (isPlayer) hpLabel->setScaleX(-1.f);
  frame->addChild(hpLabel);
}

void Character::buildHpBar(const eng::Vec2& barPosition) {
  const std::string& font = DataStore::GetInstance()->fontName;
  // For an ordinary fighter this label stays empty and serves as the holder of the bar and the
  // level badge, so turning it turns them together.
  hpLabel = eng::Label::createWithTTF("", font, 18);
  hpLabel->setPosition(barPosition);
  hpLabel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  if (isPlayer) hpLabel->setScaleX(-1.f);
  addChild(hpLabel);

  hpBar = eng::ui::LoadingBar::create(isPlayer ? "ui/hp_blue.png" : "ui/gauge_01.png");
  hpBar->setContentSize(eng::Size(100.f, 32.f));
  hpBar->setPosition(eng::Vec2(-20.f, 0.f));
  hpBar->setAnchorPoint(eng::Vec2(0.f, 0.f));
  hpBar->setOpacity(180);
  hpBar->setScale(0.3f);
  hpLabel->addChild(hpBar, 1000);

  auto* badge = eng::Sprite::create("ui/level.png");
  badge->setPosition(eng::Vec2(-25.f, 10.f));
  badge->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  badge->setScale(0.5f);
  hpLabel->addChild(badge);
  levelLabel = eng::Label::createWithTTF("1", font, 9);
  levelLabel->setPosition(eng::Vec2(badge->getContentSize().width * 0.5f, badge->getContentSize().height * 0.5f));
  levelLabel->setScale(1.3f);
  badge->addChild(levelLabel, 1000);
}

void Character::buildShadow() {
  // A skeleton at scale 0.35 is the unit. At 0.7 the factor is 2, which puts the shadow twice as
  // far down and draws it at 1.2 instead of 0.6.
  float s = skeletonScale / 0.35f;
  shadow = eng::Sprite::create("sprite/shadow.png");
  shadow->setPosition(eng::Vec2(15.f, -(Entry().size * s) - zOffset));
  shadow->setOpacity(80);
  shadow->setBlendFunc(eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  shadow->setScale(s * 0.6f);
  addChild(shadow);
}

// Runs for the player's wizard alone; for others laserBeam stays null, which makes fireLaser and
// updateLaser return at once. The tip may be missing as well, so it is tested separately from the
// beam.
void Character::buildLaser() {
  laserBeam = eng::Sprite::create("effect/laser/laser.png");
  laserBeam->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  laserBeam->setScaleX(-1.f);
  laserBeam->setBlendFunc(eng::BlendFunc::ADDITIVE);
  laserBeam->setVisible(false);
  addChild(laserBeam, 3000);
  laserTip = LoadSkeleton("effect/laserpool/laserpool", 1.5f);
  if (!laserTip) return;
  laserTip->setAnimation(0, "idle", true);
  laserTip->setBlendFunc(eng::BlendFunc::ADDITIVE);
  laserTip->setVisible(false);
  addChild(laserTip, 4000);
}

void Character::updateUI() {
  if (hpBar) {
    hpBar->setPercent(maxHp > 0.f ? hp / maxHp * 100.f : 0.f);
    if (levelLabel) levelLabel->setString(std::to_string(level));
    // Cleared only once there is a bar, so a change made before initUI has run is still drawn
    // afterwards.
    hpDirty = false;
  }
  if (hpLabel && isBoss) {
    std::ostringstream text;
    text << hp;
    hpLabel->setString(text.str());
  }
}

void Character::SayDlg(float) {
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (!layer) return;
  DataStore* store = DataStore::GetInstance();
  std::string line = isPlayer ? store->GetRandomDlg() : store->GetRandomDlgEnemy();
  if (line.empty()) return;
  auto* text = eng::Label::createWithTTF(line, store->fontName, 16);
  text->setTextColor(eng::Color4B::BLACK);
  auto* bubble = eng::ui::ImageView::create(kBubblePicture);
  bubble->setScale9Enabled(true);
  bubble->setContentSize(eng::Size(text->getContentSize().width + 20.f, bubble->getContentSize().height));
  bubble->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  eng::Vec2 skeletonPos = skeleton ? skeleton->getPosition() : eng::Vec2();
  // The bubble belongs to the layer and not to the speaker, so it stays where it was said and is
  // not mirrored when the speaker turns.
  bubble->setPosition(getPosition() + GetBonePos("hp") + skeletonPos + eng::Vec2(0.f, 50.f));
  text->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  text->setPosition(eng::Vec2(8.f, bubble->getContentSize().height * 0.5f));
  bubble->addChild(text, 1000);
  layer->addChild(bubble, 100);
  FadeInOutAndRemove(bubble, 3.f);
  FadeInOutAndRemove(text, 3.f);
}

void Character::update(float dt) {
  // Brings the laser pose back if another animation has replaced it while the beam is on.
  if (laserOn && CurrentAnimation() != "laser") PlayLoop("laser");
  if (shadow) shadow->setLocalZOrder(getLocalZOrder() - 100);
  if (hpDirty) updateUI();
  GameObject::update(dt);
}

// ---- combat ----

void Character::attack(float) {
  // A held character may strike only when it was a formation that pinned it.
  if (stunned || laserOn || (holdPosition && !holdAtFormation)) return;
  GameObject* target = FindGameObject(targetId);
  if (!target || !skeleton) return;
  float distance = getPosition().distance(target->getPosition());
  // Out of reach or behind, nothing happens until the timer comes round again. For an archer the
  // second limit is the tighter one, half of the table's range.
  if (distance > Entry().attackRange || IsBehind(target) || distance > attackRange) return;
  PlayThenResume("attack", false);
  // The animation only starts here; damage, shots and heals follow when its events arrive.
  skeleton->setEventListener(
      [this](const std::string& animationName, const eng::SkeletonEvent& event) { onAnimationEvent(animationName, event); });
}

void Character::onAnimationEvent(const std::string&, const eng::SkeletonEvent& event) {
  const std::string& eventName = event.name;
  const std::optional<AttackAction> action = FindAttackAction(eventName);
  // The area actions come before the target lookup because they choose their own targets, and fire
  // looks up its own.
  if (action == AttackAction::Lightning) return lightningStrikes();
  if (action == AttackAction::HealAll) return healAll();
  if (action == AttackAction::Fire || action == AttackAction::MultiFire) return fire(action == AttackAction::MultiFire);
  // Looked up again, since the target may have changed or fallen between the start of the
  // animation and this event.
  Character* target = Target();
  if (!target) return;
  if (action == AttackAction::Hit) {
    ShowEffect("hit", target->getPosition(), eng::BlendFunc::ADDITIVE, 1.f);
    target->doDamage(damage, this);
    // The one struck turns on its attacker until its next search picks the nearest again.
    target->targetId = id;
    return;
  }
  if (action == AttackAction::Flame) return dragonFlame(target);
  if (action == AttackAction::Heal) {
    ShowEffectOn("heal", target, 0.5f);
    // A negative amount heals: doDamage subtracts it, stops at the maximum and shows the number in
    // green.
    target->doDamage(-damage, this);
    return;
  }
  if (action == AttackAction::NamedShot) {
    // The event's definition names the projectile; a key's own string only stands in for none.
    const std::string& projectile =
        event.definitionStringValue.empty() ? event.stringValue : event.definitionStringValue;
    if (projectile.empty()) {
      eng::logWarn("%s: a \"%s\" event names no projectile", name.c_str(), kNamedProjectileEvent);
      return;
    }
    const ProjectileKind kind = projectile == "darkball" ? ProjectileKind::Darkball : ProjectileKind::Fireball;
    return shoot(targetId, projectile, kind, 2000.f, nullptr);
  }
  if (const ShotEvent* shot = FindShotEvent(eventName)) {
    // Null leaves the projectile's own blending as it was created.
    const eng::BlendFunc* blend = shot->blend == ShotBlend::Skeleton ? nullptr : &BlendOf(shot->blend);
    return shoot(targetId, shot->projectile, shot->kind, shot->speed, blend);
  }
  // Names found in neither table do nothing.
  if (const InstantEvent* instant = FindInstantEvent(eventName)) instantHit(target, eventName, BlendOf(instant->blend));
}

// Hands over the ids of target and shooter instead of pointers, so either may be gone while the
// shot is in flight. Without a battle layer the shot is not put on the field.
void Character::shoot(int shotTargetId, const std::string& projectileName, ProjectileKind kind, float speed,
                      const eng::BlendFunc* blend) {
  Audio()->playEffect("sound/flame_arrow.mp3", false, 1.f, 0.f, 0.5f);
  Projectile* shot = Projectile::create(isPlayer, GetFirePos(), shotTargetId, id, projectileName, damage, speed);
  if (!shot) return;
  shot->kind = kind;
  if (blend && shot->skeleton) shot->skeleton->setBlendFunc(*blend);
  if (eng::Node* layer = GameSingleton::GetInstance()->battleLayer) layer->addChild(shot);
}

void Character::instantHit(Character* target, const std::string& effectName, const eng::BlendFunc& blend) {
  target->doDamage(damage, this);
  ShowEffect(effectName, target->getPosition(), blend, 0.5f);
}

int Character::NextMultiFireTarget() {
  // Each multi-shot volley works through the other side, one live member per shot.
  if (pendingTargets.empty()) {
    for (Character* opponent : Opponents()) pendingTargets.push_back(opponent->id);
  }
  // With ids 3, 5 and 8 waiting and 5 gone, the calls give 3, then 8, then start on a new list. If
  // nobody left in the queue is alive the result is 0, and the next call refills it.
  while (!pendingTargets.empty()) {
    int candidate = pendingTargets.front();
    pendingTargets.pop_front();
    if (FindCharacter(candidate)) return candidate;
  }
  return 0;
}

// The class decides what a fire event does: the wizard and archer shoot and the healer heals its
// target, while melee and flying characters do nothing here.
void Character::fire(bool multi) {
  int shotTargetId = multi ? NextMultiFireTarget() : targetId;
  Character* target = FindCharacter(shotTargetId);
  if (!target) return;
  const CharacterClass ownClass = Entry().characterClass;
  if (ownClass == CharacterClass::Wizard) {
    shoot(shotTargetId, "fireball", ProjectileKind::Fireball, 3000.f, nullptr);
  } else if (ownClass == CharacterClass::Healer) {
    ShowEffectOn("heal", target, 0.5f);
    target->doDamage(-damage, this);
  } else if (ownClass == CharacterClass::Archer) {
    Audio()->playEffect("sound/arrow.mp3", false, 1.f, 0.f, 0.5f);
    shoot(shotTargetId, "arrow", ProjectileKind::Arrow, 4000.f, nullptr);
  }
}

void Character::dragonFlame(Character* target) {
  const float reach = Entry().attackRange;
  if (getPosition().distance(target->getPosition()) >= reach || IsBehind(target)) return;
  Effect* flame = ShowEffect("dragon_flame", getPosition(), eng::BlendFunc::ALPHA_PREMULTIPLIED, 0.7f);
  if (flame) {
    flame->followId = id;
    // Keeps the flame at the mouth while the dragon moves; the scale below repeats the size of 0.7
    // with the sign of the facing.
    flame->followOffset = GetFirePos() - getPosition();
    flame->setScaleX(moveDir.x > 0.f ? -0.7f : 0.7f);
  }
  target->doDamage(damage, this);
  int burned = 0;
  for (Character* opponent : Opponents()) {
    // The loop burns at most two opponents, in list order, that are in front and within reach.
    if (burned == 2) break;
    bool inFront = (getPositionX() - opponent->getPositionX()) * moveDir.x <= 0.f;
    if (!inFront || getPosition().distance(opponent->getPosition()) >= reach) continue;
    opponent->doDamage(damage, this);
    burned += 1;
  }
  Audio()->playEffect("sound/flame_arrow.mp3", false, 1.f, 0.f, 0.5f);
}

void Character::lightningStrikes() {
  std::vector<Character*> opponents = Opponents();
  // Also keeps the modulo below from dividing by zero.
  if (opponents.empty()) return;
  int strikes = isPlayer && isWizard ? 3 : 1;
  for (int i = 0; i < strikes; ++i) {
    // Each strike draws anew, so several may land on the same opponent.
    Character* struck = opponents[static_cast<size_t>(lrand48()) % opponents.size()];
    struck->doDamage(damage, this);
    ShowEffect("thunder", struck->getPosition(), eng::BlendFunc::ADDITIVE, 0.5f);
  }
}

void Character::healAll() {
  std::vector<PlayerCharacter*> players = GameSingleton::GetInstance()->listPlayer;
  for (PlayerCharacter* player : players) {
    Audio()->playEffect("sound/appear.mp3");
    // A fraction of 1 fills the health completely.
    player->heal(1.f);
    ShowEffectOn("heal", player, 0.5f);
  }
}

// The common end of hits and heals: adjusts the amount by class, shows the number, changes the
// health, may knock the character back and finally lets it die at zero or below.
void Character::doDamage(float amount, Character* attacker) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (isPlayer) {
    // Trouble on the player's side starts the count of failed searches over for all its heroes.
    for (PlayerCharacter* player : game->listPlayer) player->searchMisses = 0;
  }
  if (attacker && Entry().characterClass == CharacterClass::Flying) {
    const CharacterClass attackerClass = attacker->Entry().characterClass;
    // Against a flyer, 40 damage from a melee attacker becomes 20 and from an archer 60.
    if (attackerClass == CharacterClass::Melee) amount *= 0.5f;
    if (attackerClass == CharacterClass::Archer) amount *= 1.5f;
  }
  if (amount > 0.f && amount < 0.001f) amount = 0.f;
  showDamageNumber(amount);
  // The upper limit matters for heals: 90 of 100 health and an amount of -30 gives 100, not 120.
  hp = std::min(hp - amount, maxHp);
  hpDirty = true;
  // A knockback chance of 0.2 succeeds about once in five; a character slowed almost to a stop is
  // not pushed.
  bool knocked = !noKnockback && drand48() < knockbackChance && moveSpeed > 0.01f;
  // A knock-back is an action, and an action holds its node: on a fallen character, which may
  // already be off the field, it would keep it alive (and listed) for good, so the floor never
  // clears.
  if (knocked && !dead) {
    // While the laser is on, its pose is kept, but the push itself can still happen.
    if (!laserOn) PlayThenResume("attacked", false);
    if (!rooted) knockBack();
  }
  if (hp <= 0.f) Die();
}

// Three significant digits below 1000 ("12.5", "  999"); whole numbers from there on, never
// the exponent form "1.05e+03".
std::string Character::DamageText(float amount) {
  // The sign is dropped here; the colour of the label tells healing from damage.
  const float size = std::fabs(amount);
  char text[32];
  std::snprintf(text, sizeof text, size >= kWholeDamageFrom ? "%5.0f" : "%5.3g", size);
  return text;
}

void Character::showDamageNumber(float amount) {
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (!layer) return;
  eng::Label* label =
      DamageNumberPool::Get().Take(DamageText(amount), amount >= 0.f ? eng::Color4B::WHITE : eng::Color4B::GREEN);
  if (!label) return;
  const eng::Vec2 at = getPosition();
  label->setPosition(at);
  layer->addChild(label, 1000);
  // Up to 50 pixels to either side, so numbers from quick hits do not cover one another exactly.
  const float sideways = static_cast<float>((drand48() - 0.5) * 100.0);
  label->setOpacity(0);
  label->runAction(DamageNumberRise::create(at, sideways));
}

// A label inside a mirrored character is mirrored as well; giving it the same sign mirrors it
// twice, so it reads normally. The size is kept: 1.3 becomes -1.3.
void Character::KeepLabelsReadable() {
  const float facing = getScaleX() < 0.f ? -1.f : 1.f;
  const bool flipped = facing < 0.f;
  for (eng::Node* child : getChildren()) {
    // A child already turned this way would keep its scale: no need to ask what it is.
    if (std::signbit(child->getScaleX()) == flipped) continue;
    if (auto* label = dynamic_cast<eng::Label*>(child)) label->setScaleX(facing * std::fabs(label->getScaleX()));
  }
}

void Character::knockBack() {
  // Points away from the facing, so a character looking right slides left. The path is relative
  // and ends 65 pixels back after half a second, with a rise of 5 on the way.
  float f = moveDir.x > 0.f ? -1.f : 1.f;
  auto* path = eng::PointArray::create();
  path->addControlPoint(eng::Vec2(0.f, 0.f));
  path->addControlPoint(eng::Vec2(40.f * f, 5.f));
  path->addControlPoint(eng::Vec2(55.f * f, 2.f));
  path->addControlPoint(eng::Vec2(65.f * f, 0.f));
  runAction(eng::CatmullRomBy::create(0.5f, path));
}

// The fraction is of the maximum, not of the current health: 0.1 with a maximum of 200 adds 20.
void Character::heal(float fraction) {
  hp = std::min(maxHp, hp + maxHp * fraction);
  hpDirty = true;
}

// Adds no health itself; twice a second it marks the interface for redrawing.
void Character::updateRegen(float) { GameSingleton::GetInstance()->uiDirty = true; }

void Character::stopBeamSound() {
  // Zero stands for no sound playing, so this may be called at any time.
  if (beamSoundId == 0) return;
  Audio()->stopEffect(beamSoundId);
  beamSoundId = 0;
}

void Character::healing(bool on) {
  if (!isWizard) return;
  if (on && GameSingleton::GetInstance()->mana > 0.f) {
    // Stops a loop already running first, as its id is about to be overwritten and it could not be
    // stopped later.
    stopBeamSound();
    beamSoundId = Audio()->playEffect("sound/appear.mp3", true);
    PlayLoop("laser");
  } else {
    stopBeamSound();
    PlayLoop("idle");
  }
  healOn = on;
}

void Character::updateHealing(float dt) {
  if (!healOn) return;
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->mana <= 0.f) return healing(false);
  // Works on a copy of the list, like healAll, and gives every hero a tenth of its maximum health
  // per run.
  std::vector<PlayerCharacter*> players = game->listPlayer;
  for (PlayerCharacter* player : players) {
    Audio()->playEffect("sound/appear.mp3");
    player->heal(0.1f);
    ShowEffectOn("heal", player, 0.5f);
  }
  float healLevel = static_cast<float>(DataStore::GetInstance()->GetValueInt("heal_level"));
  // The cost falls by 3 percent of the base per level: 5 mana a second at level 1, and 5 * (1 - 10
  // * 0.03) = 3.5 at level 11.
  game->mana = std::max(0.f, game->mana - 5.f * (1.f - (healLevel - 1.f) * 0.03f) * dt);
}

void Character::fireLaser(bool on) {
  if (!laserBeam) return;
  if (on && GameSingleton::GetInstance()->mana > 0.f) {
    stopBeamSound();
    beamSoundId = Audio()->playEffect("sound/laser.mp3", true);
    // Without a target the pose and the picture are not set here; update and updateLaser bring
    // them up once laserOn is set.
    if (Target()) {
      PlayLoop("laser");
      laserBeam->setVisible(true);
      if (laserTip) laserTip->setVisible(true);
    }
  } else {
    stopBeamSound();
    PlayLoop("idle");
    laserBeam->setVisible(false);
    if (laserTip) laserTip->setVisible(false);
  }
  laserOn = on;
}

// While the laser is on, places the beam between the fire point and the target, deals its damage
// and takes its mana. Running out of mana switches it off through fireLaser.
void Character::updateLaser(float dt) {
  if (!laserOn || !laserBeam) return;
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->mana <= 0.f) return fireLaser(false);
  const eng::Vec2 firePos = GetFirePos();
  eng::Vec2 origin = firePos - getPosition();
  // The beam is a child of the character, so under a mirrored parent the horizontal offset has to
  // be turned round.
  if (getScaleX() < 0.f) origin.x = -origin.x;
  laserBeam->setPosition(origin);
  laserBeam->setVisible(true);
  if (laserTip) {
    laserTip->setPosition(origin);
    laserTip->setVisible(true);
  }
  Character* target = Target();
  // With no target the beam runs level to a point far to the right.
  const eng::Vec2 end = target ? target->getPosition() : eng::Vec2(10000.f, getPositionY());
  const eng::Vec2 beam = firePos - end;
  const float length = beam.length();
  laserBeam->setScaleX(-length / 64.f);
  // A straight up or down beam is the limit of the slope, not a division by zero.
  float degrees = beam.x == 0.f ? (beam.y < 0.f ? -90.f : 90.f) : eng::radiansToDegrees(std::atan(beam.y / beam.x));
  // The arctangent covers only -90 to 90 degrees and cannot tell the sides apart, so a beam
  // towards the left takes the negated angle.
  laserBeam->setRotation(beam.x > 0.f ? -degrees : degrees);
  // Five runs a second at a third of the hero's damage: 30 gives 10 per run and about 50 a second.
  if (target) target->doDamage(DataStore::GetInstance()->GetHeroDamage(true) / 3.f, this);
  pulseLaser(length);
  float beamLevel = static_cast<float>(DataStore::GetInstance()->GetValueInt("beam_level"));
  // The same rule as for healing with a base of 2: 2 mana a second at level 1 and 1.4 at level 11.
  game->mana = std::max(0.f, game->mana - 2.f * (1.f - (beamLevel - 1.f) * 0.03f) * dt);
  ShowEffect("boom", end, eng::BlendFunc::ALPHA_PREMULTIPLIED, 0.5f);
}

void Character::pulseLaser(float length) {
  // The length changes with the target, so the old pulse, which would scale the beam back to its
  // former length, is replaced on each run.
  laserBeam->stopActionByTag(kLaserPulseTag);
  auto* pulse = eng::RepeatForever::create(eng::Sequence::create(eng::ScaleTo::create(0.1f, -length / 64.f, 0.6f),
                                                                 eng::ScaleTo::create(0.1f, -length / 64.f, 0.1f)));
  pulse->setTag(kLaserPulseTag);
  laserBeam->runAction(pulse);
}

void Character::stopStunned(float) {
  stunned = false;
  if (!skeleton) return;
  skeleton->setColor(eng::Color3B::WHITE);
  // Back to the character's own pace (a speed potion may still run).
  skeleton->setTimeScale(speedFactor);
}

void Character::Collide(GameObject* other, b2Fixture*, b2Fixture*) {
  // In a crowd not everyone can get within the 1.5 m that move asks for, so touching another hero
  // within 300 pixels of the point also ends the order. It does not set holdPosition.
  if (!isPlayer || !dynamic_cast<PlayerCharacter*>(other) || !body) return;
  // Heroes crowding around a gathering point stop there.
  if (b2Distance(body->GetPosition(), formationTarget) * kPixelsPerMetre <= 300.f) inFormation = false;
}
