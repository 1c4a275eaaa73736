#include "engine/Scene.h"

#include "engine/Director.h"

namespace eng {

Scene* Scene::create() {
  Scene* scene = new (std::nothrow) Scene();
  if (scene && scene->init()) {
    scene->autorelease();
    return scene;
  }
  delete scene;
  return nullptr;
}

bool Scene::init() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(Size(kDesignWidth, kDesignHeight));
  return true;
}

}  // namespace eng
