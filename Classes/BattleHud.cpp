/*
 * Builds the battle's on-screen controls once and afterwards only changes what they show. Build
 * reads the screen size first and then branches on isInfiniteMode, so some controls exist in just
 * one of the two modes; most Show methods therefore test a control before they touch it. Touches
 * go straight to member functions of GameScene, and the hero buttons are also recorded in the
 * scene's slots or the respawn records, through which their bars can be reached. The Show methods
 * take finished values from their caller and keep no copy of them.
 */
#include "BattleHud.h"

#include <algorithm>  // a clock that never runs backwards
#include <cmath>      // the clock's whole seconds
#include <cstdio>     // number formats

#include "DataStore.h"
#include "EndlessLevelUp.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "TableField.h"
#include "TextFit.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
using Handler = void (GameScene::*)(eng::Ref*, TouchType);

constexpr float kTopMargin = 5.f;
constexpr float kSkillRowY = 80.f;
// The skill buttons stand 100 px apart: each is drawn at most this wide so none covers the next.
constexpr float kSkillButtonWidth = 94.f;
// The toggles sit under the team panel, clear of the spawn area where heroes appear.
constexpr float kToggleRowY = 560.f;
// The potions stand small and see-through against the right edge, so the enemy tower shows.
constexpr float kItemScale = 0.65f;
constexpr int kItemOpacity = 150;
constexpr float kItemColumnX = 66.f;
// Above a button's own picture but below its bars (6 and 7) and its texts (10), which stay
// readable through the glow.
constexpr int kGlowDepth = 5;

DataStore* Store() { return DataStore::GetInstance(); }

// Returns null when the label can't be made, for example without the font. Callers that go on to
// use the label test it first or hand it to SetString, which accepts null.
eng::Label* Text(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at, bool outline = true) {
  eng::Label* label = eng::Label::createWithTTF(text, Store()->fontName, size);
  if (!label) return nullptr;
  if (outline) label->enableOutline(eng::Color4B::BLACK, 1);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  label->setPosition(at);
  parent->addChild(label, 10);
  return label;
}

// Never returns null: when the file can't be loaded an empty sprite takes its place, so callers
// may read its size or chain setScale without a test.
eng::Sprite* Picture(eng::Node* parent, const std::string& file, const eng::Vec2& anchor, const eng::Vec2& at) {
  eng::Sprite* sprite = eng::Sprite::create(file);
  if (!sprite) sprite = eng::Sprite::create();
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(at);
  parent->addChild(sprite);
  return sprite;
}

eng::ui::Button* Button(GameScene& scene, eng::Node* parent, const std::string& file, const eng::Vec2& at, Handler handler) {
  auto* button = eng::ui::Button::create(file);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(at);
  // The scene is captured by reference and must outlive the button. Every touch phase is passed
  // on, so a handler has to tell BEGAN from ENDED itself; the held beams need both.
  button->addTouchEventListener([&scene, handler](eng::Ref* sender, TouchType type) { (scene.*handler)(sender, type); });
  parent->addChild(button);
  return button;
}

// The additive "ready" glow, hidden until asked for.
eng::SkeletonAnimation* Glow(eng::Node* parent, float scale) {
  auto* glow = eng::SkeletonAnimation::createWithJsonFile("effect/skill_ready/skill_ready.json",
                                                         "effect/skill_ready/skill_ready.atlas", 1.f);
  // Without its skeleton files a button simply has no glow, which is why users of the returned
  // pointer test for null.
  if (!glow->isLoaded()) return nullptr;
  glow->setAnimation(0, "idle", true);
  glow->setBlendFunc(eng::BlendFunc::ADDITIVE);
  glow->setScale(scale);
  // A child is placed in its parent's unscaled space, so this stays the centre even when the
  // button is scaled later.
  const eng::Size size = parent->getContentSize();
  glow->setPosition(size.width / 2, size.height / 2);
  glow->setVisible(false);
  parent->addChild(glow, kGlowDepth);
  return glow;
}

// A bar standing upright (rotated -90 degrees), filled from the bottom over a dark track.
eng::ui::LoadingBar* UprightBar(eng::Node* parent, const eng::Vec2& at, float percent) {
  // The track is optional, the bar is not. Both turn about their centre at the same point, so they
  // cover each other exactly, with the bar one level higher.
  if (eng::Sprite* track = eng::Sprite::create("ui/gauge_01.png")) {
    track->setColor(eng::Color3B(40, 40, 40));
    track->setOpacity(170);
    track->setRotation(-90.f);
    track->setPosition(at);
    parent->addChild(track, 6);
  }
  auto* bar = eng::ui::LoadingBar::create("ui/gauge_01.png", percent);
  bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  bar->setRotation(-90.f);
  bar->setPosition(at);
  parent->addChild(bar, 7);
  return bar;
}

// A skill's charge: a slim bar across the foot of its own button.
eng::ui::LoadingBar* ChargeBar(eng::Node* button) {
  // The size is the button's own, before scaling, and the bar shrinks along with the button: a
  // picture 100 px wide gets a bar 70 px wide, drawn at 35 px if the button is scaled to 0.5.
  const eng::Size size = button->getContentSize();
  const eng::Vec2 at(size.width / 2, 12.f);
  const eng::Size barSize(size.width * 0.7f, 12.f);
  if (auto* track = eng::ui::LoadingBar::create("ui/gauge_01.png", 100.f)) {
    track->setScale9Enabled(true);
    track->setContentSize(barSize);
    track->setColor(eng::Color3B(40, 40, 40));
    track->setOpacity(170);
    track->setPosition(at);
    button->addChild(track, 6);
  }
  auto* bar = eng::ui::LoadingBar::create("ui/gauge_01.png", 0.f);
  // With nine-slice drawing on, the gauge picture is stretched to barSize instead of keeping its
  // own proportions.
  bar->setScale9Enabled(true);
  bar->setContentSize(barSize);
  bar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  bar->setPosition(at);
  button->addChild(bar, 7);
  return bar;
}

// "AUTO" in the player's language over the plain toggle.
void AutoCaption(eng::ui::Button* button) {
  button->setTitleFontName(Store()->fontName);
  button->setTitleFontSize(28);
  button->setTitleText(Store()->GetLocText("auto_button"));
  // Comes last because the fitting needs the final font, size and text. The 16 px keep the caption
  // off the button's edges.
  ShrinkToWidth(button->getTitleRenderer(), button->getContentSize().width - 16.f);
}

// Skips a missing label and an unchanged text, so the Show methods can be called often without
// laying out the same glyphs again.
void SetString(eng::Label* label, const std::string& text) {
  if (label && label->getString() != text) label->setString(text);
}

std::string IconFile(const std::string& heroId) { return "ui/icon/" + heroId + ".png"; }

// Slot 0 stands at x 130, slot 1 at 280, slot 2 at 430. An empty slot leaves a gap, as the others
// don't move up.
eng::Vec2 HeroButtonPosition(int slot) { return eng::Vec2(130.f + 150.f * static_cast<float>(slot), GameScene::kHeroButtonY); }

}  // namespace

// The result is also the index into items, because BuildItemPanel fills that array in the order of
// kItemNames. An unknown name gives -1, which must not be used as an index.
int BattleHud::ItemIndex(const std::string& name) {
  for (size_t i = 0; i < kItemNames.size(); ++i) {
    if (name == kItemNames[i]) return static_cast<int>(i);
  }
  return -1;
}

void BattleHud::Build(GameScene& scene, eng::Node* ui) {
  if (!ui) return;
  // Must precede the builders below, which place their controls by this size.
  visible_ = eng::Director::getInstance()->getVisibleSize();
  const bool endless = GameSingleton::GetInstance()->isInfiniteMode;
  if (endless) BuildTitle(ui);
  BuildBackButton(scene, ui);
  BuildWaveBar(ui);
  BuildTopPanels(ui);
  BuildSkills(scene, ui);
  if (endless) {
    BuildEndlessButtons(scene, ui);
  } else {
    BuildCampaignToggles(scene, ui);
    BuildSpawnPowerBar(ui);
  }
  BuildHeroButtons(scene, ui);
  BuildClock(ui);
  BuildItemPanel(scene, ui);
}

void BattleHud::BuildTitle(eng::Node* ui) {
  const std::string& dungeon = GameSingleton::GetInstance()->infiniteId;
  // Reads as dungeon name, floor number, the word for floor: a stored value of 12 gives the name
  // followed by "12" and that word.
  const std::string title = Store()->GetLocText(dungeon) + " " + Store()->GetValue("dp_stage_" + dungeon) + " " +
                            Store()->GetLocText("Floor");
  titleText = Text(ui, title, 30, eng::Vec2(visible_.width / 2, visible_.height - 100.f));
}

void BattleHud::BuildBackButton(GameScene& scene, eng::Node* ui) {
  // Created at the origin first, because the final place depends on the size of the loaded
  // picture. On a screen 1280 wide, a button 100 wide gets its centre at 1280 - 20 - 50 = 1210.
  backButton = Button(scene, ui, "ui/ui_back.png", eng::Vec2(), &GameScene::menuBackCallback);
  const eng::Size size = backButton->getContentSize();
  backButton->setPosition(eng::Vec2(visible_.width - 20.f - size.width / 2, visible_.height - 20.f - size.height / 2));
  backButton->setOpacity(180);
  backButton->setName("back");
}

void BattleHud::BuildWaveBar(eng::Node* ui) {
  waveBar = Picture(ui, "ui/wave_bar_01.png", eng::Vec2(0.5f, 1.f), eng::Vec2(visible_.width / 2 + 150.f, visible_.height));
  // The marker is a child of the bar, so ShowWave can place it in the bar's own coordinates.
  waveMarker = Picture(waveBar, "ui/wave_face.png", eng::Vec2(0.5f, 0.5f), eng::Vec2());
  ShowWave(0, 0);
}

void BattleHud::BuildTopPanels(eng::Node* ui) {
  const float top = visible_.height - kTopMargin;
  eng::Sprite* goldPanel = Picture(ui, "ui/ui_bar_03.png", eng::Vec2(0.f, 1.f), eng::Vec2(370.f, top));
  goldText = Text(goldPanel, "0", 30, eng::Vec2(goldPanel->getContentSize().width / 2 + 20.f, goldPanel->getContentSize().height / 2));
  eng::Sprite* teamPanel = Picture(ui, "ui/ui_level.png", eng::Vec2(0.f, 1.f), eng::Vec2(10.f, top));
  // The panels are chained by their measured sizes: the level bar starts where the team panel
  // ends, and the experience bar hangs 4 px below the level bar. A new picture size moves its
  // neighbours along.
  const eng::Size teamSize = teamPanel->getContentSize();
  Picture(teamPanel, IconFile(Store()->GetHeroActualId(Store()->heroId)), eng::Vec2(0.5f, 0.5f),
          eng::Vec2(teamSize.width / 2, teamSize.height / 2));
  eng::Sprite* levelBar = Picture(ui, "ui/ui_levelbar.png", eng::Vec2(0.f, 1.f), eng::Vec2(10.f + teamSize.width, top));
  levelText = Text(levelBar, "", 26, eng::Vec2(levelBar->getContentSize().width / 2, levelBar->getContentSize().height / 2));
  eng::Sprite* expBar = Picture(ui, "ui/ui_levelbars.png", eng::Vec2(0.f, 1.f),
                                eng::Vec2(10.f + teamSize.width, top - levelBar->getContentSize().height - 4.f));
  expText = Text(expBar, "", 18, eng::Vec2(expBar->getContentSize().width / 2, expBar->getContentSize().height / 2));
}

void BattleHud::BuildSkills(GameScene& scene, eng::Node* ui) {
  const bool endless = GameSingleton::GetInstance()->isInfiniteMode;
  struct Layout {
    const char* picture;
    float x;
    Handler handler;
  };
  // Rows stand in the order of the skill index, since the loop uses one index for both this table
  // and skills. The third row changes with the mode: a healing beam in the endless dungeon, a
  // summons in the campaign.
  const Layout layouts[kSkillCount] = {
      {"ui/skill_button.png", 1160.f, &GameScene::globalSkillCallback},
      {"ui/skill_thunder.png", 1060.f, &GameScene::globalSkillCallback2},
      {endless ? "ui/skill_icon/heal_all.png" : "ui/skill_bg_s.png", 960.f,
       endless ? &GameScene::healingCallback : &GameScene::globalSkillCallback3},
      {"ui/button_laser.png", 860.f, &GameScene::laserCallback},
  };
  for (int skill = 0; skill < kSkillCount; ++skill) {
    SkillControl& control = skills[static_cast<size_t>(skill)];
    control.button = Button(scene, ui, layouts[skill].picture, eng::Vec2(layouts[skill].x, kSkillRowY), layouts[skill].handler);
    const eng::Size size = control.button->getContentSize();
    // Only ever shrinks: a picture 188 px wide is scaled to 0.5, one of 94 px or less keeps its
    // size.
    if (size.width > kSkillButtonWidth) control.button->setScale(kSkillButtonWidth / size.width);
    control.bar = ChargeBar(control.button);
    // Beams are held down and feed on mana instead of charging up, so they get no glow and stay
    // enabled. The other skills start disabled until ShowCharge reports a full charge.
    const bool beam = skill == kLaser || (endless && skill == kThird);
    if (!beam) {
      control.glow = Glow(control.button, 0.6f);
      control.button->setEnabled(false);
    }
  }
  // The summons shows who it calls: the first hero of the formation.
  if (!endless) {
    const std::string first = Store()->GetValue("char_0");
    const eng::Size size = skills[kThird].button->getContentSize();
    if (!first.empty()) {
      Picture(skills[kThird].button, IconFile(first), eng::Vec2(0.5f, 0.5f), eng::Vec2(size.width / 2, size.height / 2))
          ->setScale(0.8f);
    }
  }
}

void BattleHud::BuildEndlessButtons(GameScene& scene, eng::Node* ui) {
  // Shares its x with the campaign's auto toggle; the two never meet, as only one of these sets is
  // built.
  retreatButton = Button(scene, ui, "ui/button_blank.png", eng::Vec2(50.f, kToggleRowY), &GameScene::retreatCallback);
  retreatButton->setTitleText(Store()->GetLocText("Retreat"));
  retreatButton->setTitleFontName(Store()->fontName);
  retreatButton->setTitleFontSize(20);
  retreatButton->setScale(0.7f);
  autoLevelUpButton = Button(scene, ui, "ui/button_auto.png", eng::Vec2(150.f, kToggleRowY), &GameScene::autoLevelUpCallback);
  autoLevelUpButton->setScale(0.7f);
  AutoCaption(autoLevelUpButton);
  autoLevelUpGlow = Glow(autoLevelUpButton, 0.8f);
  if (autoLevelUpGlow) autoLevelUpGlow->setName("enabled");
}

void BattleHud::BuildCampaignToggles(GameScene& scene, eng::Node* ui) {
  // Before zone 2 neither the auto toggle nor the camera is made. ShowAutoBattle then returns at
  // once, so the setting can still change without a button.
  if (Store()->GetValueInt("cur_zone") >= 2) {
    autoButton = Button(scene, ui, "ui/button_auto.png", eng::Vec2(50.f, kToggleRowY), &GameScene::toggleAutoBattleCallback);
    autoButton->setScale(0.7f);
    AutoCaption(autoButton);
    autoGlow = Glow(autoButton, 0.8f);
    // The setting lives in GameSingleton and may already be on, so the new button takes it over.
    // This has to follow the creation of the glow, which it switches too.
    ShowAutoBattle(GameSingleton::GetInstance()->autoBattle);
    cameraButton = Button(scene, ui, "ui/camera.png", eng::Vec2(130.f, kToggleRowY), &GameScene::shareSNSCallback);
    cameraButton->setScale(0.7f);
    cameraButton->setName("camera");
  }
  // Made in every zone and left without a caption, which ShowSpeed supplies. Its place stays the
  // same when the two buttons to its left are absent.
  speedButton = Button(scene, ui, "ui/button_blank.png", eng::Vec2(210.f, kToggleRowY), &GameScene::toggleSpeedCallback);
  speedButton->setTitleFontName(Store()->fontName);
  speedButton->setTitleFontSize(30);
  speedButton->setScale(0.7f);
}

void BattleHud::BuildSpawnPowerBar(eng::Node* ui) {
  eng::Sprite* back = Picture(ui, "ui/hp_bar_02.png", eng::Vec2(0.f, 0.f), eng::Vec2(50.f, 0.f));
  spawnPowerBar = eng::ui::LoadingBar::create("ui/hp_bar_01.png", 0.f);
  spawnPowerBar->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  spawnPowerBar->setPosition(eng::Vec2(back->getContentSize().width / 2, back->getContentSize().height / 2));
  back->addChild(spawnPowerBar);
  // Bar and text are both children of the frame, so the bar's position also centres the text.
  spawnPowerText = Text(back, "", 22, spawnPowerBar->getPosition());
}

void BattleHud::BuildHeroButtons(GameScene& scene, eng::Node* ui) {
  const bool endless = GameSingleton::GetInstance()->isInfiniteMode;
  // Gives every slot a fresh entry before any is filled. A slot without a hero keeps the default
  // entry, so slot numbers remain valid indices.
  scene.heroSlots.assign(GameScene::kSlotCount, GameScene::CharInfoText());
  for (int slot = 0; slot < GameScene::kSlotCount; ++slot) {
    const std::string heroId = Store()->GetValue("char_" + std::to_string(slot));
    if (heroId.empty()) continue;
    // A missing or non-numeric field counts as 0 and leaves the slot's rate as it was, which also
    // avoids a division by zero. Otherwise the rate is the reciprocal: a regen time of 5 gives
    // 0.2.
    const float regen = static_cast<float>(
        TableNumber(TableMember(Store()->GetChar(heroId), "spawn_regen")).value_or(0.0));
    if (regen > 0.f) scene.heroCooldownRate[static_cast<size_t>(slot)] = 1.f / regen;
    scene.heroSlots[static_cast<size_t>(slot)].heroId = heroId;
    if (endless) {
      BuildEndlessHeroButton(scene, ui, slot, heroId);
    } else {
      BuildCampaignHeroButton(scene, ui, slot, heroId);
    }
  }
}

void BattleHud::BuildCampaignHeroButton(GameScene& scene, eng::Node* ui, int slot, const std::string& heroId) {
  eng::ui::Button* button = Button(scene, ui, "ui/skill_bg_s.png", HeroButtonPosition(slot), &GameScene::spawnCallback);
  // The name is the same key under which the store keeps the slot's hero, so the slot can be told
  // from the button.
  button->setName("char_" + std::to_string(slot));
  button->setOpacity(180);
  button->setEnabled(false);
  const eng::Size size = button->getContentSize();
  Picture(button, IconFile(heroId), eng::Vec2(0.5f, 0.5f), eng::Vec2(size.width / 2, size.height / 2));
  eng::ui::LoadingBar* bar = UprightBar(button, eng::Vec2(size.width - 6.f, size.height / 2), 30.f);
  char cost[16];
  snprintf(cost, sizeof cost, "%.0f", GameScene::SpawnCost(heroId));
  eng::Label* costText = Text(button, cost, 20, eng::Vec2(5.f, 5.f));
  // Anchored at its lower left corner, so a longer cost grows into the button and not out of it.
  if (costText) costText->setAnchorPoint(eng::Vec2(0.f, 0.f));
  scene.heroSlots[static_cast<size_t>(slot)].button = button;
  scene.heroSlots[static_cast<size_t>(slot)].cooldownBar = bar;
  // Holds filled slots only, so a position here need not be the slot number: with slots 0 and 2
  // filled, the button of slot 2 is added right after that of slot 0.
  scene.heroButtons.push_back(button);
}

// The portrait stays clear: the level above the button, the level-up caption and its price in
// gold under it.
void BattleHud::BuildEndlessHeroButton(GameScene& scene, eng::Node* ui, int slot, const std::string& heroId) {
  // Unlike in the campaign, the button levels the hero up instead of spawning it and is not stored
  // in heroSlots; it is found by its name, which carries the hero id.
  eng::ui::Button* button = Button(scene, ui, "ui/skill_bg_s.png", HeroButtonPosition(slot), &GameScene::levelUpCallback);
  button->setName("spawnbtn_" + heroId);
  const eng::Size size = button->getContentSize();
  Picture(button, IconFile(heroId), eng::Vec2(0.5f, 0.5f), eng::Vec2(size.width / 2, size.height / 2));
  CharacterInfo info;
  // A hero the store has no record of is shown and priced as level 1.
  const int level = Store()->GetCharacterInfo(heroId, info) ? info.level : 1;
  if (eng::Label* levelLabel = Text(button, "Lv " + std::to_string(level), 18, eng::Vec2(size.width / 2, size.height + 12.f))) {
    levelLabel->setName("leveltxt");
  }
  Text(button, Store()->GetLocText("LvUp"), 16, eng::Vec2(size.width / 2, -10.f));
  if (eng::Label* price = Text(button, "", 16, eng::Vec2(size.width / 2 + 10.f, -30.f))) {
    // The name must be set before the next call, which looks the label up by it. The level label
    // above is named for the same kind of lookup.
    price->setName("pricetxt");
    ShowLevelUpPrice(button, EndlessLevelUp::Price(level));
    // Anchored at its right edge, so the coin ends 12 px left of the middle, whatever its
    // picture's width, and the price is centred 10 px right of it.
    Picture(button, "ui/coin_01.png", eng::Vec2(1.f, 0.5f), eng::Vec2(size.width / 2 - 12.f, -30.f))->setScale(0.35f);
  }
  // The lookup creates the hero's record when there is none yet. The record lives in GameSingleton
  // and only points at the bar, which belongs to the button; building the button again points it
  // at the new bar.
  RespawnRecord& record = GameSingleton::GetInstance()->mapRespawn[heroId];
  record.progressBar = UprightBar(button, eng::Vec2(size.width - 6.f, size.height / 2), 0.f);
}

void BattleHud::ShowLevelUpPrice(eng::Node* heroButton, int price) {
  if (!heroButton) return;
  // A button without a price label is left alone, since the cast of a null child is null as well.
  if (auto* text = dynamic_cast<eng::Label*>(heroButton->getChildByName("pricetxt"))) SetString(text, std::to_string(price));
}

void BattleHud::BuildClock(eng::Node* ui) {
  clockText = Text(ui, "0 s", 42, eng::Vec2(visible_.width - 230.f, visible_.height - 40.f));
  // Growing to the right, clear of the wave bar's end.
  if (clockText) clockText->setAnchorPoint(eng::Vec2(0.f, 0.5f));
}

void BattleHud::BuildItemPanel(GameScene& scene, eng::Node* ui) {
  itemPanel = eng::ui::ScrollView::create();
  itemPanel->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
  itemPanel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  itemPanel->setContentSize(eng::Size(100.f, 400.f));
  itemPanel->setPosition(eng::Vec2(visible_.width - 100.f, 150.f));
  // The inner area is as large as the panel, so there is nothing to scroll while four items fit; a
  // longer list would need a taller one.
  itemPanel->setInnerContainerSize(eng::Size(100.f, 400.f));
  itemPanel->setScrollBarEnabled(false);
  ui->addChild(itemPanel);
  for (size_t i = 0; i < kItemNames.size(); ++i) {
    const std::string name = kItemNames[i];
    // Counts down from the top of the panel: the items stand at y 350, 250, 150 and so on, each
    // centred in a row 100 px high.
    const eng::Vec2 at(kItemColumnX, 400.f - 50.f - 100.f * static_cast<float>(i));
    eng::ui::Button* button = Button(scene, itemPanel, "ui/item/" + name + ".png", at, &GameScene::itemUseCallback);
    button->setName(name);
    button->setScale(kItemScale);
    button->setOpacity(kItemOpacity);
    // Disabled until ShowItem says otherwise, so an item can't be used before its count and state
    // are known.
    button->setEnabled(false);
    items[i].button = button;
    items[i].count = Text(button, "0", 14, eng::Vec2(button->getContentSize().width - 10.f, 10.f));
  }
  // Just the first three items have a count in potionCounts, in the same order; a later item keeps
  // the "0" from above until ShowItem is called for it.
  for (size_t i = 0; i < 3; ++i) SetString(items[i].count, std::to_string(scene.potionCounts[i]));
}

// ---- shown values ----

void BattleHud::ShowClock(float seconds) {
  // Whole seconds first, so the seconds never read 60.
  const int whole = static_cast<int>(std::lround(std::max(0.f, seconds)));
  char text[32];
  // 119.7 seconds round to 120 and read "2 : 0"; rounding after the split would have given 1
  // minute and 60. Seconds are not padded, so 65 reads "1 : 5".
  snprintf(text, sizeof text, "%d : %d", whole / 60, whole % 60);
  SetString(clockText, text);
}

void BattleHud::ShowSpawnPower(float power, float maxPower) {
  // A maximum of 0 shows an empty bar instead of dividing by zero.
  if (spawnPowerBar) spawnPowerBar->setPercent(maxPower > 0.f ? power / maxPower * 100.f : 0.f);
  char text[64];
  snprintf(text, sizeof text, "%.0f / %.0f", power, maxPower);
  SetString(spawnPowerText, text);
}

void BattleHud::ShowWave(int released, int total) {
  if (!waveBar || !waveMarker) return;
  const eng::Size bar = waveBar->getContentSize();
  const float markerHalf = waveMarker->getContentSize().width / 2;
  const float progress = total > 0 ? static_cast<float>(released) / static_cast<float>(total) : 0.f;
  // The marker starts flush with the left end and travels 30 px less than the bar's width. With a
  // bar of 430, a marker 40 wide and 3 of 10 released, it stands at 20 + 0.3 * 400 = 140. A total
  // of 0 keeps it at the start.
  waveMarker->setPosition(markerHalf + progress * (bar.width - 30.f), bar.height / 2);
}

void BattleHud::ShowGold(int gold) { SetString(goldText, std::to_string(gold)); }

void BattleHud::ShowTeam(int level, int exp, int expNeeded) {
  SetString(levelText, "Lv : " + std::to_string(level));
  SetString(expText, std::to_string(exp) + " / " + std::to_string(expNeeded));
}

// Bar, glow and button change together: 0.75 fills three quarters and leaves the button disabled,
// 1 or more lights the glow and enables it. Not meant for the beams, whose buttons would be locked
// until the ratio reached 1.
void BattleHud::ShowCharge(Skill skill, float ratio) {
  SkillControl& control = skills[static_cast<size_t>(skill)];
  if (control.bar) control.bar->setPercent(ratio * 100.f);
  const bool ready = ratio >= 1.f;
  if (control.glow) control.glow->setVisible(ready);
  if (control.button) control.button->setEnabled(ready);
}

// One mana pool feeds both beams, so in the endless dungeon two bars show the same value. In the
// campaign the third bar belongs to the summons and is left to ShowCharge. The buttons stay
// enabled at any level of mana.
void BattleHud::ShowMana(float ratio) {
  if (skills[kLaser].bar) skills[kLaser].bar->setPercent(ratio * 100.f);
  if (GameSingleton::GetInstance()->isInfiniteMode && skills[kThird].bar) skills[kThird].bar->setPercent(ratio * 100.f);
}

void BattleHud::ShowSpeed(bool fast) {
  if (speedButton) speedButton->setTitleText(fast ? "2x" : "1x");
}

void BattleHud::ShowAutoBattle(bool on) {
  if (!autoButton) return;
  // The picture changes as well as the glow, so the state shows even when the glow could not be
  // loaded.
  autoButton->loadTextureNormal(on ? "ui/button_auto.png" : "ui/button_auto_1.png");
  if (autoGlow) autoGlow->setVisible(on);
}

void BattleHud::ShowAutoLevelUp(bool on) {
  if (autoLevelUpGlow) autoLevelUpGlow->setVisible(on);
}

// The caller decides about enabled separately, because the count alone needn't settle whether an
// item can be used now. The index must be a valid one, not the -1 of ItemIndex.
void BattleHud::ShowItem(int item, int count, bool enabled) {
  ItemControl& control = Item(item);
  SetString(control.count, std::to_string(count));
  if (control.button) control.button->setEnabled(enabled);
}
