// The game killed with SIGKILL at random moments of a seeded battle and of a balance run, and
// once in the middle of the close. After every kill the save must pass SQLite's full check,
// launch again, and hold every value the killed process had committed, exactly.
//
// BRIMVALE_CRASH_KILLS=N sets the number of balance-run kills (default 50); the longer run in
// the README uses 500.
#include <gtest/gtest.h>  // tests

#include <fcntl.h>     // O_WRONLY
#include <signal.h>    // SIGKILL
#include <spawn.h>     // running the game
#include <sys/wait.h>  // waitpid
#include <unistd.h>    // readlink

#include <algorithm>   // kill moments in order
#include <chrono>      // kill moments
#include <filesystem>  // the programs beside this one
#include <map>         // expected values
#include <numeric>     // iota
#include <random>      // fixed-seed kill moments
#include <set>         // values a key may hold
#include <sstream>     // the commit log
#include <string>      // paths
#include <thread>      // waiting
#include <vector>      // arguments

#include "DataStoreTestSupport.h"

namespace {

extern "C" char** environ;

const std::string kContentRoot = std::string(BRIMVALE_SOURCE_DIR) + "/Resources";

std::string ProgramDir() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

// Per key, every value a save may hold after the kill: the last committed one, and those of a
// commit that may have landed just before the kill.
struct Expected {
  std::map<std::string, std::set<std::string>> values;
  int commits = 0;
  bool sawClosing = false;
  bool sawClosed = false;
};

Expected ReadCommitLog(const std::string& path) {
  std::string text;
  eng::FileUtils::readFile(path, text);
  Expected expected;
  std::map<std::string, std::string> committed;
  std::vector<std::pair<std::string, std::string>> pending;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == "C") {
      for (const auto& [key, value] : pending) committed[key] = value;
      pending.clear();
      ++expected.commits;
    } else if (line == "R") {
      pending.clear();
    } else if (line == "closing") {
      expected.sawClosing = true;
    } else if (line == "closed") {
      expected.sawClosed = true;
    } else if (line.rfind("V\t", 0) == 0) {
      const size_t tab = line.find('\t', 2);
      if (tab != std::string::npos) pending.emplace_back(line.substr(2, tab - 2), line.substr(tab + 1));
    }
  }
  // A line cut by the kill is not a whole write; the commit after the last C may or may not be in.
  for (const auto& [key, value] : committed) expected.values[key].insert(value);
  for (const auto& [key, value] : pending) {
    const auto known = expected.values.find(key);
    if (known != expected.values.end()) known->second.insert(value);
  }
  return expected;
}

// tempDir: the run's TMPDIR, so that what a killed run leaves there goes with the test's folder.
pid_t Start(const std::vector<std::string>& args, const std::string& commitLog, const std::string& tempDir) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (entry.rfind("BRIMVALE_COMMIT_LOG=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0) env.push_back(entry);
  }
  env.push_back("BRIMVALE_COMMIT_LOG=" + commitLog);
  env.push_back("TMPDIR=" + tempDir);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&quiet);
  return pid;
}

// Kills pid as soon as its log shows `line` (polled closely); true when it was still running.
bool KillWhenLogShows(pid_t pid, const std::string& logPath, const char* line) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  int status = 0;
  while (std::chrono::steady_clock::now() < until) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::string text;
    eng::FileUtils::readFile(logPath, text);
    if (text.find(line) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  const bool running = kill(pid, SIGKILL) == 0;
  waitpid(pid, &status, 0);
  return running && WIFSIGNALED(status);
}

// One program run on a save folder of its own, killed after `after`.
struct Job {
  std::vector<std::string> args;
  std::string saveDir;
  std::string device;
  std::chrono::milliseconds after;
};

class DataStoreCrashTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    eng::setLogQuiet(true);
    host::setDeviceIdOverride(kDevice);
  }

  // After a kill: the full check, a launch, and every committed value read back exactly.
  void CheckAfterKill(const std::string& saveDir, const std::string& logPath, const std::string& what,
                      const std::string& device = kDevice) {
    SCOPED_TRACE(what);
    host::setDeviceIdOverride(device);
    const std::string save = saveDir + "game.sqlite";
    if (!std::filesystem::exists(save)) return;  // killed before the file was made
    {
      savetest::RawSave raw(save);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(raw.db(), "PRAGMA integrity_check;", -1, &st, nullptr);
      ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
      EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
      sqlite3_finalize(st);
    }
    const Expected expected = ReadCommitLog(logPath);
    eng::FileUtils::getInstance()->setWritablePath(saveDir);
    eng::FileUtils::getInstance()->setContentRoot(kContentRoot);
    DataStore::Release();
    DataStore* store = DataStore::GetInstance();
    ASSERT_TRUE(store->Init()) << "the save launches again";
    EXPECT_TRUE(KeptAsideFiles(saveDir).empty()) << "a kill never costs the save";
    for (const auto& [key, allowed] : expected.values) {
      if (key.rfind("#character:", 0) == 0) {
        CharacterInfo info;
        const std::string id = key.substr(11);
        const bool owned = store->GetCharacterInfo(id, info);
        const std::string seen = owned ? std::to_string(info.level) + " " + std::to_string(info.exp) : "";
        EXPECT_TRUE(allowed.count(seen)) << key << " reads '" << seen << "'";
        continue;
      }
      const std::string seen = store->GetValue(key);
      EXPECT_TRUE(allowed.count(seen)) << key << " reads '" << seen << "', committed '" << *allowed.begin() << "'";
    }
    DataStore::Release();
    commitsChecked_ += expected.commits;
  }

  // Inside the test's own folder, which goes when the test ends.
  std::string TempDir() const {
    const std::string dir = dir_ + "tmp/";
    std::filesystem::create_directories(dir);
    return dir;
  }

  static std::vector<std::string> KeptAsideFiles(const std::string& dir) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename().string().rfind("game.sqlite.", 0) == 0) found.push_back(entry.path().string());
    }
    return found;
  }

  // Starts every job at once, kills each at its moment, then checks each save in turn.
  void RunAndKill(const std::vector<Job>& jobs, const std::string& what) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> pids;
    std::vector<std::string> logs;
    for (size_t i = 0; i < jobs.size(); ++i) {
      logs.push_back(jobs[i].saveDir + "commits.log");
      std::filesystem::create_directories(jobs[i].saveDir);
      std::filesystem::remove(logs.back());
      pids.push_back(Start(jobs[i].args, logs.back(), TempDir()));
      ASSERT_GT(pids.back(), 0);
    }
    std::vector<size_t> order(jobs.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&jobs](size_t a, size_t b) { return jobs[a].after < jobs[b].after; });
    for (size_t i : order) {
      std::this_thread::sleep_until(start + jobs[i].after);
      int status = 0;
      if (waitpid(pids[i], &status, WNOHANG) == pids[i]) continue;  // ended before its moment
      kill(pids[i], SIGKILL);
      waitpid(pids[i], &status, 0);
      kills_ += WIFSIGNALED(status);
    }
    for (size_t i = 0; i < jobs.size(); ++i) {
      CheckAfterKill(jobs[i].saveDir, logs[i], what + " lane " + std::to_string(i), jobs[i].device);
    }
  }

  static constexpr const char* kDevice = "crash-test-device";
  int commitsChecked_ = 0;
  int kills_ = 0;
};

TEST_F(DataStoreCrashTest, KillsAtRandomMomentsNeverCostACommittedValue) {
  const char* wanted = getenv("BRIMVALE_CRASH_KILLS");
  const int balanceKills = wanted && atoi(wanted) > 0 ? atoi(wanted) : 50;
  std::mt19937 random(16);
  const auto moment = [&random](int fromMs, int toMs) {
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(fromMs, toMs)(random));
  };

  // Seeded battles, side by side: killed anywhere in the run (about half a second of wall time
  // headless, longer under the sanitizers), the win included.
  std::vector<Job> battles;
  for (int lane = 0; lane < 4; ++lane) {
    const std::string dir = dir_ + "battle-" + std::to_string(lane) + "/";
    battles.push_back({{ProgramDir() + "brimvale", "--headless", "--stage", "1", "--autopilot", "--seed", "7",
                        "--resources", kContentRoot, "--save-dir", dir, std::string("--device-id=") + kDevice},
                       dir, kDevice, moment(20, 700)});
  }
  RunAndKill(battles, "battle");
  // A balance run over the first stages, drawn small so that it is quick, four saves at a time,
  // until the kills wanted have landed (a run that ends before its moment is not a kill).
  // The balance tool keys its save with an identifier of its own.
  const int maxRounds = balanceKills / 2 + 1;
  for (int round = 0; kills_ < balanceKills && round < maxRounds; ++round) {
    std::vector<Job> runs;
    for (int lane = 0; lane < 4; ++lane) {
      const std::string dir = dir_ + "balance-" + std::to_string(lane) + "/";
      runs.push_back({{ProgramDir() + "brimvale-tool", "balance", "--stages", "1-2", "--level-policy", "spend", "--seed",
                       std::to_string(round), "--resources", kContentRoot, "--save-dir", dir, "--draw-width", "64"},
                      dir, "balance", moment(30, 2'500)});
    }
    RunAndKill(runs, "balance round " + std::to_string(round));
  }
  // In the close, while the journal is switched back.
  int inTheClose = 0;
  const std::string closeDir = dir_ + "battle-0/";
  for (int run = 0; run < 20 && inTheClose == 0; ++run) {
    const std::string log = dir_ + "close-" + std::to_string(run) + ".log";
    const pid_t pid = Start({ProgramDir() + "brimvale", "--headless", "--seconds", "0.5", "--resources", kContentRoot,
                             "--save-dir", closeDir, std::string("--device-id=") + kDevice},
                            log, TempDir());
    ASSERT_GT(pid, 0);
    const bool killed = KillWhenLogShows(pid, log, "closing");
    kills_ += killed;
    const Expected seen = ReadCommitLog(log);
    inTheClose += killed && seen.sawClosing && !seen.sawClosed;
    CheckAfterKill(closeDir, log, "close run " + std::to_string(run), kDevice);
  }
  EXPECT_GE(kills_, 50);
  EXPECT_GE(inTheClose, 1) << "no kill landed in the close";
  EXPECT_GT(commitsChecked_, 100);
  RecordProperty("kills", kills_);
}

}  // namespace
