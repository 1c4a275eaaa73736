// The battle end to end: build/brimvale run headless on a fresh save, straight into a stage, its
// one JSON line read back, the save opened afterwards, and screenshots of the battle read as PNGs.
#include <SDL2/SDL.h>        // surfaces and pixels
#include <SDL2/SDL_image.h>  // reading the screenshots

#include <sys/wait.h>  // WEXITSTATUS of the finished program
#include <unistd.h>    // getpid for a folder of our own

#include <cstdio>      // popen for the program's output
#include <filesystem>  // the test's own folder
#include <set>         // distinct colours
#include <string>      // commands
#include <vector>      // the pinned cases

#include <gtest/gtest.h>         // test framework
#include <rapidjson/document.h>  // the JSON line

#include "DataStore.h"
#include "engine/FileUtils.h"
#include "platform/HostActivity.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDevice = "battle-e2e-device";

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("brimvale-battle-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

struct ProgramRun {
  int status = -1;
  std::string out;  // stdout only: the JSON line
};

ProgramRun RunBattle(const TempDir& dir, const std::string& arguments) {
  ProgramRun run;
  const std::string command = std::string(BRIMVALE_BINARY_DIR "/brimvale --headless --save-dir ") + dir.path.string() +
                              " --device-id " + kDevice + " " + arguments + " 2>" + dir.file("stderr.txt");
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[1024];
  while (fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// The save the program left, opened as the game opens it.
class SavedGame {
 public:
  explicit SavedGame(const TempDir& dir) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
    files->setWritablePath(dir.path.string() + "/");
    host::setDeviceIdOverride(kDevice);
    DataStore::Release();
    ok = DataStore::GetInstance()->Init();
  }
  ~SavedGame() { DataStore::Release(); }
  DataStore* operator->() const { return DataStore::GetInstance(); }
  bool ok = false;
};

void WriteScript(const TempDir& dir, const std::string& text) {
  ASSERT_TRUE(eng::FileUtils::writeFile(dir.file("script.txt"), text));
}

TEST(BattleEndToEnd, TheAutopilotWinsStageOneFromAFreshSaveAndTheSaveRecordsIt) {
  TempDir dir("stage1");
  const ProgramRun run = RunBattle(dir, "--stage 1 --autopilot --seed 1 --seconds 600");
  ASSERT_EQ(run.status, 0) << run.out;
  rapidjson::Document line;
  line.Parse(run.out.c_str());
  ASSERT_TRUE(line.IsObject()) << "one JSON line on stdout: " << run.out;
  EXPECT_EQ(line["stage"].GetInt(), 1);
  EXPECT_STREQ(line["result"].GetString(), "win");
  EXPECT_GT(line["seconds"].GetDouble(), 5.0);
  EXPECT_GT(line["enemies_killed"].GetInt(), 0);
  EXPECT_GT(line["heroes_sent"].GetInt(), 0);
  EXPECT_EQ(line["gold"].GetInt(), 40);
  EXPECT_EQ(line["exp"].GetInt(), 10);

  SavedGame save(dir);
  ASSERT_TRUE(save.ok);
  EXPECT_EQ(save->GetValue("2"), "unlocked");
  EXPECT_EQ(save->GetValue("1clear"), "1");
  EXPECT_EQ(save->GetValueInt("cur_zone"), 2);
  EXPECT_EQ(save->GetValueInt("gem"), 4);
  EXPECT_EQ(save->GetValueInt("gold"), line["gold_total"].GetInt()) << "a fresh save starts with no gold";
  EXPECT_GE(save->GetValueInt("gold"), 40);
}

TEST(BattleEndToEnd, ARunWithTheSameSeedPlaysTheSameBattle) {
  TempDir first("seed-a"), second("seed-b");
  // Twenty seconds are enough for the waves, the drops and the autopilot's choices to differ.
  const ProgramRun a = RunBattle(first, "--stage 1 --autopilot --seed 7 --seconds 20");
  const ProgramRun b = RunBattle(second, "--stage 1 --autopilot --seed 7 --seconds 20");
  ASSERT_EQ(a.status, 0);
  EXPECT_NE(a.out.find("\"heroes_sent\""), std::string::npos) << a.out;
  EXPECT_EQ(a.out, b.out);
}

// Pinned results of seeded autopilot battles: a change to the step, the contacts or object
// lifetimes that alters any battle shows here. A deliberate change to rules or content moves them;
// then read the new values off the failure and pin those.
struct SaveValue {
  const char* key;
  int value;
};

void ExpectPinnedBattle(const std::string& arguments, const std::string& line, const std::vector<SaveValue>& saved) {
  TempDir dir("pinned");
  const ProgramRun run = RunBattle(dir, arguments + " --autopilot --seed 12 --seconds 600");
  ASSERT_EQ(run.status, 0) << arguments;
  EXPECT_EQ(run.out, line + "\n") << arguments;
  SavedGame save(dir);
  ASSERT_TRUE(save.ok) << arguments;
  for (const SaveValue& value : saved) EXPECT_EQ(save->GetValueInt(value.key), value.value) << value.key;
}

TEST(BattleEndToEnd, ASeededStageEndsExactlyAsPinned) {
  ExpectPinnedBattle(
      "--stage 5",
      R"({"stage":5,"result":"win","seconds":56.7,"enemies_killed":11,"heroes_sent":9,"gold":55,"exp":13,"gems":9,"gold_total":156})",
      {{"gold", 156}, {"gem", 9}, {"team_exp", 11}, {"team_level", 2}, {"cur_zone", 6}, {"5clear", 1},
       {"max_level", 5}, {"num_level_clear", 1}});
}

TEST(BattleEndToEnd, ASeededDungeonRunEndsExactlyAsPinned) {
  ExpectPinnedBattle(
      "--dungeon forest",
      R"({"dungeon":"forest","floor":1,"result":"win","seconds":168.2,"enemies_killed":33,"heroes_sent":0,"gold":21,"exp":21,"gems":0,"gold_total":163})",
      {{"gold", 163}, {"gem", 0}, {"team_exp", 29}, {"dp_stage_forest", 2}, {"num_level_clear", 1}});
}

TEST(BattleEndToEnd, AHeroButtonPressedWithTooLittleSpawnPowerSendsNobody) {
  struct Case {
    const char* tapAt;
    int sent;
  };
  // Peter costs 13; spawn power grows 7 a second and his button is ready after 4 s.
  for (const Case& c : {Case{"1", 0}, Case{"6", 1}}) {
    TempDir dir(std::string("tap-") + c.tapAt);
    WriteScript(dir, std::string("at ") + c.tapAt + " tap 130 102\nat 7 quit\n");
    const ProgramRun run = RunBattle(dir, "--stage 1 --seed 1 --script " + dir.file("script.txt"));
    ASSERT_EQ(run.status, 0) << run.out;
    rapidjson::Document line;
    line.Parse(run.out.c_str());
    ASSERT_TRUE(line.IsObject()) << run.out;
    EXPECT_STREQ(line["result"].GetString(), "unfinished");
    EXPECT_EQ(line["heroes_sent"].GetInt(), c.sent) << "tap at " << c.tapAt << " s";
  }
}

TEST(BattleEndToEnd, ARunThatCannotStartSaysWhyAndFails) {
  struct Case {
    const char* arguments;
    int status;
    const char* message;
  };
  for (const Case& c : {Case{"--stage 151", 2, "--stage"}, Case{"--dungeon nowhere", 1, "nowhere"},
                        Case{"--stage 3 --dungeon forest", 1, "together"}}) {
    TempDir dir("refused");
    const ProgramRun run = RunBattle(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_TRUE(run.out.empty()) << "no JSON line: " << run.out;
    std::string errors;
    eng::FileUtils::readFile(dir.file("stderr.txt"), errors);
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  }
}

// Distinct colours on a coarse grid: a blank or one-colour frame has very few.
size_t Colours(SDL_Surface* shot) {
  std::set<Uint32> colours;
  for (int y = 0; y < shot->h; y += 8) {
    for (int x = 0; x < shot->w; x += 8) {
      colours.insert(static_cast<const Uint32*>(shot->pixels)[y * (shot->pitch / 4) + x]);
    }
  }
  return colours.size();
}

TEST(BattleEndToEnd, ScreenshotsOfTheBattleAreFullFramesThatChange) {
  TempDir dir("shots");
  WriteScript(dir, "at 2 shot " + dir.file("waiting.png") + "\nat 12 shot " + dir.file("fighting.png") +
                       "\nat 20 shot " + dir.file("later.png") + "\nat 21 quit\n");
  const ProgramRun run = RunBattle(dir, "--stage 1 --autopilot --seed 1 --script " + dir.file("script.txt"));
  ASSERT_EQ(run.status, 0);
  std::set<size_t> sizes;
  for (const char* name : {"waiting.png", "fighting.png", "later.png"}) {
    SDL_Surface* loaded = IMG_Load(dir.file(name).c_str());
    ASSERT_NE(loaded, nullptr) << name;
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(shot->w, 1280);
    EXPECT_EQ(shot->h, 720);
    EXPECT_GT(Colours(shot), 200u) << name;
    SDL_FreeSurface(shot);
    sizes.insert(fs::file_size(dir.file(name)));
  }
  EXPECT_EQ(sizes.size(), 3u) << "three different moments";
}

}  // namespace
