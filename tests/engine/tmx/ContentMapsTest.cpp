// Every map the game ships must load with our reader and render with Tiled's own rasterizer.
#include <gtest/gtest.h>  // test framework

#include <cstdlib>     // running tmxrasterizer
#include <filesystem>  // finding the maps
#include <string>      // paths
#include <vector>      // the map list

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/engine/tmx/TmxTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kContentRoot = std::string(BRIMVALE_SOURCE_DIR) + "/Resources/";

// Content paths ("map/stage1.tmx") of every map under Resources/map/.
std::vector<std::string> contentMaps() {
  std::vector<std::string> maps;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kContentRoot + "map", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".tmx") {
      maps.push_back(fs::relative(it->path(), kContentRoot).string());
    }
  }
  return maps;
}

}  // namespace

TEST(ContentMaps, EveryMapLoadsAndTiledRendersIt) {
  std::vector<std::string> maps = contentMaps();
  if (maps.empty()) GTEST_SKIP() << "no maps under Resources/map/ yet";
  bool haveRasterizer = std::system("command -v tmxrasterizer > /dev/null 2>&1") == 0;
  ASSERT_NE(eng::Director::initHeadless(1280, 720), nullptr);
  eng::FileUtils::getInstance()->setContentRoot(kContentRoot);
  tmxtest::TempDir dir;
  for (const std::string& map : maps) {
    SCOPED_TRACE(map);
    eng::TMXTiledMap* node = eng::TMXTiledMap::create(map);
    ASSERT_NE(node, nullptr);
    EXPECT_GT(node->getContentSize().width, 0);
    if (!haveRasterizer) continue;
    std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --size 256 '" + kContentRoot + map + "' '" +
                          dir.path() + "/ref.png' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  eng::Director::destroyInstance();
  if (!haveRasterizer) GTEST_SKIP() << "tmxrasterizer is not installed; maps were only loaded";
}
