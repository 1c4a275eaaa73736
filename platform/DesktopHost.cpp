/*
 * Runs the program on a desktop, from launch options to exit code. run prepares the script, files
 * and log, opens a window or falls back to headless, launches the game or the demo, loops, then
 * shuts down. Each frame feeds window events and due script events into one DesktopInput, advances
 * the Director by a time step and adds that step to the game clock, which decides when script
 * events fall due. A failed screenshot or scene dump does not stop the run but is counted and
 * changes the exit code.
 */
#include "platform/DesktopHost.h"

#include <algorithm>   // min of the frame time
#include <cstdio>      // the one-line notices on stderr
#include <cstdlib>     // getenv for BRIMVALE_VERBOSE
#include <filesystem>  // screenshot paths and the content root

#include <SDL2/SDL.h>  // events, timing

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/MixerAudioBackend.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/ScreenCapture.h"
#include "platform/DemoScene.h"
#include "platform/DesktopInput.h"
#include "platform/DesktopSceneDump.h"
#include "platform/DesktopSettings.h"
#include "platform/DesktopScript.h"
#include "platform/DesktopWindow.h"
#include "platform/HostActivity.h"
#include "platform/RunStatus.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Sixty steps make one second of game time; the same value is the Director's frame interval.
constexpr float kFixedStepSeconds = 1.f / 60.f;
// A long stall (a debugger, a dragged window) is not allowed to jump the game ahead.
constexpr float kMaxFrameSeconds = 0.25f;

// An installed program finds its content beside itself (prefix/bin → prefix/share/brimvale), from
// any working directory; a build finds the source tree's.
std::string defaultContentRoot() {
  // SDL allocates this path and may return null, in which case the search goes on below.
  if (char* base = SDL_GetBasePath()) {
    const fs::path installed = fs::path(base) / ".." / "share" / "brimvale";
    SDL_free(base);
    std::error_code ec;
    if (fs::is_directory(installed, ec)) return fs::weakly_canonical(installed, ec).string();
  }
#ifdef BRIMVALE_RESOURCES_DIR
  std::error_code ec;
  if (fs::is_directory(BRIMVALE_RESOURCES_DIR, ec)) return BRIMVALE_RESOURCES_DIR;
#endif
  return "Resources";
}

// The terminal gets warnings and errors; --verbose or BRIMVALE_VERBOSE (not "0") shows everything.
void setUpTerminalLog(const LaunchOptions& options) {
  const char* env = std::getenv("BRIMVALE_VERBOSE");
  // Unset, empty and "0" leave the choice to the option; another value, even "no", turns verbose
  // on.
  const bool verbose = options.verbose || (env && *env && std::string(env) != "0");
  eng::setTerminalLogLevel(verbose ? eng::LogLevel::Debug : eng::LogLevel::Warn);
}

// False when there is no content to run the game on.
bool setUpFiles(const LaunchOptions& options) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  const std::string root = options.resourcesDir.empty() ? defaultContentRoot() : options.resourcesDir;
  std::error_code ec;
  const bool haveContent = fs::is_directory(root, ec);
  if (!haveContent) eng::logError("content folder %s does not exist", root.c_str());
  files->setContentRoot(root);
  // The save folder must be settled and created before the log file, which lives in it.
  if (!options.saveDir.empty()) files->setWritablePath(options.saveDir);
  if (!files->createDirectories(files->getWritablePath())) {
    eng::logError("cannot create the save folder %s", files->getWritablePath().c_str());
  }
  eng::startLogFile(files->getWritablePath() + "brimvale.log");
  eng::logInfo("content from %s", root.c_str());
  if (!options.deviceId.empty()) setDeviceIdOverride(options.deviceId);
  return haveContent;
}

class DesktopHost {
 public:
  explicit DesktopHost(const LaunchOptions& options) : options_(options), headless_(options.headless) {}

  // Returns 2 for a script that cannot be loaded, 1 for missing content, a refused launch or a
  // recorded failure, and 0 otherwise. The script is read first, so a bad one ends the run before
  // a log file or window exists.
  int run(const ApplicationFactory& makeApplication) {
    if (!options_.scriptPath.empty()) {
      std::string error;
      if (!script_.load(options_.scriptPath, error)) {
        fprintf(stderr, "brimvale: %s\n", error.c_str());
        return 2;
      }
    }
    setUpTerminalLog(options_);
    if (!setUpFiles(options_) && !options_.demo) {
      fprintf(stderr, "brimvale: the content folder %s does not exist\n",
              (options_.resourcesDir.empty() ? defaultContentRoot() : options_.resourcesDir).c_str());
      return 1;
    }
    // Comes before the launch because a first scene may create emitters, as the demo's does.
    if (options_.seed) eng::ParticleSystem::seedEmitters(static_cast<unsigned long>(*options_.seed));
    openDisplay();
    if (!launch(makeApplication)) {
      shutDown();
      return 1;
    }
    loop();
    // The dump needs the running scene, which shutDown takes away with the Director.
    if (!options_.dumpScenePath.empty() && !dumpRunningScene(options_.dumpScenePath)) ++failures_;
    shutDown();
    return failures_ || runFailed() ? 1 : 0;
  }

 private:
  void openDisplay() {
    eng::Director* director = eng::Director::getInstance();
    std::string error;
    settings_ = DesktopSettings::load(settingsPath());
    // A window that will not open turns the run headless, which is why headless_ is a copy that
    // can differ from the option.
    if (!headless_ && !window_.open(settings_, error)) {
      fprintf(stderr, "brimvale: no display (%s); running headless\n", error.c_str());
      headless_ = true;
    }
    if (headless_) {
      eng::Director::initHeadless(1280, 720);
      // Nobody sees a headless frame unless a shot or a share captures it.
      director->setDrawsCapturedFramesOnly(!options_.drawEveryFrame);
    } else {
      director->setRenderer(std::make_unique<eng::Renderer>(window_.renderer()));
      eng::AudioEngine::getInstance()->setBackend(eng::MixerAudioBackend::open());
    }
    director->setAnimationInterval(kFixedStepSeconds);
  }

  bool launch(const ApplicationFactory& makeApplication) {
    eng::Director* director = eng::Director::getInstance();
    if (!options_.demo) {
      app_ = makeApplication();
      if (!app_ || !app_->applicationDidFinishLaunching()) {
        eng::logError(app_ ? "the game refused to launch" : "there is no game to launch");
        return false;
      }
    }
    if (!director->getRunningScene()) {
      if (!options_.demo) eng::logInfo("the game showed no scene; running the engine demo");
      director->runWithScene(DemoScene::createScene());
    }
    return true;
  }

  // One pass polls the window, plays due script events, runs the frame, advances the clock and
  // then waits. The loop ends when the Director ends, the window closes, the script quits or the
  // time limit is reached.
  void loop() {
    eng::Director* director = eng::Director::getInstance();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnded()) {
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      if (!headless_ && !pollWindow()) return;
      if (!headless_ && director->isAnimationStopped()) {
        // Passing null leaves the event queued for pollWindow; the timeout makes the loop look
        // again after 100 ms at the latest. Resetting last keeps the pause out of the next
        // measured step.
        SDL_WaitEventTimeout(nullptr, 100);  // in the background: no frames, no game time
        last = SDL_GetPerformanceCounter();
        continue;
      }
      const float measured = measuredFrameSeconds(last, frameStart);
      const float dt = headless_ || options_.fixedStep ? kFixedStepSeconds : measured;
      // Input goes in before the frame runs, so that frame can already show its effect.
      const bool quit = playScript();
      if (director->isEnded()) return;  // ended by the script's input: the scene stays for the dump
      director->mainLoop(dt);
      clockSeconds_ += dt;
      // The small margin absorbs rounding in the summed steps; a limit of 1 second at the fixed
      // step ends after 60 frames. This is tested before the hold, so a quit in the same frame
      // skips it.
      if (quit || (options_.seconds && clockSeconds_ >= *options_.seconds - 1e-9)) return;
      if (holdSeconds_ > 0) {
        if (!holdFrame()) return;
        last = SDL_GetPerformanceCounter();  // the hold is no game time
        continue;
      }
      if (!headless_) waitForNextFrame(frameStart, director->getAnimationInterval());
    }
  }

  static float measuredFrameSeconds(Uint64& last, Uint64 now) {
    const float seconds = float(double(now - last) / double(SDL_GetPerformanceFrequency()));
    last = now;
    // A 2 second stall advances the game by 0.25 seconds; the rest is dropped.
    return std::min(seconds, kMaxFrameSeconds);
  }

  static void waitForNextFrame(Uint64 frameStart, float interval) {
    const double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(SDL_GetPerformanceFrequency());
    // Whole milliseconds, rounded down: 5 ms spent of 16.67 gives a delay of 11.
    if (spent < interval) SDL_Delay(Uint32((interval - spent) * 1000.0));
  }

  // The window's events; false when it was closed.
  bool pollWindow() {
    // Drains the queue; a close request returns at once and leaves later events unread. holdFrame
    // calls this too, so input made during a hold is still passed to input_.
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.button == SDL_BUTTON_LEFT) input_.touchDown(mouseToDesign(event.button.x, event.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (event.motion.state & SDL_BUTTON_LMASK) {
            input_.touchMove(mouseToDesign(event.motion.x, event.motion.y));
          } else {
            input_.hover(mouseToDesign(event.motion.x, event.motion.y));
          }
          break;
        case SDL_MOUSEWHEEL: wheel(event.wheel); break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.button == SDL_BUTTON_LEFT) input_.touchUp(mouseToDesign(event.button.x, event.button.y));
          break;
        case SDL_KEYDOWN:
          if (isFullScreenKey(event.key.keysym)) {
            // Repeats are dropped here and below, so a held key toggles or presses once.
            if (!event.key.repeat) window_.toggleFullScreen();
          } else if (!event.key.repeat) {
            input_.key(DesktopInput::keyCodeFor(event.key.keysym.sym), true);
          }
          break;
        case SDL_KEYUP:
          if (!isFullScreenKey(event.key.keysym)) input_.key(DesktopInput::keyCodeFor(event.key.keysym.sym), false);
          break;
        case SDL_WINDOWEVENT: windowEvent(event.window.event); break;
        default: break;
      }
    }
    return true;
  }

  // F11 and Alt+Enter belong to the window, not the game.
  static bool isFullScreenKey(const SDL_Keysym& key) {
    if (key.sym == SDLK_F11) return true;
    return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT);
  }

  void wheel(const SDL_MouseWheelEvent& wheel) {
    // SDL reports reversed signs in flipped mode; negating restores the usual direction.
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
    input_.wheel(mouseToDesign(wheel.mouseX, wheel.mouseY), eng::Vec2(wheel.preciseX * flip, wheel.preciseY * flip));
  }

  std::string settingsPath() const {
    return eng::FileUtils::getInstance()->getWritablePath() + DesktopSettings::kFileName;
  }

  void windowEvent(Uint8 what) {
    switch (what) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
        // The button may be released over another window, where no event would arrive to end the
        // touch.
        input_.cancelTouch();
        if (settings_.pauseWhenUnfocused) enterBackground();
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED: enterForeground(); break;
      case SDL_WINDOWEVENT_LEAVE: input_.clearHover(); break;
      case SDL_WINDOWEVENT_MINIMIZED: enterBackground(); break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_SHOWN: enterForeground(); break;
      default: break;
    }
  }

  void enterBackground() {
    // Minimising can bring both a focus loss and a minimise event; the flag passes on the first
    // alone.
    if (background_) return;
    background_ = true;
    input_.cancelTouch();
    if (app_) app_->applicationDidEnterBackground();
    // The frame loop stops whatever the game's handler does.
    eng::Director::getInstance()->stopAnimation();
  }

  void enterForeground() {
    if (!background_) return;
    background_ = false;
    eng::Director::getInstance()->startAnimation();
    if (app_) app_->applicationWillEnterForeground();
  }

  eng::Vec2 mouseToDesign(int x, int y) const {
    // Two steps, because window units and pixels differ on high-density displays.
    return eng::Director::getInstance()->getRenderer()->pixelToDesign(window_.windowToPixels(x, y));
  }

  // The window keeps showing the frame just drawn for holdSeconds_ (real time); false when it was
  // closed meanwhile.
  bool holdFrame() {
    // Polls events about every 10 ms but runs no frame, so the picture stays and the game clock
    // stands still.
    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    while (double(SDL_GetPerformanceCounter() - start) / frequency < holdSeconds_) {
      if (!pollWindow()) return false;
      SDL_Delay(10);
    }
    holdSeconds_ = 0;
    return true;
  }

  // Plays the script's events that are due; true when it asked to quit after this frame.
  bool playScript() {
    bool quit = false;
    // Due times go by the game clock, not real time, so at a fixed step the same events fall in
    // the same frames on each run.
    for (const ScriptEvent& e : script_.takeDue(clockSeconds_)) {
      const eng::Vec2 point(e.x, e.y);
      switch (e.kind) {
        case ScriptEvent::Kind::TouchDown: input_.touchDown(point); break;
        case ScriptEvent::Kind::TouchMove: input_.touchMove(point); break;
        case ScriptEvent::Kind::TouchUp: input_.touchUp(point); break;
        case ScriptEvent::Kind::Key:
          input_.key(e.key, true);
          input_.key(e.key, false);
          break;
        case ScriptEvent::Kind::KeyDown: input_.key(e.key, true); break;
        case ScriptEvent::Kind::KeyUp: input_.key(e.key, false); break;
        case ScriptEvent::Kind::Wheel: input_.wheel(point, eng::Vec2(e.scrollX, e.scrollY)); break;
        case ScriptEvent::Kind::FullScreen:
          if (!headless_) window_.toggleFullScreen();
          break;
        case ScriptEvent::Kind::Shot: shot(e.path); break;
        case ScriptEvent::Kind::Hold:
          // Takes effect after the coming frame is drawn; a later hold in the same batch replaces
          // it.
          if (!headless_) holdSeconds_ = e.seconds;
          break;
        // Sets a flag instead of returning, so the rest of the batch and the coming frame, with a
        // shot taken in it, still happen.
        case ScriptEvent::Kind::Quit: quit = true; break;
      }
    }
    return quit;
  }

  // The frame drawn next goes to the file (relative paths from the working directory).
  void shot(const std::string& path) {
    std::error_code ec;
    const fs::path file = fs::absolute(path, ec);
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    // The callback reports the result later and counts failures in this object, so the host must
    // outlive the request.
    eng::captureScreen(
        [this](bool succeeded, const std::string& written) {
          if (succeeded) {
            eng::logInfo("screenshot %s", written.c_str());
          } else {
            eng::logError("screenshot %s could not be written", written.c_str());
            ++failures_;
          }
        },
        file.string());
  }

  void shutDown() {
    // Skipped when no window was opened, so a headless run leaves the saved settings as they were.
    if (window_.window()) window_.remembered(settings_).save(settingsPath());
    input_.clearHover();
    // The Director goes before the application, and the log file closes last so that teardown can
    // still write to it.
    eng::Director::destroyInstance();
    app_.reset();
    eng::setLogFile("");
  }

  // A reference, so the caller's options must outlive the run.
  const LaunchOptions& options_;
  bool headless_;
  DesktopWindow window_;
  DesktopInput input_;
  InputScript script_;
  DesktopSettings settings_;
  std::unique_ptr<eng::Application> app_;
  // Game time in seconds: the sum of the steps given to mainLoop.
  double clockSeconds_ = 0;
  double holdSeconds_ = 0;
  bool background_ = false;
  int failures_ = 0;
};

}  // namespace

int runDesktop(const LaunchOptions& options, const ApplicationFactory& makeApplication) {
  setLaunchOptions(options);
  return DesktopHost(options).run(makeApplication);
}

}  // namespace host
