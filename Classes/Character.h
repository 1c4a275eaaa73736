// A battle unit: stats from the character table (and the save for owned heroes), a target chosen
// on a timer, movement through the body's velocity, walk/idle switching, the HP bar, speech
// bubbles, home-base wandering, and combat driven by the events of its attack animation.
#pragma once

#include <deque>   // the multi-shot target queue
#include <string>  // animation and event names
#include <vector>  // the other side's characters

#include "CharacterInfo.h"
#include "GameObject.h"
#include "ProjectileKind.h"
#include "engine/RefPtr.h"

namespace eng {
class Label;
class Sprite;
struct SkeletonEvent;
namespace ui {
class LoadingBar;
}
}  // namespace eng

class Effect;

class Character : public GameObject {
 public:
  Character();
  ~Character() override;

  // Stats of a player-side unit: the saved record (a level-1 record when not owned) and timers.
  virtual void initData();
  // Stats from a saved record. inBattle re-applies the current speed factor (a level-up mid-fight).
  void updateData(const CharacterInfo& info, bool inBattle);
  void SetAnimation(const std::string& animationName, bool loop, bool lock);

  // Movement and targeting (once per frame / every 0.2 s).
  void move(float dt);
  void FindTarget(float dt);
  void FindClosedTarget(bool asPlayer);
  void setFormation(const b2Vec2& pointMetres, bool hold);
  void StopFormation(float dt);
  void RandomMove(float dt);
  void SetSpeed(float s);
  void UpdateAttackSpeed();

  // Skeleton geometry in battle-layer pixels.
  eng::Vec2 GetBonePos(const std::string& boneName) const;
  eng::Vec2 GetFirePos() const;

  void initUI(float dt);
  void updateUI();
  void SayDlg(float dt);
  void update(float dt) override;

  // Combat.
  void attack(float dt);
  // A negative amount heals.
  void doDamage(float amount, Character* attacker);
  void heal(float fraction);
  // The floating number of a hit or a heal.
  static std::string DamageText(float amount);
  static constexpr float kWholeDamageFrom = 999.5f;
  // Every label the character carries (HP bar, speech) turned back to read left to right after
  // the character's own x scale took the facing.
  void KeepLabelsReadable();
  void healing(bool on);
  void updateHealing(float dt);
  void fireLaser(bool on);
  void updateLaser(float dt);
  void updateRegen(float dt);
  void stopStunned(float dt);
  void SetDieListener(std::function<void()> listener) { dieListener = std::move(listener); }
  void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture) override;
  Character* AsCharacter() override { return this; }

  float speedFactor = 1.f;
  bool noKnockback = false;
  bool isBoss = false;
  int moveFrames = 0;
  int stillFrames = 0;
  int level = 0;
  bool holdPosition = true;
  bool holdAtFormation = false;
  b2Vec2 formationTarget{0.f, 0.f};
  bool inFormation = false;
  bool potBusy = false;
  float hp = 0.f;
  float maxHp = 0.f;
  float knockbackChance = 1.f;
  float damage = 0.f;
  float attackInterval = 1.f;
  float attackRange = 50.f;
  float moveSpeed = 100.f;
  float baseMoveSpeed = 100.f;
  float baseAttackInterval = 1.f;
  int searchMisses = 0;
  bool isMoving = false;
  b2Vec2 lastPos{0.f, 0.f};
  int targetId = 0;
  std::deque<int> pendingTargets;
  eng::Label* hpLabel = nullptr;
  eng::Label* levelLabel = nullptr;
  eng::ui::LoadingBar* hpBar = nullptr;
  eng::Sprite* shadow = nullptr;
  bool hpDirty = true;
  bool isPlayer = false;
  bool animLock = false;
  bool noShadow = false;
  // Held until this character returns it, whatever happens to the layer first.
  eng::RefPtr<Effect> dustEffect;
  unsigned beamSoundId = 0;
  bool stunned = false;
  bool rooted = false;
  bool isWizard = false;
  eng::Sprite* laserBeam = nullptr;
  eng::SkeletonAnimation* laserTip = nullptr;
  bool laserOn = false;
  bool healOn = false;
  float stunTime = 0.f;

 protected:
  // Starts the attack timer at attackInterval (first attempt after 0.1 s).
  void StartAttackTimer();
  // The live character with targetId, or null.
  Character* Target() const;
  // The current track-0 animation, "" without a skeleton.
  const std::string& CurrentAnimation() const;
  // Plays a looping animation without touching the lock or the listeners.
  void PlayLoop(const std::string& animationName);
  // Plays name; when it completes, "walk" or "idle" as the character is moving.
  void PlayThenResume(const std::string& animationName, bool loop);
  // An effect from the pool at a battle-layer position, added to the battle layer.
  static Effect* ShowEffect(const std::string& effectName, const eng::Vec2& position, const eng::BlendFunc& blend,
                            float scale);
  // An effect that follows a game object.
  static void ShowEffectOn(const std::string& effectName, GameObject* followed, float scale);
  // The other object is behind when the character faces away from it.
  bool IsBehind(const GameObject* other) const;
  // The characters of the other side.
  std::vector<Character*> Opponents() const;

 private:
  // What the labels were last turned for.
  float labelsFacing_ = 0.f;
  size_t labelsChildCount_ = 0;

  void onAnimationEvent(const std::string& animationName, const eng::SkeletonEvent& event);
  void shoot(int shotTargetId, const std::string& projectileName, ProjectileKind kind, float speed,
             const eng::BlendFunc* blend);
  void instantHit(Character* target, const std::string& effectName, const eng::BlendFunc& blend);
  void fire(bool multi);
  void dragonFlame(Character* target);
  void lightningStrikes();
  void healAll();
  int NextMultiFireTarget();
  void showDamageNumber(float amount);
  void knockBack();
  void playPot();
  void buildHpBar(const eng::Vec2& barPosition);
  void buildBossBar(const eng::Vec2& barPosition);
  void buildShadow();
  void buildLaser();
  void stopBeamSound();
  void pulseLaser(float length);
};
