/*
 * Puts a question on a panel with a yes and a no button. LayOut does this for both the dialog
 * class and the plain quit panel, working out each position from the panel's size, so the picture
 * has to be in place first. The two buttons it returns then go to KeyBindings, which ties them to
 * the keys.
 */
#include "MsgDlg.h"

#include <tuple>  // unpacking the answer buttons

#include "DataStore.h"
#include "KeyBindings.h"
#include "TextFit.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"

namespace {

eng::ui::Button* AnswerButton(const std::string& normal, const std::string& pressed, const std::string& buttonName,
                              const std::string& titleKey) {
  auto* button = eng::ui::Button::create(normal, pressed);
  button->setName(buttonName);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setOpacity(200);
  button->setTitleText(DataStore::GetInstance()->GetLocText(titleKey));
  button->setTitleFontSize(32);
  // The caption's text and font size must be set before it is fitted to the button.
  FitAnswerCaption(button);
  return button;
}

}  // namespace

MsgDlg::MsgDlg() = default;
MsgDlg::~MsgDlg() = default;

MsgDlg* MsgDlg::create(const std::string& image, std::string message, TextureResType kind) {
  return eng::initialised(new MsgDlg(), [&](MsgDlg& made) { return made.init(image, std::move(message), kind); });
}

bool MsgDlg::init(const std::string& image, std::string message, TextureResType kind) {
  bool loaded = eng::ui::ImageView::init(image, kind);
  eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  setPosition(eng::Vec2(visible.width * 0.5f, visible.height * 0.5f + 50.f));
  // Depth counts among siblings only, so what the dialog covers also depends on the node it is
  // added to.
  setLocalZOrder(10000000);
  // The members are filled first because the next call hands both buttons on.
  std::tie(yesButton, noButton) = LayOut(this, message);
  KeyBindings::InstallDialogKeys(this, yesButton, noButton);
  return loaded;
}

std::pair<eng::ui::Button*, eng::ui::Button*> MsgDlg::LayOut(eng::ui::ImageView* panel, const std::string& message) {
  eng::Size panelSize = panel->getContentSize();
  auto* text = eng::Label::createWithTTF(message, DataStore::GetInstance()->fontName, 32, eng::Size::ZERO,
                                         eng::TextHAlignment::CENTER);
  text->enableOutline(eng::Color4B::BLACK, 1);
  text->setPosition(eng::Vec2(panelSize.width * 0.5f, panelSize.height - 150.f));
  text->setOpacity(0);
  text->runAction(eng::FadeIn::create(1.f));
  panel->addChild(text, 1000);

  auto* yes = AnswerButton("ui/ui_yes_01.png", "ui/ui_yes_02.png", "yes", "Yes");
  // The buttons meet at the panel's middle: on a panel 600 wide with buttons 160 wide, yes is
  // centred at 220 and no at 380.
  yes->setPosition(eng::Vec2(panelSize.width * 0.5f - yes->getContentSize().width * 0.5f, 70.f));
  panel->addChild(yes, 1);
  auto* no = AnswerButton("ui/ui_no_01.png", "ui/ui_no_02.png", "no", "No");
  no->setPosition(eng::Vec2(panelSize.width * 0.5f + no->getContentSize().width * 0.5f, 70.f));
  panel->addChild(no, 1);
  return {yes, no};
}

eng::ui::ImageView* MsgDlg::CreateQuitPanel(eng::Node* uiLayer, const ccWidgetTouchCallback& handler) {
  auto* panel = eng::ui::ImageView::create("ui/ui_game_end.png");
  eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  panel->setPosition(eng::Vec2(visible.width * 0.5f, visible.height * 0.6f));
  // The layout uses the unscaled panel size, so message and buttons shrink along with the panel.
  panel->setScale(0.5f);
  panel->setName("quit_dlg");
  auto [yes, no] = LayOut(panel, DataStore::GetInstance()->GetLocText("quit"));
  // Both answers reach the same handler, which can tell them apart by the button names "yes" and
  // "no".
  yes->addTouchEventListener(handler);
  no->addTouchEventListener(handler);
  KeyBindings::InstallDialogKeys(panel, yes, no);
  // Without a UI layer the panel is returned with no parent, for the caller to attach.
  if (uiLayer) uiLayer->addChild(panel, 100);
  return panel;
}
