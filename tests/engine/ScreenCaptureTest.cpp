/*
 * Checks that a requested screenshot is written with the next frame and reported once through its
 * callback. Each test works in its own temporary directory, set as the engine's writable path, and
 * file names are taken relative to it. The written PNG is loaded again and single pixels are
 * compared with the scene. The last test also covers the mode in which the frame loop draws only
 * when a capture asks for it.
 */
#include "engine/ScreenCapture.h"

#include <gtest/gtest.h>  // test framework

#include <SDL2/SDL.h>  // reading the written PNG back

#include <filesystem>  // a fresh temp directory per test
#include <string>      // paths
#include <unistd.h>    // getpid for a unique directory

#include "EngineTestSupport.h"
#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"

using namespace eng;

class ScreenCaptureTest : public HeadlessEngineTest {
 protected:
  void SetUp() override {
    HeadlessEngineTest::SetUp();
    // Test name and process id together keep tests running in parallel out of each other's
    // directories. Anything left there by an earlier process with the same id is cleared first.
    dir = std::filesystem::temp_directory_path() /
          ("brimvale-capture-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FileUtils::getInstance()->setWritablePath(dir.string());
  }
  void TearDown() override {
    // The engine is shut down before its writable directory is deleted.
    HeadlessEngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(ScreenCaptureTest, WritesTheNextFrameAndCallsBack) {
  LayerColor* left = LayerColor::create(Color4B::RED, 640, 720);
  scene->addChild(left);
  int calls = 0;
  bool succeeded = false;
  std::string written;
  captureScreen([&](bool ok, const std::string& path) {
    ++calls;
    succeeded = ok;
    written = path;
  }, "shot.png");
  EXPECT_EQ(calls, 0);  // not before the frame is drawn
  frames(1);
  ASSERT_EQ(calls, 1);
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(written, (dir / "shot.png").string());
  SDL_Surface* png = loadImageFile(written);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(png->w, 1280);
  EXPECT_EQ(png->h, 720);
  // Points at the middle row. A pixel has four bytes with red first, so column 100 is read at byte
  // 400.
  const uint8_t* row = static_cast<const uint8_t*>(png->pixels) + 360 * png->pitch;
  EXPECT_EQ(row[100 * 4 + 0], 255);  // red half
  EXPECT_EQ(row[1000 * 4 + 0], 0);   // black half
  SDL_FreeSurface(png);
  frames(1);
  EXPECT_EQ(calls, 1);  // once only
}

TEST_F(ScreenCaptureTest, NamesLeavingTheWritableDirectoryAreRefused) {
  setLogQuiet(true);
  // Both start as the opposite of what is expected, so a callback that is never called cannot pass
  // the test. A refused name still gets its answer.
  bool answered = false, succeeded = true;
  captureScreen([&](bool ok, const std::string&) {
    answered = true;
    succeeded = ok;
  }, "../escape.png");
  frames(1);
  setLogQuiet(false);
  EXPECT_TRUE(answered);
  EXPECT_FALSE(succeeded);
  // The name would resolve to the parent of the test's directory, so that is where a stray file
  // would show up.
  EXPECT_FALSE(std::filesystem::exists(dir.parent_path() / "escape.png"));
}

// Headless runs nobody looks at draw only the frames a capture asks for; drawScene outside the
// frame loop always draws.
TEST_F(ScreenCaptureTest, CapturedFramesOnlyDrawsJustTheFramesACaptureWants) {
  Director* director = Director::getInstance();
  director->setDrawsCapturedFramesOnly(true);
  scene->addChild(LayerColor::create(Color4B::RED, 640, 720));
  Renderer* renderer = director->getRenderer();
  PixelBuffer frame;

  frames(1);
  EXPECT_EQ(renderer->getDrawCallCount(), 0);
  ASSERT_TRUE(renderer->readPixels(frame));
  // Column 100 lies under the red layer, so 0 here means that the layer was not drawn.
  EXPECT_EQ(frame.at(100, 360).r, 0);  // nothing filled

  bool succeeded = false;
  std::string written;
  captureScreen([&](bool ok, const std::string& path) {
    succeeded = ok;
    written = path;
  }, "wanted.png");
  frames(1);
  ASSERT_TRUE(succeeded);
  EXPECT_GT(renderer->getDrawCallCount(), 0);
  SDL_Surface* png = loadImageFile(written);
  ASSERT_NE(png, nullptr);
  const uint8_t* row = static_cast<const uint8_t*>(png->pixels) + 360 * png->pitch;
  EXPECT_EQ(row[100 * 4 + 0], 255);
  EXPECT_EQ(row[1000 * 4 + 0], 0);
  SDL_FreeSurface(png);

  // Back to unfilled frames: the last filled picture stays in the target.
  scene->addChild(LayerColor::create(Color4B::GREEN, 1280, 720));
  frames(1);
  ASSERT_TRUE(renderer->readPixels(frame));
  // The green layer covers the whole screen, yet column 1000 is still black as in the captured
  // frame, so this frame drew nothing.
  EXPECT_EQ(frame.at(1000, 360).g, 0);

  // Called directly, outside the frame loop, this draws although no capture is waiting, and the
  // green layer finally appears.
  director->drawScene();
  ASSERT_TRUE(renderer->readPixels(frame));
  EXPECT_EQ(frame.at(1000, 360).g, 255);
  director->setDrawsCapturedFramesOnly(false);
}
