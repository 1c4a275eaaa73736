// Helpers of the skeleton tests: a fresh content root holding the fixtures, the fixture page
// image, and parsing from text.
#pragma once

#include <SDL2/SDL.h>        // the page surface
#include <SDL2/SDL_image.h>  // IMG_SavePNG for the page

#include <cstdlib>     // mkdtemp
#include <filesystem>  // temp folders
#include <memory>      // shared skeleton data
#include <string>      // paths and texts

#include "engine/FileUtils.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

namespace skeltest {

inline std::string fixtureText(const std::string& name) {
  std::string text;
  eng::FileUtils::readFile(std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/skeleton/" + name, text);
  return text;
}

// Fixture page colours: each picture has a red top-left, green top-right, blue bottom-left and
// yellow bottom-right quarter, so a wrong orientation shows.
inline SDL_Color quarterColor(int x, int y, int w, int h) {
  bool right = x >= w / 2, bottom = y >= h / 2;
  if (!bottom) return right ? SDL_Color{0, 255, 0, 255} : SDL_Color{255, 0, 0, 255};
  return right ? SDL_Color{255, 255, 0, 255} : SDL_Color{0, 0, 255, 255};
}

// figure.png of figure.atlas: "body" (16x32 at 0,0), "arm" (8x24 stored turned at 16,0) and
// "glow" (12x10 at 0,32, opaque white unless given); the rest is transparent.
inline bool writeFigurePage(const std::string& path, SDL_Color glowColor = {255, 255, 255, 255}) {
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  if (!page) return false;
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
  auto put = [page](int x, int y, SDL_Color c) {
    SDL_Rect px{x, y, 1, 1};
    SDL_FillRect(page, &px, SDL_MapRGBA(page->format, c.r, c.g, c.b, c.a));
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 16; ++x) put(x, y, quarterColor(x, y, 16, 32));
  // Turned 90 degrees counter-clockwise: stored (sx, sy) holds picture pixel (7 - sy, sx).
  for (int sy = 0; sy < 8; ++sy)
    for (int sx = 0; sx < 24; ++sx) put(16 + sx, sy, quarterColor(7 - sy, sx, 8, 24));
  SDL_Rect glow{0, 32, 12, 10};
  SDL_FillRect(page, &glow, SDL_MapRGBA(page->format, glowColor.r, glowColor.g, glowColor.b, glowColor.a));
  bool ok = IMG_SavePNG(page, path.c_str()) == 0;
  SDL_FreeSurface(page);
  return ok;
}

// A new content root (set on FileUtils) holding copies of fixtures; removed with the object.
class ContentDir {
 public:
  ContentDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-skel-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : "";
    eng::FileUtils::getInstance()->setContentRoot(path_);
  }
  ~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string full(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(full(name)).parent_path());
    eng::FileUtils::writeFile(full(name), text);
  }
  // The figure skeleton as "figure/figure.json", ".atlas" and ".png".
  void addFigure() const {
    write("figure/figure.json", fixtureText("figure.json"));
    write("figure/figure.atlas", fixtureText("figure.atlas"));
    writeFigurePage(full("figure/figure.png"));
  }

 private:
  std::string path_;
};

// Parses a skeleton from texts; null when it does not load (error says why).
inline std::shared_ptr<const eng::skel::SkeletonData> parse(const std::string& json,
                                                            const std::string& atlasText,
                                                            std::string& error, float scale = 1) {
  auto atlas = std::make_shared<eng::skel::Atlas>();
  if (!eng::skel::parseAtlas(atlasText, "test.atlas", *atlas, error)) return nullptr;
  auto data = std::make_shared<eng::skel::SkeletonData>();
  if (!eng::skel::parseSkeletonJson(json, "test.json", atlas, scale, *data, error)) return nullptr;
  return data;
}

}  // namespace skeltest

#include <gtest/gtest.h>  // the scene fixture

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace skeltest {

// A headless 1280x720 Director running an empty scene, with the figure skeleton as content.
class SkeletonScene : public ::testing::Test {
 protected:
  void SetUp() override {
    content_.addFigure();
    director_ = eng::Director::initHeadless(1280, 720);
    scene_ = eng::Scene::create();
    director_->runWithScene(scene_);
  }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }

  // The figure at pos in the scene, playing nothing.
  eng::SkeletonAnimation* addFigure(eng::Vec2 pos = {}, float scale = 1) {
    auto* figure = eng::SkeletonAnimation::createWithJsonFile("figure/figure.json", "figure/figure.atlas", scale);
    EXPECT_NE(figure, nullptr);
    if (!figure) return nullptr;
    figure->setPosition(pos);
    scene_->addChild(figure);
    return figure;
  }
  void frames(int count, float dt) {
    for (int i = 0; i < count; ++i) director_->mainLoop(dt);
  }

  ContentDir content_;
  eng::Director* director_ = nullptr;
  eng::Scene* scene_ = nullptr;
};

}  // namespace skeltest
