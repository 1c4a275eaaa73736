// The battle-wide singleton: the physics world, the live object lists, the effect pool, the
// battle's meters and the values scenes hand to each other. Created on first use; Reset puts it
// back as it was then.
#pragma once

#include <map>     // the effect pool and the respawn records
#include <memory>  // the owned world and contact listener
#include <string>  // names
#include <vector>  // the side lists

#include <box2d/box2d.h>  // the physics world

#include "RespawnRecord.h"
#include "engine/Handle.h"
#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace eng {
class Node;
}

class Character;
class CollisionBox;
class ContactListener;
class DropItem;
class Effect;
class EnemyCharacter;
class Level;
class PlayerCharacter;
class Spawner;
class Statue;

class GameSingleton {
 public:
  static GameSingleton* GetInstance();

  // Every value back to how the process first made it: no world, no pooled effect, no battle.
  // Once the scenes are gone (tests, the tool between runs); the instance stays where it is.
  void Reset();
  // A new battle on layer: a fresh physics world, no stage, no wizards, empty meters, combat not
  // yet begun. The battle scene calls it before it builds its stage.
  void BeginBattle(eng::Node* layer);

  void InitPhysics();
  // Also forgets every live object's body first, so no object keeps a pointer into the old world.
  void DestroyPhysics();
  // Creates the world when there is none; one velocity and one position iteration. Begin-contacts
  // reach their objects outside the locked world, before the bodies move, in the order found.
  void StepPhysics(float dt);

  // An idle effect of that name from the pool, or a new one; the caller adds it to a layer.
  Effect* PullCachedEffect(const std::string& name, const eng::Vec2& position, bool persistent,
                           const eng::BlendFunc& blendFunc);
  void ReCacheEffect(Effect* effect);
  size_t CachedEffectCount(const std::string& name) const { return mapEffectCache.count(name); }
  // Lets go of every pooled effect; only for tearing the engine down (tests, exit).
  void ReleaseEffectCache();

  unsigned NumPlayerById(const std::string& name) const;
  void CheerPlayers();
  // The gather button: every drop on the field flies to its counter.
  void GatherDrop();

  std::unique_ptr<b2World> world;
  std::unique_ptr<ContactListener> contactListener;
  std::vector<EnemyCharacter*> listEnemy;
  std::vector<PlayerCharacter*> listPlayer;
  std::vector<Character*> listCharacter;
  std::vector<CollisionBox*> listCollisionBox;
  std::vector<Spawner*> listSpawner;
  std::vector<DropItem*> listDropItem;
  std::vector<Statue*> listStatue;
  float spawnAreaX = 0.f;
  float spawnAreaY = 160.f;
  float spawnAreaHeight = 352.f;
  float spawnAreaWidth = 450.f;
  // The running battle's objects, or whatever screen holds them; each handle is empty once its
  // object is gone, so no screen has to clear it on the way out.
  eng::Handle<Level> curLevel;
  eng::Handle<eng::Node> battleLayer;
  eng::Handle<eng::Node> uiLayer;
  bool uiDirty = false;
  bool combatStarted = false;
  float meteoCharge = 0.f;
  float meteoChargeMax = 10.f;
  float lightningCharge = 0.f;
  float lightningChargeMax = 10.f;
  float summonCharge = 0.f;
  float summonChargeMax = 10.f;
  float mana = 0.f;
  float manaMax = 10.f;
  float spawnPower = 0.f;
  float maxSpawnPower = 300.f;
  float spawnPowerRegen = 2.f;
  std::string mapName;
  int curZone = -1;
  bool isInfiniteMode = false;
  int infiniteStage = 1;
  std::vector<std::string> infiniteMaps;
  std::vector<std::string> infiniteMelee;
  std::vector<std::string> infiniteArcher;
  std::vector<std::string> infiniteWizard;
  std::string infiniteId;
  std::multimap<std::string, eng::RefPtr<Effect>> mapEffectCache;
  eng::Size mapSize;
  bool autoBattle = false;
  bool teamLevelUp = false;
  bool hardModeStarted = false;
  eng::Handle<Character> playerWizard;
  eng::Handle<EnemyCharacter> enemyWizard;
  std::string bgmName;
  std::string storyId;
  bool autoStartStage = false;
  eng::Vec2 frontEnemyPos{100000.f, 400.f};
  eng::Vec2 frontPlayerPos{-100000.f, 400.f};
  eng::Vec2 lastEnemyDeathPos;
  std::map<std::string, RespawnRecord> mapRespawn;

 private:
  GameSingleton();
  ~GameSingleton();
  GameSingleton(const GameSingleton&) = delete;
  GameSingleton& operator=(const GameSingleton&) = delete;
  // Only for Reset.
  GameSingleton& operator=(GameSingleton&&);
};
