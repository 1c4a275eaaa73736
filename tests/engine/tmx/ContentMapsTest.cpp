// Every map the game ships loads with our reader, and draws exactly as Tiled's own rasterizer
// draws it (when tmxrasterizer is installed). One test per map.
#include <SDL2/SDL.h>     // the two pictures
#include <gtest/gtest.h>  // test framework

#include <algorithm>   // sorting the list
#include <cctype>      // test names from paths
#include <cstdlib>     // running tmxrasterizer, abs
#include <filesystem>  // finding the maps
#include <string>      // paths
#include <vector>      // the map list

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/tmx/TMXMapImage.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/engine/tmx/TmxTestSupport.h"

namespace {

namespace fs = std::filesystem;

const std::string kContentRoot = std::string(BRIMVALE_SOURCE_DIR) + "/Resources/";

// Content paths ("map/stage_forest.tmx") of every map under Resources/map/.
std::vector<std::string> contentMaps() {
  std::vector<std::string> maps;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(kContentRoot + "map", ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && it->path().extension() == ".tmx") {
      maps.push_back(fs::relative(it->path(), kContentRoot).string());
    }
  }
  std::sort(maps.begin(), maps.end());
  return maps;
}

// Pixels differing by more than `tolerance` in any channel (over our picture's area).
int countDifferences(const SDL_Surface* ours, const SDL_Surface* theirs, int tolerance) {
  int differing = 0;
  for (int y = 0; y < ours->h; ++y) {
    const auto* a = static_cast<const uint8_t*>(ours->pixels) + y * ours->pitch;
    const auto* b = static_cast<const uint8_t*>(theirs->pixels) + y * theirs->pitch;
    for (int i = 0; i < ours->w * 4; ++i) {
      if (std::abs(a[i] - b[i]) > tolerance) {
        ++differing;
        i |= 3;  // count the pixel once
      }
    }
  }
  return differing;
}

class ContentMap : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    ASSERT_NE(eng::Director::initHeadless(1280, 720), nullptr);
    eng::FileUtils::getInstance()->setContentRoot(kContentRoot);
  }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }
};

}  // namespace

TEST_P(ContentMap, LoadsAndDrawsAsTiledDoes) {
  eng::TMXTiledMap* map = eng::TMXTiledMap::create(GetParam());
  ASSERT_NE(map, nullptr);
  SDL_Surface* ours = eng::TMXMapImage::render(map, map->getContentSize(), 1);
  ASSERT_NE(ours, nullptr);
  if (std::system("command -v tmxrasterizer > /dev/null 2>&1") != 0) {
    SDL_FreeSurface(ours);
    GTEST_SKIP() << "tmxrasterizer is not installed; the map was only loaded and drawn";
  }
  tmxtest::TempDir dir;
  std::string reference = dir.path() + "/tiled.png";
  std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --hide-layer 'Object Layer 1' '" + kContentRoot +
                        GetParam() + "' '" + reference + "' > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  SDL_Surface* theirs = eng::loadImageFile(reference);
  ASSERT_NE(theirs, nullptr);
  EXPECT_GE(theirs->w, ours->w);  // Tiled's picture grows to hold layer offsets
  EXPECT_GE(theirs->h, ours->h);
  if (theirs->w >= ours->w && theirs->h >= ours->h) {
    EXPECT_EQ(countDifferences(ours, theirs, 2), 0);
  }
  SDL_FreeSurface(theirs);
  SDL_FreeSurface(ours);
}

INSTANTIATE_TEST_SUITE_P(Resources, ContentMap, ::testing::ValuesIn(contentMaps()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ContentMap);
