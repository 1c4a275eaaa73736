#include "GameSingleton.h"

#include "ContactListener.h"
#include "DamageNumberPool.h"
#include "DropItem.h"
#include "EnemyCharacter.h"
#include "Effect.h"
#include "GameObject.h"
#include "Level.h"
#include "PlayerCharacter.h"
#include "engine/Log.h"

GameSingleton* GameSingleton::GetInstance() {
  // Lives until the process ends, like the effects it pools.
  static GameSingleton* instance = new GameSingleton();
  return instance;
}

GameSingleton::GameSingleton() = default;
GameSingleton::~GameSingleton() = default;
GameSingleton& GameSingleton::operator=(GameSingleton&&) = default;

void GameSingleton::Reset() {
  ReleaseEffectCache();
  DestroyPhysics();
  // Every member takes its first value; the instance itself stays, so pointers to it hold.
  *this = GameSingleton();
}

void GameSingleton::BeginBattle(eng::Node* layer) {
  battleLayer = layer;
  curLevel = nullptr;
  playerWizard = nullptr;
  enemyWizard = nullptr;
  DestroyPhysics();
  InitPhysics();
  combatStarted = false;
  spawnPower = meteoCharge = lightningCharge = summonCharge = mana = 0.f;
}

void GameSingleton::InitPhysics() {
  // A world replaced without the release first would leave objects pointing into it.
  if (world) DestroyPhysics();
  world = std::make_unique<b2World>(b2Vec2(0.f, -90.8f));
  world->SetAllowSleeping(false);
  world->SetContinuousPhysics(false);
  contactListener = std::make_unique<ContactListener>();
  world->SetContactListener(contactListener.get());
}

void GameSingleton::DestroyPhysics() {
  // Deleting the world frees every body in it; no live object may keep pointing at one.
  GameObject::ReleasePhys();
  contactListener.reset();
  world.reset();
}

void GameSingleton::StepPhysics(float dt) {
  if (!world) InitPhysics();
  // A step of no time only finds the contacts; they are handed out before anything moves, so a
  // hit's knockback or a stopped shot already shapes this step's motion.
  world->Step(0.f, 1, 1);
  // Taken first: a collision may replace the world, and the listener with it.
  ContactListener::Deliver(contactListener->TakeContacts());
  if (!world) return;
  world->Step(dt, 1, 1);
  // Bodies made while the first ones were handed out may have begun touching in the timed step.
  ContactListener::Deliver(contactListener->TakeContacts());
}

Effect* GameSingleton::PullCachedEffect(const std::string& name, const eng::Vec2& position, bool persistent,
                                        const eng::BlendFunc& blendFunc) {
  eng::logDebug("PullCachedEffect : %s", name.c_str());
  Effect* effect = nullptr;
  auto it = mapEffectCache.lower_bound(name);
  if (it != mapEffectCache.end() && it->first == name) {
    effect = it->second;
    // The effect leaves as a new one would from create(): held by the frame's pool until the
    // caller's layer keeps it, and freed if it is never pooled again.
    effect->retain();
    effect->autorelease();
    mapEffectCache.erase(it);
    effect->Revive();
  } else {
    effect = Effect::create(position, name, persistent, blendFunc);
  }
  effect->setPosition(position);
  return effect;
}

void GameSingleton::ReCacheEffect(Effect* effect) {
  // The pool holds one reference of its own while the effect waits in it, whoever else holds it,
  // so leaving the layer never frees it.
  effect->setPosition(eng::Vec2(-100000000.f, 0.f));
  mapEffectCache.emplace_hint(mapEffectCache.upper_bound(effect->effectName), effect->effectName, effect);
}

void GameSingleton::ReleaseEffectCache() {
  // Swapped out first: a freed effect must not find itself still in the pool.
  std::multimap<std::string, eng::RefPtr<Effect>> pooled;
  pooled.swap(mapEffectCache);
  DamageNumberPool::Get().Clear();
}

unsigned GameSingleton::NumPlayerById(const std::string& name) const {
  unsigned count = 0;
  for (PlayerCharacter* player : listPlayer) {
    if (player->name == name) ++count;
  }
  return count;
}

void GameSingleton::CheerPlayers() {
  for (PlayerCharacter* player : listPlayer) player->SetAnimation("happy", true, true);
}

void GameSingleton::GatherDrop() {
  std::vector<DropItem*> drops = listDropItem;
  for (DropItem* drop : drops) drop->GotoPlayer(0.f);
}
