/*
 * Puts a modal window on the running scene, built from a title and a list of lines. show() finds
 * the scene, takes away the panel already there and adds the one made by create(); init() then
 * lays out the dimmer, box and texts before the button and the two input listeners. The button and
 * the back key both end in removeFromParent(), and both listeners are registered against the
 * panel's own place in the scene graph.
 */
#include "platform/PlayGamesPanel.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"

namespace host {
namespace {

constexpr const char* kFont = "Arial Bold";
constexpr float kBoxWidth = 720.f;
constexpr float kBoxHeight = 480.f;
constexpr float kTitleSize = 40.f;
constexpr float kLineSize = 30.f;
constexpr float kLineStep = 44.f;

}  // namespace

PlayGamesPanel* PlayGamesPanel::show(const std::string& title, const std::vector<std::string>& lines) {
  eng::Scene* scene = eng::Director::hasInstance() ? eng::Director::getInstance()->getRunningScene() : nullptr;
  if (!scene) {
    eng::logWarn("play games: no running scene to show \"%s\" on", title.c_str());
    return nullptr;
  }
  // The shared name is how an earlier panel is found: without this step a second show() would
  // stack a window on the first.
  scene->removeChildByName(kName);
  PlayGamesPanel* panel = create(title, lines);
  scene->addChild(panel, kZOrder, kName);
  return panel;
}

PlayGamesPanel* PlayGamesPanel::create(const std::string& title, const std::vector<std::string>& lines) {
  return eng::initialised(new PlayGamesPanel(), [&](PlayGamesPanel& made) { return made.init(title, lines); });
}

bool PlayGamesPanel::init(const std::string& title, const std::vector<std::string>& lines) {
  if (!eng::Layer::init()) return false;
  eng::Size screen = getContentSize();
  addChild(eng::LayerColor::create(eng::Color4B(0, 0, 0, 180)));
  eng::LayerColor* box = eng::LayerColor::create(eng::Color4B(36, 44, 60, 240), kBoxWidth, kBoxHeight);
  box->setPosition((screen.width - kBoxWidth) / 2, (screen.height - kBoxHeight) / 2);
  addChild(box);

  // y falls as the text goes down. On a screen 720 high, top is (720 + 480) / 2 = 600, the title
  // sits at 550 and the lines at 480, 436, 392 and so on; a seventh is at 216, still above the
  // Close button at 170.
  float top = (screen.height + kBoxHeight) / 2;
  addText(title, kTitleSize, top - 50.f);
  float y = top - 120.f;
  for (const std::string& line : lines) {
    addText(line, kLineSize, y);
    y -= kLineStep;
  }
  addCloseButton();
  swallowTouches();
  closeOnBackKey();
  return true;
}

void PlayGamesPanel::addText(const std::string& text, float fontSize, float y) {
  eng::Label* label = eng::Label::createWithSystemFont(text, kFont, fontSize);
  label->setPosition(getContentSize().width / 2, y);
  addChild(label);
}

void PlayGamesPanel::addCloseButton() {
  eng::ui::Button* close = eng::ui::Button::create();
  close->setTitleFontName(kFont);
  close->setTitleFontSize(kTitleSize);
  close->setTitleText("Close");
  close->setName(kCloseName);
  close->setPosition(eng::Vec2(getContentSize().width / 2, (getContentSize().height - kBoxHeight) / 2 + 50.f));
  close->addTouchEventListener([this](eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (type == eng::ui::Widget::TouchEventType::ENDED) removeFromParent();
  });
  addChild(close, 1);
}

// The panel is modal: the battle or screen below gets no taps while it is open.
void PlayGamesPanel::swallowTouches() {
  eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  // Returning true claims the touch, and swallowing holds back only claimed touches; with false
  // they would pass to the scene below.
  listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

// The screen below never sees this back key: at the home base it would ask to quit.
void PlayGamesPanel::closeOnBackKey() {
  using KeyCode = eng::EventKeyboard::KeyCode;
  eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
  // The press is stopped but does not close the panel. Closing here would remove the panel before
  // the key came up, and the release would then reach the screen below.
  keys->onKeyPressed = [](KeyCode key, eng::Event* event) {
    if (key == KeyCode::KEY_BACK) event->stopPropagation();
  };
  keys->onKeyReleased = [this](KeyCode key, eng::Event* event) {
    if (key != KeyCode::KEY_BACK) return;
    event->stopPropagation();
    removeFromParent();
  };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
}

}  // namespace host
