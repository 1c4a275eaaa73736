// One frame of a battle: both sides fighting (target searches, movement, attacks on skeleton
// events, projectiles, damage numbers, the world step), next to a Box2D-only world holding the
// same bodies stepped the same way. Characters are made unkillable so the fight never thins out.
#include <benchmark/benchmark.h>  // the benchmark harness

#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // the temp save dir
#include <memory>      // the Box2D-only world
#include <string>      // paths

#include <box2d/box2d.h>  // the Box2D-only world

#include "DataStore.h"
#include "EnemyCharacter.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "platform/HostActivity.h"

namespace {

constexpr float kFrame = 1.f / 60.f;

// The battle layer of the benchmark: it steps the world first each frame, as the battle scene does.
class SteppingLayer : public eng::Node {
 public:
  static SteppingLayer* create() {
    auto* layer = new SteppingLayer();
    layer->init();
    layer->autorelease();
    return layer;
  }
  void update(float dt) override { GameSingleton::GetInstance()->StepPhysics(dt); }
};

class Battle {
 public:
  explicit Battle(int characters) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-bench-XXXXXX").string();
    saveDir_ = mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
    eng::setLogLevel(eng::LogLevel::Error);
    eng::setLogQuiet(true);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/battle/");
    files->setWritablePath(saveDir_);
    host::setDeviceIdOverride("battle-bench-device");
    DataStore::GetInstance()->Init();
    srand48(3);

    eng::Director* director = eng::Director::initHeadless(320, 180);
    eng::Scene* scene = eng::Scene::create();
    SteppingLayer* layer = SteppingLayer::create();
    layer->scheduleUpdate();
    scene->addChild(layer);
    director->runWithScene(scene);
    GameSingleton* game = GameSingleton::GetInstance();
    game->battleLayer = layer;
    game->uiLayer = layer;
    GameObject::ReleasePhys();
    game->DestroyPhysics();
    game->InitPhysics();

    const char* heroes[] = {"knight", "ranger", "mage"};
    const char* enemies[] = {"knight", "ranger"};
    for (int i = 0; i < characters; ++i) {
      int rank = i / 2;
      float y = 160.f + static_cast<float>(rank % 12) * 30.f;
      float depth = static_cast<float>(rank / 12) * 40.f;
      Character* unit = nullptr;
      if (i % 2 == 0) {
        unit = PlayerCharacter::create(heroes[rank % 3], eng::Vec2(600.f - depth, y), false, 1.f);
      } else {
        unit = EnemyCharacter::create(enemies[rank % 2], eng::Vec2(1400.f + depth, y), 1, false, 1.f);
      }
      unit->holdPosition = false;
      unit->maxHp = unit->hp = 1e12f;
      layer->addChild(unit);
    }
    // Into the thick of it: armies met, shots flying.
    for (int i = 0; i < 240; ++i) director->mainLoop(kFrame);
  }

  ~Battle() {
    GameSingleton* game = GameSingleton::GetInstance();
    game->battleLayer = nullptr;
    game->uiLayer = nullptr;
    game->ReleaseEffectCache();
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
    GameObject::ReleasePhys();
    DataStore::Release();
    std::filesystem::remove_all(saveDir_);
  }

  // One frame of the simulation: timers, actions, updates (the world step among them), removals.
  void Frame() {
    eng::Director::getInstance()->getScheduler()->update(kFrame);
    eng::AutoreleasePool::getInstance()->clear();
  }

 private:
  std::string saveDir_;
};

// A world with a copy of every body of the battle's world, moving as they moved.
std::unique_ptr<b2World> CopyOfBattleWorld() {
  auto copy = std::make_unique<b2World>(b2Vec2(0.f, -90.8f));
  copy->SetAllowSleeping(false);
  copy->SetContinuousPhysics(false);
  for (b2Body* body = GameSingleton::GetInstance()->world->GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.linearVelocity = body->GetLinearVelocity();
    def.fixedRotation = body->IsFixedRotation();
    def.bullet = body->IsBullet();
    def.gravityScale = body->GetGravityScale();
    def.linearDamping = body->GetLinearDamping();
    b2Body* twin = copy->CreateBody(&def);
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      b2FixtureDef fixtureDef;
      fixtureDef.shape = fixture->GetShape();
      fixtureDef.density = fixture->GetDensity();
      fixtureDef.friction = fixture->GetFriction();
      fixtureDef.filter = fixture->GetFilterData();
      twin->CreateFixture(&fixtureDef);
    }
  }
  return copy;
}

void BM_BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) battle.Frame();
  state.counters["bodies"] = static_cast<double>(GameSingleton::GetInstance()->world->GetBodyCount());
  state.counters["shots_and_effects"] = static_cast<double>(GameSingleton::GetInstance()->battleLayer->getChildrenCount());
}

void BM_Box2DOnlyFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  std::unique_ptr<b2World> world = CopyOfBattleWorld();
  std::vector<std::pair<b2Body*, b2Vec2>> velocities;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    velocities.emplace_back(body, body->GetLinearVelocity());
  }
  for (auto _ : state) {
    // The battle sets every velocity each frame, then steps once.
    for (auto& [body, velocity] : velocities) body->SetLinearVelocity(velocity);
    world->Step(kFrame, 1, 1);
  }
  state.counters["bodies"] = static_cast<double>(world->GetBodyCount());
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DOnlyFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
