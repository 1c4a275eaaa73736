// The map drawn headless, compared pixel by pixel with the colours its tiles must give, and with
// Tiled's own tmxrasterizer when it is installed.
#include <SDL2/SDL.h>     // the drawn picture
#include <gtest/gtest.h>  // test framework

#include <algorithm>  // max of the channel differences
#include <cstdlib>    // running tmxrasterizer, abs
#include <cstring>    // memcmp of whole pictures
#include <initializer_list>  // nodes over the stage
#include <string>     // paths

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/tmx/TMXLayer.h"
#include "engine/tmx/TMXMapImage.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/engine/tmx/TmxTestSupport.h"

using eng::Color4B;
using tmxtest::fixture;

namespace {

Color4B pixelAt(const SDL_Surface* picture, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
  return Color4B(p[0], p[1], p[2], p[3]);  // RGBA32 keeps bytes in R, G, B, A order
}

::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tolerance) {
  int worst = std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b),
                        std::abs(got.a - want.a)});
  if (worst <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                       << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                       << int(want.b) << "," << int(want.a) << ")";
}

bool onPath(const char* program) {
  return std::system((std::string("command -v ") + program + " > /dev/null 2>&1").c_str()) == 0;
}

class TMXRenderTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(eng::Director::initHeadless(1280, 720), nullptr); }
  void TearDown() override {
    if (picture_) SDL_FreeSurface(picture_);
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }
  SDL_Surface* draw(const std::string& path, float scale = 1) {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(path);
    if (!map) return nullptr;
    picture_ = eng::TMXMapImage::render(map, map->getContentSize(), scale);
    return picture_;
  }
  // The shipped snow stage on a running scene, one frame in (its ground layer's opaque tiles hide
  // most of the backdrop layer); extra nodes go on top of it. Null when the map does not load.
  eng::TMXTiledMap* runSnowStage(std::initializer_list<eng::Node*> above = {}) {
    eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
    eng::TMXTiledMap* map = eng::TMXTiledMap::create("map/stage_snow.tmx");
    if (!map) return nullptr;
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(map);
    for (eng::Node* node : above) scene->addChild(node);
    eng::Director::getInstance()->runWithScene(scene);
    eng::Director::getInstance()->mainLoop(1.f / 60.f);
    return map;
  }
  // Draws a frame and reads it back; the frame's triangle count.
  static int shoot(eng::PixelBuffer& pixels) {
    eng::Director* director = eng::Director::getInstance();
    director->drawScene();
    EXPECT_TRUE(director->getRenderer()->readPixels(pixels));
    return director->getRenderer()->getTriangleCount();
  }
  SDL_Surface* picture_ = nullptr;
};

const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kMagenta(255, 0, 255, 255), kCyan(0, 255, 255, 255), kOrange(255, 128, 0, 255), kPurple(128, 0, 128, 255),
    kYellow(255, 255, 0, 255), kTeal(0, 128, 128, 255), kNavy(0, 0, 128, 255), kBackdrop(200, 200, 200, 255);

}  // namespace

TEST_F(TMXRenderTest, TilesLandWhereTiledPutsThemWithFlipsOpacityAndOffsets) {
  SDL_Surface* picture = draw(fixture("render.tmx"));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->w, 192);
  ASSERT_EQ(picture->h, 128);
  struct Probe {
    const char* what;
    int x, y;  // picture pixels, y down from the top-left like Tiled's
    Color4B colour;
  };
  // Row 0 holds the quadrant tile (white, magenta / cyan, orange) flipped six ways.
  const Probe probes[] = {
      {"plain TL", 8, 8, kWhite},          {"plain TR", 24, 8, kMagenta},      {"plain BL", 8, 24, kCyan},
      {"plain BR", 24, 24, kOrange},       {"H TL", 32 + 8, 8, kMagenta},      {"H BR", 32 + 24, 24, kCyan},
      {"V TL", 64 + 8, 8, kCyan},          {"V BR", 64 + 24, 24, kMagenta},    {"D TR", 96 + 24, 8, kCyan},
      {"D BL", 96 + 8, 24, kMagenta},      {"D+H TL (90 cw)", 128 + 8, 8, kCyan},
      {"D+H TR", 128 + 24, 8, kWhite},     {"D+H BR", 128 + 24, 24, kMagenta},
      {"H+V TL", 160 + 8, 8, kOrange},     {"H+V BR", 160 + 24, 24, kWhite},
      {"ground row 1", 80, 40, kGreen},
      {"ground row 3 teal", 16, 112, kTeal}, {"ground row 3 navy", 48, 112, kNavy},
      {"wide tile, its cell", 16, 80, kPurple}, {"wide tile sticks out right", 48, 80, kPurple},
      {"ground beside it", 80, 80, kBlue},
      {"tall tile, its cell", 144, 80, kYellow}, {"tall tile sticks up", 150, 60, kYellow},
      {"wide tile on its side, its cell", 176, 112, kPurple}, {"and the cell above", 176, 80, kPurple},
      {"half-opacity green over teal", 80, 112, Color4B(0, 192, 64, 255)},
      {"shifted blue", 40, 60, kBlue},     {"left of the shifted blue", 8, 60, kGreen},
      {"shifted blue below its row", 40, 68, kBlue},
      {"grouped red over green at 0.5", 120, 50, Color4B(128, 128, 0, 255)},
      {"grouped red over the tall tile", 140, 50, Color4B(255, 128, 0, 255)},
      {"image layer", 170, 48, kBackdrop}, {"beside the image layer", 170, 60, kGreen},
  };
  for (const Probe& p : probes) EXPECT_TRUE(near(pixelAt(picture, p.x, p.y), p.colour, 2)) << p.what;
}

TEST_F(TMXRenderTest, EveryEncodingDrawsTheSamePicture) {
  SDL_Surface* reference = draw(fixture("encoding_xml.tmx"));
  ASSERT_NE(reference, nullptr);
  picture_ = nullptr;
  for (const char* encoding : {"csv", "base64", "zlib", "gzip", "zstd"}) {
    SCOPED_TRACE(encoding);
    SDL_Surface* picture = draw(fixture(std::string("encoding_") + encoding + ".tmx"));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->h * picture->pitch, reference->h * reference->pitch);
    EXPECT_EQ(memcmp(picture->pixels, reference->pixels, size_t(picture->h) * picture->pitch), 0);
    SDL_FreeSurface(picture);
    picture_ = nullptr;
  }
  SDL_FreeSurface(reference);
}

TEST_F(TMXRenderTest, ScaledPicturesKeepTheLayout) {
  SDL_Surface* picture = draw(fixture("encoding_csv.tmx"), 2.5f);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->w, 320);
  EXPECT_EQ(picture->h, 240);
  EXPECT_TRUE(near(pixelAt(picture, 40, 40), kRed, 0));
  EXPECT_TRUE(near(pixelAt(picture, 120, 40), kGreen, 0));
  EXPECT_TRUE(near(pixelAt(picture, 220, 200), Color4B(0, 0, 0, 0), 0)) << "an empty cell stays transparent";
  EXPECT_TRUE(near(pixelAt(picture, 318, 238), kTeal, 0)) << "the last pixel of the last cell";
}

TEST_F(TMXRenderTest, MatchesTiledsOwnRasterizer) {
  if (!onPath("tmxrasterizer")) GTEST_SKIP() << "tmxrasterizer is not installed";
  tmxtest::TempDir dir;
  for (const char* name : {"render.tmx", "encoding_zstd.tmx", "external.tmx"}) {
    SCOPED_TRACE(name);
    std::string reference = dir.path() + "/" + name + ".png";
    std::string command = "QT_QPA_PLATFORM=offscreen tmxrasterizer --hide-layer 'Object Layer 1' '" + fixture(name) +
                          "' '" + reference + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    SDL_Surface* theirs = eng::loadImageFile(reference);
    ASSERT_NE(theirs, nullptr);
    SDL_Surface* ours = draw(fixture(name));
    ASSERT_NE(ours, nullptr);
    // Tiled grows its picture to hold layer offsets; the map itself sits at its top-left.
    ASSERT_GE(theirs->w, ours->w);
    ASSERT_GE(theirs->h, ours->h);
    int differing = 0;
    for (int y = 0; y < ours->h; ++y) {
      for (int x = 0; x < ours->w; ++x) {
        if (!near(pixelAt(ours, x, y), pixelAt(theirs, x, y), 2)) {
          if (differing++ < 5) ADD_FAILURE() << "pixel " << x << "," << y << ": " << near(pixelAt(ours, x, y), pixelAt(theirs, x, y), 2).message();
        }
      }
    }
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(theirs);
    SDL_FreeSurface(ours);
    picture_ = nullptr;
  }
}

TEST_F(TMXRenderTest, TilesHiddenUnderOpaqueTilesAreSkippedWithoutChangingThePicture) {
  eng::TMXTiledMap* map = runSnowStage();
  ASSERT_NE(map, nullptr);
  eng::TMXLayer* backdrop = map->getLayer("background");
  eng::TMXLayer* ground = map->getLayer("ground");
  ASSERT_TRUE(backdrop && ground);
  map->setColor(eng::Color3B(250, 250, 250));  // tinted: drawn tile by tile, not composed
  eng::PixelBuffer skipping, drawingAll, groundHidden, groundHiddenAll;
  const int skippingTriangles = shoot(skipping);
  backdrop->setLayerAbove(nullptr);
  const int allTriangles = shoot(drawingAll);
  EXPECT_LT(skippingTriangles, allTriangles - 100) << "five hidden rows of backdrop tiles";
  EXPECT_EQ(skipping.rgba, drawingAll.rgba) << "the same picture";
  // Once the ground is hidden, the whole backdrop shows again, as it does with nothing skipped.
  backdrop->setLayerAbove(ground);
  shoot(skipping);
  ground->setVisible(false);
  shoot(groundHidden);
  backdrop->setLayerAbove(nullptr);
  shoot(groundHiddenAll);
  EXPECT_NE(groundHidden.rgba, skipping.rgba) << "the ground is gone";
  EXPECT_EQ(groundHidden.rgba, groundHiddenAll.rgba) << "no hole where the ground was";
}

// Headless at whole pixels, the stage's tile layers are one opaque picture made once: the same
// pixels as the tiles drawn one by one (within a level of rounding), a changed tile composed
// anew, and off whole pixels the tiles again.
TEST_F(TMXRenderTest, TileLayersAreComposedIntoOnePictureThatLooksLikeTheirTiles) {
  eng::TMXTiledMap* map = runSnowStage();
  ASSERT_NE(map, nullptr);
  eng::Director* director = eng::Director::getInstance();
  eng::TMXLayer* backdrop = map->getLayer("background");
  eng::TMXLayer* ground = map->getLayer("ground");
  ASSERT_TRUE(backdrop && ground);
  auto largestDifference = [](const eng::PixelBuffer& a, const eng::PixelBuffer& b) {
    int worst = 0;
    for (size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
    return worst;
  };
  map->setPosition(eng::Vec2(-300.f, 0.f));
  eng::PixelBuffer composed, tiles;
  shoot(composed);
  EXPECT_EQ(backdrop->getComposedLayerCount(), int(map->getChildrenCount())) << "every tile layer in one picture";
  EXPECT_LE(director->getRenderer()->getTriangleCount(), 2);
  map->setPosition(eng::Vec2(-300.5f, 0.f));
  shoot(tiles);
  EXPECT_EQ(backdrop->getComposedLayerCount(), 0) << "half a pixel off: tile by tile";
  map->setPosition(eng::Vec2(-300.f, 0.f));
  map->setColor(eng::Color3B(255, 255, 254));  // as good as white, but drawn tile by tile
  shoot(tiles);
  EXPECT_EQ(backdrop->getComposedLayerCount(), 0);
  EXPECT_LE(largestDifference(composed, tiles), 2);

  // A changed tile shows at once.
  map->setColor(eng::Color3B(255, 255, 255));
  const uint32_t sky = backdrop->getTileGIDAt(eng::Vec2(5, 0));
  ground->setTileGID(sky, eng::Vec2(5, 8));
  eng::PixelBuffer changed, changedTiles;
  shoot(changed);
  EXPECT_GT(backdrop->getComposedLayerCount(), 0);
  EXPECT_NE(changed.rgba, composed.rgba);
  map->setColor(eng::Color3B(255, 255, 254));
  shoot(changedTiles);
  EXPECT_LE(largestDifference(changed, changedTiles), 2);
}

// Frame after frame over the same composed map, only what was drawn over it last frame is
// copied again: a picture that moves leaves nothing behind, and each frame has exactly the pixels
// of the same scene drawn from scratch.
TEST_F(TMXRenderTest, AMovingPictureOverTheComposedMapLeavesNothingBehind) {
  eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
  eng::Sprite* shadow = eng::Sprite::create("sprite/shadow.png");
  ASSERT_NE(shadow, nullptr);
  eng::TMXTiledMap* map = runSnowStage({shadow});
  ASSERT_NE(map, nullptr);
  eng::Director* director = eng::Director::getInstance();
  eng::Renderer* renderer = director->getRenderer();
  auto fresh = [&](eng::PixelBuffer& pixels) {
    renderer->setFillsPixels(false);  // a frame not drawn: the next one starts from scratch
    director->drawScene();
    renderer->setFillsPixels(true);
    shoot(pixels);
  };
  const eng::Vec2 places[] = {{200.f, 300.f}, {260.f, 310.f}, {900.f, 100.f}, {900.f, 100.f}, {37.5f, 700.f}};
  eng::PixelBuffer before;
  shoot(before);
  for (const eng::Vec2& place : places) {
    shadow->setPosition(place);
    eng::PixelBuffer following, scratch;
    shoot(following);
    fresh(scratch);
    EXPECT_EQ(following.rgba, scratch.rgba) << "shadow at " << place.x << ", " << place.y;
    shoot(before);  // and once more after the fresh one, so that the next frame follows a drawn one
  }
  shadow->setVisible(false);
  map->setPosition(eng::Vec2(-40.f, 0.f));  // the map itself moves: copied whole
  eng::PixelBuffer moved, scratch;
  shoot(moved);
  fresh(scratch);
  EXPECT_EQ(moved.rgba, scratch.rgba);
}
