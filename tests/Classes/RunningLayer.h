// The running scene's layer of type T, or null when another screen runs (scene tests).
#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"

template <typename T>
T* RunningLayer() {
  eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (eng::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<T*>(child)) return layer;
  }
  return nullptr;
}
