/*
 * Checks what a loaded tile map exposes, how its layers react to edits and how many triangles it
 * draws. Each test runs on a headless 1280x720 director that the test class sets up and tears
 * down. Maps come from the fixture folder or from XML written to a temporary folder, then go
 * through TMXTiledMap::create. Drawing tests push one frame through drawFrame and compare the
 * triangle count, at two triangles a tile. Failure tests read the log's problem counter around the
 * load, with the log quieted meanwhile.
 */
#include "engine/tmx/TMXTiledMap.h"

#include <gtest/gtest.h>  // test framework

#include <string>  // map text

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "tests/engine/tmx/TmxTestSupport.h"

using eng::TMXLayer;
using eng::TMXTiledMap;
using eng::Vec2;
using tmxtest::fixture;
using tmxtest::TempDir;

namespace {

// The director has to exist before drawFrame runs, because the renderer comes from it.
class TMXTiledMapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(eng::Director::initHeadless(1280, 720), nullptr); }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }

  // Draws one frame of the node alone and returns the triangles the renderer got.
  int drawFrame(eng::Node* node) {
    // The node is visited directly, without a running scene, so its own position is the only
    // offset and the count holds nothing but its triangles. The count is read after endFrame.
    eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
    renderer->beginFrame(eng::Color4B(0, 0, 0, 0));
    node->visit(renderer, eng::AffineTransform::IDENTITY);
    renderer->endFrame();
    return renderer->getTriangleCount();
  }
};

// A 100x30 map of 32 px cells, every cell filled with the red tile.
std::string wideMapXml() {
  // The comma goes in front of each gid but the first, so the 3000 entries end without a stray
  // separator.
  std::string csv;
  for (int i = 0; i < 100 * 30; ++i) csv += i ? ",1" : "1";
  // mapXml is fixed at 2x1 cells, so the map and layer elements are written out here, both with
  // the 100x30 that matches the csv.
  return "<map orientation=\"orthogonal\" width=\"100\" height=\"30\" tilewidth=\"32\" tileheight=\"32\">\n" +
         tmxtest::sheetTileset(fixture("tiles.png")) +
         " <layer name=\"Ground\" width=\"100\" height=\"30\"><data encoding=\"csv\">" + csv + "</data></layer>\n</map>\n";
}

}  // namespace

TEST_F(TMXTiledMapTest, ExposesSizesLayersPropertiesAndObjectGroups) {
  TMXTiledMap* map = TMXTiledMap::create(fixture("objects.tmx"));
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->getMapSize(), eng::Size(10, 5));
  EXPECT_EQ(map->getTileSize(), eng::Size(32, 32));
  // The content size is cells times tile size: 10 * 32 by 5 * 32.
  EXPECT_EQ(map->getContentSize(), eng::Size(320, 160));
  EXPECT_EQ(map->getProperty("music").asString(), "music/battle.mp3");
  EXPECT_TRUE(map->getProperty("absent").isNull());
  EXPECT_TRUE(map->getPropertiesForGID(5).asValueMap().at("solid").asBool());
  // A gid without properties gives a null value, not an empty map.
  EXPECT_TRUE(map->getPropertiesForGID(1).isNull());

  ASSERT_NE(map->getLayer("Ground"), nullptr);
  EXPECT_EQ(map->getLayer("Missing"), nullptr);
  eng::TMXObjectGroup* group = map->getObjectGroup("Object Layer 1");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->getObjects().size(), 8u);
  eng::ValueMap spawn = group->getObject("spawn_a");
  EXPECT_EQ(spawn.at("type").asString(), "spawner");
  EXPECT_FLOAT_EQ(spawn.at("y").asFloat(), 96);
  // An unknown object comes back as an empty map, whereas an unknown layer or group is a null
  // pointer.
  EXPECT_TRUE(group->getObject("nobody").empty());
  EXPECT_EQ(map->getObjectGroup("Nope"), nullptr);
  EXPECT_EQ(map->getObjectGroups().size(), 2u);
}

TEST_F(TMXTiledMapTest, LayersReportGidsFlagsAndCellPositions) {
  TMXTiledMap* map = TMXTiledMap::create(fixture("encoding_zlib.tmx"));
  ASSERT_NE(map, nullptr);
  TMXLayer* layer = map->getLayer("Ground");
  ASSERT_NE(layer, nullptr);
  struct Case {
    Vec2 cell;
    uint32_t gid;
    uint32_t flags;
  };
  // Cells count from the top-left of a 4x3 layer, so x runs 0..3 and {4, 0} is one past the end.
  // Outside cells answer like the empty cell {2, 2}: gid 0 and no flags.
  const Case cases[] = {
      {{0, 0}, 1, 0},
      {{0, 1}, 4, eng::kTMXTileHorizontalFlag},
      {{1, 1}, 4, eng::kTMXTileVerticalFlag},
      {{2, 1}, 4, eng::kTMXTileDiagonalFlag},
      {{3, 1}, 4, eng::kTMXTileHorizontalFlag | eng::kTMXTileVerticalFlag},
      {{0, 2}, 4, eng::kTMXTileDiagonalFlag | eng::kTMXTileHorizontalFlag},
      {{2, 2}, 0, 0},
      {{3, 2}, 7, 0},  // the hexagonal rotation bit is not a flip
      {{4, 0}, 0, 0},  // outside
      {{-1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cell.x << "," << c.cell.y);
    eng::TMXTileFlags flags{};
    EXPECT_EQ(layer->getTileGIDAt(c.cell, &flags), c.gid);
    // The gid comes back without its flip bits, which arrive in flags. The mask keeps just the
    // three flips, so another bit there would not fail the case.
    EXPECT_EQ(flags & (eng::kTMXTileHorizontalFlag | eng::kTMXTileVerticalFlag | eng::kTMXTileDiagonalFlag),
              c.flags);
  }
  // The position is the cell's lower-left corner: x = 1 * 32, y = 96 - 32 = 64.
  EXPECT_EQ(layer->getPositionAt(Vec2(1, 0)), Vec2(32, 64));  // row 0 is the top row: y up from 96
  EXPECT_EQ(layer->getLayerSize(), eng::Size(4, 3));
}

TEST_F(TMXTiledMapTest, AnUnchangedLayerIsNotRebuiltAndOnlyVisibleTilesAreDrawn) {
  TempDir dir;
  TMXTiledMap* map = TMXTiledMap::create(dir.write("wide.tmx", wideMapXml()));
  ASSERT_NE(map, nullptr);
  map->setColor(eng::Color3B(255, 255, 254));  // tinted: drawn tile by tile, not as one picture
  TMXLayer* layer = map->getLayer("Ground");

  int triangles = drawFrame(map);
  // 1280x720 shows 40 x 22.5 cells of the 100 x 30; culling keeps a border of a cell or so.
  EXPECT_GE(triangles, 40 * 23 * 2);
  // That is 1840 to 2100 triangles; drawing all 3000 tiles would give 6000.
  EXPECT_LE(triangles, 42 * 25 * 2);
  drawFrame(map);
  // The two counters separate the costs: a geometry build follows a change of tiles, a vertex fill
  // also follows a change of view.
  EXPECT_EQ(layer->getGeometryBuildCount(), 1);
  EXPECT_EQ(layer->getVertexFillCount(), 1) << "nothing changed: last frame's vertices are reused";

  // The map is 3200x960, so the view now spans x 1600..2880 and y 200..920, still inside it.
  map->setPosition(-1600, -200);  // scroll to the middle of the map
  EXPECT_GT(drawFrame(map), 0);
  EXPECT_EQ(layer->getVertexFillCount(), 2);
  EXPECT_EQ(layer->getGeometryBuildCount(), 1) << "scrolling does not rebuild the tiles";

  map->setPosition(-100000, 0);  // far off screen
  EXPECT_EQ(drawFrame(map), 0);

  map->setPosition(0, 0);
  // Row 29 is the bottom row, on screen at position (0, 0). The flip bit is passed inside the gid
  // and is gone when the gid is read back.
  layer->setTileGID(2 | eng::kTMXTileHorizontalFlag, Vec2(0, 29));
  EXPECT_EQ(layer->getTileGIDAt(Vec2(0, 29)), 2u);
  drawFrame(map);
  EXPECT_EQ(layer->getGeometryBuildCount(), 2);

  // The sheet holds gids 1 to 4 and columns end at 99, so both calls must be refused and cell (1,
  // 29) keeps its 1.
  eng::setLogQuiet(true);
  layer->setTileGID(99, Vec2(1, 29));  // no tileset has it
  layer->setTileGID(1, Vec2(100, 0));  // outside
  eng::setLogQuiet(false);
  EXPECT_EQ(layer->getTileGIDAt(Vec2(1, 29)), 1u);
}

TEST_F(TMXTiledMapTest, UnusableMapsComeBackEmptyWithALogLineNamingTheFile) {
  TempDir dir;
  // The cases break at different points: XML cut short, an orientation that is not accepted, and
  // gid 77 where the tileset ends at 4.
  const std::string cases[] = {
      "<map",
      tmxtest::withAttribute(tmxtest::mapXml(""), "orientation", "hexagonal"),
      tmxtest::mapXml(tmxtest::sheetTileset(fixture("tiles.png")) + tmxtest::csvLayer("1,77")),
  };
  eng::setLogQuiet(true);
  int index = 0;
  for (const std::string& xml : cases) {
    // Each case gets its own file name, so the path found in the last log line can only belong to
    // this load.
    std::string path = dir.write("bad" + std::to_string(index++) + ".tmx", xml);
    int problems = eng::logProblemCount();
    TMXTiledMap* empty = TMXTiledMap::create(path);
    ASSERT_NE(empty, nullptr) << xml;
    EXPECT_FALSE(empty->isLoaded()) << xml;
    EXPECT_TRUE(empty->getChildren().empty()) << xml;
    EXPECT_TRUE(empty->getObjectGroups().empty()) << xml;
    EXPECT_EQ(empty->getContentSize().width, 0.f) << xml;
    EXPECT_GT(eng::logProblemCount(), problems);
    EXPECT_NE(eng::lastLogProblem().find(path), std::string::npos) << eng::lastLogProblem();
  }
  // A file that does not exist also gives an object to ask, not null. The good map on the next
  // line shows that isLoaded can be true.
  EXPECT_FALSE(TMXTiledMap::create(dir.path() + "/none.tmx")->isLoaded());
  EXPECT_TRUE(TMXTiledMap::create(fixture("objects.tmx"))->isLoaded());
  eng::setLogQuiet(false);
}

TEST_F(TMXTiledMapTest, AMissingPictureIsLoggedOnceAndDrawsNothing) {
  TempDir dir;
  // Both layers take their tiles from the same absent picture, which is what could make it be
  // reported twice.
  std::string layers = tmxtest::csvLayer("1,2") + tmxtest::csvLayer("3,4", "", "Second");
  std::string path = dir.write("m.tmx", tmxtest::mapXml(tmxtest::sheetTileset("gone.png") + layers));
  eng::setLogQuiet(true);
  int problems = eng::logProblemCount();
  TMXTiledMap* map = TMXTiledMap::create(path);
  eng::setLogQuiet(false);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(eng::logProblemCount(), problems + 1) << "two layers use the picture; it is reported once";
  EXPECT_NE(eng::lastLogProblem().find("gone.png"), std::string::npos);
  EXPECT_EQ(drawFrame(map), 0);
  // The tile data stays readable although there is no picture to draw it with.
  EXPECT_EQ(map->getLayer("Ground")->getTileGIDAt(Vec2(1, 0)), 2u);
}

TEST_F(TMXTiledMapTest, LoadsThroughTheContentRoot) {
  // An empty name yields the fixture folder with its trailing slash, so the bare file name below
  // resolves against it.
  eng::FileUtils::getInstance()->setContentRoot(fixture(""));
  TMXTiledMap* map = TMXTiledMap::create("render.tmx");
  ASSERT_NE(map, nullptr);
  map->setColor(eng::Color3B(255, 255, 254));  // tinted: drawn tile by tile, not as one picture
  // Ground 24 less the 6 under Flips' opaque tiles, Flips 6, Big 3, Half, Shifted and Grouped 1
  // each (Hidden none), and the image layer.
  EXPECT_EQ(drawFrame(map), (18 + 6 + 3 + 1 + 1 + 1) * 2 + 2);
  // Seven tile layers and the image layer: the hidden one is still a child though it adds no
  // triangles.
  EXPECT_EQ(map->getChildrenCount(), 8u);
}
