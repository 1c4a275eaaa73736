// The first minutes end to end: build/brimvale run headless and scripted on a fresh save, from the
// title through the opening story (stepped with Next, left with Skip) to the home base; a second
// launch on the same save goes from the title straight home. The scene dump, the screenshots and
// the save the program leaves are read back.
#include <SDL2/SDL.h>        // surfaces and pixels
#include <SDL2/SDL_image.h>  // reading the screenshots

#include <sys/wait.h>  // WEXITSTATUS of the finished program
#include <unistd.h>    // getpid for a folder of our own

#include <cstdlib>     // system
#include <filesystem>  // the test's own folder
#include <string>      // commands
#include <vector>      // screenshot names

#include <gtest/gtest.h>         // test framework
#include <rapidjson/document.h>  // the scene dump

#include "DataStore.h"
#include "engine/FileUtils.h"
#include "platform/HostActivity.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kDevice = "title-e2e-device";

struct TempDir {
  fs::path path;
  TempDir() : path(fs::temp_directory_path() / ("brimvale-title-e2e-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// Runs the program on the folder's save with the script; the exit status.
int RunScript(const TempDir& dir, const std::string& script, const std::string& dump) {
  EXPECT_TRUE(eng::FileUtils::writeFile(dir.file("script.txt"), script));
  const std::string command = std::string(BRIMVALE_BINARY_DIR "/brimvale --headless --lang en --save-dir ") +
                              dir.file("save") + " --device-id " + kDevice + " --script " + dir.file("script.txt") +
                              " --dump-scene " + dir.file(dump) + " >" + dir.file("out.txt") + " 2>&1";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The class names of the running scene's children in the dump.
std::vector<std::string> ScreenLayers(const std::string& dumpFile) {
  std::string text;
  std::vector<std::string> layers;
  if (!eng::FileUtils::readFile(dumpFile, text)) return layers;
  rapidjson::Document dump;
  dump.Parse(text.c_str());
  if (dump.HasParseError() || !dump.IsObject() || !dump.HasMember("children")) return layers;
  for (const auto& child : dump["children"].GetArray()) {
    if (child.HasMember("type") && child["type"].IsString()) layers.emplace_back(child["type"].GetString());
  }
  return layers;
}

int SavedInt(const TempDir& dir, const std::string& key) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources/");
  files->setWritablePath(dir.file("save") + "/");
  host::setDeviceIdOverride(kDevice);
  DataStore::Release();
  EXPECT_TRUE(DataStore::GetInstance()->Init());
  const int value = DataStore::GetInstance()->GetValueInt(key);
  DataStore::Release();
  return value;
}

// The pixels of a design-space rectangle (y up) of a 1280x720 screenshot, row by row.
std::string Region(const std::string& png, int left, int bottom, int width, int height) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return "";
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::string pixels;
  if (shot && shot->w == 1280 && shot->h == 720) {
    for (int row = 720 - bottom - height; row < 720 - bottom; ++row) {
      const char* line = static_cast<const char*>(shot->pixels) + row * shot->pitch + left * 4;
      pixels.append(line, static_cast<size_t>(width) * 4);
    }
  }
  SDL_FreeSurface(shot);
  return pixels;
}

std::string FileText(const std::string& path) {
  std::string text;
  eng::FileUtils::readFile(path, text);
  return text;
}

TEST(TitleStoryEndToEnd, TheFirstStartTellsTheOpeningThenHomeAndTheSecondLaunchGoesStraightHome) {
  TempDir dir;
  // The buttons take taps under the logo's black cover too; the opening has four cuts.
  const std::string first =
      "at 0.5 tap 210 220\n"
      "at 0.7 shot " + dir.file("cut0.png") + "\n"
      "at 0.9 tap 980 45\n"
      "at 1.1 shot " + dir.file("cut1.png") + "\n"
      "at 1.3 tap 980 45\n"
      "at 1.5 shot " + dir.file("cut2.png") + "\n"
      "at 1.7 tap 980 45\n"
      "at 1.9 shot " + dir.file("cut3.png") + "\n"
      "at 2.1 tap 980 45\n"
      "at 2.3 shot " + dir.file("last.png") + "\n"
      "at 2.5 tap 1180 45\n"
      "at 2.8 quit\n";
  ASSERT_EQ(RunScript(dir, first, "first.json"), 0) << FileText(dir.file("out.txt"));
  EXPECT_EQ(ScreenLayers(dir.file("first.json")).at(0), "HomeScene");
  // Every Next showed another cut picture; the press on the last one only hid the Next button.
  std::vector<std::string> pictures, nextButton;
  for (const char* name : {"cut0.png", "cut1.png", "cut2.png", "cut3.png", "last.png"}) {
    pictures.push_back(Region(dir.file(name), 190, 230, 900, 460));
    nextButton.push_back(Region(dir.file(name), 920, 20, 120, 50));
    ASSERT_FALSE(pictures.back().empty()) << name;
  }
  for (size_t i = 0; i + 2 < pictures.size(); ++i) {
    EXPECT_TRUE(pictures[i] != pictures[i + 1]) << "cut " << i;
    EXPECT_TRUE(nextButton[i] == nextButton[i + 1]) << "cut " << i;
  }
  EXPECT_TRUE(pictures[3] == pictures[4]);
  EXPECT_TRUE(nextButton[3] != nextButton[4]);
  const std::string screens = FileText(dir.file("save/analytics.jsonl"));
  EXPECT_NE(screens.find("\"Title\""), std::string::npos) << screens;
  EXPECT_EQ(SavedInt(dir, "is_first_time"), 0);
  EXPECT_EQ(SavedInt(dir, "num_play_game"), 1);
  EXPECT_EQ(SavedInt(dir, "camp_day"), 0);

  const std::string second =
      "at 0.5 tap 210 220\n"
      "at 0.8 quit\n";
  ASSERT_EQ(RunScript(dir, second, "second.json"), 0) << FileText(dir.file("out.txt"));
  EXPECT_EQ(ScreenLayers(dir.file("second.json")).at(0), "HomeScene");
  EXPECT_EQ(SavedInt(dir, "num_play_game"), 2);
  EXPECT_EQ(SavedInt(dir, "camp_day"), 1);
}

}  // namespace
