/*
 * Builds the level-up notice from two readings of the save: one with "team_level" briefly lowered
 * by one, one as it stands. The saved level therefore has to be raised before Show is called,
 * since it counts as the new one. Show lays the readings out as rows, adds the cheer and the
 * dancer, and hands the panel to a single action sequence that ends its life without further
 * calls.
 */
#include "TeamLevelUpPanel.h"

#include <cstdio>   // the interval's format
#include <cstdlib>  // lrand48

#include "DataStore.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"

namespace {

constexpr float kTitleSize = 42.f;
constexpr float kRowSize = 30.f;
constexpr int kMaxLineBreaks = 20;
// Aria dances on the panel's left; the numbers stand on its right.
constexpr float kNameRight = 585.f;
constexpr float kOldX = 680.f;
constexpr float kArrowX = 800.f;
constexpr float kNewX = 910.f;
constexpr float kTitleY = 470.f;
constexpr float kFirstRowY = 380.f;
constexpr float kRowStep = 62.f;
constexpr float kCheerY = 120.f;
const eng::Vec2 kDancerAt(350.f, -200.f);
constexpr int kDancerDepth = 20000;
const char* const kDances[] = {"idle", "idle1", "idle2"};

// anchorX picks the part of the text that sits on `at`: 1 its right edge, 0.5 its middle. A label
// that cannot be created is simply left out.
eng::Label* AddText(eng::Node* panel, const std::string& text, float size, const eng::Vec2& at, float anchorX) {
  eng::Label* label = eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, size, eng::Size::ZERO,
                                                eng::TextHAlignment::CENTER);
  if (!label) return nullptr;
  label->enableOutline(eng::Color4B::BLACK, 1);
  label->setAnchorPoint(eng::Vec2(anchorX, 0.5f));
  label->setPosition(at);
  panel->addChild(label);
  return label;
}

// name  old -> new, the name right-aligned so the numbers line up.
void AddRow(eng::Node* panel, const std::string& name, const std::string& before, const std::string& after, float y,
            float size) {
  AddText(panel, name, size, eng::Vec2(kNameRight, y), 1.f);
  AddText(panel, before, size, eng::Vec2(kOldX, y), 0.5f);
  if (eng::Sprite* arrow = eng::Sprite::create("ui/arrow1.png")) {
    arrow->setPosition(kArrowX, y);
    panel->addChild(arrow);
  }
  AddText(panel, after, size, eng::Vec2(kNewX, y), 0.5f);
}

void AddDancer(eng::Node* panel) {
  auto* dancer = eng::SkeletonAnimation::createWithJsonFile("chars/aria_levelup/aria_levelup.json",
                                                            "chars/aria_levelup/aria_levelup.atlas", 1.f);
  if (!dancer) return;
  dancer->setPosition(kDancerAt);
  // lrand48 is never negative, so the remainder is 0, 1 or 2 and stays inside kDances.
  dancer->setAnimation(0, kDances[static_cast<size_t>(lrand48()) % 3], true);
  panel->addChild(dancer, kDancerDepth);
}

}  // namespace

TeamLevelUpPanel::HeroValues TeamLevelUpPanel::Now() {
  DataStore* store = DataStore::GetInstance();
  return {store->GetValueInt("team_level"), store->GetHeroHealth(true), store->GetHeroDamage(true),
          store->GetHeroAttackSpeed()};
}

// The getters take the level from the store, so the store itself has to change for the reading.
// With 5 saved, 4 is written, the values are read, and 5 is written back from the local copy.
TeamLevelUpPanel::HeroValues TeamLevelUpPanel::BeforeLevelUp() {
  DataStore* store = DataStore::GetInstance();
  const int level = store->GetValueInt("team_level");
  store->SetValueInt("team_level", level - 1);
  HeroValues before = Now();
  store->SetValueInt("team_level", level);
  return before;
}

std::string TeamLevelUpPanel::AttackSpeedText(float interval) {
  char number[32];
  // Three decimals are printed even for whole numbers, so the zero stripping below stops at the
  // point at the latest: 1.250 becomes 1.25, and 10.000 becomes "10." and then 10, not 1.
  snprintf(number, sizeof number, "%.3f", interval);
  std::string text = number;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return "1 / " + text + " s";
}

std::string TeamLevelUpPanel::WithLineBreaks(const std::string& text, int max) {
  std::string out;
  size_t from = 0;
  for (int turned = 0; turned < max; ++turned) {
    // Searches for two characters, a backslash and an n. In "Go", pair, "Aria" the pair is at 2,
    // "Go" and a line break are appended, and the search resumes at 4.
    const size_t at = text.find("\\n", from);
    if (at == std::string::npos) break;
    out.append(text, from, at - from).push_back('\n');
    from = at + 2;
  }
  // The remainder is copied as it is, including pairs beyond max.
  return out.append(text, from, std::string::npos);
}

eng::ui::ImageView* TeamLevelUpPanel::Show(eng::Node* uiLayer) {
  if (!uiLayer) return nullptr;
  auto* panel = eng::ui::ImageView::create("ui/ui_levelup.png");
  if (!panel) return nullptr;
  DataStore* store = DataStore::GetInstance();
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  panel->setName("levelup_panel");
  panel->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
  // Lets the panel's fade reach its texts and pictures; otherwise they would stay at full strength
  // while the background fades.
  panel->setCascadeOpacityEnabled(true);
  const HeroValues before = BeforeLevelUp();
  const HeroValues after = Now();
  AddRow(panel, store->GetLocText("Wizard Level") + " :", std::to_string(after.level - 1), std::to_string(after.level),
         kTitleY, kTitleSize);
  AddRow(panel, store->GetLocText("HP"), std::to_string(before.hp), std::to_string(after.hp), kFirstRowY, kRowSize);
  // The casts cut the fraction off, so a rise from 12.2 to 12.7 reads as 12 on both sides.
  AddRow(panel, store->GetLocText("Damage"), std::to_string(static_cast<int>(before.damage)),
         std::to_string(static_cast<int>(after.damage)), kFirstRowY - kRowStep, kRowSize);
  AddRow(panel, store->GetLocText("AttackSpeed"), AttackSpeedText(before.attackInterval),
         AttackSpeedText(after.attackInterval), kFirstRowY - 2 * kRowStep, kRowSize);
  const std::string cheer = store->GetLocText(lrand48() % 2 == 0 ? "comptext_0" : "comptext_1");
  AddText(panel, WithLineBreaks(cheer, kMaxLineBreaks), kRowSize, eng::Vec2((kNameRight + kNewX) / 2, kCheerY), 0.5f);
  AddDancer(panel);
  eng::AudioEngine::getInstance()->playEffect("sound/levelup1.mp3");
  // Starts invisible so that the panel does not flash before the fade-in takes hold.
  panel->setOpacity(0);
  // Runs 0.5 + 15 + 0.5 = 16 seconds in all. The removal must stay last, and a caller keeping the
  // returned pointer has to expect the panel to go then.
  panel->runAction(eng::Sequence::create(eng::FadeIn::create(kFadeSeconds), eng::DelayTime::create(kStaySeconds),
                                         eng::FadeOut::create(kFadeSeconds), eng::RemoveSelf::create()));
  uiLayer->addChild(panel, kDepth);
  return panel;
}
