#include "StageShortcut.h"

#include <gtest/gtest.h>  // test framework

#include <cstdlib>     // mkdtemp
#include <filesystem>  // a content folder of our own
#include <fstream>     // writing its world map
#include <string>      // names

#include "NumberText.h"
#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

// The zone names the world map scene itself reads, through the whole loaded map.
std::string ZoneOnTheLoadedWorldMap(eng::TMXTiledMap& worldMap, int stage) {
  eng::TMXObjectGroup* objects = worldMap.getObjectGroup("Object Layer 1");
  if (!objects) return "";
  for (const eng::Value& value : objects->getObjects()) {
    if (value.getType() != eng::Value::Type::MAP) continue;
    const eng::ValueMap& object = value.asValueMap();
    auto type = object.find("type"), index = object.find("index"), name = object.find("name");
    if (type == object.end() || type->second.asString() != "zone" || index == object.end()) continue;
    if (ReadIntText(index->second.asString()) == stage && name != object.end()) return name->second.asString();
  }
  return "";
}

class StageShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override { eng::Director::initHeadless(320, 180); }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }
};

}  // namespace

// Reading the zones from the parsed file alone gives every stage the map the loaded world map does.
TEST_F(StageShortcutTest, ZoneNamesMatchTheLoadedWorldMapForEveryStage) {
  eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
  eng::TMXTiledMap* worldMap = eng::TMXTiledMap::create(StageShortcut::kWorldMapFile);
  ASSERT_NE(worldMap, nullptr);
  worldMap->retain();
  for (int stage = 0; stage <= StageShortcut::kStageCount + 1; ++stage) {
    EXPECT_EQ(StageShortcut::StageMapName(stage), ZoneOnTheLoadedWorldMap(*worldMap, stage)) << stage;
  }
  EXPECT_FALSE(StageShortcut::StageMapName(1).empty());
  worldMap->release();
}

// A world map that cannot be read: no map name, one log line naming the file, no crash.
TEST_F(StageShortcutTest, UnreadableWorldMapGivesNoStage) {
  std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-shortcut-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  std::filesystem::create_directories(pattern + "/map/worldmap");
  std::ofstream(pattern + "/map/worldmap/worldmap.tmx") << "<map version=\"1.10\"><objectgroup";
  eng::FileUtils::getInstance()->setContentRoot(pattern + "/");
  eng::setLogQuiet(true);
  std::string error;
  EXPECT_FALSE(StageShortcut::PrepareStage(1, error));
  eng::setLogQuiet(false);
  EXPECT_NE(error.find("worldmap.tmx has no zone for stage 1"), std::string::npos) << error;
  std::filesystem::remove_all(pattern);
}
