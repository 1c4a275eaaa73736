#include "HomeScene.h"

#include "DataStore.h"
#include "HelloWorld.h"
#include "NewAutoreleased.h"
#include "SceneWithLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

eng::Scene* HomeScene::createScene() { return SceneWithLayer<HomeScene>(); }

HomeScene* HomeScene::create() { return NewAutoreleased<HomeScene>(); }

bool HomeScene::init() {
  if (!eng::Layer::init()) return false;
  const std::string& font = DataStore::GetInstance()->fontName;
  eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  if (eng::Label* label = eng::Label::createWithTTF("Home", font, 42)) {
    label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    label->setPosition(visible.width / 2, visible.height / 2);
    addChild(label);
  }
  eng::ui::Button* back = eng::ui::Button::create("ui/ui_back.png");
  back->ignoreContentAdaptWithSize(false);
  back->setContentSize(eng::Size(160, 60));
  back->setTitleText("Title");
  back->setTitleFontName(font);
  back->setTitleFontSize(28);
  back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  back->setPosition(eng::Vec2(visible.width - 100, visible.height - 50));
  back->addTouchEventListener([](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type == eng::ui::Widget::TouchEventType::BEGAN) eng::AudioEngine::getInstance()->playEffect("sound/single_water_drop.mp3");
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    eng::Director::getInstance()->replaceScene(HelloWorld::createScene());
  });
  addChild(back);
  return true;
}
