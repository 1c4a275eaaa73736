// The battle's controls and result panels as a player sees them, in English and Korean: every
// caption beside its button's icon and inside its button, the panels holding their buttons and
// texts, the skill buttons and their bars apart, the toggles clear of the spawn area, the outcome
// and AUTO written in the player's language, and the endless level-up price.
#include "GameSceneTestWorld.h"

#include <algorithm>  // min and max of the corners
#include <cmath>      // abs

#include "Character.h"
#include "EndlessLevelUp.h"
#include "MsgDlg.h"
#include "ResultPanel.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/LoadingBar.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

// The node's own rectangle on screen.
eng::Rect ScreenBox(const eng::Node* node) {
  // Two opposite corners are enough as long as the node is not rotated. They are sorted by minimum
  // and maximum because a mirrored node swaps them, which would give a negative width or height.
  const eng::Size size = node->getContentSize();
  const eng::Vec2 corners[] = {node->convertToWorldSpace(eng::Vec2(0.f, 0.f)),
                               node->convertToWorldSpace(eng::Vec2(size.width, size.height))};
  const float minX = std::min(corners[0].x, corners[1].x);
  const float minY = std::min(corners[0].y, corners[1].y);
  return eng::Rect(minX, minY, std::max(corners[0].x, corners[1].x) - minX, std::max(corners[0].y, corners[1].y) - minY);
}

// A button's caption is drawn by the button, not as its child: its rectangle in the button's space
// taken to the screen.
eng::Rect CaptionBox(const eng::ui::Button* button) {
  const eng::Label* caption = button->getTitleRenderer();
  // The label's content size leaves out its own scale, so the scale is multiplied in here. The
  // button's scale and that of its parents come in with the conversion to the screen.
  const eng::Size size(caption->getContentSize().width * caption->getScaleX(),
                       caption->getContentSize().height * caption->getScaleY());
  // A label's position is that of its anchor point, so the low corner lies size times anchor
  // before it: a caption 80 wide, placed at x 100 with anchor 0.5, starts at 60.
  const eng::Vec2 low = caption->getPosition() - eng::Vec2(size.width * caption->getAnchorPoint().x,
                                                           size.height * caption->getAnchorPoint().y);
  const eng::Vec2 a = button->convertToWorldSpace(low);
  const eng::Vec2 b = button->convertToWorldSpace(low + eng::Vec2(size.width, size.height));
  return eng::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Inside, with a pixel of rounding to spare.
bool Inside(const eng::Rect& inner, const eng::Rect& outer) {
  // Each edge may stick out by up to one pixel: against an outer left edge of 100, an inner one at
  // 99.5 passes and one at 98.5 fails.
  return inner.getMinX() >= outer.getMinX() - 1.f && inner.getMaxX() <= outer.getMaxX() + 1.f &&
         inner.getMinY() >= outer.getMinY() - 1.f && inner.getMaxY() <= outer.getMaxY() + 1.f;
}

class BattleHudTest : public SceneTest {
 protected:
  // Tests set the language before they open a stage, so that the whole battle is built in it.
  // Korean comes last, so it is still the current language after the loop.
  const std::vector<const char*> kLanguages = {"en", "ko"};

  eng::ui::Button* ButtonTitled(eng::Node* root, const std::string& captionKey) {
    std::vector<eng::ui::Button*> buttons;
    Collect(root, buttons);
    for (eng::ui::Button* button : buttons) {
      // Compares with the text of the current language, so the language must not change between
      // opening the battle and searching. The first match wins, and null means that no button has
      // this caption.
      if (button->getTitleText() == store->GetLocText(captionKey)) return button;
    }
    return nullptr;
  }
  eng::Label* LabelReading(eng::Node* root, const std::string& text) {
    std::vector<eng::Label*> labels;
    Collect(root, labels);
    for (eng::Label* label : labels) {
      if (label->getString() == text) return label;
    }
    return nullptr;
  }
  // An answer button's caption stays on its plain face: right of the icon, inside the button.
  void ExpectCaptionBesideTheIcon(eng::ui::Button* button, const std::string& what) {
    // Leaves only this helper when the button is missing, so callers that go on using the button
    // need their own null check.
    ASSERT_NE(button, nullptr) << what;
    const eng::Rect face = ScreenBox(button);
    const eng::Rect caption = CaptionBox(button);
    // The icon takes the first 45 units of the button's unscaled width, and the fraction turns
    // them into screen pixels: a button 200 wide shown at 100 has its icon end 22.5 pixels from
    // the left edge.
    const float iconEnd = face.getMinX() + 45.f * face.size.width / button->getContentSize().width;
    EXPECT_TRUE(Inside(caption, face)) << what;
    EXPECT_GE(caption.getMinX(), iconEnd) << what << ": the caption covers the icon";
  }
  eng::Node* Bar(GameScene* battle) {
    std::vector<eng::ui::ImageView*> images;
    Collect(battle->GetUiLayer(), images);
    for (eng::ui::ImageView* image : images) {
      // The panel's bar is known by its depth alone, so an image at that same depth elsewhere in
      // the UI layer could be returned in its place.
      if (image->getLocalZOrder() == ResultPanel::kBarDepth) return image;
    }
    return nullptr;
  }
};

TEST_F(BattleHudTest, TheVictoryPanelHoldsItsButtonsAndSaysVictoryInThePlayersLanguage) {
  for (const char* language : kLanguages) {
    store->language = language;
    GameScene* battle = OpenStage(2);
    battle->WinGame(0.f);
    eng::Node* bar = Bar(battle);
    ASSERT_NE(bar, nullptr);
    for (const char* key : {"Play Again", "Next Level"}) {
      eng::ui::Button* button = ButtonTitled(battle->GetUiLayer(), key);
      ExpectCaptionBesideTheIcon(button, std::string(language) + " " + key);
      if (button) {
        EXPECT_TRUE(Inside(ScreenBox(button), ScreenBox(bar))) << language << " " << key << " hangs out";
      }
    }
    // Looked for in the whole UI layer and measured against its own parent, because the banner
    // need not be part of the bar.
    eng::Label* title = LabelReading(battle->GetUiLayer(), store->GetLocText("victory_banner"));
    ASSERT_NE(title, nullptr) << language;
    EXPECT_TRUE(Inside(ScreenBox(title), ScreenBox(title->getParent()))) << language;
  }
  // A fixed text, checked while the language is still Korean. The checks in the loop compare the
  // screen with the same lookup, so they would pass even if that lookup gave back English.
  EXPECT_EQ(store->GetLocText("victory_banner"), "승리");
}

TEST_F(BattleHudTest, TheDefeatPanelFitsItsMessageAndAllThreeButtons) {
  for (const char* language : kLanguages) {
    store->language = language;
    GameScene* battle = OpenStage(2);
    battle->LooseGame(0.f);
    eng::Node* bar = Bar(battle);
    ASSERT_NE(bar, nullptr);
    // Searching from the bar also proves that the message belongs to the panel. The upgrade and
    // map buttons below are searched for in the same way.
    eng::Label* message = LabelReading(bar, store->GetLocText("Do upgrade."));
    ASSERT_NE(message, nullptr) << language;
    EXPECT_TRUE(Inside(ScreenBox(message), ScreenBox(bar))) << language << ": the message is wider than the panel";
    for (const char* key : {"Upgrade Wizard", "Upgrade Character", "Go to World Map"}) {
      eng::ui::Button* button = ButtonTitled(bar, key);
      ExpectCaptionBesideTheIcon(button, std::string(language) + " " + key);
      if (!button) continue;
      EXPECT_TRUE(Inside(ScreenBox(button), ScreenBox(bar))) << language << " " << key;
      // Being inside the bar is not enough: a button could still lie over the message, so overlap
      // is checked as well.
      EXPECT_FALSE(ScreenBox(button).intersectsRect(ScreenBox(message))) << language << " " << key;
    }
    EXPECT_NE(LabelReading(battle->GetUiLayer(), store->GetLocText("defeat_banner")), nullptr) << language;
  }
}

TEST_F(BattleHudTest, TheQuitDialogsAnswersReadBesideTheirIcons) {
  for (const char* language : kLanguages) {
    store->language = language;
    GameScene* battle = OpenStage(1);
    // Stands for a finger lifted from the back button, which opens the dialog.
    battle->menuBackCallback(battle->hud.backButton, TouchType::ENDED);
    std::vector<MsgDlg*> dialogs;
    Collect(battle->GetUiLayer(), dialogs);
    // Has to stop the test on failure, because the next lines use the first dialog; it also
    // catches a dialog opened twice.
    ASSERT_EQ(dialogs.size(), 1u);
    ExpectCaptionBesideTheIcon(dialogs[0]->yesButton, std::string(language) + " yes");
    ExpectCaptionBesideTheIcon(dialogs[0]->noButton, std::string(language) + " no");
  }
}

TEST_F(BattleHudTest, SkillButtonsAndTheirBarsStayApartAndTheTogglesLeaveTheSpawnAreaFree) {
  // The camera toggle exists from zone 2 on and not in stage 1. Without this line and stage 2 the
  // check for a missing toggle below would fail.
  store->SetValueInt("cur_zone", 2);
  store->language = "ko";
  GameScene* battle = OpenStage(2);
  const auto& skills = battle->hud.skills;
  for (size_t i = 0; i < skills.size(); ++i) {
    const eng::Rect own = ScreenBox(skills[i].button);
    // A bar inside its own button cannot touch another skill's bar once the buttons are apart, so
    // the bars need no comparison among themselves.
    EXPECT_TRUE(Inside(ScreenBox(skills[i].bar), own)) << "skill " << i << "'s bar leaves its button";
    // Starting at i + 1 compares each pair once and never a button with itself: four skills make
    // six pairs.
    for (size_t j = i + 1; j < skills.size(); ++j) {
      EXPECT_FALSE(own.intersectsRect(ScreenBox(skills[j].button))) << "skills " << i << " and " << j;
    }
  }
  // The spawn area's x is in the battle layer's space, and the layer scrolls sideways. Adding the
  // layer's position gives the screen x: an area at 300 in a layer at -100 starts at 200.
  const eng::Rect spawnArea(game->spawnAreaX + battle->getPositionX(), game->spawnAreaY, game->spawnAreaWidth,
                            game->spawnAreaHeight);
  for (eng::Node* toggle : {static_cast<eng::Node*>(battle->hud.autoButton), static_cast<eng::Node*>(battle->hud.cameraButton),
                            static_cast<eng::Node*>(battle->hud.speedButton)}) {
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(ScreenBox(toggle).intersectsRect(spawnArea)) << toggle->getName();
  }
  EXPECT_EQ(battle->hud.autoButton->getTitleText(), "자동") << "AUTO in the player's language";
  EXPECT_TRUE(Inside(CaptionBox(battle->hud.autoButton), ScreenBox(battle->hud.autoButton)));
}

// The towers' HP bars once floated about 100 px over the battlements, up beside the flag's tip.
TEST_F(BattleHudTest, EachTowersHpBarSitsOnItsBattlements) {
  GameScene* battle = OpenStage(1);
  RunSeconds(0.1f);  // the bars are built just after the stage
  int towers = 0;
  for (Character* tower : game->listCharacter) {
    // A tower is a boss that is not the wizard. Those without a label or skeleton have nothing to
    // measure; the count at the end notices if a tower was passed over for that reason.
    if (!tower->isBoss || !tower->hpLabel || !tower->skeleton || tower->isWizard) continue;
    ++towers;
    // Both heights are taken in the battle's space, or the difference would mean nothing. The
    // bar's height goes to the screen and back; the battlements' is the sum of the tower's
    // position, its skeleton's offset and the flag bone.
    const float barY = battle->convertToNodeSpace(tower->hpLabel->getParent()->convertToWorldSpaceAR(eng::Vec2())).y;
    const float battlementsY = tower->getPositionY() + tower->skeleton->getPositionY() + tower->GetBonePos("flag").y;
    // Together with the next check the bar must lie more than 0 and less than 50 above the
    // battlements: 30 passes, 100 fails.
    EXPECT_LT(barY - battlementsY, 50.f) << tower->name;
    EXPECT_GT(barY - battlementsY, 0.f) << tower->name << ": above the tower, not in it";
  }
  // Without the count the test would pass if the loop skipped every character.
  EXPECT_EQ(towers, 2) << "the player's and the enemy's";
}

TEST_F(BattleHudTest, AnEndlessHeroButtonShowsItsLevelAndPriceOffThePortrait) {
  // Puts the hero into the first slot before the dungeon opens, so that its button, named after
  // the hero, is among those built.
  store->SetValue("char_0", "peter");
  GameScene* battle = OpenDungeon("slime_forest", 1);
  eng::Node* button = battle->GetUiLayer()->getChildByName("spawnbtn_peter");
  ASSERT_NE(button, nullptr);
  std::vector<eng::Sprite*> pictures;
  Collect(button, pictures);
  eng::Sprite* portrait = nullptr;
  for (eng::Sprite* picture : pictures) {
    // The portrait is the first picture that hangs directly on the button at depth 0. Collect also
    // brings pictures from deeper down, and those must not be taken for it.
    if (picture->getParent() == button && picture->getLocalZOrder() == 0 && !portrait) portrait = picture;
  }
  ASSERT_NE(portrait, nullptr);
  auto* level = dynamic_cast<eng::Label*>(button->getChildByName("leveltxt"));
  auto* price = dynamic_cast<eng::Label*>(button->getChildByName("pricetxt"));
  ASSERT_NE(level, nullptr);
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->getString(), std::to_string(EndlessLevelUp::Price(1)));
  eng::Label* caption = LabelReading(button, store->GetLocText("LvUp"));
  ASSERT_NE(caption, nullptr);
  for (eng::Label* text : {level, price, caption}) {
    EXPECT_FALSE(ScreenBox(text).intersectsRect(ScreenBox(portrait))) << text->getString() << " covers the portrait";
  }
  // Enough gold that the price cannot stand in the way of the level-up.
  store->SetValueInt("gold", 100000);
  battle->levelUpCallback(button, TouchType::ENDED);
  // These are the labels found before the tap, so the level-up has to change them in place and not
  // replace them.
  EXPECT_EQ(level->getString(), "Lv 2");
  EXPECT_EQ(price->getString(), std::to_string(EndlessLevelUp::Price(2))) << "the price follows the level";
}

}  // namespace
