#include "TempScene.h"

#include "GameScene.h"
#include "NewAutoreleased.h"
#include "SceneWithLayer.h"
#include "engine/Director.h"

eng::Scene* TempScene::createScene() { return SceneWithLayer<TempScene>(); }

TempScene* TempScene::create() { return NewAutoreleased<TempScene>(); }

bool TempScene::init() {
  if (!eng::Layer::init()) return false;
  scheduleOnce([](float) { eng::Director::getInstance()->replaceScene(GameScene::createScene()); }, kDelaySeconds,
               kNextTimer);
  return true;
}
