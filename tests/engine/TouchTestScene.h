// A running scene on the Director and one finger to touch it with, for the input tests.
#pragma once

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"

struct TouchTestScene {
  eng::Scene* scene = nullptr;

  TouchTestScene() {
    eng::FileUtils::getInstance()->setContentRoot(BRIMVALE_SOURCE_DIR "/tests/fixtures");
    scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
  }
  ~TouchTestScene() { eng::Director::destroyInstance(); }

  // Lets go of the creators' references, as the end of a frame does: the scene graph then owns
  // the nodes, so removing one destroys it.
  static void drain() { eng::AutoreleasePool::getInstance()->clear(); }
  static eng::EventDispatcher* events() { return eng::Director::getInstance()->getEventDispatcher(); }
  static void down(eng::Vec2 at) { events()->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at); }
  static void move(eng::Vec2 at) { events()->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, at); }
  static void up(eng::Vec2 at) { events()->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at); }
  static void tap(eng::Vec2 at) {
    down(at);
    up(at);
  }
};
