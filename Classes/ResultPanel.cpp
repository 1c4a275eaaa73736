/*
 * Builds the end-of-battle display out of nodes that it hangs on the UI layer it is given, and
 * keeps no state of its own. ShowVictory or ShowDefeat comes first and returns the banner and bar
 * as a Panel; the rewards and buttons are then placed inside those two nodes, in their local
 * coordinates. A null UI layer gives an empty Panel, on which the later calls do nothing. Button
 * presses go straight to member functions of GameScene.
 */
#include "ResultPanel.h"

#include "DataStore.h"
#include "GameScene.h"
#include "ScreenFurniture.h"
#include "TextFit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
using Handler = void (GameScene::*)(eng::Ref*, TouchType);

constexpr float kTextSize = 32.f;
// Scales the bar together with everything placed in it, so positions inside the bar are in
// unscaled units: a 550 wide bar shows 660 wide.
constexpr float kBarScale = 1.2f;
// Both bars reach low enough to hold their buttons; their contents are placed from the top.
const eng::Size kVictoryBarSize(550.f, 240.f);
const eng::Size kDefeatBarSize(550.f, 280.f);
constexpr float kBannerTitleSize = 64.f;
constexpr float kVictoryButtonWidth = 160.f;
constexpr float kDefeatButtonWidth = 250.f;
constexpr float kDefeatButtonScale = 0.9f;

eng::Size Visible() { return eng::Director::getInstance()->getVisibleSize(); }

eng::Label* Text(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at, const eng::Vec2& anchor) {
  eng::Label* label = AddLabel(parent, text, size, at, anchor, ResultPanel::kTextDepth);
  if (label) label->enableOutline(eng::Color4B::BLACK, 1);
  return label;
}

// An empty sprite stands in for a missing picture, so the layout still holds.
eng::Sprite* Picture(eng::Node* parent, const std::string& file, const eng::Vec2& at, int depth) {
  eng::Sprite* sprite = eng::Sprite::create(file);
  if (!sprite) sprite = eng::Sprite::create();
  sprite->setPosition(at);
  parent->addChild(sprite, depth);
  // Not null even when the file is missing, which is why ShowRewards can chain setScale onto the
  // result.
  return sprite;
}

// The touch listener keeps a reference to the scene and calls the handler on it, so the scene must
// outlive the button.
eng::ui::Button* PanelButton(GameScene& scene, eng::Node* parent, const std::string& captionKey, const eng::Vec2& at,
                             float width, Handler handler) {
  auto* button = eng::ui::Button::create("ui/ui_yes_01.png", "ui/ui_yes_02.png");
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setOpacity(200);
  button->setTitleText(DataStore::GetInstance()->GetLocText(captionKey));
  button->setTitleFontName(DataStore::GetInstance()->fontName);
  button->setTitleFontSize(20);
  button->setPosition(at);
  button->addTouchEventListener([&scene, handler](eng::Ref* sender, TouchType type) { (scene.*handler)(sender, type); });
  parent->addChild(button, ResultPanel::kButtonDepth);
  // Comes last because the caption, font and size set above decide how wide the text is.
  FitAnswerCaption(button, width);
  return button;
}

// The anchor is the middle of the upper edge, so top is where the bar begins and a taller size
// only grows downwards.
eng::ui::ImageView* Bar(eng::Node* ui, const eng::Vec2& top, const eng::Size& size) {
  auto* bar = eng::ui::ImageView::create("ui/ui_win_bar.png");
  bar->setAnchorPoint(eng::Vec2(0.5f, 1.f));
  bar->setScale(kBarScale);
  bar->setPosition(top);
  bar->setScale9Enabled(true);
  // Without this the widget would go back to the picture's own size and the content size set next
  // would not hold.
  bar->ignoreContentAdaptWithSize(false);
  bar->setContentSize(size);
  ui->addChild(bar, ResultPanel::kBarDepth);
  return bar;
}

// The outcome written on the plain banner in the player's language.
void BannerTitle(eng::Node* banner, const std::string& locKey) {
  const eng::Size size = banner->getContentSize();
  eng::Label* title = eng::Label::createWithTTF(DataStore::GetInstance()->GetLocText(locKey),
                                                DataStore::GetInstance()->fontName, kBannerTitleSize);
  title->enableOutline(eng::Color4B(70, 45, 30, 255), 3);
  title->setPosition(size.width / 2, size.height / 2);
  // The 40 units held back leave a margin of 20 on each side of the centred title.
  ShrinkToWidth(title, size.width - 40.f);
  banner->addChild(title, 1);
}

}  // namespace

ResultPanel::Panel ResultPanel::ShowVictory(eng::Node* ui) {
  Panel panel;
  if (!ui) return panel;
  const eng::Size visible = Visible();
  eng::Sprite* banner = eng::Sprite::create("ui/ui_victory.png");
  if (!banner) banner = eng::Sprite::create();
  banner->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  // The anchor is at the bottom, so the banner's own height is subtracted to leave 20 units above
  // it: on a 720 high screen a 200 high banner sits at 500 and ends at 700.
  banner->setPosition(visible.width / 2, visible.height - 20.f - banner->getContentSize().height);
  ui->addChild(banner, kBannerDepth);
  BannerTitle(banner, "victory_banner");
  // Tucked under the banner's lower half, reaching down past the banner's buttons.
  eng::ui::ImageView* bar = Bar(ui, eng::Vec2(visible.width / 2, banner->getPositionY() + banner->getContentSize().height / 2),
                                kVictoryBarSize);
  // The row is centred on the bar: with a width of 550 the stars stand at x 215, 275 and 335.
  for (int star = 0; star < 3; ++star) {
    Picture(bar, "ui/bluestar.png",
            eng::Vec2(kVictoryBarSize.width / 2 + 60.f * static_cast<float>(star - 1), kVictoryBarSize.height - 82.f), kTextDepth);
  }
  return {banner, bar};
}

void ResultPanel::ShowRewards(const Panel& panel, int gold, int exp, int gems) {
  if (!panel.bar) return;
  // Measured down from the bar's upper edge: the 240 high victory bar puts the coin row at 140 and
  // the experience row at 62.
  const float coinY = panel.bar->getContentSize().height - 100.f;
  const float expY = coinY - 78.f;
  Picture(panel.bar, "ui/win_coin_01.png", eng::Vec2(55.f, coinY), kTextDepth)->setScale(0.55f);
  Text(panel.bar, std::to_string(gold), kTextSize, eng::Vec2(95.f, coinY), eng::Vec2(0.f, 0.5f));
  Text(panel.bar, "EXP", kTextSize * 0.8f, eng::Vec2(55.f, expY), eng::Vec2(0.5f, 0.5f));
  Text(panel.bar, std::to_string(exp), kTextSize, eng::Vec2(95.f, expY), eng::Vec2(0.f, 0.5f));
  if (gems <= 0) return;
  Picture(panel.bar, "ui/win_jewel_01.png", eng::Vec2(445.f, coinY), kTextDepth)->setScale(0.55f);
  Text(panel.bar, std::to_string(gems), kTextSize, eng::Vec2(485.f, coinY), eng::Vec2(0.f, 0.5f));
}

void ResultPanel::ShowGatheredItems(eng::Node* ui, const std::vector<std::string>& itemIds) {
  if (!ui) return;
  const eng::Size visible = Visible();
  // Loaded only to measure its width, which shifts the icons right of the screen's middle; it is
  // not added to the UI.
  eng::Sprite* coin = eng::Sprite::create("ui/win_coin_01.png");
  const float coinWidth = coin ? coin->getContentSize().width : 0.f;
  for (size_t i = 0; i < itemIds.size(); ++i) {
    eng::Sprite* icon = eng::Sprite::create("ui/craft/" + itemIds[i] + ".png");
    // An id without a picture is skipped but still uses up its step, since the offset comes from
    // the index: the third id sits 40 right and 40 down even if the second had no icon.
    if (!icon) continue;
    const float step = 20.f * static_cast<float>(i);
    icon->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    icon->setScale(0.7f);
    icon->setPosition(visible.width / 2 + coinWidth + step, visible.height - 380.f - step);
    ui->addChild(icon, 10000);
  }
}

// The buttons are children of the banner, whose depth is above the bar's, so they show on top of
// the bar although their negative y puts them below the banner's lower edge. Their centres are 160
// apart, 80 to each side of the middle.
void ResultPanel::AddVictoryButtons(GameScene& scene, const Panel& panel) {
  if (!panel.banner) return;
  const float middle = panel.banner->getContentSize().width / 2;
  const float half = kVictoryButtonWidth / 2;
  PanelButton(scene, panel.banner, "Play Again", eng::Vec2(middle - half, -170.f), kVictoryButtonWidth,
              &GameScene::playAgainCallback);
  PanelButton(scene, panel.banner, "Next Level", eng::Vec2(middle + half, -170.f), kVictoryButtonWidth,
              &GameScene::playNextCallback);
}

ResultPanel::Panel ResultPanel::ShowDefeat(eng::Node* ui, const std::string& message) {
  Panel panel;
  if (!ui) return panel;
  const eng::Size visible = Visible();
  eng::Sprite* banner = eng::Sprite::create("ui/ui_lose.png");
  if (!banner) banner = eng::Sprite::create();
  banner->setAnchorPoint(eng::Vec2(0.5f, 1.f));
  // The anchor is the upper edge here, so the banner is flush with the top of the screen, and the
  // bar starts at the banner's half height.
  banner->setPosition(visible.width / 2, visible.height);
  ui->addChild(banner, kBannerDepth);
  BannerTitle(banner, "defeat_banner");
  eng::ui::ImageView* bar =
      Bar(ui, eng::Vec2(visible.width / 2, visible.height - banner->getContentSize().height / 2), kDefeatBarSize);
  eng::Label* text = Text(bar, message, 42.f, eng::Vec2(kDefeatBarSize.width / 2, kDefeatBarSize.height - 85.f),
                          eng::Vec2(0.5f, 0.5f));
  ShrinkToWidth(text, kDefeatBarSize.width - 40.f);
  return {banner, bar};
}

// Two rows inside the bar: the upgrade shortcuts side by side, the world map under them.
void ResultPanel::AddDefeatButtons(GameScene& scene, const Panel& panel) {
  if (!panel.bar) return;
  const float middle = panel.bar->getContentSize().width / 2;
  // Uses the scaled width, 250 * 0.9 / 2 = 112.5. With 10 more on each side the centres are at
  // 152.5 and 397.5 in a 550 wide bar, which leaves 20 between two buttons of full width.
  const float half = kDefeatButtonWidth * kDefeatButtonScale / 2;
  eng::ui::Button* strategy = PanelButton(scene, panel.bar, "Upgrade Wizard", eng::Vec2(middle - half - 10.f, 125.f),
                                          kDefeatButtonWidth, &GameScene::gotoUpgradeCallback);
  // Both upgrade shortcuts call gotoUpgradeCallback, so the name gives the sender something to be
  // told apart by.
  strategy->setName("strategy");
  eng::ui::Button* management = PanelButton(scene, panel.bar, "Upgrade Character", eng::Vec2(middle + half + 10.f, 125.f),
                                            kDefeatButtonWidth, &GameScene::gotoUpgradeCallback);
  management->setName("management");
  eng::ui::Button* worldMap =
      PanelButton(scene, panel.bar, "Go to World Map", eng::Vec2(middle, 45.f), kDefeatButtonWidth, &GameScene::menuBackCallback);
  // Scaled after PanelButton has fitted the captions to the full 250, so button and caption shrink
  // together.
  for (eng::ui::Button* button : {strategy, management, worldMap}) button->setScale(kDefeatButtonScale);
}

void ResultPanel::ShowPortraits(eng::Node* ui, const std::string& heroLook, const std::string& enemyWizard, bool won) {
  if (!ui) return;
  const std::string hero = "chars/" + heroLook + "_big/" + heroLook + "_big";
  // The files follow from the look: "abc" reads chars/abc_big/abc_big.json and the atlas beside
  // it. A skeleton that did not load is left out, and the other portrait is still shown.
  if (auto* portrait = eng::SkeletonAnimation::createWithJsonFile(hero + ".json", hero + ".atlas", 1.f);
      portrait->isLoaded()) {
    portrait->setAnimation(0, won ? "idle" : "sad", true);
    portrait->setPosition(200.f, -200.f);
    // Mirrors the hero, who stands on the left; the enemy on the right keeps the direction it was
    // drawn in.
    portrait->setScaleX(-1.f);
    ui->addChild(portrait, kPortraitDepth);
  }
  const std::string look = enemyWizard + "_big";
  const std::string enemy = "chars/" + look + "/" + look;
  if (auto* portrait = eng::SkeletonAnimation::createWithJsonFile(enemy + ".json", enemy + ".atlas", 1.f);
      portrait->isLoaded()) {
    portrait->setAnimation(0, won ? "sad" : "idle", true);
    portrait->setPosition(1100.f, -200.f);
    ui->addChild(portrait, kPortraitDepth);
  }
}
