// One frame of a battle: both sides fighting (target searches, movement, attacks on skeleton
// events, projectiles, damage numbers, the world step), next to a Box2D-only world doing again
// what the battle's world did: the same bodies moved the same way, the battle's shots made and
// removed as the battle did. Characters are made unkillable so the fight never thins out.
#include <benchmark/benchmark.h>  // the benchmark harness

#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // the temp save dir
#include <map>         // shot endings by frame
#include <set>         // the battle's bodies of a frame
#include <memory>      // the Box2D-only world
#include <string>      // paths
#include <vector>      // recorded bodies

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

// What the battle's world did over kRecordedFrames frames, for a Box2D-only world to do again:
// the bodies there throughout (their state at the start and the velocity the battle gave each
// before every step), and the ones that came and went (shots, and those there at the start that
// went), each with the frame it appeared on and how many frames it lived.
struct ShotRecord {
  int bornFrame = 0;
  int lifeFrames = 0;
  std::unique_ptr<BodyRecipe> recipe;
};

struct LastingBody {
  std::unique_ptr<BodyRecipe> recipe;
  std::vector<b2Vec2> positions;  // before the step of each recorded frame, and after the last
};

struct WorldRecord {
  std::vector<LastingBody> lasting;
  std::vector<ShotRecord> shots;
};

// Both benchmarks time this many frames from the moment the armies have met: the battle plays
// them, the reference does again what the battle's world did in them (the crowd thins as the
// fight goes on, so the two must cover the same stretch).
constexpr int kRecordedFrames = 600;

// Hears of every body the battle destroys (through its fixtures), before its memory is reused.
class GoneBodies : public b2DestructionListener {
 public:
  void SayGoodbye(b2Joint*) override {}
  void SayGoodbye(b2Fixture* fixture) override { gone.insert(fixture->GetBody()); }
  std::set<const b2Body*> gone;
};

WorldRecord RecordWorld(Battle& battle) {
  b2World* battleWorld = GameSingleton::GetInstance()->world.get();
  WorldRecord record;
  std::map<const b2Body*, size_t> alive;  // battle body -> its shot record
  std::vector<const b2Body*> startOrder;
  std::map<const b2Body*, LastingBody> atStart;  // there from the start, and not gone yet
  for (b2Body* body = battleWorld->GetBodyList(); body; body = body->GetNext()) {
    if (!body->IsEnabled()) continue;
    alive[body] = record.shots.size();
    record.shots.push_back(ShotRecord{0, kRecordedFrames, RecipeOf(body)});
    startOrder.push_back(body);
    atStart[body] = LastingBody{RecipeOf(body), {body->GetPosition()}};
  }
  GoneBodies listener;
  battleWorld->SetDestructionListener(&listener);
  for (int frame = 0; frame < kRecordedFrames; ++frame) {
    listener.gone.clear();
    battle.Frame();
    // The gone ones first: a new shot may sit where an old one was.
    for (const b2Body* body : listener.gone) {
      atStart.erase(body);
      auto found = alive.find(body);
      if (found == alive.end()) continue;
      ShotRecord& shot = record.shots[found->second];
      shot.lifeFrames = frame - shot.bornFrame;
      alive.erase(found);
    }
    for (b2Body* body = battleWorld->GetBodyList(); body; body = body->GetNext()) {
      if (!body->IsEnabled()) continue;
      auto lasting = atStart.find(body);
      if (lasting != atStart.end()) {
        lasting->second.positions.push_back(body->GetPosition());
      } else if (!alive.count(body)) {
        alive[body] = record.shots.size();
        record.shots.push_back(ShotRecord{frame, kRecordedFrames - frame, RecipeOf(body)});
      }
    }
  }
  battleWorld->SetDestructionListener(nullptr);
  // Those there from start to end are no shots: they stay, in the order the battle made them.
  for (const b2Body* body : startOrder) {
    auto lasting = atStart.find(body);
    if (lasting == atStart.end()) continue;
    record.shots[alive.at(body)].recipe = nullptr;
    record.lasting.push_back(std::move(lasting->second));
  }
  std::erase_if(record.shots, [](const ShotRecord& shot) { return !shot.recipe; });
  return record;
}

// Contacts whose fixtures touch: the work a step's narrow phase and solver do.
double TouchingContacts(const b2World& world) {
  int touching = 0;
  for (const b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
    if (contact->IsTouching()) ++touching;
  }
  return touching;
}

void BM_BattleFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  for (auto _ : state) battle.Frame();
  state.counters["bodies"] = static_cast<double>(GameSingleton::GetInstance()->world->GetBodyCount());
  state.counters["contacts"] = GameSingleton::GetInstance()->world->GetContactCount();
  state.counters["touching"] = TouchingContacts(*GameSingleton::GetInstance()->world);
  state.counters["shots_and_effects"] = static_cast<double>(GameSingleton::GetInstance()->battleLayer->getChildrenCount());
}

// The battle's world without the game, doing again what the battle's world did over a cycle of
// frames, over and over: the lasting bodies start each cycle where they were and are steered each
// frame towards where the battle had them next (so the crowd and its contacts stay as dense as
// the battle's), and the shots are made and removed on the frames the battle made and removed
// them. One step a frame.
void BM_Box2DOnlyFrame(benchmark::State& state) {
  Battle battle(static_cast<int>(state.range(0)));
  const WorldRecord record = RecordWorld(battle);
  b2World world(b2Vec2(0.f, -90.8f));
  world.SetAllowSleeping(false);
  world.SetContinuousPhysics(false);
  std::vector<b2Body*> lasting;
  for (const LastingBody& body : record.lasting) lasting.push_back(Build(world, *body.recipe));
  std::multimap<long, b2Body*> endings;  // frame -> shot body
  long frame = 0;
  size_t made = 0, removed = 0;
  for (auto _ : state) {
    const int inRecord = static_cast<int>(frame % kRecordedFrames);
    for (size_t i = 0; i < lasting.size(); ++i) {
      const LastingBody& recorded = record.lasting[i];
      if (inRecord == 0 && frame > 0) lasting[i]->SetTransform(recorded.recipe->def.position, 0.f);
      const b2Vec2 next = recorded.positions[static_cast<size_t>(inRecord) + 1];
      lasting[i]->SetLinearVelocity((1.f / kFrame) * (next - lasting[i]->GetPosition()));
    }
    for (const ShotRecord& shot : record.shots) {
      if (shot.bornFrame != inRecord) continue;
      endings.emplace(frame + std::max(1, shot.lifeFrames), Build(world, *shot.recipe));
      ++made;
    }
    for (auto it = endings.begin(); it != endings.end() && it->first <= frame; it = endings.erase(it)) {
      world.DestroyBody(it->second);
      ++removed;
    }
    world.Step(kFrame, 1, 1);
    ++frame;
  }
  state.counters["bodies"] = static_cast<double>(world.GetBodyCount());
  state.counters["contacts"] = world.GetContactCount();
  state.counters["touching"] = TouchingContacts(world);
  state.counters["shots_made_per_frame"] = frame > 0 ? static_cast<double>(made) / static_cast<double>(frame) : 0.0;
  state.counters["shots_removed_per_frame"] = frame > 0 ? static_cast<double>(removed) / static_cast<double>(frame) : 0.0;
}

}  // namespace

BENCHMARK(BM_BattleFrame)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kRecordedFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Box2DOnlyFrame)->Arg(50)->Arg(200)->Arg(1000)->Iterations(kRecordedFrames)->Unit(benchmark::kMicrosecond);
