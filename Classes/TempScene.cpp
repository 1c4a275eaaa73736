/*
 * Waits on a one-shot timer, then swaps in a new battle.
 */
#include "TempScene.h"

#include "GameScene.h"
#include "SceneWithLayer.h"
#include "engine/Director.h"
#include "engine/Ref.h"

eng::Scene* TempScene::createScene() { return SceneWithLayer<TempScene>(); }

TempScene* TempScene::create() { return eng::initialised(new TempScene()); }

bool TempScene::init() {
  if (!eng::Layer::init()) return false;
  // The battle scene is created inside the callback, not while this layer initialises.
  scheduleOnce([](float) { eng::Director::getInstance()->replaceScene(GameScene::createScene()); }, kDelaySeconds,
               kNextTimer);
  return true;
}
