/*
 * Starts a battle straight from the program's start options, without going through a menu. Launch
 * hands the stage or the dungeon id to PrepareStage or PrepareDungeon, which check it and then
 * write the battle's settings into GameSingleton; a filled error text stops the run there.
 * Otherwise Launch may register an observer that prints ReportJson's line, and then runs TempScene
 * as the first scene. The settings have to be in GameSingleton before that scene runs.
 */
#include "StageShortcut.h"

#include <cstdio>   // the JSON line and the refusal on the standard streams
#include <cstdlib>  // lrand48 for the dungeon map

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "NumberText.h"
#include "TableField.h"
#include "TempScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/tmx/TMXParser.h"
#include "platform/RunStatus.h"

namespace {

// Entries that are not strings are left out, so the result can be shorter than the table's list;
// the order is kept.
std::vector<std::string> StringList(const rapidjson::Value& list) {
  std::vector<std::string> names;
  for (int i = 0; i < TableSize(list); ++i) {
    if (std::optional<std::string> name = TableString(TableElement(list, i))) names.push_back(*name);
  }
  return names;
}

bool MapExists(const std::string& mapName) {
  return !mapName.empty() && eng::FileUtils::getInstance()->isFileExist("map/" + mapName + ".tmx");
}

// JSON string contents: ids and map names are plain, but a quote or backslash must not break the line.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Control characters are dropped, not escaped. The cast matters where char is signed: the
    // bytes of a UTF-8 letter beyond ASCII would be negative there, count as below 0x20 and
    // vanish.
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out;
}

// The home base's rule: open when it needs no dungeon, or the one it needs is cleared.
bool DungeonOpen(const rapidjson::Value& dungeon) {
  DataStore* store = DataStore::GetInstance();
  const std::string required = TableString(TableMember(dungeon, "req")).value_or("none");
  if (required == "none") return true;
  const rapidjson::Value& needed = TableMember(TableMember(store->infiniteDoc, "infinite"), required);
  // The progress is kept under "dp_stage_" plus the id of the required dungeon. If that one has
  // clear 30, a stored 29 keeps this dungeon closed and 30 opens it; without a clear value 0 is
  // enough.
  return store->GetValueInt("dp_stage_" + required) >= TableInt(TableMember(needed, "clear")).value_or(0);
}

}  // namespace

std::string StageShortcut::StageMapName(int stage) {
  // Only the zones' objects are wanted: parsing without the tile pictures and layer nodes keeps
  // the way into a battle short.
  eng::TMXMapInfo worldMap;
  std::string error;
  if (!eng::TMXParser::parseFile(kWorldMapFile, worldMap, error)) {
    eng::logError("%s", error.c_str());
    return "";
  }
  const eng::TMXObjectGroupInfo* objects = nullptr;
  for (const eng::TMXObjectGroupInfo& group : worldMap.objectGroups) {
    if (group.name == "Object Layer 1") {
      objects = &group;
      break;
    }
  }
  if (!objects) return "";
  // Two zones with one number: the first read counts, as on the world map.
  for (const eng::Value& value : objects->objects) {
    if (value.getType() != eng::Value::Type::MAP) continue;
    const eng::ValueMap& object = value.asValueMap();
    auto type = object.find("type");
    auto index = object.find("index");
    auto name = object.find("name");
    if (type == object.end() || type->second.asString() != "zone" || index == object.end()) continue;
    // A zone with the right number but no name is passed over, so a later one with the same number
    // can still answer.
    if (ReadIntText(index->second.asString()) == stage && name != object.end()) return name->second.asString();
  }
  return "";
}

// The checks come before the first write, so a refused stage leaves the battle settings and
// "cur_zone" as they were.
bool StageShortcut::PrepareStage(int stage, std::string& error) {
  if (stage < 1 || stage > kStageCount) {
    error = "stage " + std::to_string(stage) + " is not between 1 and " + std::to_string(kStageCount);
    return false;
  }
  const std::string mapName = StageMapName(stage);
  if (mapName.empty()) {
    error = std::string(kWorldMapFile) + " has no zone for stage " + std::to_string(stage);
    return false;
  }
  if (!MapExists(mapName)) {
    error = "stage " + std::to_string(stage) + ": map/" + mapName + ".tmx is missing";
    return false;
  }
  DataStore* store = DataStore::GetInstance();
  if (store->GetValue(std::to_string(stage)) != "unlocked") {
    eng::logInfo("stage %d is still locked in this save; opening it anyway", stage);
  }
  GameSingleton* game = GameSingleton::GetInstance();
  game->curZone = stage;
  game->mapName = mapName;
  game->isInfiniteMode = false;
  store->SetValueInt("cur_zone", stage);
  return true;
}

bool StageShortcut::PrepareDungeon(const std::string& dungeonId, std::string& error) {
  DataStore* store = DataStore::GetInstance();
  const rapidjson::Value& dungeon = TableMember(TableMember(store->infiniteDoc, "infinite"), dungeonId);
  if (!dungeon.IsObject()) {
    error = "no endless dungeon \"" + dungeonId + "\" in datatable/infinite.json";
    return false;
  }
  std::vector<std::string> maps;
  // Missing maps are sorted out here, so RandomDungeonMap later draws only from files that were
  // found.
  for (const std::string& map : StringList(TableMember(dungeon, "maps"))) {
    if (MapExists(map)) maps.push_back(map);
  }
  if (maps.empty()) {
    error = "endless dungeon \"" + dungeonId + "\" names no existing map";
    return false;
  }
  if (!DungeonOpen(dungeon)) eng::logInfo("dungeon %s is still locked in this save; entering it anyway", dungeonId.c_str());
  GameSingleton* game = GameSingleton::GetInstance();
  game->isInfiniteMode = true;
  game->infiniteMaps = maps;
  game->infiniteMelee = StringList(TableMember(dungeon, "melee"));
  game->infiniteArcher = StringList(TableMember(dungeon, "archer"));
  game->infiniteWizard = StringList(TableMember(dungeon, "wizard"));
  game->infiniteId = dungeonId;
  // Has to follow the assignment of infiniteMaps, which is what the draw reads.
  game->mapName = RandomDungeonMap();
  return true;
}

std::string StageShortcut::RandomDungeonMap() {
  const GameSingleton* game = GameSingleton::GetInstance();
  const std::vector<std::string>& maps = game->infiniteMaps;
  // The empty test also prevents a remainder by zero. With 3 maps a drawn 7 gives 7 % 3 = 1, the
  // second map.
  return maps.empty() ? game->mapName : maps[static_cast<size_t>(lrand48()) % maps.size()];
}

bool StageShortcut::Launch(const host::GameStart& options) {
  std::string error;
  if (options.stage && !options.dungeon.empty()) {
    error = "--stage and --dungeon cannot be used together";
  } else if (options.stage) {
    PrepareStage(*options.stage, error);
  } else {
    PrepareDungeon(options.dungeon, error);
  }
  // The return values above are ignored: the text alone tells failure, so each refusal in the two
  // Prepare methods must set it.
  if (!error.empty()) {
    fprintf(stderr, "brimvale: cannot start the battle: %s\n", error.c_str());
    return false;
  }
  if (options.headless || options.printOutcome) {
    // The line as soon as its numbers are final; the way on (the world map and the save's last
    // writes) still follows before the program ends.
    const bool endRun = options.headless;
    // endRun is copied because the observer runs during the battle and must not depend on options,
    // a reference.
    GameScene::SetBattleObserver([endRun](const GameScene& scene, BattleMoment moment) {
      if (moment == BattleMoment::Cleared) {
        printf("%s\n", ReportJson(scene).c_str());
        // A piped stdout is buffered; the flush hands the line over at once.
        fflush(stdout);
        return;
      }
      // A battle that could not even start (its map refused) is a failed run.
      if (scene.report.stageRefused) host::reportRunFailure();
      if (endRun) eng::Director::getInstance()->end();
    });
  }
  eng::Director::getInstance()->runWithScene(TempScene::createScene());
  return true;
}

// An empty dungeon id marks a campaign battle. A won stage 3 begins
// {"stage":3,"result":"win","seconds":42.5 and goes on with the counts.
std::string StageShortcut::ReportJson(const GameScene& scene) {
  const BattleReport& report = scene.report;
  const std::string where = report.dungeon.empty() ? "\"stage\":" + std::to_string(report.stage)
                                                   : "\"dungeon\":\"" + Escaped(report.dungeon) +
                                                         "\",\"floor\":" + std::to_string(report.floor);
  const char* result = !report.finished ? "unfinished" : report.won ? "win" : "loss";
  const float seconds = report.finished ? report.battleSeconds : scene.battleClock;
  char numbers[256];
  // gold_total is the save's gold now minus the gold at the start: 1200 after 1000 gives 200. The
  // labels take 80 characters and six ints at most 66, so 256 is enough for the float as well.
  snprintf(numbers, sizeof numbers,
           "\"seconds\":%.1f,\"enemies_killed\":%d,\"heroes_sent\":%d,\"gold\":%d,\"exp\":%d,\"gems\":%d,"
           "\"gold_total\":%d",
           seconds, report.enemiesKilled, report.heroesSent, report.goldPaid, report.expPaid, report.gemsPaid,
           DataStore::GetInstance()->GetValueInt("gold") - report.goldAtStart);
  return "{" + where + ",\"result\":\"" + result + "\"," + numbers + "}";
}
