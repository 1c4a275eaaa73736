// The program's exit status as the README gives it, for the launches that cannot do their job.
#include <gtest/gtest.h>  // tests

#include <sys/wait.h>  // exit statuses
#include <unistd.h>    // getpid

#include <cstdio>      // the broken maps
#include <cstdlib>     // system
#include <filesystem>  // scratch folders
#include <string>      // commands

namespace {

namespace fs = std::filesystem;

int RunGame(const std::string& arguments) {
  const std::string command = std::string(BRIMVALE_BINARY_DIR "/brimvale --headless ") + arguments + " >/dev/null 2>&1";
  const int raw = system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

class ExitStatusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brimvale-exit-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Saves() const { return "--save-dir " + (dir_ / "save").string() + " --device-id exit-test "; }
  fs::path dir_;
};

TEST_F(ExitStatusTest, AMissingContentFolderRefusesTheLaunch) {
  EXPECT_EQ(RunGame(Saves() + "--seconds 0.1 --resources " + (dir_ / "no-such-folder").string()), 1);
  EXPECT_EQ(RunGame(Saves() + "--seconds 0.1"), 0);
}

// A stage whose map is refused cannot be played: the JSON line says "unfinished" and the run fails.
TEST_F(ExitStatusTest, AStageWhoseMapIsRefusedFailsTheRun) {
  const fs::path content = dir_ / "content";
  fs::copy(std::string(BRIMVALE_SOURCE_DIR) + "/Resources", content, fs::copy_options::recursive);
  const std::string broken = "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" "
                             "height=\"2\" tilewidth=\"8\" tileheight=\"8\">" +
                             Repeat("<group>", 40) + Repeat("</group>", 40) + "</map>";
  for (const auto& entry : fs::directory_iterator(content / "map")) {
    if (entry.path().filename().string().rfind("stage_meadow", 0) != 0) continue;
    FILE* file = fopen(entry.path().c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs(broken.c_str(), file);
    fclose(file);
  }
  EXPECT_EQ(RunGame(Saves() + "--stage 1 --autopilot --seed 1 --resources " + content.string()), 1);
  // A battle cut short by --seconds is still a run that did what it was asked.
  EXPECT_EQ(RunGame(Saves() + "--stage 1 --seed 1 --seconds 1"), 0);
}

// A script that is a folder or starts with a byte-order mark.
TEST_F(ExitStatusTest, ScriptsThatAreFoldersAreBadScripts) {
  EXPECT_EQ(RunGame(Saves() + "--script " + dir_.string()), 2);
  const fs::path script = dir_ / "bom.txt";
  FILE* file = fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  fputs("\xEF\xBB\xBF" "at 0.2 quit\n", file);
  fclose(file);
  EXPECT_EQ(RunGame(Saves() + "--script " + script.string()), 0);
}

}  // namespace
