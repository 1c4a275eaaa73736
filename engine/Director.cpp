/*
 * Owns the engine's subsystems and the running scene, and takes them through each frame. A scene
 * change is only noted in nextScene_ and carried out by mainLoop between the timers and the
 * drawing, so no scene is swapped out in the middle of its own update. mainLoop runs timers,
 * switch, drawing, captures, present and pool drain in that order. Teardown goes through
 * destroyInstance, which empties the scenes before the subsystems they use are deleted.
 */
#include "engine/Director.h"

#include <utility>  // moving the scenes

#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/ProcessState.h"
#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/ScreenCapture.h"
#include "engine/TextureCache.h"

namespace eng {
namespace {
Director* instance = nullptr;
}  // namespace

Director* Director::getInstance() {
  if (!instance) instance = new Director();
  return instance;
}

bool Director::hasInstance() { return instance != nullptr; }

void Director::destroyInstance() {
  if (!instance) return;
  // The scenes exit while the instance is still set, so their exit code can still reach the
  // scheduler and the dispatcher.
  instance->releaseScenes();
  cancelPendingCaptures();
  AutoreleasePool::getInstance()->clear();
  instance->eventDispatcher_->removeAllEventListeners();
  instance->scheduler_->unscheduleAll();
  Director* dying = instance;
  // Nodes freed from here on must not reach back into a half-destroyed Director.
  instance = nullptr;
  delete dying;
  resetRunState();
}

Director* Director::initHeadless(int pixelWidth, int pixelHeight) {
  Director* director = getInstance();
  director->setRenderer(Renderer::createHeadless(pixelWidth, pixelHeight));
  return director;
}

Director::Director()
    : eventDispatcher_(std::make_unique<EventDispatcher>()),
      scheduler_(std::make_unique<Scheduler>()),
      textureCache_(std::make_unique<TextureCache>()) {}

Director::~Director() {
  // Textures go first and the renderer last, since textures belong to the renderer that made them.
  textureCache_.reset();
  scheduler_.reset();
  eventDispatcher_.reset();
  renderer_.reset();
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) { renderer_ = std::move(renderer); }

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (runningScene_) {
    logWarn("runWithScene while a scene runs: replacing it");
    replaceScene(scene);
    return;
  }
  runningScene_ = scene;
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
}

void Director::replaceScene(Scene* scene) {
  if (!scene || scene == runningScene_) return;
  if (!runningScene_) {
    runWithScene(scene);
    return;
  }
  // A second call before the switch overwrites the first: only the last scene asked for is
  // entered.
  nextScene_ = scene;
}

void Director::switchToNextScene() {
  if (!nextScene_) return;
  RefPtr<Scene> old = std::move(runningScene_);
  // The new scene already counts as running while the old one exits, so getRunningScene called
  // from onExit gives a scene that has not been entered yet.
  runningScene_ = std::move(nextScene_);
  if (old) {
    old->onExit();
    old->cleanup();
    old.reset();
  }
  runningScene_->onEnter();
  runningScene_->onEnterTransitionDidFinish();
}

void Director::releaseScenes() {
  nextScene_.reset();
  if (runningScene_) {
    RefPtr<Scene> old = std::move(runningScene_);
    old->onExit();
    old->cleanup();
  }
}

void Director::end() { ended_ = true; }

void Director::stopAnimation() { animationStopped_ = true; }

void Director::startAnimation() {
  // Without this check a stray call would cost a running game one frame of time.
  if (!animationStopped_) return;
  animationStopped_ = false;
  // The time spent in the background is not game time.
  skipNextDelta_ = true;
}

void Director::mainLoop(float dt) {
  if (ended_) {
    releaseScenes();
    AutoreleasePool::getInstance()->clear();
    return;
  }
  if (animationStopped_) return;
  // After 30 seconds in the background a dt of 30 becomes 0, so timers do not leap ahead.
  if (skipNextDelta_ || dt < 0.f) dt = 0.f;
  skipNextDelta_ = false;
  scheduler_->update(dt);
  // Coming after the timers, this carries out a replaceScene made by a timer within the same
  // frame.
  switchToNextScene();
  if (renderer_) renderer_->setFillsPixels(!drawsCapturedFramesOnly_ || hasPendingCaptures());
  drawScene();
  // Captures need the finished drawing, so they come after drawScene and before present.
  processPendingCaptures();
  if (renderer_) renderer_->setFillsPixels(true);
  if (renderer_) renderer_->present();
  ++totalFrames_;
  // Drained last, so objects autoreleased during the frame last until it has been drawn.
  AutoreleasePool::getInstance()->clear();
}

void Director::drawScene() {
  if (!renderer_) return;
  renderer_->beginFrame();
  if (runningScene_) runningScene_->visit(renderer_.get(), AffineTransform::IDENTITY);
  renderer_->endFrame();
}

}  // namespace eng
