// An endless-dungeon floor: the campaign stage's map reading with the dungeon's rules — enemies
// from the dungeon's lists and the "infinite" table, a fixed spawner delay, collision boxes that
// wake after 5 s, heroes sliding in from the left and coming back after a fall, no opening
// enemies and no player tower.
#pragma once

#include "Level.h"

class Level2 : public Level {
 public:
  // Null (logged) when the map cannot be loaded. Named "level"; characters go to battleLayer.
  static Level2* create(const std::string& mapPath, eng::Node* battleLayer);

  // How many enemies a floor sends, and how likely each character star is on it.
  static int EnemyCountForFloor(int floor);
  // The floor band: integer part of floor / 1000 x 9, kept within the table (0..9).
  static int WeightColumn(int floor);
  // Pool copies of a character of that star (1..6) in that band; 0 for any other star.
  static int StarWeight(int star, int column);

  static constexpr const char* kCollisionName = "col";
  static constexpr float kCollisionWakeSeconds = 5.f;

 protected:
  void BeforeBuild() override;
  float InitialTowerX() const override;
  void SetUpBossEnemy(EnemyCharacter* tower) override;
  float SpawnerDelay() const override { return 1.4f; }
  void SetUpCollisionBox(CollisionBox* box, const std::string& objectName) override;
  void AfterMapLoaded() override;
  void ComposeWaves() override;
  void SetRewards() override;
  void PlaceEnemyWizard() override;
  void PlaceHero(const std::string& id, int slot) override;
  void PlaceOpeningEnemies(int) override {}
  void PlacePlayerTower() override {}

 private:
  // Integer part of 1.5 x the dungeon's "start_level".
  int BaseLevel() const;
  void EnableCollision();
};
