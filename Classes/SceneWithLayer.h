// A new scene holding one new layer of type T (made with T::create()), as every screen is built.
#pragma once

#include "engine/Scene.h"  // the scene

template <typename T>
eng::Scene* SceneWithLayer() {
  eng::Scene* scene = eng::Scene::create();
  if (T* layer = T::create()) scene->addChild(layer);
  return scene;
}
