/*
 * Shows a notice for a few seconds: a parchment panel with texts and, beside it, an animated
 * figure. Both public functions build the panel, write on it and add the figure, and FadeThrough
 * gives panel and figure the same fade in, stay and fade out before they remove themselves. Nobody
 * has to close a notice, but a pointer to it is good only until that removal.
 */
#include "NoticePanel.h"

#include <cstdlib>  // lrand48 for the figure's pose and the cheer
#include <string>   // texts

#include "DataStore.h"
#include "NumberText.h"
#include "ScreenFurniture.h"
#include "TextLines.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

constexpr int kPanelDepth = 50;
constexpr int kFigureDepth = 20000;
constexpr float kTitleSize = 42.f;
constexpr float kTextSize = 30.f;
constexpr float kArrowGap = 16.f;
constexpr float kRowGap = 55.f;
const char* const kPoses[] = {"idle", "idle1", "idle2"};
// Dark ink: the panel is light parchment.
const eng::Color4B kInk(70, 48, 36, 255);
// Where the texts beside the figure start: clear of it and leaving room for the longest line.
constexpr float kTextLeft = 380.f;

DataStore* Store() { return DataStore::GetInstance(); }

eng::Label* Text(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at, const eng::Vec2& anchor) {
  eng::Label* label = AddLabel(parent, text, size, at, anchor);
  if (label) label->setTextColor(kInk);
  return label;
}

// The node is on show for the stay plus two fades. Cascading is switched on so that the texts and
// arrows on a panel fade with it instead of standing at full strength.
void FadeThrough(eng::Node* node, float staySeconds) {
  node->setCascadeOpacityEnabled(true);
  node->setOpacity(0);
  node->runAction(eng::Sequence::create(eng::FadeIn::create(NoticePanel::kFadeSeconds), eng::DelayTime::create(staySeconds),
                                        eng::FadeOut::create(NoticePanel::kFadeSeconds), eng::RemoveSelf::create()));
}

eng::Sprite* Panel(eng::Node* ui, const eng::Vec2& centre, float staySeconds) {
  eng::Sprite* panel = AddPicture(ui, "ui/ui_levelup.png", eng::Vec2(0.5f, 0.5f), centre, kPanelDepth);
  FadeThrough(panel, staySeconds);
  return panel;
}

void Figure(eng::Node* ui, const eng::Vec2& at, float staySeconds) {
  eng::SkeletonAnimation* figure = eng::SkeletonAnimation::createWithJsonFile(
      "chars/aria_levelup/aria_levelup.json", "chars/aria_levelup/aria_levelup.atlas", 1.f);
  // A figure that does not load is left out; the panel appears without it.
  if (!figure->isLoaded()) return;
  // lrand48 gives no negative numbers, so the remainder is 0, 1 or 2, one for each entry of
  // kPoses; a change to that list must change the 3 as well.
  figure->setAnimation(0, kPoses[lrand48() % 3], true);
  figure->setPosition(at);
  // The figure is a child of ui and not of the panel, which is why it needs a fade of its own,
  // with the same stay.
  ui->addChild(figure, kFigureDepth);
  FadeThrough(figure, staySeconds);
}

// "before -> after" from x on one line: the old value, the arrow and the new value.
void ChangeRow(eng::Node* panel, const std::string& before, const std::string& after, float size, const eng::Vec2& at) {
  // Each part starts where the one before ends. From x = 380 with an old value 100 wide and an
  // arrow 40 wide, the arrow stands at 496 and the new value at 380 + 100 + 40 + 32 = 552. A
  // missing label or arrow counts as width 0.
  eng::Label* old = Text(panel, before, size, at, eng::Vec2(0.f, 0.5f));
  const float oldWidth = old ? old->getContentSize().width : 0.f;
  eng::Sprite* arrow = eng::Sprite::create("ui/arrow1.png");
  float arrowWidth = 0.f;
  if (arrow) {
    arrow->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    arrow->setPosition(at.x + oldWidth + kArrowGap, at.y);
    panel->addChild(arrow);
    arrowWidth = arrow->getContentSize().width;
  }
  Text(panel, after, size, eng::Vec2(at.x + oldWidth + arrowWidth + 2 * kArrowGap, at.y), eng::Vec2(0.f, 0.5f));
}

struct HeroValues {
  int health = 0;
  int damage = 0;
  float attackSeconds = 0.f;
};

// Reads the values as they are for the team level stored at this moment, so the caller sets the
// level first. The cast drops the damage's fraction.
HeroValues CurrentHeroValues() {
  DataStore* store = Store();
  return {store->GetHeroHealth(true), static_cast<int>(store->GetHeroDamage(true)), store->GetHeroAttackSpeed()};
}

std::string Interval(float seconds) { return "1 / " + FloatText(seconds) + " s"; }

}  // namespace

eng::Node* NoticePanel::ShowTeamLevelUp(eng::Node* ui, const eng::Vec2& panelCentre, const eng::Vec2& figureAt) {
  if (!ui) return nullptr;
  DataStore* store = Store();
  // The level has already been raised when the notice is shown. It is lowered for one reading and
  // put back before the second, so the two changes must stay paired, with no way out between them.
  // At level 7 the rows compare 6 with 7.
  store->AddValueInt("team_level", -1);
  const HeroValues before = CurrentHeroValues();
  store->AddValueInt("team_level", 1);
  const HeroValues after = CurrentHeroValues();
  const int level = store->GetValueInt("team_level");

  eng::Sprite* panel = Panel(ui, panelCentre, kLevelUpStaySeconds);
  panel->setName(kLevelUpName);
  const eng::Size size = panel->getContentSize();
  eng::AudioEngine::getInstance()->playEffect("sound/levelup1.mp3");
  ChangeRow(panel, store->GetLocText("Wizard Level") + " : " + std::to_string(level - 1), std::to_string(level), kTitleSize,
            eng::Vec2(size.width - 650.f, size.height - 70.f));
  const float rowsX = kTextLeft;
  // The three rows lie 160, 215 and 270 below the panel's top edge.
  float y = size.height - 160.f;
  ChangeRow(panel, store->GetLocText("HP") + " : " + std::to_string(before.health), std::to_string(after.health), kTextSize,
            eng::Vec2(rowsX, y));
  y -= kRowGap;
  ChangeRow(panel, store->GetLocText("Damage") + " : " + std::to_string(before.damage), std::to_string(after.damage),
            kTextSize, eng::Vec2(rowsX, y));
  y -= kRowGap;
  ChangeRow(panel, store->GetLocText("AttackSpeed") + " : " + Interval(before.attackSeconds), Interval(after.attackSeconds),
            kTextSize, eng::Vec2(rowsX, y));
  const std::string cheer = lrand48() % 2 == 0 ? "comptext_0" : "comptext_1";
  Text(panel, BreakLines(store->GetLocText(cheer)), kTextSize, eng::Vec2(680.f, size.height - 400.f), eng::Vec2(0.5f, 0.5f));
  Figure(ui, figureAt, kLevelUpStaySeconds);
  return panel;
}

// Follows the same course as the level-up notice but changes nothing in the store: it only looks
// up two texts and shows them for its own length of stay. Without a UI layer it does nothing and
// gives null.
eng::Node* NoticePanel::ShowNormalModeCleared(eng::Node* ui, const eng::Vec2& panelCentre, const eng::Vec2& figureAt) {
  if (!ui) return nullptr;
  DataStore* store = Store();
  eng::Sprite* panel = Panel(ui, panelCentre, kNormalModeStaySeconds);
  const eng::Size size = panel->getContentSize();
  Text(panel, store->GetLocText("You cleared normal mode!"), kTitleSize, eng::Vec2(size.width - 450.f, size.height - 70.f),
       eng::Vec2(0.5f, 0.5f));
  Text(panel, BreakLines(store->GetLocText("normal_mode_clear")), kTextSize, eng::Vec2(kTextLeft, size.height - 300.f),
       eng::Vec2(0.f, 0.5f));
  Figure(ui, figureAt, kNormalModeStaySeconds);
  return panel;
}
