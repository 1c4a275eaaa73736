/*
 * Runs the gacha screen: a row of offers, the purchase, and the staged reveal of the drawn
 * character. A tap goes through runGacha, which checks the gems and asks, to DoGacha, which draws,
 * saves and calls ShowResult. The reveal is a chain of complete listeners, from illustration to
 * egg to Hatch, and Hatch unlocks the buttons and starts the star timer. Later steps find the
 * result panel and its parts by node name, while lastPick and lastChar carry the latest choice and
 * draw between steps.
 */
#include "GachaScene.h"

#include <cstdlib>  // lrand48 for the hero's idle moves

#include "ButtonTap.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSharing.h"
#include "GameSingleton.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "TableField.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "platform/AnalyticsService.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr const char* kResultName = "gacha_result";
constexpr const char* kStarTimer = "star";
constexpr int kPanelDepth = 2000;
constexpr int kResultDepth = 3000;
constexpr int kRevealDepth = 500;
constexpr int kTopDepth = 100000;
constexpr float kPanelSpacing = 300.f;
constexpr float kPanelWidth = 280.f;   // leaves a gap between neighbours
constexpr float kPanelHeight = 360.f;
constexpr float kPanelY = 100.f;
constexpr float kPickButtonGap = 10.f;
constexpr float kStarSeconds = 0.5f;
constexpr float kStarSpacing = 45.f;
const eng::Color4B kPanelTextColour(92, 60, 38, 255);

eng::Label* MakeLabel(const std::string& text, float size) {
  return eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, size);
}

std::string Loc(const std::string& key) { return DataStore::GetInstance()->GetLocText(key); }

// A reveal skeleton at the game's load scale, then shown at the size the reveal wants.
eng::SkeletonAnimation* RevealSkeleton(const std::string& path, float scale) {
  eng::SkeletonAnimation* skeleton = eng::SkeletonAnimation::createWithJsonFile(path + ".json", path + ".atlas", 1.5f);
  // Null tells the caller to go on without this picture, so a failed load does not stop the
  // reveal.
  if (!skeleton->isLoaded()) return nullptr;
  skeleton->setScale(scale);
  return skeleton;
}

}  // namespace

eng::Scene* GachaScene::createScene() { return SceneWithLayer<GachaScene>(); }

GachaScene* GachaScene::create() { return eng::initialised(new GachaScene()); }

bool GachaScene::init() {
  if (!eng::Layer::init()) return false;
  host::analytics().logScreen("Gacha");
  AddScreenBackdrop(this, Loc("Gacha"));
  AddBackButton(this, [this] { menuBackCallback(); });
  bars = AddCurrencyBars(this);
  pickView = AddHorizontalList(this, 30.f, 100.f, 1250.f, 600.f, 1);
  // Four panels at a spacing of 300 fill this width of 1200.
  pickView->setInnerContainerSize(eng::Size(1200.f, 600.f));
  const auto& offers = GachaLottery::Offers();
  for (size_t i = 0; i < offers.size(); ++i) AddPickPanel(offers[i], static_cast<int>(i));
  InstallBackKey(this, [] { GoTo(Screen::Home); });
  return true;
}

void GachaScene::AddPickPanel(const PickOffer& offer, int index) {
  auto* panel = eng::ui::ImageView::create("ui/ui_panel_01.png");
  panel->setScale9Enabled(true);
  panel->setCapInsets(eng::Rect(40.f, 40.f, 420.f, 280.f));
  panel->setContentSize(eng::Size(kPanelWidth, kPanelHeight));
  panel->setName(offer.name);
  panel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  // Anchored at its lower left corner, so the panel with index 2 starts at x = 600.
  panel->setPosition(eng::Vec2(index * kPanelSpacing, kPanelY));
  panel->setOpacity(200);
  pickView->addChild(panel, kPanelDepth);
  eng::Sprite* egg = eng::Sprite::create(offer.eggPicture);
  egg->setPosition(kPanelWidth / 2, kPanelHeight / 2 + 20.f);
  panel->addChild(egg, 1);
  if (eng::Label* title = MakeLabel(Loc(offer.titleKey), 30)) {
    title->setTextColor(kPanelTextColour);  // white would vanish into the pale panel
    title->setPosition(kPanelWidth / 2, 45.f);
    panel->addChild(title, 1);
  }
  auto* pick = eng::ui::Button::create("ui/ui_panel_02.png");
  pick->setName(offer.name);
  pick->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  const eng::Size buttonSize = pick->getContentSize();
  // The button is a child of the list, not of the panel, so its place is worked out in list space.
  // With a height of 80 it would stand at 100 - 10 - 80 = 10, leaving the gap below the panel.
  pick->setPosition(eng::Vec2(index * kPanelSpacing + kPanelWidth / 2, kPanelY - kPickButtonGap - buttonSize.height));
  // Copied so that the listener captures a plain value and not the offer reference.
  const PickKind kind = offer.kind;
  pick->addTouchEventListener([this, kind](eng::Ref*, TouchType type) {
    if (!TapEnded(type)) return;
    // Remembered for "Pick Again", which repeats the latest offer tapped.
    lastPick = kind;
    runGacha(kind);
  });
  pickView->addChild(pick, kPanelDepth);
  eng::Sprite* gem = eng::Sprite::create("ui/ui_zem.png");
  gem->setScale(0.6f);
  gem->setPosition(buttonSize.width / 2 - 45.f, buttonSize.height / 2);
  pick->addChild(gem, 1);
  if (eng::Label* price = MakeLabel(std::to_string(offer.priceGems), 30)) {
    price->setPosition(buttonSize.width / 2 + 25.f, buttonSize.height / 2);
    pick->addChild(price, 1);
  }
}

// Nothing is drawn or charged here. With enough gems the question opens, and DoGacha runs only
// from its answer handler.
void GachaScene::runGacha(PickKind kind) {
  const int price = GachaLottery::Offer(kind).priceGems;
  const int gems = DataStore::GetInstance()->GetValueInt("gem");
  if (gems < price) {
    ShowScreenMessage(this, Loc("Not enough Gem"));
    return;
  }
  AskQuestion(this, Loc("ask_recruit"), [this, kind, gems, price] { DoGacha(kind, gems, price); }, {},
              AnswerOn::TouchBegan);
}

void GachaScene::DoGacha(PickKind kind, int gems, int price) {
  // The draw comes before any change to the save, so an empty result can still leave without a
  // charge.
  const std::string id = GachaLottery::PickRandom(kind);
  if (id.empty()) {
    // Nothing to draw: taking the gems would sell nothing at all.
    eng::logError("gacha: '%s' has no drawable character in the character table; nothing is charged",
                  GachaLottery::Offer(kind).name);
    return;
  }
  DataStore* store = DataStore::GetInstance();
  {
    // Groups the payment, the new character, the seen mark and the achievement into one save step.
    // The block closes before the currency bars are refreshed.
    DataStore::Transaction together;
    store->SetValueInt("gem", gems - price);
    CharacterInfo owned;
    // A character already owned keeps its record, level included; a duplicate draw adds nothing to
    // it.
    if (!store->GetCharacterInfo(id, owned)) store->AddCharacter(id, 1);
    store->SetValueInt("seen_" + id, 1);
    GameSharing::UnlockAchievementOnce("a_I_LIKE_GAMBLE", 5);
  }
  bars.Refresh();
  host::analytics().logEvent("Gacha", "Pick", "gacha_" + id, 1);
  // Hatch reads the star count through lastChar, so this must be set before the reveal starts.
  lastChar = id;
  ShowResult(id);
}

// Builds the result with its buttons disabled and its hero hidden, then starts the first
// animation. Each stage opens the next when it completes, and a stage whose skeleton is
// unavailable is skipped by calling the next one directly.
void GachaScene::ShowResult(const std::string& id) {
  if (eng::Node* old = getChildByName(kResultName)) old->removeFromParentAndCleanup(true);
  // A star timer of an earlier draw would count its stars onto this one's panel.
  unschedule(kStarTimer);
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  eng::Node* result = eng::Node::create();
  result->setName(kResultName);
  result->setPosition(visible.width / 2, visible.height / 2);
  addChild(result, kResultDepth);
  auto* panel = eng::ui::ImageView::create("ui/ui_panel_03.png");
  panel->setName("char_panel");
  panel->setTag(99);
  panel->setTouchEnabled(true);  // the offers below stay out of reach while it shows
  result->addChild(panel);
  const eng::Size panelSize = panel->getContentSize();
  auto* close = eng::ui::Button::create("ui/ui_x.png");
  close->setName("close");
  const eng::Size closeSize = close->getContentSize();
  close->setPosition(eng::Vec2(panelSize.width - 20.f - closeSize.width / 2, panelSize.height - 20.f - closeSize.height / 2));
  // Stays disabled until Hatch, so the panel can't be closed through this button while the
  // illustration or egg is playing.
  close->setEnabled(false);
  close->addTouchEventListener([this](eng::Ref*, TouchType type) {
    if (TapEnded(type)) closeGachaCallback();
  });
  panel->addChild(close, 1);
  AddResultButton(result, "Go to Character", -150.f)->addTouchEventListener([this](eng::Ref*, TouchType type) {
    if (TapEnded(type)) gotoCharCallback();
  });
  AddResultButton(result, "Pick Again", 150.f)->addTouchEventListener([this](eng::Ref*, TouchType type) {
    if (type == TouchType::ENDED) pickAgainCallback();
  });
  // Added before the animations start because Hatch looks the hero up by name and only makes it
  // visible.
  AddHero(result, id);
  eng::SkeletonAnimation* illustration = RevealSkeleton("effect/ari_illust/ari_illust", 0.42f);
  if (!illustration) return OpenEgg(result);
  illustration->setName("illustration");
  // Its art is drawn around its origin: lifted so its bottom edge stands at -180, clear of the
  // buttons below it.
  illustration->setPosition(0.f, -180.f + illustration->getSkeletonSize().height * illustration->getScale() / 2);
  // Played once, not looped, so its completion marks the end of this stage.
  illustration->setAnimation(0, "animation", false);
  illustration->setCompleteListener([this, result, illustration](const std::string&) {
    // Hidden and not removed, because this listener is called by the skeleton itself. It goes away
    // with the result node.
    illustration->setVisible(false);
    OpenEgg(result);
  });
  result->addChild(illustration, kRevealDepth);
}

// The caption key is also the node's name, and Hatch finds the buttons by these same strings. A
// changed key has to be changed there too, or the button stays disabled.
eng::ui::Button* GachaScene::AddResultButton(eng::Node* result, const char* captionKey, float x) {
  eng::ui::Button* button = MakeCaptionButton("ui/ui_panel_02.png", Loc(captionKey), 30);
  button->setName(captionKey);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  button->setPosition(eng::Vec2(x, -270.f));
  button->setEnabled(false);
  result->addChild(button, 1);
  return button;
}

eng::SkeletonAnimation* GachaScene::AddHero(eng::Node* result, const std::string& id) {
  // Characters may share a picture through the "sprite" field; without it the id names the files.
  const std::string sprite = TableString(TableMember(DataStore::GetInstance()->GetChar(id), "sprite")).value_or(id);
  eng::SkeletonAnimation* hero = RevealSkeleton("chars/" + sprite + "/" + sprite, 0.7f);
  // Without a hero, Hatch skips the shine but still enables the buttons and counts the stars.
  if (!hero) return nullptr;
  hero->setName("hero");
  hero->setPosition(0.f, -100.f);
  hero->setAnimation(0, "idle", true);
  hero->setVisible(false);
  // At the end of a move the next one is drawn at random, and the same move may come again.
  // Starting it looped means it completes too, which keeps the changes going.
  hero->setCompleteListener([hero](const std::string&) {
    static const char* const kMoves[] = {"idle", "walk", "attack", "attacked", "happy"};
    hero->setAnimation(0, kMoves[lrand48() % 5], true);
  });
  result->addChild(hero, kRevealDepth);
  return hero;
}

// Second stage of the reveal, reached from the illustration's listener or directly when there is
// no illustration.
void GachaScene::OpenEgg(eng::Node* result) {
  eng::SkeletonAnimation* egg = RevealSkeleton("effect/egg/egg", 0.7f);
  if (!egg) return Hatch(result);
  egg->setName("egg");
  egg->setAnimation(0, "animation", false);
  egg->setCompleteListener([this, result, egg](const std::string&) {
    egg->setVisible(false);
    Hatch(result);
  });
  result->addChild(egg, kRevealDepth);
}

// Last stage: reveals the hero, makes the result usable and schedules the stars. Both the egg's
// listener and the path without an egg end here.
void GachaScene::Hatch(eng::Node* result) {
  eng::AudioEngine::getInstance()->playEffect("sound/congrat.mp3");
  if (eng::Node* hero = result->getChildByName("hero")) {
    hero->setVisible(true);
    Effect* shine = GameSingleton::GetInstance()->PullCachedEffect("gacha_01", eng::Vec2(0.f, 260.f), false,
                                                                    eng::BlendFunc::ADDITIVE);
    if (shine) {
      // As a child of the hero the shine sits at y 260, from which Effect::update would compute
      // depth 45 in place of kTopDepth.
      shine->fixedDepth = true;
      hero->addChild(shine, kTopDepth);
    }
  }
  eng::Node* panel = result->getChildByName("char_panel");
  // Entries may be null; dynamic_cast turns a null pointer into null, so absent buttons are passed
  // over.
  for (eng::Node* button : {panel ? panel->getChildByName("close") : nullptr, result->getChildByName("Go to Character"),
                            result->getChildByName("Pick Again")}) {
    if (auto* widget = dynamic_cast<eng::ui::Widget*>(button)) widget->setEnabled(true);
  }
  // addStar uses this count for the star's position, so it restarts before the timer does.
  starCount = 0;
  const int stars = TableInt(TableMember(DataStore::GetInstance()->GetChar(lastChar), "star")).value_or(0);
  // With no stars, stars - 1 would be -1 and turn into a huge unsigned repeat count.
  if (stars <= 0) return;
  // The count is of repeats after the first run: three stars need 2 repeats and appear at about
  // 0.5, 1.0 and 1.5 seconds.
  schedule([this](float dt) { addStar(dt); }, kStarSeconds, static_cast<unsigned>(stars - 1), kStarSeconds, kStarTimer);
}

// Looks the panel up again on each run, because the player may close the result while stars are
// still due.
void GachaScene::addStar(float) {
  eng::AudioEngine::getInstance()->playEffect("sound/drum.mp3");
  eng::Node* result = getChildByName(kResultName);
  eng::Node* panel = result ? result->getChildByName("char_panel") : nullptr;
  if (panel) {
    eng::Sprite* star = eng::Sprite::create("ui/star.png");
    // On a panel 600 wide the stars stand at x = 150, 195, 240 and so on, left to right.
    star->setPosition(panel->getContentSize().width * 0.5f - 150.f + starCount * kStarSpacing, 550.f);
    star->setScale(5.f);
    // The star lands by shrinking from five times its size, and finishes well before the next one
    // is due.
    star->runAction(eng::ScaleTo::create(0.2f, 1.f));
    panel->addChild(star, kTopDepth);
  }
  ++starCount;
}

void GachaScene::closeGachaCallback() {
  // Only the node goes. The star timer belongs to the scene, and ShowResult cancels what is left
  // of it before the next reveal.
  if (eng::Node* result = getChildByName(kResultName)) result->removeFromParentAndCleanup(true);
}

void GachaScene::gotoCharCallback() { GoTo(Screen::Management); }

// Passes the gem check and the question again. The current result stays up until a successful draw
// makes ShowResult replace it.
void GachaScene::pickAgainCallback() { runGacha(lastPick); }

void GachaScene::menuBackCallback() { GoTo(Screen::Home); }
