// The real window under Xvfb against headless: build/brimvale plays the same seeded moments in a
// window (SDL's own window renderer, fixed steps) and headless, and the two captures, and once
// the X screen itself, must agree tile by tile. Skipped, saying why, when no X server can start.
#include <SDL2/SDL.h>        // surfaces and pixels
#include <SDL2/SDL_image.h>  // reading the captures

#include <poll.h>      // waiting for Xvfb's display number
#include <signal.h>    // stopping Xvfb
#include <sys/wait.h>  // the programs' exit status
#include <unistd.h>    // fork, exec, pipes

#include <chrono>      // waiting for the held frame
#include <cstdlib>     // system
#include <filesystem>  // the test's own folder
#include <string>      // commands
#include <thread>      // sleeping while the window runs
#include <vector>      // moments

#include <gtest/gtest.h>  // test framework

#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// 40x40-pixel tiles: a missing character, tower or effect changes a tile's average colour by far
// more than filtering and edge rounding do (measured: at most 6 on a stage and 14 in the demo's
// fire; 77 to 100 where the characters were missing).
constexpr int kTilePixels = 40;
constexpr double kMaxTileDifference = 24.0;

struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& name)
      : path(fs::temp_directory_path() / ("brimvale-window-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string file(const std::string& name) const { return (path / name).string(); }
};

bool onPath(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// Xvfb on a display number of its own choosing, for the life of the object.
class XServer {
 public:
  XServer() {
    if (!onPath("Xvfb")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x720x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // Xvfb writes the number and the newline apart, and gives up when the pipe is gone: the read
    // end stays open for the server's life.
    fromServer_ = fds[0];
    std::string number;
    pollfd wait{fromServer_, POLLIN, 0};
    char c = 0;
    while (pid_ > 0 && poll(&wait, 1, 10000) == 1 && read(fromServer_, &c, 1) == 1 && c != '\n') number += c;
    if (c == '\n' && !number.empty()) display_ = ":" + number;
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    if (fromServer_ >= 0) close(fromServer_);
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or empty when no server started.
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  int fromServer_ = -1;
  std::string display_;
};

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface); }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  const Uint8* pixel(int x, int y) const {
    return static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
  }
};

// The tile whose average colours differ most (the largest channel difference of the two averages):
// filtering and sub-pixel placement move colour about within a tile; a missing or misdrawn
// picture changes its average.
struct TileDifference {
  double worst = 0;
  int x = 0, y = 0;  // the worst tile's top-left pixel
};

TileDifference compareTiles(const Picture& a, const Picture& b) {
  TileDifference result;
  for (int ty = 0; ty + kTilePixels <= a.surface->h; ty += kTilePixels) {
    for (int tx = 0; tx + kTilePixels <= a.surface->w; tx += kTilePixels) {
      double sum[3] = {0, 0, 0};
      for (int y = ty; y < ty + kTilePixels; ++y) {
        for (int x = tx; x < tx + kTilePixels; ++x) {
          for (int c = 0; c < 3; ++c) sum[c] += int(a.pixel(x, y)[c]) - int(b.pixel(x, y)[c]);
        }
      }
      for (double channel : sum) {
        const double difference = std::abs(channel) / (kTilePixels * kTilePixels);
        if (difference > result.worst) result = TileDifference{difference, tx, ty};
      }
    }
  }
  return result;
}

// The window capture (or screen grab) of a moment against the headless one of the same moment.
void expectSamePicture(const std::string& headlessPath, const std::string& windowPath, const std::string& what) {
  Picture headless(headlessPath), window(windowPath);
  ASSERT_NE(headless.surface, nullptr) << what << ": no headless capture " << headlessPath;
  ASSERT_NE(window.surface, nullptr) << what << ": no window capture " << windowPath;
  ASSERT_EQ(window.surface->w, headless.surface->w) << what;
  ASSERT_EQ(window.surface->h, headless.surface->h) << what;
  const TileDifference d = compareTiles(headless, window);
  EXPECT_LT(d.worst, kMaxTileDifference) << what << ": the tile at pixel (" << d.x << ", " << d.y
                                         << ") differs by " << d.worst << " in its average colour; compare "
                                         << headlessPath << " with " << windowPath;
}

std::string program() { return BRIMVALE_BINARY_DIR "/brimvale"; }

// The command line of a run: the same seeded start, headless or in the X server's window (with
// SDL's render driver of that name, or its default).
std::string runCommand(const TempDir& dir, const std::string& name, const std::string& display,
                       const std::string& arguments, const std::string& driver = "") {
  const std::string where = display.empty() ? " --headless" : " --fixed-step";
  std::string env = display.empty() ? "" : "env -u SDL_VIDEODRIVER DISPLAY=" + display + " ";
  // The GL drivers and D-Bus that a window loads (and unloads) keep allocations the leak checker
  // cannot attribute; the window runs are about pictures, the headless ones still check leaks.
  const char* asan = std::getenv("ASAN_OPTIONS");
  if (!display.empty() && asan) env += std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0 ";
  if (!display.empty() && !driver.empty()) env += "SDL_RENDER_DRIVER=" + driver + " ";
  return env + program() + where + " --seed 5 --lang en --device-id window-test --save-dir " + dir.file(name + "-save") +
         " --script " + dir.file(name + ".txt") + " " + arguments + " >" + dir.file(name + ".out") + " 2>&1";
}

int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// Moments of one run: a shot of each, the window's and the headless one, then quit.
struct Moments {
  std::vector<double> seconds;
  std::string script(const TempDir& dir, const std::string& name) const {
    std::string text;
    for (double s : seconds) text += "at " + std::to_string(s) + " shot " + dir.file(name + "-" + std::to_string(s) + ".png") + "\n";
    return text + "at " + std::to_string(seconds.back() + 0.1) + " quit\n";
  }
};

void compareRuns(const XServer& x, const std::string& arguments, const Moments& moments, const std::string& what,
                 const std::string& driver) {
  TempDir dir(what + "-" + driver);
  for (const std::string name : {"headless", "window"}) {
    ASSERT_TRUE(eng::FileUtils::writeFile(dir.file(name + ".txt"), moments.script(dir, name)));
    const std::string display = name == std::string("window") ? x.display() : "";
    const int status = exitStatus(std::system(runCommand(dir, name, display, arguments, driver).c_str()));
    std::string output;
    eng::FileUtils::readFile(dir.file(name + ".out"), output);
    ASSERT_EQ(status, 0) << what << " " << name << ":\n" << output;
  }
  std::string log;
  eng::FileUtils::readFile(dir.file("window-save") + "/brimvale.log", log);
  EXPECT_NE(log.find(driver + " renderer"), std::string::npos) << "the window run opened no " << driver << " window:\n" << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << "the window run logged errors:\n" << log;
  for (double s : moments.seconds) {
    const std::string at = std::to_string(s);
    expectSamePicture(dir.file("headless-" + at + ".png"), dir.file("window-" + at + ".png"), what + " at " + at + " s");
  }
}

}  // namespace

class WindowDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (x_.display().empty()) GTEST_SKIP() << "no X server could start (Xvfb missing?): the window is not tested";
  }
  XServer x_;
};

// SDL's window renderers a player's machine may pick (its software one draws as headless does:
// the demo covers it).
class StageInWindow : public WindowDrawing, public ::testing::WithParamInterface<const char*> {};
class DemoInWindow : public WindowDrawing, public ::testing::WithParamInterface<const char*> {};

TEST_P(StageInWindow, LooksAsItDoesHeadless) {
  compareRuns(x_, "--stage 1 --autopilot", Moments{{1.5, 6.0, 12.0}}, "stage1", GetParam());
}

TEST_P(DemoInWindow, LooksAsItDoesHeadless) { compareRuns(x_, "--demo", Moments{{0.5, 2.0}}, "demo", GetParam()); }

INSTANTIATE_TEST_SUITE_P(Renderers, StageInWindow, ::testing::Values("opengl", "opengles2"));
INSTANTIATE_TEST_SUITE_P(Renderers, DemoInWindow, ::testing::Values("opengl", "opengles2", "software"));

// What the X server shows, not only what the renderer reads back.
TEST_F(WindowDrawing, TheScreenShowsWhatHeadlessDraws) {
  if (!onPath("import")) GTEST_SKIP() << "ImageMagick's import is missing: the X screen cannot be grabbed";
  TempDir dir("screen");
  const double at = 1.5;
  const std::string frame = dir.file("window-frame.png");
  ASSERT_TRUE(eng::FileUtils::writeFile(dir.file("headless.txt"),
                                        "at 1.5 shot " + dir.file("headless-frame.png") + "\nat 1.6 quit\n"));
  ASSERT_TRUE(eng::FileUtils::writeFile(dir.file("window.txt"),
                                        "at 1.5 shot " + frame + "\nat 1.5 hold 6\nat 1.6 quit\n"));
  ASSERT_EQ(exitStatus(std::system(runCommand(dir, "headless", "", "--stage 1").c_str())), 0);

  // The window holds the captured frame on screen for a few seconds: grab the screen then.
  std::thread window([&] { std::system(runCommand(dir, "window", x_.display(), "--stage 1").c_str()); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!fs::exists(frame) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string grab = dir.file("screen.png");
  const int grabbed = std::system(("import -display " + x_.display() + " -window root " + grab).c_str());
  window.join();
  ASSERT_TRUE(fs::exists(frame)) << "the window run took no shot at " << at << " s";
  ASSERT_EQ(exitStatus(grabbed), 0) << "import could not grab the screen";
  expectSamePicture(dir.file("headless-frame.png"), grab, "the X screen");
  expectSamePicture(frame, grab, "the X screen against the window's own capture");
}

// F11 and Alt+Enter toggle full screen; the state is in the save folder's settings file for the
// next launch, which opens that way; a damaged file is ignored with a line in the log.
TEST_F(WindowDrawing, FullScreenTogglesAndTheNextLaunchRemembersIt) {
  TempDir dir("fullscreen");
  const std::string settings = dir.file("window-save") + "/settings.json";
  struct Launch { const char* key; const char* wantLogged; bool wantFullAfter; };
  const Launch launches[] = {
      {"f11", "window: full screen", true},
      {"alt+enter", "window: windowed", false},  // it opened full screen, as remembered
  };
  for (const Launch& launch : launches) {
    ASSERT_TRUE(eng::FileUtils::writeFile(dir.file("window.txt"), std::string("at 0.5 key ") + launch.key + "\nat 1 quit\n"));
    ASSERT_EQ(exitStatus(std::system(runCommand(dir, "window", x_.display(), "--demo").c_str())), 0) << launch.key;
    std::string log, saved;
    eng::FileUtils::readFile(dir.file("window-save") + "/brimvale.log", log);
    ASSERT_TRUE(eng::FileUtils::readFile(settings, saved)) << launch.key;
    EXPECT_NE(log.find(launch.wantLogged), std::string::npos) << launch.key << ":\n" << log;
    EXPECT_NE(saved.find(std::string("\"full_screen\": ") + (launch.wantFullAfter ? "true" : "false")), std::string::npos)
        << launch.key << ":\n" << saved;
    EXPECT_NE(saved.find("\"width\": 1280"), std::string::npos) << "the windowed size, not the screen's:\n" << saved;
  }
  ASSERT_TRUE(eng::FileUtils::writeFile(settings, "{\"window\": {\"width\": \"wide\""));
  ASSERT_TRUE(eng::FileUtils::writeFile(dir.file("window.txt"), "at 0.5 quit\n"));
  ASSERT_EQ(exitStatus(std::system(runCommand(dir, "window", x_.display(), "--demo").c_str())), 0);
  std::string log, saved;
  eng::FileUtils::readFile(dir.file("window-save") + "/brimvale.log", log);
  EXPECT_NE(log.find("settings " + settings + " ignored"), std::string::npos) << log;
  ASSERT_TRUE(eng::FileUtils::readFile(settings, saved));
  EXPECT_NE(saved.find("\"full_screen\": false"), std::string::npos) << "written afresh:\n" << saved;
}
