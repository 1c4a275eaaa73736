// The Director: runs one scene at a time and drives each frame.
#pragma once

#include <memory>  // owned subsystems

#include "engine/RefPtr.h"
#include "engine/Types.h"

namespace eng {

class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

// The 1280x720 design area every scene is laid out in.
constexpr float kDesignWidth = 1280.f;
constexpr float kDesignHeight = 720.f;

class Director {
 public:
  static Director* getInstance();
  // Whether an instance exists (destructors must not create one).
  static bool hasInstance();
  // Releases the scene, caches, renderer and timers, forgets the instance and resets what lives
  // with a running engine (eng::resetRunState).
  static void destroyInstance();
  // A Director drawing into an offscreen software surface of this pixel size (no window).
  static Director* initHeadless(int pixelWidth = 1280, int pixelHeight = 720);

  // Takes ownership of the renderer (the host builds it over its window's SDL_Renderer).
  void setRenderer(std::unique_ptr<Renderer> renderer);
  Renderer* getRenderer() const { return renderer_.get(); }

  // The first scene: entered at once.
  void runWithScene(Scene* scene);
  // Replaces the running scene at the start of the next frame; the old one is exited, cleaned up
  // and released (no stack, no transition).
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_; }

  // Show-all: the whole design area is always visible, so these are the design size and (0, 0).
  Size getVisibleSize() const { return Size(kDesignWidth, kDesignHeight); }
  Vec2 getVisibleOrigin() const { return Vec2(); }
  Size getWinSize() const { return Size(kDesignWidth, kDesignHeight); }

  // Asks the host to leave its loop; the scene is released on the next frame.
  void end();
  bool isEnded() const { return ended_; }
  // Background: no frames run until startAnimation; the first frame after it counts no time.
  void stopAnimation();
  void startAnimation();
  bool isAnimationStopped() const { return animationStopped_; }
  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
  float getAnimationInterval() const { return animationInterval_; }

  // On: a frame draws only when a screen capture waits for it; the others just walk the scene
  // (headless runs that nobody looks at). drawScene outside the frame loop always draws.
  void setDrawsCapturedFramesOnly(bool capturedOnly) { drawsCapturedFramesOnly_ = capturedOnly; }
  bool drawsCapturedFramesOnly() const { return drawsCapturedFramesOnly_; }

  // One frame: pending scene switch, timers/actions/updates, draw, screen capture, pool drain.
  void mainLoop(float dt);
  // Draws the running scene without advancing time (tests, captures).
  void drawScene();
  unsigned int getTotalFrames() const { return totalFrames_; }

  Scheduler* getScheduler() const { return scheduler_.get(); }
  TextureCache* getTextureCache() const { return textureCache_.get(); }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

 private:
  Director();
  ~Director();
  void switchToNextScene();
  void releaseScenes();

  // Destroyed in reverse order: the renderer outlives the textures, the dispatcher the nodes.
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<EventDispatcher> eventDispatcher_;
  std::unique_ptr<Scheduler> scheduler_;
  std::unique_ptr<TextureCache> textureCache_;
  RefPtr<Scene> runningScene_;
  RefPtr<Scene> nextScene_;
  bool ended_ = false;
  bool animationStopped_ = false;
  bool skipNextDelta_ = false;
  bool drawsCapturedFramesOnly_ = false;
  float animationInterval_ = 1.f / 60.f;
  unsigned int totalFrames_ = 0;
};

}  // namespace eng
