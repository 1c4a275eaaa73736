/*
 * Builds one layer that shows a range of the engine's node types and reacts to input. init adds
 * each group of nodes in turn, and the callbacks registered there do the rest: the button leads to
 * onPressed, which updates the counter label and the progress bar through pointers kept by
 * addLabels and addProgressBar. The menu item finds its target by child name, and the back key
 * ends the Director.
 */
#include "platform/DemoScene.h"

#include <string>  // texts

#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace host {
namespace {

using eng::Color3B;
using eng::Color4B;
using eng::Vec2;
using TouchType = eng::ui::Widget::TouchEventType;

const char* kFont = "Arial Bold";

eng::Label* outlinedLabel(const std::string& text, float size, const Color4B& outline) {
  eng::Label* label = eng::Label::createWithTTF(text, kFont, size);
  label->enableOutline(outline, 2);
  return label;
}

// A button with the demo's three pictures and a title.
eng::ui::Button* demoButton(const std::string& title, float titleSize, const Vec2& position) {
  eng::ui::Button* button =
      eng::ui::Button::create("ui/demo/button.png", "ui/demo/button_pressed.png", "ui/demo/button_disabled.png");
  button->setTitleText(title);
  button->setTitleFontName(kFont);
  button->setTitleFontSize(titleSize);
  button->setPosition(position);
  return button;
}

}  // namespace

eng::Scene* DemoScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  scene->addChild(DemoScene::create());
  return scene;
}

bool DemoScene::init() {
  if (!Layer::init()) return false;
  setName("demo");
  // z -10 puts the backdrop behind the rest of the layer, whose children use 0 to 2.
  addChild(eng::LayerColor::create(Color4B(24, 28, 40, 255)), -10, "background");
  // The helpers that set counter_ and progress_ must both have run before a press can arrive,
  // since onPressed uses the pointers unchecked.
  addLabels();
  addSprites();
  addPanel();
  addButtons();
  addScrollView();
  addProgressBar();
  addMenu();
  addParticles();
  addBackKey();
  return true;
}

void DemoScene::addLabels() {
  eng::Label* title = outlinedLabel("Brimvale engine demo", 44, Color4B(20, 20, 60, 255));
  title->setPosition(640, 665);
  addChild(title, 1, "title");

  eng::Label* korean = outlinedLabel("안녕하세요, 용사님!", 40, Color4B(120, 40, 0, 255));
  korean->setTextColor(Color4B(255, 220, 90, 255));
  korean->setPosition(640, 590);
  addChild(korean, 1, "korean");

  counter_ = outlinedLabel("Pressed 0 times", 26, Color4B::BLACK);
  counter_->setPosition(kButtonX, kButtonY + 70);
  addChild(counter_, 1, "counter");
}

void DemoScene::addSprites() {
  struct Star { Vec2 at; float scale; Color3B tint; };
  const Star stars[] = {{{120, 620}, 1.0f, Color3B::WHITE}, {{200, 620}, 0.6f, Color3B(120, 220, 255)},
                        {{1160, 620}, 1.4f, Color3B(255, 140, 140)}};
  for (const Star& s : stars) {
    eng::Sprite* star = eng::Sprite::create("ui/demo/star.png");
    star->setPosition(s.at);
    star->setScale(s.scale);
    star->setColor(s.tint);
    // One full turn every 4 seconds, 90 degrees a second, without end.
    star->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.f, 360.f)));
    addChild(star, 1);
  }
}

void DemoScene::addPanel() {
  eng::ui::ImageView* panel = eng::ui::ImageView::create("ui/demo/panel.png");
  panel->setScale9Enabled(true);
  // panel.png is 48x48, so these insets leave 16 units fixed on each side, enough for its corner
  // radius of 12, and stretch the middle 16 to fill 380x240.
  panel->setCapInsets(eng::Rect(16, 16, 16, 16));
  panel->setContentSize(eng::Size(380, 240));
  panel->setPosition(Vec2(1030, 380));
  addChild(panel, 0, "panel");

  eng::ui::Text* text = eng::ui::Text::create("A nine-slice panel", kFont, 24);
  // Children of the panel use its own coordinates: x 190 is half of its 380 width.
  text->setPosition(Vec2(190, 200));
  panel->addChild(text);
  eng::ui::Text* korean = eng::ui::Text::create("아홉 조각 패널", kFont, 24);
  korean->enableOutline(Color4B::BLACK, 1);
  korean->setPosition(Vec2(190, 150));
  panel->addChild(korean);
}

void DemoScene::addButtons() {
  eng::ui::Button* button = demoButton("Press me", 28, Vec2(kButtonX, kButtonY));
  button->setTitleColor(Color3B::WHITE);
  button->addTouchEventListener([this](eng::Ref*, TouchType type) {
    // Other touch phases reach the listener too; acting on ENDED alone makes one press count once.
    if (type == TouchType::ENDED) onPressed();
  });
  addChild(button, 1, "press_button");

  eng::ui::Button* disabled = demoButton("Disabled", 24, Vec2(kButtonX, kButtonY - 80));
  disabled->setEnabled(false);
  addChild(disabled, 1, "disabled_button");
}

void DemoScene::addScrollView() {
  eng::ui::ScrollView* scroll = eng::ui::ScrollView::create();
  scroll->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
  // With a zero anchor the position is the lower left corner, so the view covers the backing
  // colour below, which has the same position and size.
  scroll->setAnchorPoint(Vec2::ZERO);
  scroll->setContentSize(eng::Size(300, 300));
  // Twelve rows of 60 units make 720, more than the 300 visible, so there is something to scroll.
  scroll->setInnerContainerSize(eng::Size(300, 720));
  scroll->setPosition(Vec2(60, 160));
  scroll->setScrollBarWidth(6);
  scroll->setScrollBarColor(Color3B(240, 200, 90));
  scroll->setScrollBarOpacity(200);
  scroll->setScrollBarPositionFromCorner(Vec2(8, 8));
  addChild(scroll, 1, "scroll");

  // The backing belongs to the layer, not the scroll view, so it stays still while the items move;
  // z 0 keeps it behind.
  eng::LayerColor* back = eng::LayerColor::create(Color4B(50, 58, 80, 255), 300, 300);
  back->setPosition(60, 160);
  addChild(back, 0, "scroll_back");
  for (int i = 0; i < 12; ++i) {
    eng::ui::Text* item = eng::ui::Text::create("Item " + std::to_string(i + 1), kFont, 26);
    // Rows are centred in their 60 units from the top down: the first at 690, the twelfth at 690 -
    // 660 = 30.
    item->setPosition(Vec2(150, 690 - i * 60));
    scroll->addChild(item, 0, "item" + std::to_string(i + 1));
  }
}

void DemoScene::addProgressBar() {
  eng::ui::ImageView* back = eng::ui::ImageView::create("ui/demo/bar_back.png");
  back->setPosition(Vec2(640, 300));
  addChild(back, 1, "progress_back");
  progress_ = eng::ui::LoadingBar::create("ui/demo/bar_fill.png", 30.f);
  progress_->setPosition(Vec2(640, 300));
  addChild(progress_, 2, "progress");
}

void DemoScene::addMenu() {
  // Tapping the star shows or hides the Korean greeting.
  eng::MenuItemImage* item = eng::MenuItemImage::create("ui/demo/star.png", "ui/demo/star.png", [this](eng::Ref*) {
    // The name must match the one addLabels gives the greeting, as the result is used unchecked.
    eng::Node* korean = getChildByName("korean");
    korean->setVisible(!korean->isVisible());
  });
  item->setColor(Color3B(160, 255, 160));
  item->setPosition(Vec2(400, 590));
  eng::Menu* menu = eng::Menu::create(item);
  // With the menu at the origin, the item's position reads as layer coordinates.
  menu->setPosition(Vec2::ZERO);
  addChild(menu, 1, "menu");
}

void DemoScene::addParticles() {
  eng::ParticleFire* fire = eng::ParticleFire::create();
  fire->setTexture(eng::Director::getInstance()->getTextureCache()->addImage("ui/demo/dot.png"));
  fire->setPosition(Vec2(1030, 90));
  addChild(fire, 1, "fire");
}

void DemoScene::addBackKey() {
  eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [](eng::EventKeyboard::KeyCode code, eng::Event*) {
    // Ending the Director is what makes the host's frame loop stop.
    if (code == eng::EventKeyboard::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
  };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

void DemoScene::onPressed() {
  ++presses_;
  counter_->setString("Pressed " + std::to_string(presses_) + (presses_ == 1 ? " time" : " times"));
  // The bar starts at 30, so seven presses fill it and the eighth empties it.
  progress_->setPercent(progress_->getPercent() >= 100.f ? 0.f : progress_->getPercent() + 10.f);
}

}  // namespace host
