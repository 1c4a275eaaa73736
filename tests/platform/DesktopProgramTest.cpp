// The desktop program end to end: build/brimvale run headless with a script, its screenshots
// read back as real PNGs.
#include <SDL2/SDL.h>        // surfaces and pixels
#include <SDL2/SDL_image.h>  // reading the screenshots

#include <sys/wait.h>  // WEXITSTATUS of the finished program
#include <unistd.h>    // getpid for a folder of our own

#include <cstdio>      // popen for the program's output
#include <filesystem>  // the test's own folder
#include <memory>      // the (missing) application
#include <set>         // distinct colours
#include <string>      // commands

#include <rapidjson/document.h>  // the scene dump
#include <gtest/gtest.h>         // test framework

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/DemoScene.h"
#include "platform/DesktopHost.h"

namespace fs = std::filesystem;

namespace {

// Outcome of one run. A status of -1 means there is no exit code to judge: the pipe could not be
// opened, or the program did not end by exiting.
struct ProgramRun {
  int status = -1;
  std::string output;
};

// A fresh folder per test, removed afterwards.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("brimvale-ui-" + name + "-" + std::to_string(getpid()))) {
    // The process id keeps two test runs apart, but ids come round again, so a folder left by a
    // run that never reached its destructor is cleared first.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

// Runs the built program through the shell and blocks until it closes its output. Standard error
// is folded into the same stream, so tests can look for error messages in output, and an empty
// output means both streams were silent.
ProgramRun runProgram(const std::string& arguments) {
  ProgramRun run;
  const std::string command = std::string(BRIMVALE_BINARY_DIR "/brimvale ") + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
  // pclose waits for the program and returns a wait status, not the exit code, so it has to be
  // unpacked: an exit with 2 gives 2 here, while death by a signal gives -1.
  const int raw = pclose(pipe);
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// A failed ASSERT leaves only this helper. The test is marked as failed, but its next statement
// still runs.
void writeText(const std::string& path, const std::string& text) { ASSERT_TRUE(eng::FileUtils::writeFile(path, text)); }

// Owns one screenshot, converted so that every pixel is four bytes in the order red, green, blue,
// alpha. The surface stays null when the picture cannot be loaded, so a test has to check it
// before calling at().
struct Shot {
  SDL_Surface* surface = nullptr;
  explicit Shot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Shot() { SDL_FreeSurface(surface); }
  // A design-space point (y up) of the 1280x720 frame.
  SDL_Color at(float x, float y) const {
    // Rows are stored from the top down while y counts up from the bottom: y 0 reads row 719 and y
    // 719 reads row 0. Nothing is clamped, so x must stay within 0 to 1279 and y within 0 to 719.
    const int px = int(x), py = 719 - int(y);
    // Rows are stepped by pitch, in bytes, because a surface may pad its rows beyond width times
    // four.
    const auto* p = static_cast<const Uint8*>(surface->pixels) + py * surface->pitch + px * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
  }
};

}  // namespace

TEST(DesktopProgram, HeadlessDemoScriptTakesScreenshotsThatShowTheScene) {
  TempDir dir("demo");
  const float bx = host::DemoScene::kButtonX, by = host::DemoScene::kButtonY;
  // The second shot at 1.25 s falls between the press at 1 s and the release at 1.5 s, so it
  // catches the button while it is held.
  writeText(dir.file("script.txt"),
            "# press the demo button and look at it\n"
            "at 0.5 shot " + dir.file("idle.png") + "\n"
            "at 1 press " + std::to_string(bx) + " " + std::to_string(by) + "\n"
            "at 1.25 shot " + dir.file("pressed.png") + "\n"
            "at 1.5 release " + std::to_string(bx) + " " + std::to_string(by) + "\n"
            "at 2 quit\n");
  const ProgramRun run = runProgram("--headless --demo --save-dir " + dir.file("save") + " --script " + dir.file("script.txt") +
                             " --dump-scene " + dir.file("scene.json"));
  ASSERT_EQ(run.status, 0) << run.output;
  // The test never makes the save folder, so finding the log in it also shows that the program
  // created the folder.
  EXPECT_TRUE(fs::exists(dir.file("save/brimvale.log")));

  Shot idle(dir.file("idle.png")), pressed(dir.file("pressed.png"));
  ASSERT_NE(idle.surface, nullptr);
  ASSERT_NE(pressed.surface, nullptr);
  ASSERT_EQ(idle.surface->w, 1280);
  ASSERT_EQ(idle.surface->h, 720);

  // Every fourth pixel both ways gives 320 by 180 samples. Alpha is left out of the packed value,
  // so only visible colour differences count.
  std::set<Uint32> colours;
  for (int y = 0; y < 720; y += 4) {
    for (int x = 0; x < 1280; x += 4) {
      const SDL_Color c = idle.at(float(x), float(y));
      colours.insert(Uint32(c.r) << 16 | Uint32(c.g) << 8 | c.b);
    }
  }
  EXPECT_GT(colours.size(), 200u) << "a drawn scene, not a blank frame";

  // Left part of the button's face, clear of the title: blue at rest, orange while held.
  const SDL_Color rest = idle.at(bx - 85, by), held = pressed.at(bx - 85, by);
  // The margin of 60 between the channels rules out grey and faint tints, while leaving room for
  // shading on the button's face.
  EXPECT_GT(rest.b, rest.r + 60) << int(rest.r) << "," << int(rest.g) << "," << int(rest.b);
  EXPECT_GT(held.r, held.b + 60) << int(held.r) << "," << int(held.g) << "," << int(held.b);

  // The Korean greeting: its box, from the scene dump, is full of glyph pixels (yellow text).
  rapidjson::Document doc;
  std::string json;
  ASSERT_TRUE(eng::FileUtils::readFile(dir.file("scene.json"), json));
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError());
  const rapidjson::Value* korean = nullptr;
  // The scene's first child holds the demo's nodes. The greeting is looked up by name, so its
  // place among its siblings does not matter.
  for (const auto& child : doc["children"][0]["children"].GetArray()) {
    if (std::string(child["name"].GetString()) == "korean") korean = &child;
  }
  ASSERT_NE(korean, nullptr);
  EXPECT_STREQ((*korean)["text"].GetString(), "안녕하세요, 용사님!");
  // The world position is taken as the centre of the text, so the box scanned below reaches half
  // the size to each side of it.
  const float cx = float((*korean)["world"][0].GetDouble()), cy = float((*korean)["world"][1].GetDouble());
  const float w = float((*korean)["size"][0].GetDouble()), h = float((*korean)["size"][1].GetDouble());
  ASSERT_GT(w, 200.f);
  int glyphPixels = 0, columnsWithInk = 0;
  for (float x = cx - w / 2; x < cx + w / 2; x += 1) {
    bool ink = false;
    for (float y = cy - h / 2; y < cy + h / 2; y += 1) {
      const SDL_Color c = idle.at(x, y);
      // Yellow means strong red and green with weak blue: 255, 220, 80 counts as ink, while white
      // fails on its blue.
      if (c.r > 200 && c.g > 170 && c.b < 150) ++glyphPixels, ink = true;
    }
    columnsWithInk += ink;
  }
  EXPECT_GT(glyphPixels, 1500);
  // At least half the columns must hold ink: for a box 300 wide, more than 150 of them.
  EXPECT_GT(columnsWithInk, int(w * 0.5f)) << "ink spread over the whole line, not one blob";
}

TEST(DesktopProgram, BadScriptOrOptionStopsBeforeRunning) {
  TempDir dir("bad");
  writeText(dir.file("bad.txt"), "at 1 tap 10 10\n\nat 2 jump\n");
  const ProgramRun script = runProgram("--headless --demo --save-dir " + dir.file("save") + " --script " + dir.file("bad.txt"));
  EXPECT_EQ(script.status, 2);
  EXPECT_NE(script.output.find(dir.file("bad.txt") + ":3: unknown command 'jump'"), std::string::npos) << script.output;
  EXPECT_FALSE(fs::exists(dir.file("save"))) << "nothing ran";

  const ProgramRun option = runProgram("--headless --seconds soon");
  EXPECT_EQ(option.status, 2);
  EXPECT_NE(option.output.find("--seconds"), std::string::npos) << option.output;
}

// Two ways to stop early, each proved by a screenshot planned for after the end that must not
// exist.
TEST(DesktopProgram, SecondsAndTheBackKeyEndTheRun) {
  TempDir dir("end");
  // The demo ends on the back key: the later screenshot is never taken, the scene is still dumped.
  writeText(dir.file("back.txt"), "at 0.2 key back\nat 1 shot " + dir.file("late.png") + "\n");
  // The 30 seconds are only a backstop. If the back key were ignored, the run would pass 1 s and
  // leave late.png behind.
  const ProgramRun back = runProgram("--headless --demo --seconds 30 --save-dir " + dir.file("save") + " --script " +
                                     dir.file("back.txt") + " --dump-scene " + dir.file("scene.json"));
  EXPECT_EQ(back.status, 0) << back.output;
  EXPECT_FALSE(fs::exists(dir.file("late.png")));
  EXPECT_TRUE(fs::exists(dir.file("scene.json")));

  writeText(dir.file("timed.txt"), "at 0.25 shot " + dir.file("early.png") + "\nat 1 shot " + dir.file("late.png") + "\n");
  // The limit of 0.5 s lies between the two shots, so the one at 0.25 s is taken and the one at 1
  // s is not.
  const ProgramRun timed = runProgram("--headless --demo --seconds 0.5 --save-dir " + dir.file("save") + " --script " +
                                      dir.file("timed.txt"));
  EXPECT_EQ(timed.status, 0) << timed.output;
  EXPECT_TRUE(fs::exists(dir.file("early.png")));
  EXPECT_FALSE(fs::exists(dir.file("late.png")));
}

TEST(DesktopProgram, TheTerminalStaysQuietAndEachLaunchStartsAFreshLog) {
  TempDir dir("log");
  const std::string log = dir.file("save") + "/brimvale.log";
  // Each launch rewrites the script but shares the save folder, which is what lets the second
  // launch meet the first one's log.
  auto launch = [&](const std::string& shot, const std::string& extra) {
    writeText(dir.file("shot.txt"), "at 0.1 shot " + dir.file(shot) + "\n");
    return runProgram(extra + "--headless --demo --seconds 0.2 --save-dir " + dir.file("save") + " --script " +
                      dir.file("shot.txt"));
  };
  const ProgramRun quiet = launch("first.png", "");
  EXPECT_EQ(quiet.status, 0) << quiet.output;
  EXPECT_EQ(quiet.output, "") << "routine lines stay off the terminal";
  std::string text;
  ASSERT_TRUE(eng::FileUtils::readFile(log, text));
  EXPECT_NE(text.find("[info] screenshot " + dir.file("first.png")), std::string::npos) << text;

  const ProgramRun verbose = launch("second.png", "--verbose ");
  EXPECT_NE(verbose.output.find("[info] screenshot " + dir.file("second.png")), std::string::npos) << verbose.output;
  ASSERT_TRUE(eng::FileUtils::readFile(log, text));
  EXPECT_EQ(text.find("first.png"), std::string::npos) << "a fresh log each launch:\n" << text;
  // The older log moves to the same name with .1 added, so the first screenshot's line must now be
  // found there and no longer in the current log.
  ASSERT_TRUE(eng::FileUtils::readFile(log + ".1", text));
  EXPECT_NE(text.find("first.png"), std::string::npos) << "the previous launch's log is kept:\n" << text;
}

// Calls runDesktop inside the test process, since a factory that returns null cannot be passed on
// a command line.
TEST(DesktopProgram, AFactoryThatMakesNoGameEndsTheRunAsAFailure) {
  TempDir dir("nogame");
  host::LaunchOptions options;
  options.headless = true;
  options.seconds = 0.1;
  options.saveDir = dir.file("save");
  // Quiet mode is shared by the whole process, so it is switched back right after the run. The
  // last problem must still be recorded while it is on.
  eng::setLogQuiet(true);
  const int status = host::runDesktop(options, [] { return std::unique_ptr<eng::Application>(); });
  eng::setLogQuiet(false);
  EXPECT_EQ(status, 1);
  EXPECT_NE(eng::lastLogProblem().find("no game to launch"), std::string::npos) << eng::lastLogProblem();
}
