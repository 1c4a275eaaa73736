// Straight into a battle, set up the way the world map (a campaign stage) or the home base (an
// endless dungeon) would do it: --stage N and --dungeon ID. A
// headless run with one of them prints one line of JSON about the battle when it is over.
#pragma once

#include <string>  // ids, map names, messages

#include "platform/GameStart.h"

class GameScene;

class StageShortcut {
 public:
  static constexpr const char* kWorldMapFile = "map/worldmap/worldmap.tmx";
  static constexpr int kStageCount = 150;

  // The zone's stage map of a stage on the world map, or "" when the world map has none.
  static std::string StageMapName(int stage);
  // curZone, mapName and "cur_zone" as the world map sets them, endless mode off. False with a
  // reason when the stage cannot be played (no zone, no map file).
  static bool PrepareStage(int stage, std::string& error);
  // The dungeon's lists, id and a random map of it, endless mode on. False with a reason when
  // the dungeon is unknown or has no playable map.
  static bool PrepareDungeon(const std::string& dungeonId, std::string& error);
  // A uniformly random map of the endless dungeon entered, or the current map when it has none.
  static std::string RandomDungeonMap();

  static bool Requested(const host::GameStart& options) { return options.stage || !options.dungeon.empty(); }
  // Runs the transition into the battle as the first scene. False (the message on stderr) when
  // the battle cannot start. Headless, the battle's end ends the program after its JSON line.
  static bool Launch(const host::GameStart& options);
  // The battle's line: stage (or dungeon and floor), result, seconds, kills, heroes, rewards.
  static std::string ReportJson(const GameScene& scene);
};
