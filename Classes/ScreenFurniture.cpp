/*
 * Builds the common parts of a screen and attaches them to a node the caller passes in. Handlers
 * are moved into the touch, key and mouse listeners, so what they capture must live as long as
 * those can fire. Texts use the font held by DataStore, and corner or centred positions are worked
 * out from the director's visible size at the time of the call. The returned pointers are for
 * further styling.
 */
#include "ScreenFurniture.h"

#include <utility>  // moving handlers

#include "ButtonTap.h"
#include "DataStore.h"
#include "FloatingMessage.h"
#include "MsgDlg.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerMouse.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr int kBackDepth = 2000;
constexpr float kCornerMargin = 20.f;
constexpr float kBarTopMargin = 10.f;
constexpr float kMessageSize = 40.f;
constexpr float kMessageFadeOutSeconds = 3.f;
constexpr float kTitleFromTop = 40.f;

eng::Label* AddBar(eng::Node* parent, const char* picture, const char* name, float left) {
  eng::Sprite* bar = eng::Sprite::create(picture);
  const float top = eng::Director::getInstance()->getVisibleSize().height;
  bar->setAnchorPoint(eng::Vec2(0.f, 0.f));
  // The anchor is the lower-left corner, so the bar's own height is taken off too: with a visible
  // height of 720 and a bar 50 high, y is 720 - 50 - 10 = 660.
  bar->setPosition(left, top - bar->getContentSize().height - kBarTopMargin);
  parent->addChild(bar);
  eng::Label* label = eng::Label::createWithTTF("", DataStore::GetInstance()->fontName, 30);
  // The bar stays on screen without its label; the caller gets null and Refresh skips it.
  if (!label) return nullptr;
  label->setName(name);
  label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  label->setPosition(70.f, 28.f);
  bar->addChild(label);
  return label;
}

// Wraps an answer: the dialog goes first, so an action that replaces the scene finds it gone.
eng::ui::Widget::ccWidgetTouchCallback Answer(MsgDlg* dialog, std::function<void()> action, AnswerOn answerOn) {
  return [dialog, action = std::move(action), answerOn](eng::Ref*, TouchType type) {
    // TapEnded is handed every touch phase, but only in its own mode; the touch-began mode
    // bypasses it and so stays silent.
    const bool act = answerOn == AnswerOn::TouchBegan ? type == TouchType::BEGAN : TapEnded(type);
    if (!act) return;
    dialog->removeFromParentAndCleanup(true);
    if (action) action();
  };
}

}  // namespace

eng::ui::Button* AddBackButton(eng::Node* parent, std::function<void()> onBack, std::uint8_t opacity) {
  if (!parent) return nullptr;
  eng::ui::Button* back = eng::ui::Button::create("ui/ui_back.png");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  const eng::Size size = back->getContentSize();
  back->setName("back");
  back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // The margin is measured from the picture's edge, not its centre: with a visible width of 1280
  // and a picture 80 wide, x is 1280 - 40 - 20 = 1220.
  back->setPosition(eng::Vec2(visible.width - size.width / 2 - kCornerMargin, visible.height - size.height / 2 - kCornerMargin));
  back->setOpacity(opacity);
  back->addTouchEventListener([onBack = std::move(onBack)](eng::Ref*, TouchType type) {
    // TapEnded comes first so that it sees each touch event even when onBack is empty.
    if (TapEnded(type) && onBack) onBack();
  });
  parent->addChild(back, kBackDepth);
  return back;
}

// Reads the store on each call and does not watch it, so a screen must call this after gold or
// gems change. The labels are plain pointers, usable only while the bars are on screen.
void CurrencyBars::Refresh() const {
  DataStore* store = DataStore::GetInstance();
  if (goldLabel) goldLabel->setString(store->GetValue("gold"));
  if (gemLabel) gemLabel->setString(store->GetValue("gem"));
}

CurrencyBars AddCurrencyBars(eng::Node* parent, float goldBarX, float gemBarX) {
  CurrencyBars bars;
  // Both labels are null here, and Refresh on such bars does nothing.
  if (!parent) return bars;
  bars.goldLabel = AddBar(parent, "ui/ui_bar_03.png", "gold", goldBarX);
  bars.gemLabel = AddBar(parent, "ui/ui_bar_02.png", "gem", gemBarX);
  bars.Refresh();
  return bars;
}

void AddScreenBackdrop(eng::Node* parent, const std::string& title) {
  if (!parent) return;
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  // Both are added at the same depth, so the order of the list decides: the panel comes second and
  // covers the background. The title goes in at depth 1, above both.
  for (const char* picture : {"ui/ui_background.png", "ui/ui_big_panel.png"}) {
    eng::Sprite* sprite = eng::Sprite::create(picture);
    sprite->setPosition(visible.width / 2, visible.height / 2);
    parent->addChild(sprite);
  }
  eng::Label* label = eng::Label::createWithTTF(title, DataStore::GetInstance()->fontName, 42);
  if (!label) return;
  label->setName("title");
  label->setPosition(visible.width / 2, visible.height - kTitleFromTop);
  parent->addChild(label, 1);
}

eng::ui::ScrollView* AddHorizontalList(eng::Node* parent, float x, float y, float width, float height, int depth) {
  auto* list = eng::ui::ScrollView::create();
  list->setDirection(eng::ui::ScrollView::Direction::HORIZONTAL);
  list->setScrollBarEnabled(false);
  list->setAnchorPoint(eng::Vec2(0.f, 0.f));
  list->setContentSize(eng::Size(width, height));
  list->setPosition(eng::Vec2(x, y));
  // Without a parent the list is still returned, and depth goes unused; the caller then has to add
  // it.
  if (parent) parent->addChild(list, depth);
  return list;
}

eng::ui::Button* MakeCaptionButton(const std::string& picture, const std::string& caption, float fontSize) {
  eng::ui::Button* button = eng::ui::Button::create(picture);
  button->setTitleFontName(DataStore::GetInstance()->fontName);
  button->setTitleFontSize(fontSize);
  button->setTitleText(caption);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  return button;
}

void InstallBackKey(eng::Node* owner, std::function<void()> onBack) {
  if (!owner) return;
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [owner, onBack = std::move(onBack)](eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (key != eng::EventKeyboard::KeyCode::KEY_BACK) return;
    // Must come before scheduleOnce, or it would cancel the timer set on the next line. It also
    // drops a timer still pending from an earlier release, so two quick presses within 0.1 s run
    // onBack once.
    owner->unscheduleAllCallbacks();
    // onBack is copied, not moved, because the listener keeps it for the next key release.
    owner->scheduleOnce([onBack](float) { if (onBack) onBack(); }, 0.1f, "back");
  };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, owner);
}

void InstallWheelScroll(eng::Node* owner, std::function<void(float dragX)> onDragX) {
  // Without a handler nothing is installed, so the wheel event is not swallowed for nothing.
  if (!owner || !onDragX) return;
  auto* wheel = eng::EventListenerMouse::create();
  wheel->onMouseScroll = [onDragX = std::move(onDragX)](eng::EventMouse* event) {
    // Ends the event here, so listeners further back do not scroll from the same wheel turn.
    event->stopPropagation();
    onDragX(event->getHorizontalDragPixels());
  };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(wheel, owner);
}

void ShowScreenMessage(eng::Node* parent, const std::string& text) {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  ShowFloatingMessage(parent, text, kMessageSize, eng::Vec2(visible.width / 2, visible.height / 2),
                      kMessageFadeOutSeconds);
}

MsgDlg* AskQuestion(eng::Node* parent, const std::string& message, std::function<void()> onYes,
                    std::function<void()> onNo, AnswerOn answerOn, const std::string& panel) {
  if (!parent) return nullptr;
  MsgDlg* dialog = MsgDlg::create(panel, message, eng::ui::Widget::TextureResType::LOCAL);
  // Null also when the dialog itself cannot be made, so callers check the result even with a valid
  // parent.
  if (!dialog) return nullptr;
  dialog->yesButton->addTouchEventListener(Answer(dialog, std::move(onYes), answerOn));
  dialog->noButton->addTouchEventListener(Answer(dialog, std::move(onNo), answerOn));
  // Passes on the depth the dialog already has; the listeners are in place before it joins the
  // parent.
  parent->addChild(dialog, dialog->getLocalZOrder());
  return dialog;
}

eng::Label* AddLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at, const eng::Vec2& anchor,
                     int depth) {
  eng::Label* label = eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, size);
  if (!label) return nullptr;
  label->setAnchorPoint(anchor);
  label->setPosition(at);
  // A label made without a parent is returned unattached, and depth is then ignored.
  if (parent) parent->addChild(label, depth);
  return label;
}

eng::Sprite* AddPicture(eng::Node* parent, const std::string& file, const eng::Vec2& anchor, const eng::Vec2& at,
                        int depth) {
  eng::Sprite* sprite = eng::Sprite::create(file);
  // Because of this fallback callers may chain calls on the result without testing it for null.
  if (!sprite) sprite = eng::Sprite::create();
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(at);
  if (parent) parent->addChild(sprite, depth);
  return sprite;
}
