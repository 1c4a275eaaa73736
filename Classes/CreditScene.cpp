/*
 * Lays out the credits as a fixed stack on one background: a localised heading, a button back to
 * the title and one label for each table entry. init builds the whole screen in one pass and ends
 * with AddCreditLines, which walks the table. A heading or line whose label cannot be made is left
 * out, and the rest still shows.
 */
#include "CreditScene.h"

#include "DataStore.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "ScreenFurniture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "platform/AnalyticsService.h"

namespace {

struct CreditLine {
  const char* text;
  float fontSize;
  // Height of the line's bottom edge, since the labels are anchored at their lower left corner.
  float y;
};

// Every piece of music, every sound and every picture is made by the game's own generator.
constexpr CreditLine kCreditLines[] = {
    {"Music : ", 34, 480},
    {"Lanternleaf Games, written note by note in tools/contentgen/sound", 24, 440},
    {"Sound SFX : ", 34, 370},
    {"Lanternleaf Games, synthesised in tools/contentgen/sound", 24, 330},
    {"Art, maps and story pictures: Lanternleaf Games, tools/contentgen", 24, 290},
};

constexpr float kCreditX = 150.f;

// The background is a light sky: white text needs a dark edge to read on it.
const eng::Color4B kTextEdge(58, 42, 74, 255);

}  // namespace

eng::Scene* CreditScene::createScene() { return SceneWithLayer<CreditScene>(); }

CreditScene* CreditScene::create() { return eng::initialised(new CreditScene()); }

bool CreditScene::init() {
  if (!eng::Layer::init()) return false;
  host::analytics().logScreen("Credit");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  eng::Sprite* background = eng::Sprite::create("ui/ui_background.png", eng::Rect(0, 0, 100000.f, visible.height));
  background->setAnchorPoint(eng::Vec2(0.f, 0.f));
  background->setPosition(0.f, 0.f);
  addChild(background, 0);
  DataStore* store = DataStore::GetInstance();
  if (eng::Label* heading = eng::Label::createWithTTF(store->GetLocText("Credit"), store->fontName, 42)) {
    heading->enableOutline(kTextEdge, 3);
    heading->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    // Anchored at its centre, the heading keeps half its own height free above it: if it is 50
    // high, its centre lies 50 below the top and its upper edge 25.
    heading->setPosition(visible.width / 2, visible.height - heading->getContentSize().height);
    addChild(heading);
  }
  AddBackButton(this, [] { GoTo(Screen::Title); });
  AddCreditLines();
  return true;
}

void CreditScene::AddCreditLines() {
  const std::string& font = DataStore::GetInstance()->fontName;
  for (const CreditLine& line : kCreditLines) {
    eng::Label* label = eng::Label::createWithTTF(line.text, font, line.fontSize);
    // Positions are absolute, so a skipped line leaves a gap and the others stay put.
    if (!label) continue;
    label->enableOutline(kTextEdge, 2);
    label->setAnchorPoint(eng::Vec2(0.f, 0.f));
    label->setPosition(kCreditX, line.y);
    addChild(label, 1000);
  }
}
