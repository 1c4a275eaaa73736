/*
 * Runs the party screen: a scrolling row of character cards chosen by filter, and a panel for the
 * tapped character. Changing the filter rebuilds the row from Roster, and the panel's buttons let
 * Roster change the saved party, then rebuild what is shown. Cards start out plain, and update
 * adds the figure, name and price to at most one visible card per frame. The callbacks share
 * selectedId, the two filters and the panel pointers, which ClosePanel resets before a new panel
 * is built. Selling and buying go through a question first.
 */
#include "ManagementScene.h"

#include <cstdlib>  // lrand48
#include <utility>  // moving actions

#include "ButtonTap.h"
#include "CharacterInfo.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSingleton.h"
#include "MsgDlg.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "ScreenFurniture.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "platform/AnalyticsService.h"

namespace {

constexpr int kDecorated = 99;  // cards, and the figure a decorated card carries
constexpr int kCardDepth = 2000;
constexpr float kCardY = 70.f;
constexpr float kRowHeight = 400.f;
constexpr int kMaxStoryLines = 20;
const char* const kPanelName = "char_panel";
const char* const kSellDialog = "sell_dlg";
const char* const kAskDialog = "ask_dlg";
const eng::Vec2 kCostumeButtonAt(350, 75);
const eng::Color3B kDisabledTint(140, 140, 140);
const eng::Color4B kStoryColour(84, 56, 40, 255);  // dark ink on the light panel
// The figure in the panel picks from these by a random index from 0 to 4. The 5 is written out in
// BuildPanelFrame, so it must change together with this list.
const char* const kAnimations[] = {"idle", "walk", "attack", "attacked", "happy"};

// Slot picker buttons and the formation picture's figures, per slot, in their own parents' space.
const eng::Vec2 kPickerSpots[Roster::kSlots] = {{50, 30}, {50, 150}, {190, 120}, {330, 30}, {330, 150}};
// Indexed like the picker's spots above, so a slot's button and its figure must keep the same
// index in both tables.
const eng::Vec2 kFormationSpots[Roster::kSlots] = {{70, -20}, {70, 100}, {210, 50}, {360, -20}, {360, 100}};

struct FilterButton {
  Roster::EFilterChar filter;
  const char* name;
  const char* captionKey;
};
// The order here is the order of the buttons from left to right. The name is how ShowFilterBtns
// finds a button again, and the caption key is localised when the button is built.
const FilterButton kFilters[] = {
    {Roster::FilterFriend, "filter_friend", "Friend"},   {Roster::FilterMelee, "filter_melee", "Fighter"},
    {Roster::FilterArcher, "filter_archer", "Archer"},   {Roster::FilterWizard, "filter_wizard", "Wizard"},
    {Roster::FilterFlying, "filter_flying", "Flying"},   {Roster::FilterCostume, "filter_costume", "Costume"},
};

DataStore* Store() { return DataStore::GetInstance(); }
std::string Loc(const std::string& key) { return Store()->GetLocText(key); }

int EntryInt(const std::string& id, const char* field) { return Roster::EntryInt(id, field); }
std::string EntryText(const std::string& id, const char* field) { return Roster::EntryText(id, field); }

// The look a card or the panel shows: the hero's evolution or worn costume, anyone else itself.
std::string ActualId(const std::string& id) {
  std::string actual = Store()->GetHeroActualId(id);
  return actual.empty() ? id : actual;
}

// Cards, tags and panel buttons carry a character id or slot key as their node name, which is how
// a callback learns what was tapped. A sender that is not a node gives an empty string.
std::string SenderName(eng::Ref* sender) {
  auto* node = dynamic_cast<eng::Node*>(sender);
  return node ? node->getName() : std::string();
}

eng::Label* OutlinedLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at,
                          const eng::Vec2& anchor = eng::Vec2(0.5f, 0.5f)) {
  eng::Label* label = AddLabel(parent, text, size, at, anchor);
  if (label) label->enableOutline(eng::Color4B::BLACK, 1);
  return label;
}

// A character's skeleton as the roster draws it; null (logged once by the loader) when missing.
eng::SkeletonAnimation* CreateFigure(const std::string& id, float loadScale) {
  const std::string sprite = EntryText(id, "sprite");
  if (sprite.empty()) return nullptr;
  // The skeleton and its atlas share folder and base name: a sprite called "elf" loads
  // chars/elf/elf.json and chars/elf/elf.atlas.
  const std::string path = "chars/" + sprite + "/" + sprite;
  eng::SkeletonAnimation* figure =
      eng::SkeletonAnimation::createWithJsonFile(path + ".json", path + ".atlas", loadScale);
  // A skeleton that did not load is returned as null, so callers have one case to handle for a
  // missing sprite and a failed load.
  return figure->isLoaded() ? figure : nullptr;
}

// A card's price sits under its name, so the figure and stars move up to make room.
bool ShowsPrice(const std::string& id) { return EntryInt(id, "price") > 0 && !Roster::IsOwned(id); }

// Heights on a card, from the bottom up: price tag, name, stars, the figure's feet; none overlaps.
struct CardRows {
  float nameY;
  float starsY;
  float figureY;
};
CardRows CardRowsFor(bool priced) { return priced ? CardRows{86.f, 112.f, 140.f} : CardRows{20.f, 48.f, 100.f}; }

// The order of the tests matters. The hero is labelled before ownership is asked, a character not
// owned gets no suffix, and an owned one is told apart by whether it holds a slot.
std::string CardSuffix(const std::string& id) {
  if (Roster::IsHero(id)) return Loc("(Hero)");
  if (!Roster::IsOwned(id)) return "";
  return Loc(Roster::SlotOf(id) >= 0 ? "(Using Now)" : "(Ready)");
}

void Analytics(const std::string& category, const std::string& action, const std::string& label) {
  host::analytics().logEvent(category, action, label, 1);
}

}  // namespace

eng::Scene* ManagementScene::createScene() { return SceneWithLayer<ManagementScene>(); }

ManagementScene* ManagementScene::create() { return eng::initialised(new ManagementScene()); }

bool ManagementScene::init() {
  if (!eng::Layer::init()) return false;
  InstallBackKey(this, [] { GoTo(Screen::Home); });
  host::analytics().logScreen("Management");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  if (eng::Sprite* background = eng::Sprite::create("ui/ui_background.png")) {
    const eng::Size size = background->getContentSize();
    background->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // The check avoids dividing by a picture size of zero. Two separate scales fill the screen at
    // the cost of the picture's proportions.
    if (size.width > 0 && size.height > 0) {
      background->setScaleX(visible.width / size.width);
      background->setScaleY(visible.height / size.height);
    }
    addChild(background, 0);
  }
  OutlinedLabel(this, Loc("Manage Party"), 42, eng::Vec2(visible.width / 2, visible.height - 40));
  AddBackButton(this, [this] { menuBackCallback(nullptr, TouchType::ENDED); });
  bars = AddCurrencyBars(this);
  if (eng::Sprite* panel = eng::Sprite::create("ui/ui_big_panel.png")) {
    panel->setAnchorPoint(eng::Vec2(0.5f, 0.f));
    panel->setPosition(visible.width * 0.5f, 10.f);
    panel->setScale(1.1f);
    addChild(panel, 0);
  }
  rosterView = eng::ui::ScrollView::create();
  rosterView->setDirection(eng::ui::ScrollView::Direction::HORIZONTAL);
  rosterView->setScrollBarEnabled(false);
  rosterView->setAnchorPoint(eng::Vec2(0.f, 0.f));
  rosterView->setContentSize(eng::Size(1180, 600));
  rosterView->setPosition(eng::Vec2(50, 100));
  rosterView->setName("roster");
  addChild(rosterView, 0);
  // Measured before the first FilterCharacter call below, which spaces the cards by this width;
  // update and DecorateCard rely on it too.
  if (eng::Sprite* card = eng::Sprite::create("ui/panel_ch.png")) cardWidth_ = card->getContentSize().width;
  BuildFilterButtons();
  FilterCharacter(Roster::FilterFriend);
  // Starts the per-frame update that finishes the cards; without it they would keep only their
  // stars and skill icon.
  scheduleUpdate();
  return true;
}

// Buttons start at x 50 and stand 100 apart, so the sixth is at 550. The costume button comes
// last, which lets it be 200 wide without covering a neighbour.
void ManagementScene::BuildFilterButtons() {
  float x = 50.f;
  for (const FilterButton& filter : kFilters) {
    eng::ui::Button* button = eng::ui::Button::create("ui/ui_ch_05.png");
    if (filter.filter == Roster::FilterCostume) {
      button->setScale9Enabled(true);
      button->setContentSize(eng::Size(200, button->getNormalTextureSize().height));
    }
    button->setName(filter.name);
    button->setAnchorPoint(eng::Vec2(0.f, 0.f));
    button->setPosition(eng::Vec2(x, 60));
    button->setTitleFontName(Store()->fontName);
    button->setTitleFontSize(20);
    button->setTitleText(Loc(filter.captionKey));
    const EFilterChar value = filter.filter;
    button->addTouchEventListener([this, value](eng::Ref*, TouchType type) {
      if (TapEnded(type)) FilterCharacter(value);
    });
    // Above the character panel: the costume filter stays usable while it is open.
    addChild(button, 200);
    x += 100.f;
  }
}

// Sets both filters. rowFilter_ remembers what the row shows, while SelectCharacter may change
// curFilter for one panel. The panel is closed too, so a caller that wants it open must select a
// character afterwards.
void ManagementScene::FilterCharacter(EFilterChar filter) {
  curFilter = rowFilter_ = filter;
  ClosePanel();
  rosterView->removeAllChildren();
  const Roster::CardList cards = Roster::Cards(filter);
  for (size_t k = 0; k < cards.ids.size(); ++k) AddCard(cards.ids[k], static_cast<int>(k));
  // Leaves one card width to spare at the right end: 6 counted cards of width 200 give a row of
  // 1400.
  rosterView->setInnerContainerSize(eng::Size((cards.counted + 1) * cardWidth_, kRowHeight));
  rosterView->jumpToLeft();
}

// Builds only the cheap part of a card and leaves the skeleton, name and price tag to
// DecorateCard. The card itself carries the kDecorated tag, but update looks for that tag among
// the card's children, so a new card still counts as unfinished.
void ManagementScene::AddCard(const std::string& id, int index) {
  eng::ui::Button* card = eng::ui::Button::create("ui/panel_ch.png");
  card->setName(id);
  card->setTag(kDecorated);
  card->setAnchorPoint(eng::Vec2(0.f, 0.f));
  card->setPosition(eng::Vec2(index * cardWidth_, kCardY));
  card->setOpacity(200);
  card->setTitleFontSize(30);
  card->addTouchEventListener([this](eng::Ref* sender, TouchType type) { SelectCharCallback(sender, type); });
  const std::string actual = ActualId(id);
  if (eng::Sprite* icon = eng::Sprite::create("ui/skill_icon/" + EntryText(actual, "skill") + ".png")) {
    // Flush with the card's right edge, near its top.
    icon->setAnchorPoint(eng::Vec2(0.f, 0.f));
    icon->setPosition(cardWidth_ - icon->getContentSize().width, 300.f);
    card->addChild(icon, 10000);
  }
  // DecorateCard works out the same rows later from the same test, so the stars set now line up
  // with the name and figure added then.
  const CardRows rows = CardRowsFor(ShowsPrice(id));
  AddStars(card, actual, cardWidth_ / 2, rows.starsY);
  rosterView->addChild(card, kCardDepth);
}

// Centres the row on centreX: three stars sit at -25, 0 and +25 from it, two at -12.5 and +12.5. A
// character with no star entry that counts draws none.
void ManagementScene::AddStars(eng::Node* parent, const std::string& id, float centreX, float y) {
  const int stars = EntryInt(id, "star");
  const float step = 25.f;
  for (int i = 0; i < stars; ++i) {
    eng::Sprite* star = eng::Sprite::create("ui/star.png");
    star->setScale(0.5f);
    star->setPosition(centreX + (i - (stars - 1) / 2.f) * step, y);
    parent->addChild(star, 10000);
  }
}

// Returns after the first card it finishes, which spreads the loading of skeletons over many
// frames. Cards out of view wait until they are scrolled in.
void ManagementScene::update(float) {
  const float scrolled = rosterView->getInnerContainerPosition().x;
  const float right = rosterView->getPositionX() + rosterView->getContentSize().width;
  for (eng::Node* child : rosterView->getChildren()) {
    auto* card = dynamic_cast<eng::ui::Button*>(child);
    if (!card || card->getChildByTag(kDecorated)) continue;
    // Card positions belong to the inner container, whose x goes negative as the row moves left: a
    // card at 900 with the row at -700 appears at 200.
    const float left = card->getPositionX() + scrolled;
    if (left < -cardWidth_ || left > right) continue;
    DecorateCard(card);
    return;
  }
}

// Adds the child tagged kDecorated that takes the card out of update's search. Owned characters
// are done after the name line, while others may also get a price tag.
void ManagementScene::DecorateCard(eng::ui::Button* card) {
  const std::string id = card->getName();
  const std::string actual = ActualId(id);
  const CardRows rows = CardRowsFor(ShowsPrice(id));
  const float middle = cardWidth_ / 2;
  eng::Node* figure = CreateFigure(actual, 1.5f);
  if (auto* skeleton = dynamic_cast<eng::SkeletonAnimation*>(figure)) {
    skeleton->setScale(Roster::IsCostume(actual) || Roster::IsHero(id) ? 0.4f : 0.5f);
    skeleton->setAnimation(0, "idle", true);
  } else {
    // Marks the card as done, so a missing skeleton is not tried again every frame.
    figure = eng::Node::create();
  }
  figure->setPosition(middle, rows.figureY);
  figure->setTag(kDecorated);
  card->addChild(figure, 1000);
  OutlinedLabel(card, Roster::DisplayName(actual) + CardSuffix(id), 14, eng::Vec2(middle, rows.nameY));
  if (Roster::IsOwned(id)) return;
  const int gold = EntryInt(id, "gold");
  const int price = EntryInt(id, "price");
  // With neither price set the card shows no tag and offers nothing to buy.
  if (gold <= 0 && price <= 0) return;
  // Gold goes first when both prices are set, for the picture as well as for the number;
  // RecruitCallback picks its question by the same gold test.
  eng::ui::Button* tag = eng::ui::Button::create(gold > 0 ? "ui/tag_gold.png" : "ui/tag_zem.png");
  tag->setName(id);
  tag->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  tag->setPosition(eng::Vec2(middle, 6));
  tag->setTitleFontName(Store()->fontName);
  tag->setTitleFontSize(20);
  tag->setTitleText(std::to_string(gold > 0 ? gold : price));
  // White digits alone vanish on the gold coin.
  if (eng::Label* title = tag->getTitleRenderer()) title->enableOutline(eng::Color4B::BLACK, 2);
  // Looked up once here and captured, so the tag goes straight to the matching purchase. The tag
  // is named after the id like its card, since the callback reads it from the sender.
  const bool costume = EntryInt(id, "costume") == 1;
  tag->addTouchEventListener([this, costume](eng::Ref* sender, TouchType type) {
    if (costume) {
      BuyCostumeCallback(sender, type);
    } else {
      RecruitCallback(sender, type);
    }
  });
  card->addChild(tag, 2000);
}

// Finds the buttons by the names BuildFilterButtons gave them. The costume filter is left out in
// both directions, so it keeps its visibility.
void ManagementScene::ShowFilterBtns(bool show) {
  for (const FilterButton& filter : kFilters) {
    if (filter.filter == Roster::FilterCostume) continue;
    if (eng::Node* button = getChildByName(filter.name)) button->setVisible(show);
  }
}

// Switches off the two buttons while the slot picker is open; a level-up then would rebuild the
// panel and take the picker away. Without a panel, or in the layout that lacks these buttons,
// nothing happens.
void ManagementScene::EnableBtns(bool enable) {
  if (!charSkeleton) return;
  for (const char* name : {"btn_formation", "btn_levelup"}) {
    auto* button = dynamic_cast<eng::ui::Button*>(charSkeleton->getChildByName(name));
    if (!button) continue;
    button->setEnabled(enable);
    // The buttons have no disabled picture of their own.
    button->setColor(enable ? eng::Color3B::WHITE : kDisabledTint);
  }
}

// Can be called with nothing open. The pointers must be cleared, because other methods test them
// to see what is showing. The panel's buttons, story and stats are children of charSkeleton and go
// with it, while the frame is a separate node found by name.
void ManagementScene::ClosePanel() {
  for (eng::Node** part : {&charSkeleton, &formationView, &slotPicker}) {
    if (*part) (*part)->removeFromParentAndCleanup(true);
    *part = nullptr;
  }
  if (eng::Node* panel = getChildByName(kPanelName)) panel->removeFromParentAndCleanup(true);
  ShowFilterBtns(true);
}

// Builds the panel anew each time. curFilter must be settled first, because the stat rows and the
// formation picture depend on it, and BuildPanelFrame must come before the other parts, because it
// creates the charSkeleton they hang on.
void ManagementScene::SelectCharacter(const std::string& id) {
  ClosePanel();
  // The hero's panel always uses the other layout; anyone else's follows the row.
  curFilter = Roster::IsHero(id) ? Roster::FilterWizard : rowFilter_;
  selectedId = id;
  ShowFilterBtns(false);
  // True only for an owned character other than the hero, opened from the friend row: the hero's
  // filter was just switched away. Everyone else gets the story and costume layout.
  const bool partyLayout = curFilter == Roster::FilterFriend && Roster::IsOwned(id);
  const std::string actual = ActualId(id);
  BuildPanelFrame(actual, partyLayout);
  if (!partyLayout) AddStory(id, actual);
  AddStatRows(id, partyLayout);
  if (partyLayout) {
    AddPartyButtons(id);
  } else {
    AddCostumeButtons(id, actual);
  }
  AddStars(charSkeleton, actual, 0.f, -25.f);
  ShowFormation();
}

void ManagementScene::BuildPanelFrame(const std::string& actualId, bool partyLayout) {
  // An image that takes touches, so the cards under the panel do not answer through it.
  eng::ui::ImageView* panel = eng::ui::ImageView::create("ui/ui_ch_01.png");
  panel->setName(kPanelName);
  panel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  panel->setPosition(eng::Vec2(150, 25));
  panel->setScaleX(1.7f);
  panel->setTouchEnabled(true);
  // Depths stack the screen: the frame at 100, the filter buttons at 200, the figure with its
  // buttons at 500, the formation and slot picker at 1000.
  addChild(panel, 100);
  eng::SkeletonAnimation* skeleton = CreateFigure(actualId, 0.7f);
  if (skeleton) {
    skeleton->setAnimation(0, "idle", true);
    // When an animation completes, another of the five is drawn at random, possibly the same one
    // again.
    skeleton->setCompleteListener([skeleton](const std::string&) {
      skeleton->setAnimation(0, kAnimations[lrand48() % 5], true);
    });
    charSkeleton = skeleton;
  } else {
    // An empty node takes the place of a missing skeleton, since the rest of the panel needs
    // charSkeleton as its parent and origin.
    charSkeleton = eng::Node::create();
  }
  charSkeleton->setName("char_figure");
  charSkeleton->setPosition(partyLayout ? 770.f : 350.f, 220.f);
  addChild(charSkeleton, 500);
  // The close button at the panel's top-right corner, in the figure's space.
  eng::ui::Button* close = eng::ui::Button::create("ui/ui_x.png");
  close->setName("btn_close");
  // Children are placed relative to the figure, so its position is subtracted to keep a fixed spot
  // on screen. In the party layout the figure is at (770, 220), which gives (305, 340).
  close->setPosition(eng::Vec2(1075.f, 560.f) - charSkeleton->getPosition());
  close->addTouchEventListener([this](eng::Ref* sender, TouchType type) { closeCharaCallback(sender, type); });
  charSkeleton->addChild(close, 10);
}

void ManagementScene::AddStory(const std::string& id, const std::string& actualId) {
  // For the hero the story follows the current look, an evolution or a worn costume; anyone else
  // uses their own id.
  const std::string storyId = Roster::IsHero(id) ? actualId : id;
  std::string story = Store()->GetCharStoryText(storyId);
  int lines = 0;
  // The text holds line breaks as a backslash followed by n, and each such pair becomes a real
  // one. The search can resume at the same place because the replacement no longer matches. After
  // kMaxStoryLines replacements, further pairs stay as they are.
  for (size_t at = story.find("\\n"); at != std::string::npos && lines < kMaxStoryLines; at = story.find("\\n", at)) {
    story.replace(at, 2, "\n");
    ++lines;
  }
  const eng::Vec2 origin = charSkeleton->getPosition();
  auto* view = eng::ui::ScrollView::create();
  view->setName("story");
  view->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
  view->setAnchorPoint(eng::Vec2(0.f, 0.f));
  view->setContentSize(eng::Size(330, 400));
  view->setInnerContainerSize(eng::Size(330, 600));
  view->setPosition(eng::Vec2(750.f, 110.f) - origin);
  charSkeleton->addChild(view, 10);
  if (eng::Label* text = eng::Label::createWithTTF(story, Store()->fontName, 28)) {
    text->setDimensions(300, 0);  // clear of the scroll bar
    text->setTextColor(kStoryColour);
    text->setAnchorPoint(eng::Vec2(0.f, 1.f));
    // The label hangs by its top left corner from the top of the 600 high container, so the text
    // runs downwards from there.
    text->setPosition(5, 600);
    view->addChild(text);
  }
  const std::string iconId = Roster::IsHero(id) ? actualId : id;
  if (eng::Sprite* icon = eng::Sprite::create("ui/icon/" + iconId + ".png")) {
    icon->setAnchorPoint(eng::Vec2(0.f, 0.f));
    icon->setPosition(eng::Vec2(185.f, 460.f) - origin);
    charSkeleton->addChild(icon, 10);
  }
  if (eng::Label* name = OutlinedLabel(charSkeleton, Roster::DisplayName(actualId), 42, eng::Vec2(300.f, 510.f) - origin,
                                  eng::Vec2(0.f, 0.5f))) {
    name->setName("name");
  }
}

// Which rows appear is decided by Roster from curFilter. They go down by a fixed step: in the
// party layout the first is at y 530 and the third at 434. Each bar is named by its index, stat_0
// onwards.
void ManagementScene::AddStatRows(const std::string& id, bool partyLayout) {
  const std::vector<Roster::StatRow> rows = Roster::StatRows(id, curFilter);
  const eng::Vec2 origin = charSkeleton->getPosition();
  // Beside the figure: right of it in the party layout, between figure and story otherwise.
  eng::Vec2 at = eng::Vec2(partyLayout ? 840.f : 470.f, partyLayout ? 530.f : 440.f) - origin;
  const float step = partyLayout ? 48.f : 42.f;
  int index = 0;
  for (const Roster::StatRow& row : rows) {
    eng::Sprite* bar = eng::Sprite::create(row.icon);
    bar->setName("stat_" + std::to_string(index++));
    bar->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    bar->setPosition(at);
    charSkeleton->addChild(bar, 10);
    if (eng::Label* value = OutlinedLabel(bar, row.value, row.fontSize, eng::Vec2(60.f, bar->getContentSize().height / 2),
                                     eng::Vec2(0.f, 0.5f))) {
      value->setName("value");
    }
    at.y -= step;
  }
}

// Takes a position on the screen and converts it to the figure's space, so charSkeleton must
// exist. The name is what the handler reads back, which is why buttons acting on a character are
// named by id. An empty title key shows the name until the caller sets a title.
eng::ui::Button* ManagementScene::AddPanelButton(const std::string& name, const std::string& titleKey,
                                                 const eng::Vec2& at,
                                                 void (ManagementScene::*handler)(eng::Ref*, TouchType)) {
  eng::ui::Button* button = eng::ui::Button::create("ui/ui_ch_03.png");
  button->setName(name);
  button->setTitleFontName(Store()->fontName);
  button->setTitleFontSize(30);
  button->setTitleText(titleKey.empty() ? name : Loc(titleKey));
  button->setPosition(at - charSkeleton->getPosition());
  button->addTouchEventListener([this, handler](eng::Ref* sender, TouchType type) { (this->*handler)(sender, type); });
  charSkeleton->addChild(button, 20);
  return button;
}

// Undeploy and Sell are both named by the character id, while the other two have fixed names;
// EnableBtns looks up those fixed names and so affects only the first two.
void ManagementScene::AddPartyButtons(const std::string& id) {
  // Two rows left of the figure, clear of the costume filter that stays below the panel.
  AddPanelButton("btn_formation", "Change Formation", eng::Vec2(290, 240), &ManagementScene::SetFormationCallback);
  AddPanelButton("btn_levelup", "LevelUp", eng::Vec2(500, 240), &ManagementScene::LevelUp);
  AddPanelButton(id, "Undeploy", eng::Vec2(290, 160), &ManagementScene::UndeployCallback);
  AddPanelButton(id, "Sell", eng::Vec2(500, 160), &ManagementScene::SellCallBack);
}

void ManagementScene::AddCostumeButtons(const std::string& id, const std::string& actualId) {
  const std::string owned = Store()->GetValue("costume");
  // The buy button is for a costume that differs from the one stored as owned.
  if (Roster::IsCostume(actualId) && actualId != owned) {
    AddPanelButton(id, "Buy", kCostumeButtonAt, &ManagementScene::BuyCostumeCallback);
  }
  // The toggle stays while the costume is off too, or it could never be put on again.
  if (!Roster::IsHero(id) || owned.empty()) return;
  // Never beside the buy button: the hero's panel has no buy button, a costume's no toggle.
  eng::ui::Button* toggle = AddPanelButton(id, "", kCostumeButtonAt, &ManagementScene::ToggleCostumeCallback);
  // The title shows what a tap will do: take the costume off while it is worn, or put on the one
  // named.
  toggle->setTitleText(Store()->GetValueInt("use_costume") == 1 ? Loc("Take off") : Roster::DisplayName(owned));
}

// Redraws the picture from the saved slots, so it is called again after a slot changes. It appears
// only under the friend filter; the hero's panel has curFilter switched and therefore shows none.
void ManagementScene::ShowFormation() {
  if (formationView) formationView->removeFromParentAndCleanup(true);
  formationView = nullptr;
  if (curFilter != Roster::FilterFriend || !charSkeleton) return;
  formationView = eng::Node::create();
  formationView->setName("formation");
  formationView->setPosition(180, 320);
  addChild(formationView, 1000);
  for (int slot = 0; slot < Roster::kSlots; ++slot) {
    const std::string id = Store()->GetValue(Roster::SlotKey(slot));
    if (id.empty()) continue;
    eng::SkeletonAnimation* figure = CreateFigure(ActualId(id), 1.5f);
    if (!figure) continue;
    figure->setName(Roster::SlotKey(slot));
    figure->setScale(0.28f);
    // The negative x scale mirrors the figure. It must follow setScale, which sets both axes and
    // would undo it.
    figure->setScaleX(-0.28f);
    figure->setAnimation(0, "idle", true);
    // A time scale of 0 freezes the idle pose, so the formation is a still picture.
    figure->setTimeScale(0.f);
    figure->setPosition(kFormationSpots[slot]);
    formationView->addChild(figure, 100000);
  }
}

void ManagementScene::SelectCharCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  SelectCharacter(SenderName(sender));
}

// A tap is ignored while a picker is already open. Each spot is named by its slot key, which
// SetSlotCallback compares, and the other party actions stay disabled until a spot is chosen or
// the panel closes.
void ManagementScene::SetFormationCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type) || slotPicker) return;
  EnableBtns(false);
  slotPicker = eng::Node::create();
  slotPicker->setName("slot_picker");
  slotPicker->setPosition(200, 300);
  addChild(slotPicker, 1000);
  for (int slot = 0; slot < Roster::kSlots; ++slot) {
    eng::ui::Button* spot = eng::ui::Button::create("ui/skill_bg_s.png");
    spot->setName(Roster::SlotKey(slot));
    spot->setScale(0.6f);
    spot->setTitleFontName(Store()->fontName);
    spot->setTitleFontSize(24);
    spot->setTitleText(Loc("Here!"));
    spot->setPosition(kPickerSpots[slot]);
    spot->addTouchEventListener([this](eng::Ref* sender, TouchType touch) { SetSlotCallback(sender, touch); });
    slotPicker->addChild(spot);
  }
}

void ManagementScene::SetSlotCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  // Read before the picker is removed, because the tapped button is one of its children and goes
  // with it.
  const std::string key = SenderName(sender);
  EnableBtns(true);
  if (slotPicker) slotPicker->removeFromParentAndCleanup(true);
  slotPicker = nullptr;
  for (int slot = 0; slot < Roster::kSlots; ++slot) {
    // Only a name that matches a real slot key changes the party. The character put there is the
    // one whose panel is open.
    if (key == Roster::SlotKey(slot)) Roster::PutInSlot(slot, selectedId);
  }
  ShowFormation();
}

// A refusal leaves the panel as it is and shows its own gold text. On success Roster reports the
// new level, which is used only for the analytics label.
void ManagementScene::LevelUp(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  const std::string id = selectedId;
  int newLevel = 0;
  const Roster::Outcome outcome = Roster::LevelUp(id, &newLevel);
  if (outcome != Roster::Outcome::Done) {
    ShowRefusal(outcome, "Not enough Gold");
    return;
  }
  eng::AudioEngine::getInstance()->playEffect("sound/levelup.mp3");
  bars.Refresh();
  // Shows the new numbers by rebuilding the panel. This replaces charSkeleton, so the effect has
  // to be added afterwards or it would disappear with the old figure.
  SelectCharacter(id);
  if (Effect* effect = GameSingleton::GetInstance()->PullCachedEffect("levelup", eng::Vec2(0, 150), false,
                                                                      eng::BlendFunc::ADDITIVE)) {
    effect->fixedDepth = true;
    charSkeleton->addChild(effect, 100000);
  }
  Analytics("GamePlay", "LevelUp", "LevelUp_" + id + "_" + std::to_string(newLevel));
}

// Whether the character can be sold is checked before asking, so the question appears only for a
// sale that is allowed at that moment. Nothing is sold until the answer is yes.
void ManagementScene::SellCallBack(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type) || getChildByName(kSellDialog)) return;
  const std::string id = SenderName(sender);
  if (!Roster::CanSell(id)) {
    ShowMessage("cannot_sell_char");
    return;
  }
  Ask(kSellDialog, EntryInt(id, "gold") >= 1 ? "ask_sell_gold" : "ask_sell", [this, id] {
    // The outcome is checked because the sale happens later than the question. If it fails, the
    // row and the bars stay as they were.
    if (Roster::Sell(id) != Roster::Outcome::Done) return;
    bars.Refresh();
    FilterCharacter(Roster::FilterFriend);
  });
}

void ManagementScene::UndeployCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  // Kept as a copy, since FilterCharacter closes the panel that holds the tapped button and
  // SelectCharacter then needs the id to reopen it.
  const std::string id = SenderName(sender);
  Roster::Undeploy(id);
  FilterCharacter(Roster::FilterFriend);
  SelectCharacter(id);
}

// The question depends on whether the character has a gold price. After the purchase the row
// returns to the friend filter and selectedId is set, but no panel is opened.
void ManagementScene::RecruitCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  const std::string id = SenderName(sender);
  const Purchase recruit{&Roster::CanRecruit, &Roster::Recruit,
                         EntryInt(id, "gold") > 0 ? "ask_upgrade_gold" : "ask_recruit", "Recruit"};
  OfferPurchase(id, recruit, [this, id] {
    FilterCharacter(Roster::FilterFriend);
    selectedId = id;
  });
}

// After the purchase the hero's panel opens, not the costume's, which brings up the toggle for the
// owned costume.
void ManagementScene::BuyCostumeCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  const Purchase costume{&Roster::CanBuyCostume, &Roster::BuyCostume, "ask_recruit", "Costume"};
  OfferPurchase(SenderName(sender), costume, [this] {
    FilterCharacter(Roster::FilterFriend);
    SelectCharacter(Store()->heroId);
  });
}

// The common path of both purchases: check, ask, pay, report, then run the caller's own step. The
// answer may come after this method has returned, so the callback holds its own copies of the id,
// the purchase and the follow-up.
void ManagementScene::OfferPurchase(const std::string& id, const Purchase& purchase, std::function<void()> after) {
  const Roster::Outcome allowed = purchase.check(id);
  if (allowed != Roster::Outcome::Done) {
    ShowRefusal(allowed);
    return;
  }
  Ask(kAskDialog, purchase.question, [this, id, purchase, after = std::move(after)] {
    // Paying has its own outcome, because the earlier check was made before the question was
    // answered. Analytics, bars and the follow-up are reached only when it is Done.
    const Roster::Outcome outcome = purchase.pay(id);
    if (outcome != Roster::Outcome::Done) {
      ShowRefusal(outcome);
      return;
    }
    Analytics("Management", purchase.action, std::string(purchase.action) + "_" + id);
    bars.Refresh();
    after();
  });
}

// The row is rebuilt because the hero's card shows the worn costume. That closes the panel, so the
// hero is selected again to show the new look and title.
void ManagementScene::ToggleCostumeCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  Roster::ToggleCostume();
  FilterCharacter(Roster::FilterFriend);
  SelectCharacter(Store()->heroId);
}

void ManagementScene::closeCharaCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) ClosePanel();
}

// The on-screen back button calls this directly with a null sender, so the sender must stay
// unused. Scheduled callbacks are stopped before the screen changes.
void ManagementScene::menuBackCallback(eng::Ref*, TouchType type) {
  if (type != TouchType::ENDED) return;
  unscheduleAllCallbacks();
  GoTo(Screen::Home);
}

// Asks nothing while either dialog is open, so two questions cannot stack. That test goes by name,
// so the name passed in must be one of the two constants it looks for. Only the first written line
// break in the message is turned into a real one.
void ManagementScene::Ask(const std::string& name, const std::string& messageKey, std::function<void()> onYes) {
  if (getChildByName(kSellDialog) || getChildByName(kAskDialog)) return;
  std::string message = Loc(messageKey);
  const size_t lineBreak = message.find("\\n");
  if (lineBreak != std::string::npos) message.replace(lineBreak, 2, "\n");
  if (MsgDlg* dialog = AskQuestion(this, message, std::move(onYes), {}, AnswerOn::TouchBegan)) dialog->setName(name);
}

void ManagementScene::ShowMessage(const std::string& key) { ShowScreenMessage(this, Loc(key)); }

// Turns an outcome into a message on the screen. A plain refusal is silent, and the gold text can
// be chosen by the caller, as LevelUp does.
void ManagementScene::ShowRefusal(Roster::Outcome outcome, const char* goldKey) {
  switch (outcome) {
    case Roster::Outcome::NotEnoughGold: return ShowMessage(goldKey);
    case Roster::Outcome::NotEnoughGem: return ShowMessage("not_enough_gem");
    case Roster::Outcome::MaxLevel: return ShowMessage("Max Level");
    case Roster::Outcome::Done:
    case Roster::Outcome::Refused: return;
  }
}
