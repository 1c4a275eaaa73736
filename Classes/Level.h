// A campaign stage built from its tiled map: collision boxes, decorations, NPCs, towers and the
// spawner from the map's "Object Layer 1", the waves from the "wave" table, then the player's
// wizard, the formation, the enemy wizard, the opening enemies and the player's tower. Characters
// go to the battle layer; the map and what belongs to it are children of the stage.
#pragma once

#include <string>  // map paths and stage keys
#include <vector>  // the opening enemies

#include "SpawnInfo.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

namespace eng {
class TMXTiledMap;
}

class CollisionBox;
class EnemyCharacter;
class Spawner;

class Level : public eng::Sprite {
 public:
  // Null (logged) when the map cannot be loaded. Named "level"; characters go to battleLayer.
  static Level* create(const std::string& mapPath, eng::Node* battleLayer);

  // Formation slot offsets (slots 0..4); the stage places a slot at its offset + kSlotShift.
  static eng::Vec2 SlotOffset(int slot);
  static eng::Vec2 SlotPosition(int slot) { return SlotOffset(slot) + kSlotShift; }
  static constexpr int kSlotCount = 5;
  static inline const eng::Vec2 kSlotShift{150.f, -30.f};

  // The "wave" table keys of GameSingleton::curZone: plain, and hard (+150 in hard mode).
  static std::string PlainStageKey();
  static std::string HardStageKey();

  float rewardGold = 0.f;
  float rewardGem = 0.f;
  int rewardExp = 0;
  eng::TMXTiledMap* tiledMap = nullptr;
  Spawner* spawner = nullptr;

 protected:
  // create() of both kinds of stage; null when the map cannot be built on (logged).
  template <typename T>
  static T* CreateStage(const std::string& mapPath, eng::Node* battleLayer) {
    return eng::initialised(new T(), [&](T& level) { return level.init() && level.Build(mapPath, battleLayer); });
  }
  bool Build(const std::string& mapPath, eng::Node* battleLayer);

  // The steps where an endless dungeon differs (Level2).
  virtual void BeforeBuild() {}
  virtual float InitialTowerX() const { return 0.f; }
  virtual void SetUpBossEnemy(EnemyCharacter* tower);
  virtual float SpawnerDelay() const;
  virtual void SetUpCollisionBox(CollisionBox* box, const std::string& objectName);
  virtual void AfterMapLoaded() {}
  virtual void ComposeWaves();
  virtual void SetRewards();
  virtual void PlaceEnemyWizard();
  virtual void PlaceHero(const std::string& id, int slot);
  virtual void PlaceOpeningEnemies(int heroesPlaced);
  virtual void PlacePlayerTower();

  // Shared by both kinds of waves: x = spawner x + 150 + r x 100 (r in [0, 1)), y = spawner y,
  // kept clear of the map's right edge.
  eng::Vec2 WaveEntryPosition() const;
  // Spawner position + (-100, 0) + (u, v), u and v in [-100, 100).
  eng::Vec2 BossPosition() const;
  // The character's own damage, halved for flyers and archers (the waves' rule).
  static float WaveDamage(const std::string& characterId, float damage);
  // The spawner's entry with the table's default knockback (a map "spawn" object).
  void AddMapSpawn(const eng::ValueMap& object, const eng::Vec2& position);
  // The enemy wizard at (tower x - 150, 350) with what both kinds of stage give it; the
  // caller sets its strength. Stored as GameSingleton::enemyWizard, added to the battle layer.
  EnemyCharacter* AddEnemyWizard(const std::string& id, int level, float scale);

  eng::Node* battleLayer_ = nullptr;
  float towerX_ = 0.f;
  std::vector<SpawnInfo> mapSpawns_;
  // The first ten composed wave entries: the enemies waiting on the field at the start.
  std::vector<SpawnInfo> openingList_;

 private:
  void BuildObject(const eng::ValueMap& object);
  void PlaceNpc(const eng::ValueMap& object, const eng::Vec2& centre);
  void PlaceMapEnemy(const eng::ValueMap& object, const eng::Vec2& centre);
  void PlaceStatue(const eng::ValueMap& object, const eng::Vec2& centre);
  void PlaceSpawner(const eng::ValueMap& object, const eng::Vec2& centre);
  void PlaceEffect(const eng::ValueMap& object, const eng::Vec2& bottomCentre);
  void PlaceParticle(const eng::ValueMap& object, const eng::Vec2& bottomCentre);
  void PlaceCollisionBox(const eng::ValueMap& object);
  void PlacePlayerWizard();
  int PlaceFormation();
};
