// balance: plays campaign stages (normal or hard) or the floors of an endless dungeon with the
// autopilot, headless, each seed on its own save (several seeds in processes of their own), and prints a
// table with a row per stage or floor (win rate, tries, median and worst battle seconds), or a
// JSON line per stage and seed, and can draw the curve as an SVG picture. A lost stage is tried
// again (after the steady player's spending, and --farm wins of the stage before it) up to
// --retries times before that seed stops at the wall.
#include <sys/prctl.h>  // seeds' processes end with the tool
#include <sys/wait.h>   // the seeds' processes
#include <unistd.h>     // fork, mkdtemp

#include <algorithm>   // the slowest frame
#include <csignal>     // SIGKILL
#include <chrono>      // frame timing
#include <cstdio>      // the table
#include <cstdlib>     // srand48
#include <filesystem>  // the save folders
#include <fstream>     // the seeds' lines
#include <string>      // arguments
#include <vector>      // seeds, records

#include "BalanceOptions.h"
#include "BalancePlot.h"
#include "BalanceRecord.h"
#include "BalanceSpending.h"
#include "BattleReport.h"
#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "StageShortcut.h"
#include "TempScene.h"
#include "ToolCommand.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "platform/HostActivity.h"
#include "platform/LaunchOptions.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;

DataStore* Store() { return DataStore::GetInstance(); }

struct FrameStats {
  int frames = 0;
  double wallSeconds = 0.0;
  double slowestCombatMs = 0.0;
  double slowestOtherMs = 0.0;  // the stage being built, the result panel
};

// ---- one battle ----

bool Prepare(const BalanceOptions& options, int number) {
  std::string error;
  if (!options.dungeon.empty()) {
    Store()->SetValueInt("dp_stage_" + options.dungeon, number);
    if (StageShortcut::PrepareDungeon(options.dungeon, error)) return true;
  } else if (StageShortcut::PrepareStage(number, error)) {
    return true;
  }
  fprintf(stderr, "balance: %s\n", error.c_str());
  return false;
}

BattleReport PlayOnce(const BalanceOptions& options, long seed, int number, int attempt, FrameStats& stats) {
  BattleReport report;
  srand48(seed * 100003L + number * 17L + attempt + (options.hard ? 7919L : 0L));
  bool over = false;
  GameScene::SetBattleObserver([&](const GameScene& scene, BattleMoment moment) {
    if (moment != BattleMoment::Left) return;
    report = scene.report;
    if (!scene.report.finished) report.battleSeconds = scene.battleClock;
    over = true;
  });
  eng::Director* director = eng::Director::getInstance();
  if (director->getRunningScene()) {
    director->replaceScene(TempScene::createScene());
  } else {
    director->runWithScene(TempScene::createScene());
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double gameSeconds = 0.0;
  while (!over) {
    const Clock::time_point frameStart = Clock::now();
    director->mainLoop(kFrameSeconds);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
    auto* battle = dynamic_cast<GameScene*>(GameSingleton::GetInstance()->battleLayer.get());
    const bool fighting = battle && GameSingleton::GetInstance()->combatStarted && !battle->gameOver;
    double& slowest = fighting ? stats.slowestCombatMs : stats.slowestOtherMs;
    slowest = std::max(slowest, ms);
    ++stats.frames;
    gameSeconds += kFrameSeconds;
    // A stalemate is cut off: leaving the battle reports it unfinished.
    if (gameSeconds > options.maxSeconds && gameSeconds - kFrameSeconds <= options.maxSeconds) {
      director->replaceScene(TempScene::createScene());
    }
  }
  stats.wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
  GameScene::SetBattleObserver(nullptr);
  return report;
}

const char* ResultText(const BattleReport& report) {
  return !report.finished ? "unfinished" : report.won ? "win" : "loss";
}

// What a steady player does after losing a stage: wins the stage before it again (for its
// gold, spent before each battle) a few times before the next try.
void Farm(const BalanceOptions& options, long seed, int number, int attempt, BalanceRecord& record, FrameStats& stats) {
  constexpr int kFarmSeedBase = 1000;  // apart from the stage's own tries
  if (number <= 1) return;
  for (int round = 0; round < options.Farm(); ++round) {
    if (options.policy == BalancePolicy::Spend) SpendLikeASteadyPlayer();
    if (!Prepare(options, number - 1)) return;
    PlayOnce(options, seed, number - 1, kFarmSeedBase + attempt * options.Farm() + round, stats);
    ++record.farmed;
  }
}

// A stage or floor until it is won or the tries run out.
BalanceRecord PlayUntilWon(const BalanceOptions& options, long seed, int number, FrameStats& stats) {
  BalanceRecord record;
  record.dungeon = options.dungeon;
  record.number = number;
  record.hard = options.hard;
  record.seed = seed;
  for (int attempt = 1; attempt <= options.Retries() + 1; ++attempt) {
    if (attempt > 1) Farm(options, seed, number, attempt - 1, record, stats);
    if (options.policy == BalancePolicy::Spend) SpendLikeASteadyPlayer();
    if (!Prepare(options, number)) break;
    const BattleReport report = PlayOnce(options, seed, number, attempt, stats);
    record.tries = attempt;
    record.result = ResultText(report);
    if (attempt == 1) record.firstTry = report.won ? "win" : "loss";
    record.seconds = report.battleSeconds;
    record.battleSeconds.push_back(report.battleSeconds);
    if (report.won) break;
  }
  return record;
}

// ---- one seed, in its own process ----

bool SetUpGame(const BalanceOptions& options, long seed, const std::string& saveDir) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setContentRoot(options.resources.empty() ? BRIMVALE_RESOURCES_DIR : options.resources);
  files->setWritablePath(saveDir);
  if (!files->createDirectories(files->getWritablePath())) return false;
  eng::setLogLevel(eng::LogLevel::Warn);
  host::setDeviceIdOverride("balance");
  host::LaunchOptions launch;
  launch.headless = true;
  launch.autopilot = true;
  launch.seed = seed;
  host::setLaunchOptions(launch);
  eng::Director::initHeadless(options.drawWidth, options.drawWidth * 9 / 16);
  DataStore* store = DataStore::GetInstance();
  store->language = "en";
  if (!store->Init()) return false;
  store->fontName = "Arial Bold";
  return true;
}

void TearDownGame() {
  eng::Director::destroyInstance();
  GameSingleton::GetInstance()->Reset();
  DataStore::Release();
}

// Hard mode opens when the campaign's last stage is won: the normal stages first, unreported.
bool FinishCampaign(const BalanceOptions& options, long seed, FrameStats& stats) {
  BalanceOptions normal = options;
  normal.hard = false;
  for (int stage = 1; stage <= StageShortcut::kStageCount && Store()->GetValueInt("hard_mode") != 1; ++stage) {
    if (PlayUntilWon(normal, seed, stage, stats).result != "win") {
      fprintf(stderr, "balance: seed %ld walled at normal stage %d before hard mode\n", seed, stage);
      return false;
    }
  }
  return true;
}

int PlaySeed(const BalanceOptions& options, long seed, const std::string& saveDir, const std::string& outPath) {
  std::ofstream out(outPath);
  if (!out || !SetUpGame(options, seed, saveDir)) {
    fprintf(stderr, "balance: seed %ld: cannot set up the game (content or save folder %s)\n", seed, saveDir.c_str());
    return 1;
  }
  FrameStats stats;
  if (options.hard && Store()->GetValueInt("hard_mode") != 1 && !FinishCampaign(options, seed, stats)) {
    TearDownGame();
    return 1;
  }
  int failed = 0;
  for (int number = options.first; number <= options.last; ++number) {
    const BalanceRecord record = PlayUntilWon(options, seed, number, stats);
    failed = record.tries == 0 ? 1 : 0;  // the battle could not start
    if (failed) break;
    out << BalanceRecordJson(record) << "\n" << std::flush;
    if (record.result != "win") break;  // the wall
  }
  fprintf(stderr, "# seed %ld: %d frames in %.1f s: %.0f frames/s, slowest combat frame %.2f ms, other %.2f ms (offscreen %dx%d)\n",
          seed, stats.frames, stats.wallSeconds, stats.wallSeconds > 0 ? stats.frames / stats.wallSeconds : 0.0,
          stats.slowestCombatMs, stats.slowestOtherMs, options.drawWidth, options.drawWidth * 9 / 16);
  TearDownGame();
  return failed;
}

// ---- the seeds in parallel ----

std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-balance-XXXXXX").string();
  return mkdtemp(pattern.data()) ? pattern : "";
}

// The seed's save: the given one itself for a single seed, a copy of it for each of several.
std::string SeedSave(const BalanceOptions& options, const std::string& work, long seed) {
  if (!options.saveDir.empty() && options.seeds == 1) return options.saveDir;
  const std::string dir = work + "/save-" + std::to_string(seed);
  std::error_code error;
  if (!options.saveDir.empty()) std::filesystem::copy(options.saveDir, dir, std::filesystem::copy_options::recursive, error);
  if (error) fprintf(stderr, "balance: cannot copy %s: %s\n", options.saveDir.c_str(), error.message().c_str());
  return dir;
}

int Jobs(const BalanceOptions& options) {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return std::max(1, std::min(options.seeds, options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1L, cores))));
}

// Every seed's records in seed order; false when a seed's process failed.
bool PlaySeeds(const BalanceOptions& options, std::vector<BalanceRecord>& records) {
  const std::string work = MakeTempDir();
  if (work.empty()) return false;
  const int jobs = Jobs(options);
  fflush(stdout);
  fflush(stderr);
  std::vector<pid_t> children;
  bool jobsFailed = false;
  // One seed plays here: a tool killed mid-run then leaves no process behind still writing its save.
  if (options.seeds == 1) {
    const long seed = options.seed;
    if (PlaySeed(options, seed, SeedSave(options, work, seed), work + "/seed-" + std::to_string(seed) + ".jsonl") != 0) {
      jobsFailed = true;
    }
  }
  for (int job = 0; options.seeds > 1 && job < jobs; ++job) {
    const pid_t child = fork();
    if (child == 0) {
      // A seed's process ends with the tool, never writing on alone.
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      int failed = 0;
      for (int index = job; index < options.seeds; index += jobs) {
        const long seed = options.seed + index;
        failed |= PlaySeed(options, seed, SeedSave(options, work, seed), work + "/seed-" + std::to_string(seed) + ".jsonl");
      }
      fflush(stderr);
      _exit(failed);
    }
    if (child > 0) children.push_back(child);
  }
  bool ok = !jobsFailed && (options.seeds == 1 || static_cast<int>(children.size()) == jobs);
  for (pid_t child : children) {
    int status = 0;
    ok &= waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  for (int index = 0; index < options.seeds; ++index) {
    std::ifstream in(work + "/seed-" + std::to_string(options.seed + index) + ".jsonl");
    for (std::string line; std::getline(in, line);) {
      if (std::optional<BalanceRecord> record = ParseBalanceRecord(line)) records.push_back(*record);
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(work, ignored);
  return ok;
}

bool ReadRecords(const std::vector<std::string>& files, std::vector<BalanceRecord>& records) {
  for (const std::string& file : files) {
    std::ifstream in(file);
    if (!in) {
      fprintf(stderr, "balance: cannot read %s\n", file.c_str());
      return false;
    }
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
      ++lineNumber;
      if (line.empty() || line[0] != '{') continue;  // the table's lines, comments
      std::optional<BalanceRecord> record = ParseBalanceRecord(line);
      if (!record) fprintf(stderr, "balance: %s:%d: not a balance line; skipped\n", file.c_str(), lineNumber);
      if (record) records.push_back(*record);
    }
  }
  return true;
}

// ---- the report ----

void PrintTable(const std::vector<BalanceRow>& rows) {
  printf("series          stage  seeds  win%%  1st-loss  tries  most  median_s  worst_s\n");
  for (const BalanceRow& row : rows) {
    printf("%-15s %5d %6d %5.0f %9d %6.2f %5d %9.1f %8.1f\n", row.series.c_str(), row.number, row.seeds,
           100.0 * row.WinRate(), row.firstTryLosses, row.meanTries, row.mostTries, row.medianSeconds, row.worstSeconds);
  }
  // Per series: the figures the balance targets are stated in.
  std::vector<std::string> seen;
  for (const BalanceRow& first : rows) {
    if (std::find(seen.begin(), seen.end(), first.series) != seen.end()) continue;
    seen.push_back(first.series);
    int records = 0, firstLosses = 0, mostTries = 0, unwon = 0;
    double worst = 0.0;
    for (const BalanceRow& row : rows) {
      if (row.series != first.series) continue;
      records += row.seeds;
      firstLosses += row.firstTryLosses;
      unwon += row.seeds - row.wins;
      mostTries = std::max(mostTries, row.mostTries);
      worst = std::max(worst, row.worstSeconds);
    }
    printf("# %s: %d stage-seeds, %.1f %% lost on the first try, %d never won, most tries %d, worst battle %.1f s\n",
           first.series.c_str(), records, records ? 100.0 * firstLosses / records : 0.0, unwon, mostTries, worst);
  }
}

int RunBalance(const std::vector<std::string>& args) {
  BalanceOptions options;
  if (!ParseBalanceOptions(args, options)) {
    fputs(kBalanceUsage, stderr);
    return 2;
  }
  if (options.help) {
    fputs(kBalanceUsage, stdout);
    return 0;
  }
  std::vector<BalanceRecord> records;
  bool ok = true;
  if (!options.from.empty()) {
    ok = ReadRecords(options.from, records);
  } else {
    if (!options.json) {
      printf("# %s %d-%d%s, policy %s, seeds %ld-%ld, %d jobs\n", options.dungeon.empty() ? "stages" : options.dungeon.c_str(),
             options.first, options.last, options.hard ? " hard" : "", options.policy == BalancePolicy::Spend ? "spend" : "none",
             options.seed, options.seed + options.seeds - 1, Jobs(options));
    }
    ok = PlaySeeds(options, records);
  }
  if (options.json) {
    for (const BalanceRecord& record : records) printf("%s\n", BalanceRecordJson(record).c_str());
  } else {
    PrintTable(BalanceRows(records));
  }
  std::string error;
  if (!options.plot.empty() && !WriteBalancePlot(options.plot, BalanceRows(records), error)) {
    fprintf(stderr, "balance: %s\n", error.c_str());
    return 1;
  }
  return ok ? 0 : 1;
}

const ToolCommand kBalance("balance",
                           "balance (--stages A-B [--hard] | --dungeon ID --floors A-B | --from FILE...) "
                           "[--level-policy none|spend] [--seed N] [--seeds N] [--jobs N] [--retries N] [--farm N] [--max-seconds S] "
                           "[--save-dir DIR] [--resources DIR] [--draw-width W] [--json] [--plot FILE.svg]",
                           RunBalance);

}  // namespace
