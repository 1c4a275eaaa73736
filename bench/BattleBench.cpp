// One frame of a battle: both sides fighting (target searches, movement, attacks on skeleton
// events, projectiles, damage numbers, the world step), next to a Box2D-only world holding the
// same bodies stepped the same way, with the battle's shots made and removed as the battle did. Characters are made unkillable so the fight never thins out.
#include <benchmark/benchmark.h>  // the benchmark harness

#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // the temp save dir
#include <map>         // shot endings by frame
#include <set>         // the battle's bodies of a frame
#include <memory>      // the Box2D-only world
#include <string>      // paths
#include <vector>      // recorded shots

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
    return eng::initialised(new SteppingLayer());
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

// What makes a body again: its definition and its fixtures' (shapes copied).
struct BodyRecipe {
  b2BodyDef def;
  std::vector<std::unique_ptr<b2Shape>> shapes;
  std::vector<b2FixtureDef> fixtures;
};

std::unique_ptr<b2Shape> CopyOfShape(const b2Shape* shape) {
  switch (shape->GetType()) {
    case b2Shape::e_circle: return std::make_unique<b2CircleShape>(*static_cast<const b2CircleShape*>(shape));
    case b2Shape::e_polygon: return std::make_unique<b2PolygonShape>(*static_cast<const b2PolygonShape*>(shape));
    case b2Shape::e_edge: return std::make_unique<b2EdgeShape>(*static_cast<const b2EdgeShape*>(shape));
    default: return nullptr;
  }
}

std::unique_ptr<BodyRecipe> RecipeOf(const b2Body* body) {
  auto recipe = std::make_unique<BodyRecipe>();
  b2BodyDef& def = recipe->def;
  def.type = body->GetType();
  def.position = body->GetPosition();
  def.linearVelocity = body->GetLinearVelocity();
  def.fixedRotation = body->IsFixedRotation();
  def.bullet = body->IsBullet();
  def.gravityScale = body->GetGravityScale();
  def.linearDamping = body->GetLinearDamping();
  for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
    std::unique_ptr<b2Shape> shape = CopyOfShape(fixture->GetShape());
    if (!shape) continue;
    b2FixtureDef fixtureDef;
    fixtureDef.shape = shape.get();
    fixtureDef.density = fixture->GetDensity();
    fixtureDef.friction = fixture->GetFriction();
    fixtureDef.isSensor = fixture->IsSensor();
    fixtureDef.filter = fixture->GetFilterData();
    recipe->fixtures.push_back(fixtureDef);
    recipe->shapes.push_back(std::move(shape));
  }
  return recipe;
}

b2Body* Build(b2World& world, const BodyRecipe& recipe) {
  b2Body* body = world.CreateBody(&recipe.def);
  for (const b2FixtureDef& fixture : recipe.fixtures) body->CreateFixture(&fixture);
  return body;
}

// The bodies that came and went while the battle played on: each shot as it was made, and how
// many frames it lived.
struct ShotRecord {
  int bornFrame = 0;
  int lifeFrames = 0;
  std::unique_ptr<BodyRecipe> recipe;
};

constexpr int kRecordedFrames = 120;

// Hears of every body the battle destroys (through its fixtures), before its memory is reused.
class GoneBodies : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint*) override {}
  void SayGoodbye(b2Fixture* fixture) override { gone.insert(fixture->GetBody()); }
  std::set<const b2Body*> gone;
};

std::vector<ShotRecord> RecordShots(Battle& battle) {
  b2World* battleWorld = GameSingleton::GetInstance()->world.get();
  std::vector<ShotRecord> shots;
  std::map<const b2Body*, size_t> alive;  // battle body -> its record
  std::set<const b2Body*> lasting;        // the characters, there from the start
  for (b2Body* body = battleWorld->GetBodyList(); body; body = body->GetNext()) lasting.insert(body);
  GoneBodies listener;
  battleWorld->SetDestructionListener(&listener);
  for (int frame = 0; frame < kRecordedFrames; ++frame) {
    listener.gone.clear();
    battle.Frame();
    // The gone ones first: a new shot may sit where an old one was.
    for (const b2Body* body : listener.gone) {
      lasting.erase(body);
      auto found = alive.find(body);
      if (found == alive.end()) continue;
      shots[found->second].lifeFrames = frame - shots[found->second].bornFrame;
      alive.erase(found);
    }
    for (b2Body* body = battleWorld->GetBodyList(); body; body = body->GetNext()) {
      if (lasting.count(body) || alive.count(body) || !body->IsEnabled()) continue;
      alive[body] = shots.size();
      shots.push_back(ShotRecord{frame, kRecordedFrames - frame, RecipeOf(body)});
    }
  }
  battleWorld->SetDestructionListener(nullptr);
  return shots;
}

// A world with a copy of every body of the battle's world, moving as they moved.
std::unique_ptr<b2World> CopyOfBattleWorld() {
  auto copy = std::make_unique<b2World>(b2Vec2(0.f, -90.8f));
  copy->SetAllowSleeping(false);
  copy->SetContinuousPhysics(false);
  for (b2Body* body = GameSingleton::GetInstance()->world->GetBodyList(); body; body = body->GetNext()) {
    if (body->IsEnabled()) Build(*copy, *RecipeOf(body));
  }
  return copy;
}

void BM_BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) battle.Frame();
  state.counters["bodies"] = static_cast<double>(GameSingleton::GetInstance()->world->GetBodyCount());
  state.counters["shots_and_effects"] = static_cast<double>(GameSingleton::GetInstance()->battleLayer->getChildrenCount());
}

// The battle's world without the game: the same bodies stepped the same way, and the shots the
// battle made and removed while it was recorded, made and removed again on the same frames, over
// and over.
void BM_Box2DOnlyFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  std::unique_ptr<b2World> world = CopyOfBattleWorld();
  std::vector<std::pair<b2Body*, b2Vec2>> velocities;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    velocities.emplace_back(body, body->GetLinearVelocity());
  }
  const std::vector<ShotRecord> shots = RecordShots(battle);
  std::multimap<long, b2Body*> endings;  // frame -> shot body
  long frame = 0;
  size_t made = 0, removed = 0;
  for (auto _ : state) {
    const int inRecord = static_cast<int>(frame % kRecordedFrames);
    for (const ShotRecord& shot : shots) {
      if (shot.bornFrame != inRecord) continue;
      endings.emplace(frame + std::max(1, shot.lifeFrames), Build(*world, *shot.recipe));
      ++made;
    }
    for (auto it = endings.begin(); it != endings.end() && it->first <= frame; it = endings.erase(it)) {
      world->DestroyBody(it->second);
      ++removed;
    }
    // The battle sets every velocity each frame, then steps once.
    for (auto& [body, velocity] : velocities) body->SetLinearVelocity(velocity);
    world->Step(kFrame, 1, 1);
    ++frame;
  }
  state.counters["bodies"] = static_cast<double>(world->GetBodyCount());
  state.counters["shots_made_per_frame"] = frame > 0 ? static_cast<double>(made) / static_cast<double>(frame) : 0.0;
  state.counters["shots_removed_per_frame"] = frame > 0 ? static_cast<double>(removed) / static_cast<double>(frame) : 0.0;
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DOnlyFrame)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);
