// A whole headless autopilot battle of stage 1 on the shipped content (game seconds per wall
// second, with and without filling the pixels of frames nobody looks at), the way from
// `--stage 1` to the first drawn battle frame, drawing a busy stage-110 battle, and the peak
// memory of a stage-110 battle after every stage before it was played in the same process.
#include <benchmark/benchmark.h>  // the benchmark harness

#include <algorithm>   // the slowest frame
#include <chrono>      // wall time of a battle
#include <ctime>       // CPU time of a battle
#include <cstdlib>     // mkdtemp, srand48
#include <filesystem>  // the temp save dir
#include <fstream>     // the resident size
#include <string>      // paths

#include <sys/resource.h>  // the peak resident size
#include <unistd.h>        // the page size

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "StageShortcut.h"
#include "TempScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "platform/HostActivity.h"
#include "platform/LaunchOptions.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kMaxGameSeconds = 600.0;

// The program's headless set-up on a fresh save: shipped content, autopilot on, 1280x720.
class HeadlessGame {
 public:
  explicit HeadlessGame(bool fillEveryFrame, int width = 1280, int height = 720) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-autopilot-bench-XXXXXX").string();
    saveDir_ = mkdtemp(pattern.data()) ? pattern + "/" : "/tmp/";
    eng::setLogLevel(eng::LogLevel::Error);
    eng::setLogQuiet(true);
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
    files->setWritablePath(saveDir_);
    host::setDeviceIdOverride("autopilot-bench-device");
    host::LaunchOptions launch;
    launch.headless = true;
    launch.autopilot = true;
    launch.seed = 1;
    host::setLaunchOptions(launch);
    eng::Director* director = eng::Director::initHeadless(width, height);
    director->setDrawsCapturedFramesOnly(!fillEveryFrame);
    DataStore* store = DataStore::GetInstance();
    store->language = "en";
    store->Init();
    store->fontName = "Arial Bold";
    srand48(1);
  }

  ~HeadlessGame() {
    GameScene::SetBattleObserver(nullptr);
    GameSingleton::GetInstance()->ReleaseEffectCache();
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
    DataStore::Release();
    std::filesystem::remove_all(saveDir_);
  }

  // As `--stage N` does: the zone's map, then the transition scene that builds the battle.
  bool EnterStage(int stage) {
    std::string error;
    if (!StageShortcut::PrepareStage(stage, error)) return false;
    eng::Director* director = eng::Director::getInstance();
    if (director->getRunningScene()) {
      director->replaceScene(TempScene::createScene());
    } else {
      director->runWithScene(TempScene::createScene());
    }
    return true;
  }

 private:
  std::string saveDir_;
};

double CpuSecondsSince(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// The battle on the stage now, or null.
const GameScene* Battle() { return dynamic_cast<const GameScene*>(GameSingleton::GetInstance()->battleLayer.get()); }

// range(0): 1 draws and fills every frame (as every headless run did), 0 only frames a capture
// wants. realtime_factor: game seconds per wall second from entering the stage until the battle
// is decided; whole_run_factor: until the battle scene is left for the world map, which is when a
// headless `--stage` run prints its line (the result panel's seconds and the world map's loading
// included). The cpu_ factors divide by the process's CPU time instead: on a shared, loaded
// machine the wall clock also counts the time other programs had the CPU.
void BM_AutopilotStage1(benchmark::State& state) {
  HeadlessGame game(state.range(0) == 1);
  double battleSeconds = 0.0, battleWall = 0.0, runSeconds = 0.0, runWall = 0.0, battleCpu = 0.0, runCpu = 0.0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    bool over = false;
    GameScene::SetBattleObserver([&over](const GameScene&, BattleMoment moment) { over |= moment == BattleMoment::Left; });
    if (!game.EnterStage(1)) {
      state.SkipWithError("stage 1 cannot be prepared");
      return;
    }
    const Clock::time_point start = Clock::now();
    const std::clock_t cpuStart = std::clock();
    double played = 0.0;
    bool decided = false;
    while (!over && played < kMaxGameSeconds) {
      eng::Director::getInstance()->mainLoop(kFrame);
      played += kFrame;
      const GameScene* battle = Battle();
      if (!decided && battle && battle->report.finished) {
        decided = true;
        battleSeconds += played;
        battleWall += std::chrono::duration<double>(Clock::now() - start).count();
        battleCpu += CpuSecondsSince(cpuStart);
      }
    }
    runWall += std::chrono::duration<double>(Clock::now() - start).count();
    runCpu += CpuSecondsSince(cpuStart);
    runSeconds += played;
  }
  state.counters["battle_s"] = battleSeconds / static_cast<double>(state.iterations());
  state.counters["realtime_factor"] = battleWall > 0.0 ? battleSeconds / battleWall : 0.0;
  state.counters["whole_run_factor"] = runWall > 0.0 ? runSeconds / runWall : 0.0;
  state.counters["cpu_realtime_factor"] = battleCpu > 0.0 ? battleSeconds / battleCpu : 0.0;
  state.counters["cpu_whole_run_factor"] = runCpu > 0.0 ? runSeconds / runCpu : 0.0;
}

// From the shortcut's preparation to the end of the first frame that draws the battle (filled).
void BM_StageToFirstBattleFrame(benchmark::State& state) {
  HeadlessGame game(true);
  eng::Director* director = eng::Director::getInstance();
  for (auto _ : state) {
    if (!game.EnterStage(1)) {
      state.SkipWithError("stage 1 cannot be prepared");
      return;
    }
    int frames = 0;
    while (!Battle() && frames < 600) {
      director->mainLoop(kFrame);
      ++frames;
    }
    state.PauseTiming();
    // Out of the battle again before the next try.
    director->replaceScene(eng::Scene::create());
    director->mainLoop(kFrame);
    state.ResumeTiming();
  }
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMegabytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One stage as a player would meet it: a frame in every 60 drawn (so each picture the stage
// shows is loaded), cut off after `maxSeconds` of battle.
void PlayStage(HeadlessGame& game, int stage, double maxSeconds) {
  bool over = false;
  GameScene::SetBattleObserver([&over](const GameScene&, BattleMoment moment) { over |= moment == BattleMoment::Left; });
  if (!game.EnterStage(stage)) return;
  eng::Director* director = eng::Director::getInstance();
  for (int frame = 0; !over && frame * kFrame < maxSeconds; ++frame) {
    director->setDrawsCapturedFramesOnly(frame % 60 != 0);
    director->mainLoop(kFrame);
  }
  GameScene::SetBattleObserver(nullptr);
}

// range(0): how many stages (1, 2, ...) are played before stage 110 in the same process. Peak
// memory is the process's, so each argument is meant for a process of its own
// (--benchmark_filter=BM_PeakMemoryAtStage110/0, then /109).
void BM_PeakMemoryAtStage110(benchmark::State& state) {
  HeadlessGame game(false, 320, 180);
  const int before = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int stage = 1; stage <= before; ++stage) PlayStage(game, stage, 90.0);
    PlayStage(game, 110, 90.0);
  }
  state.counters["peak_MB"] = PeakResidentMegabytes();
  state.counters["resident_MB"] = ResidentMegabytes();
}

// Stage 110 on a fresh save, seed 1, at this game second: both sides crowd the field (about 25
// characters, their damage numbers, shots and effects).
constexpr double kBusyBattleSecond = 44.0;

// Plays stage 110 up to `seconds` without drawing; false when the battle never started.
bool PlayBusyBattle(HeadlessGame& game, double seconds) {
  if (!game.EnterStage(110)) return false;
  eng::Director* director = eng::Director::getInstance();
  director->setDrawsCapturedFramesOnly(true);
  for (int frames = 0; !Battle() && frames < 600; ++frames) director->mainLoop(kFrame);
  for (double played = 0.0; Battle() && played < seconds; played += kFrame) director->mainLoop(kFrame);
  return Battle() != nullptr;
}

// One 1280x720 frame of the busy moment drawn and filled, again and again (nothing moves): the
// drawing alone. The first draw (pictures uploaded, skeleton pages decoded) is outside the loop.
void BM_BusyBattleDraw(benchmark::State& state) {
  HeadlessGame game(false);
  if (!PlayBusyBattle(game, kBusyBattleSecond)) {
    state.SkipWithError("stage 110 did not start");
    return;
  }
  eng::Director* director = eng::Director::getInstance();
  director->drawScene();
  for (auto _ : state) director->drawScene();
  state.counters["draw_calls"] = double(director->getRenderer()->getDrawCallCount());
  state.counters["triangles"] = double(director->getRenderer()->getTriangleCount());
}

// The battle's first 45 game seconds with every frame drawn and filled, one run a repetition:
// the mean frame (simulation and drawing) and the slowest one (a character's first appearance).
void BM_BusyBattlePlay(benchmark::State& state) {
  HeadlessGame game(true);
  eng::Director* director = eng::Director::getInstance();
  double frames = 0.0, total = 0.0, slowest = 0.0;
  for (auto _ : state) {
    if (!game.EnterStage(110)) {
      state.SkipWithError("stage 110 cannot be prepared");
      return;
    }
    for (int wait = 0; !Battle() && wait < 600; ++wait) director->mainLoop(kFrame);
    for (double played = 0.0; Battle() && played < kBusyBattleSecond; played += kFrame) {
      const std::clock_t cpuStart = std::clock();
      director->mainLoop(kFrame);
      const double cpu = CpuSecondsSince(cpuStart);
      total += cpu;
      slowest = std::max(slowest, cpu);
      frames += 1.0;
    }
  }
  state.counters["mean_frame_ms"] = frames > 0.0 ? total / frames * 1e3 : 0.0;
  state.counters["slowest_frame_ms"] = slowest * 1e3;
}

}  // namespace

BENCHMARK(BM_AutopilotStage1)->Arg(1)->Arg(0)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StageToFirstBattleFrame)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryAtStage110)->Arg(0)->Arg(109)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_BusyBattleDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BusyBattlePlay)->Iterations(1)->Unit(benchmark::kMillisecond);
