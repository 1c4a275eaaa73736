#include "platform/web/WebHost.h"

#include <emscripten.h>        // the frame callback, calls into the page
#include <emscripten/html5.h>  // page visibility, canvas size

#include <SDL2/SDL.h>  // window, renderer, events

#include <algorithm>  // min of the frame time
#include <map>        // fingers to touch ids

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Log.h"
#include "engine/MixerAudioBackend.h"
#include "engine/ParticleSystem.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "platform/DesktopInput.h"
#include "platform/DesktopSceneDump.h"
#include "platform/HostActivity.h"
#include "platform/SaveStorage.h"
#include "platform/web/WebFonts.h"

namespace host {
namespace {

constexpr float kFixedStepSeconds = 1.f / 60.f;
// A tab that stalled (a slow phone, a debugger) does not jump the game ahead.
constexpr float kMaxFrameSeconds = 0.25f;

using Code = eng::EventTouch::EventCode;

eng::EventDispatcher* events() { return eng::Director::getInstance()->getEventDispatcher(); }

class WebHost {
 public:
  explicit WebHost(const LaunchOptions& options) : options_(options) {}

  bool start(const ApplicationFactory& makeApplication) {
    eng::setTerminalLogLevel(options_.verbose ? eng::LogLevel::Debug : eng::LogLevel::Warn);
    setUpFiles();
    eng::FontCache::getInstance().setSystemFontLookup(makeWebFontLookup());
    setSaveCommittedHook([] { EM_ASM(if (Module.brimvaleSync) Module.brimvaleSync();); });
    setSaveTransfer([] { EM_ASM(if (Module.brimvaleExport) Module.brimvaleExport();); },
                    [] { EM_ASM(if (Module.brimvaleImport) Module.brimvaleImport();); });
    if (options_.seed) eng::ParticleSystem::seedEmitters(static_cast<unsigned long>(*options_.seed));
    if (!openCanvas()) return false;
    eng::Director* director = eng::Director::getInstance();
    app_ = makeApplication();
    if (!app_ || !app_->applicationDidFinishLaunching()) {
      eng::logError("the game refused to launch");
      return false;
    }
    saveCommitted();  // the first launch's defaults and identifier
    emscripten_set_visibilitychange_callback(this, false, &WebHost::visibilityChanged);
    eng::logInfo("web: running, %s", director->getRunningScene() ? "first scene up" : "no scene");
    return true;
  }

  static void frame(void* self) { static_cast<WebHost*>(self)->frame(); }

  void back() {
    events()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    events()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  }

 private:
  void setUpFiles() {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(options_.resourcesDir.empty() ? kWebContentRoot : options_.resourcesDir);
    files->setWritablePath(options_.saveDir.empty() ? kWebSaveFolder : options_.saveDir);
    files->createDirectories(files->getWritablePath());
    // The log stays in memory: copying it to persistent storage at every commit buys nothing.
    files->createDirectories("/log/");
    eng::startLogFile("/log/brimvale.log");
    if (!options_.deviceId.empty()) setDeviceIdOverride(options_.deviceId);
  }

  bool openCanvas() {
    // Fingers arrive as fingers; the page's own mouse stays the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      eng::logError("web: no canvas: %s", SDL_GetError());
      return false;
    }
    int width = 1280, height = 720;
    pageSize(width, height);
    window_ = SDL_CreateWindow("Brimvale", 0, 0, width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) {
      eng::logError("web: no renderer: %s", SDL_GetError());
      return false;
    }
    eng::Director* director = eng::Director::getInstance();
    director->setRenderer(std::make_unique<eng::Renderer>(renderer_));
    director->setAnimationInterval(kFixedStepSeconds);
    // The browser keeps the sound silent until the first touch; the page resumes it then.
    eng::AudioEngine::getInstance()->setBackend(eng::MixerAudioBackend::open());
    return true;
  }

  // The canvas fills the page (its style says so); the drawing follows its size in CSS pixels.
  static void pageSize(int& width, int& height) {
    double cssWidth = 0, cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
    if (cssWidth >= 1 && cssHeight >= 1) {
      width = int(cssWidth);
      height = int(cssHeight);
    }
  }

  void followPageSize() {
    int width = 0, height = 0, now = 0, nowHeight = 0;
    pageSize(width, height);
    SDL_GetWindowSize(window_, &now, &nowHeight);
    if (width > 0 && height > 0 && (width != now || height != nowHeight)) SDL_SetWindowSize(window_, width, height);
  }

  void frame() {
    eng::Director* director = eng::Director::getInstance();
    if (stopped()) return finish();
    followPageSize();
    pollEvents();
    const double now = emscripten_get_now();
    const float measured = lastMs_ > 0 ? float((now - lastMs_) / 1000.0) : kFixedStepSeconds;
    lastMs_ = now;
    if (background_ || director->isAnimationStopped()) return;
    // Autopilot and --fixed-step runs advance the same 1/60 s steps as the desktop's headless
    // runs (so a seeded battle ends the same), as many as the real time asks, drawing the last.
    const bool fixed = options_.fixedStep || options_.autopilot;
    if (!fixed) {
      step(std::min(measured, kMaxFrameSeconds));
    } else {
      fixedSteps(measured);
    }
    if (!shownFirstFrame_) {
      shownFirstFrame_ = true;
      EM_ASM(if (Module.brimvaleFirstFrame) Module.brimvaleFirstFrame(););
    }
    if (stopped()) finish();
  }

  void fixedSteps(float measured) {
    eng::Director* director = eng::Director::getInstance();
    owedSeconds_ = std::min(owedSeconds_ + measured, kMaxFrameSeconds);
    int steps = std::max(1, int(owedSeconds_ / kFixedStepSeconds));
    owedSeconds_ = std::max(0.f, owedSeconds_ - float(steps) * kFixedStepSeconds);
    const bool drewOnlyCaptures = director->drawsCapturedFramesOnly();
    for (int i = 0; i < steps && !stopped(); ++i) {
      // Only the frame the page shows is drawn: the last one, or the one the run stops on.
      const bool shown = i == steps - 1 || pastStopTime(clockSeconds_ + kFixedStepSeconds);
      director->setDrawsCapturedFramesOnly(shown ? drewOnlyCaptures : true);
      step(kFixedStepSeconds);
      if (shown) break;
    }
    director->setDrawsCapturedFramesOnly(drewOnlyCaptures);
  }

  void step(float dt) {
    eng::Director::getInstance()->mainLoop(dt);
    clockSeconds_ += dt;
  }

  // The game ended, or ?seconds= of game time have passed (the page then keeps the last frame).
  bool stopped() const { return eng::Director::getInstance()->isEnded() || pastStopTime(clockSeconds_); }
  bool pastStopTime(double clock) const { return options_.seconds && clock >= *options_.seconds - 1e-9; }

  void finish() {
    emscripten_cancel_main_loop();
    const int gameEnded = eng::Director::getInstance()->isEnded() ? 1 : 0;
    EM_ASM({ if (Module.brimvaleEnded) Module.brimvaleEnded($0 != 0); }, gameEnded);
  }

  void pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
      switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: finger(event.tfinger); break;
        case SDL_MOUSEBUTTONDOWN:
          if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            mouse_.touchDown(mouseToDesign(event.button.x, event.button.y));
          break;
        case SDL_MOUSEMOTION:
          if (event.motion.which == SDL_TOUCH_MOUSEID) break;
          if (event.motion.state & SDL_BUTTON_LMASK) {
            mouse_.touchMove(mouseToDesign(event.motion.x, event.motion.y));
          } else {
            mouse_.hover(mouseToDesign(event.motion.x, event.motion.y));
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            mouse_.touchUp(mouseToDesign(event.button.x, event.button.y));
          break;
        case SDL_MOUSEWHEEL:
          mouse_.wheel(mouseToDesign(event.wheel.mouseX, event.wheel.mouseY),
                       eng::Vec2(event.wheel.preciseX, event.wheel.preciseY));
          break;
        case SDL_KEYDOWN:
          if (!event.key.repeat) mouse_.key(DesktopInput::keyCodeFor(event.key.keysym.sym), true);
          break;
        case SDL_KEYUP: mouse_.key(DesktopInput::keyCodeFor(event.key.keysym.sym), false); break;
        default: break;
      }
    }
  }

  // Each finger is its own engine touch, numbered from 1 (0 is the mouse).
  void finger(const SDL_TouchFingerEvent& f) {
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const eng::Vec2 design = eng::Director::getInstance()->getRenderer()->pixelToDesign(
        eng::Vec2(f.x * float(outputWidth), f.y * float(outputHeight)));
    if (f.type == SDL_FINGERDOWN) {
      const int id = nextTouchId_++;
      fingers_[f.fingerId] = id;
      events()->dispatchTouch(Code::BEGAN, id, design);
      return;
    }
    auto found = fingers_.find(f.fingerId);
    if (found == fingers_.end()) return;
    if (f.type == SDL_FINGERMOTION) {
      events()->dispatchTouch(Code::MOVED, found->second, design);
      return;
    }
    events()->dispatchTouch(Code::MOVED, found->second, design);
    events()->dispatchTouch(Code::ENDED, found->second, design);
    fingers_.erase(found);
  }

  eng::Vec2 mouseToDesign(int x, int y) const {
    int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    eng::Vec2 pixel{float(x), float(y)};
    if (windowWidth > 0 && windowHeight > 0) {
      pixel = eng::Vec2(x * float(outputWidth) / float(windowWidth), y * float(outputHeight) / float(windowHeight));
    }
    return eng::Director::getInstance()->getRenderer()->pixelToDesign(pixel);
  }

  static EM_BOOL visibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
    auto* host = static_cast<WebHost*>(self);
    if (event->hidden) {
      host->enterBackground();
    } else {
      host->enterForeground();
    }
    return EM_FALSE;
  }

  void enterBackground() {
    if (background_) return;
    background_ = true;
    events()->cancelAllTouches();
    fingers_.clear();
    mouse_.cancelTouch();
    if (app_) app_->applicationDidEnterBackground();
    eng::Director::getInstance()->stopAnimation();
    SDL_PauseAudio(1);  // a hidden tab is silent too
    saveCommitted();  // a hidden tab may be closed without another word
  }

  void enterForeground() {
    if (!background_) return;
    background_ = false;
    lastMs_ = 0;  // the hidden time is no game time
    eng::Director::getInstance()->startAnimation();
    SDL_PauseAudio(0);
    if (app_) app_->applicationWillEnterForeground();
  }

  const LaunchOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<eng::Application> app_;
  DesktopInput mouse_;
  std::map<SDL_FingerID, int> fingers_;
  int nextTouchId_ = 1;
  double lastMs_ = 0;
  float owedSeconds_ = 0;
  double clockSeconds_ = 0;  // game time since launch  // real time the fixed steps have not caught up with yet
  bool background_ = false;
  bool shownFirstFrame_ = false;
};

// The page lives as long as the tab: the host is never torn down.
WebHost* runningHost = nullptr;

}  // namespace

int runWeb(const LaunchOptions& options, const ApplicationFactory& makeApplication) {
  setLaunchOptions(options);
  runningHost = new WebHost(options);
  if (!runningHost->start(makeApplication)) return 1;
  emscripten_set_main_loop_arg(&WebHost::frame, runningHost, 0, 0);
  return 0;
}

}  // namespace host

// The browser's back gesture, from the page's history handler: the phone's back key.
extern "C" EMSCRIPTEN_KEEPALIVE void brimvale_web_back() {
  if (host::runningHost) host::runningHost->back();
}

// The running scene's node tree as JSON, as the desktop's --dump-scene writes it (for tests and
// for looking at a screen from the browser's console).
extern "C" EMSCRIPTEN_KEEPALIVE const char* brimvale_web_scene_json() {
  static std::string text;
  const eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  text = scene ? host::sceneToJson(scene) : "null";
  return text.c_str();
}
