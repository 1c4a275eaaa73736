// The engine core: one battle-sized frame headless (timers, actions, updates, draw, pool drain)
// with 2000 small sprites over four pictures and 200 labels, some of which change every frame,
// and a share of the sprites re-sorted by height as moving characters are. The argument is the
// target's pixel height: 720 is the real frame (mostly SDL's software fill), 9 leaves almost no
// pixels to fill and so shows what the engine itself costs.
#include <benchmark/benchmark.h>  // the benchmark harness

#include <random>  // a fixed layout
#include <string>  // label texts
#include <vector>  // the nodes that change

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {

constexpr int kSprites = 2000;
constexpr int kLabels = 200;
constexpr int kMovingSprites = 300;
constexpr int kChangingLabels = 20;
constexpr float kFrameSeconds = 1.f / 60.f;

struct BattleFrame {
  std::vector<eng::Sprite*> moving;
  std::vector<eng::Label*> changing;
};

BattleFrame buildScene(int pixelHeight) {
  eng::FileUtils::getInstance()->setContentRoot(BRIMVALE_SOURCE_DIR "/Resources");
  eng::Director* director = eng::Director::initHeadless(pixelHeight * 16 / 9, pixelHeight);
  eng::Scene* scene = eng::Scene::create();
  eng::Layer* battle = eng::Layer::create();
  scene->addChild(battle);
  director->runWithScene(scene);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(0.f, 1280.f), y(0.f, 720.f), scale(0.15f, 0.3f);
  const char* pictures[] = {"ui/coin_01.png", "ui/hp_bar_01.png", "ui/egg_01.png", "ui/bluestar.png"};
  BattleFrame frame;
  for (int i = 0; i < kSprites; ++i) {
    eng::Sprite* sprite = eng::Sprite::create(pictures[i % 4]);
    sprite->setPosition(eng::Vec2(x(random), y(random)));
    sprite->setScale(scale(random));
    battle->addChild(sprite, int(720.f - sprite->getPositionY()));
    if (i < kMovingSprites) {
      sprite->runAction(eng::RepeatForever::create(eng::Sequence::create(eng::MoveBy::create(1.f, eng::Vec2(40, 10)),
                                                                         eng::MoveBy::create(1.f, eng::Vec2(-40, -10)))));
      frame.moving.push_back(sprite);
    }
  }
  for (int i = 0; i < kLabels; ++i) {
    eng::Label* label = eng::Label::createWithTTF("HP " + std::to_string(i * 7), "Arial Bold", 20);
    if (i % 2 == 0) label->enableOutline(eng::Color4B::BLACK, 1);
    label->setPosition(eng::Vec2(x(random), y(random)));
    battle->addChild(label, 1000);
    if (i < kChangingLabels) frame.changing.push_back(label);
  }
  director->mainLoop(kFrameSeconds);  // first draw: textures uploaded, label pictures made
  return frame;
}

void BM_EngineFrame(benchmark::State& state) {
  BattleFrame frame = buildScene(int(state.range(0)));
  eng::Director* director = eng::Director::getInstance();
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (eng::Sprite* sprite : frame.moving) sprite->setLocalZOrder(int(720.f - sprite->getPositionY()));
    for (size_t i = 0; i < frame.changing.size(); ++i) frame.changing[i]->setString(std::to_string(tick + int(i)) + " s");
    director->mainLoop(kFrameSeconds);
  }
  state.counters["draw_calls"] = double(director->getRenderer()->getDrawCallCount());
  state.counters["triangles"] = double(director->getRenderer()->getTriangleCount());
  eng::Director::destroyInstance();
}
BENCHMARK(BM_EngineFrame)->Arg(720)->Arg(9)->Unit(benchmark::kMillisecond);

// The same scene with nothing changing: the floor of a frame.
void BM_StillFrame(benchmark::State& state) {
  buildScene(int(state.range(0)));
  eng::Director* director = eng::Director::getInstance();
  for (auto _ : state) director->mainLoop(0.f);
  eng::Director::destroyInstance();
}
BENCHMARK(BM_StillFrame)->Arg(720)->Unit(benchmark::kMillisecond);

}  // namespace
