// The home base end to end: build/brimvale run headless on a fresh save with a script that goes
// title -> the opening story skipped -> home -> the first dungeon's portal -> its first floor -> the quit dialog -> home again,
// in English and in Korean; the scene dump, the analytics log and the screenshots read back.
#include <SDL2/SDL.h>        // surfaces
#include <SDL2/SDL_image.h>  // reading the screenshots

#include <sys/wait.h>  // WEXITSTATUS of the finished program
#include <unistd.h>    // getpid for a folder of our own

#include <filesystem>  // the test's own folder
#include <functional>  // the node search
#include <string>      // commands
#include <vector>      // screen names

#include <gtest/gtest.h>         // test framework
#include <rapidjson/document.h>  // the scene dump and the analytics lines

#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kScript =
    "at 5 tap 210 220\n"        // the title's start button: the opening story on a fresh save
    "at 5.5 tap 1180 45\n"      // its Skip button
    "at 6.5 shot home.png\n"
    "at 7 tap 380 470\n"        // the slime forest's portal
    "at 8.5 shot floor.png\n"
    "at 9.5 tap 1215 655\n"     // the battle's back button
    "at 10 tap 570 270\n"       // yes, leave the battle
    "at 11.5 shot home_again.png\n"
    "at 12 quit\n";

int RunScripted(const fs::path& dir, const std::string& language) {
  const std::string command = "cd '" + dir.string() + "' && " BRIMVALE_BINARY_DIR "/brimvale --headless --seed 7" +
                              " --lang " + language + " --save-dir save --device-id home-e2e --script script.txt" +
                              " --dump-scene scene.json >out.txt 2>&1";
  const int raw = system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool AnyNode(const rapidjson::Value& node, const std::function<bool(const rapidjson::Value&)>& wanted) {
  if (wanted(node)) return true;
  if (!node.HasMember("children") || !node["children"].IsArray()) return false;
  for (const rapidjson::Value& child : node["children"].GetArray()) {
    if (AnyNode(child, wanted)) return true;
  }
  return false;
}

bool HasText(const rapidjson::Value& node, const std::string& text) {
  return node.HasMember("text") && node["text"].IsString() && node["text"].GetString() == text;
}

std::vector<std::string> ScreensLogged(const fs::path& file) {
  std::string text;
  eng::FileUtils::readFile(file.string(), text);
  std::vector<std::string> screens;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    rapidjson::Document line;
    line.Parse(text.c_str() + from, end - from);
    if (!line.HasParseError() && line.HasMember("screen")) screens.push_back(line["screen"].GetString());
    from = end + 1;
  }
  return screens;
}

bool IsFullFrame(const fs::path& png) {
  SDL_Surface* shot = IMG_Load(png.string().c_str());
  const bool full = shot && shot->w == 1280 && shot->h == 720;
  SDL_FreeSurface(shot);
  return full;
}

TEST(HomeEndToEnd, FromTheTitleHomeThenADungeonFloorAndBackHomeInBothLanguages) {
  struct Language {
    const char* code;
    const char* portalCaption;
  };
  for (const Language& language : {Language{"en", "Slime Forest - 10F"}, Language{"ko", "슬라임 숲 - 10층"}}) {
    const fs::path dir = fs::temp_directory_path() / ("brimvale-home-e2e-" + std::string(language.code) + "-" +
                                                      std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_TRUE(eng::FileUtils::writeFile((dir / "script.txt").string(), kScript));
    ASSERT_EQ(RunScripted(dir, language.code), 0) << language.code;

    std::string dumpText;
    ASSERT_TRUE(eng::FileUtils::readFile((dir / "scene.json").string(), dumpText));
    rapidjson::Document dump;
    dump.Parse(dumpText.c_str());
    ASSERT_FALSE(dump.HasParseError());
    EXPECT_TRUE(AnyNode(dump, [](const rapidjson::Value& node) {
      return node.HasMember("type") && std::string(node["type"].GetString()) == "HomeScene";
    })) << "the run ends on the home base";
    EXPECT_TRUE(AnyNode(dump, [&](const rapidjson::Value& node) { return HasText(node, language.portalCaption); }))
        << language.code;
    // After whatever the title logs: home, the battle (it reports its controls as "Management"), home.
    std::vector<std::string> screens = ScreensLogged(dir / "save" / "analytics.jsonl");
    ASSERT_GE(screens.size(), 3u) << language.code;
    screens.erase(screens.begin(), screens.end() - 3);
    EXPECT_EQ(screens, (std::vector<std::string>{"Home", "Management", "Home"})) << language.code;
    for (const char* shot : {"home.png", "floor.png", "home_again.png"}) {
      EXPECT_TRUE(IsFullFrame(dir / shot)) << language.code << " " << shot;
    }
    fs::remove_all(dir);
  }
}

}  // namespace
