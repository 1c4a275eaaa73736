// A headless Director with a running scene, for the engine-core tests.
#pragma once

#include <gtest/gtest.h>  // test fixture base

#include <ostream>  // printing values in failures

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/FileUtils.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

class HeadlessEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::FileUtils::getInstance()->setContentRoot(BRIMVALE_SOURCE_DIR "/tests/fixtures/engine");
    director = eng::Director::initHeadless(pixelWidth(), pixelHeight());
    scene = eng::Scene::create();
    director->runWithScene(scene);
  }
  void TearDown() override {
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }

  virtual int pixelWidth() const { return 1280; }
  virtual int pixelHeight() const { return 720; }

  // Frames of dt seconds each (exact binary fractions keep the timing assertions exact).
  void frames(int count, float dt = 0.125f) {
    for (int i = 0; i < count; ++i) director->mainLoop(dt);
  }
  // Draws the scene (no time passes) and reads the frame back.
  eng::PixelBuffer render() {
    director->drawScene();
    eng::PixelBuffer pixels;
    EXPECT_TRUE(director->getRenderer()->readPixels(pixels));
    return pixels;
  }
  // The pixel under a design-space point.
  eng::Color4B at(const eng::PixelBuffer& pixels, float x, float y) const {
    eng::Vec2 p = director->getRenderer()->designToPixel(eng::Vec2(x, y));
    return pixels.at(int(p.x), int(p.y));
  }
  eng::Scheduler* scheduler() const { return director->getScheduler(); }
  // A plain node in the running scene.
  eng::Node* addNode() {
    eng::Node* node = eng::Node::create();
    scene->addChild(node);
    return node;
  }

  eng::Director* director = nullptr;
  eng::Scene* scene = nullptr;
};

// Colour comparison with a little slack for filtering and rounding.
inline bool near(const eng::Color4B& a, const eng::Color4B& b, int slack = 8) {
  auto close = [slack](int x, int y) { return x - y <= slack && y - x <= slack; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// Readable failure messages (found by argument lookup, so inside the engine's namespace).
namespace eng {
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
  return out << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Color3B& c) {
  return out << "rgb(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}
inline std::ostream& operator<<(std::ostream& out, const Vec2& v) { return out << "(" << v.x << ", " << v.y << ")"; }
inline std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << "x" << s.height; }
inline std::ostream& operator<<(std::ostream& out, const Rect& r) { return out << r.origin << " " << r.size; }
}  // namespace eng
