/*
 * Shows the store for upgrades and potions and carries out the purchases. Each panel's data sits
 * in one table row, from which AddPanel draws it and DoUpgrade charges it. A tap on a panel or its
 * price tag stores the row's name in selectedUpgrade; the buy button asks a question and then runs
 * DoUpgrade on that name. Balances, levels and stocks live in DataStore, so after a purchase
 * updateDesc throws the strip away and builds it anew from the stored values.
 */
#include "StrategyScene.h"

#include <algorithm>  // max
#include <array>      // price tables
#include <cstdio>     // snprintf of the loc formats
#include <sstream>    // numbers in stream form
#include <vector>     // panel lines

#include "ButtonTap.h"
#include "DataStore.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "platform/AnalyticsService.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;
using PriceTable = std::array<int, 19>;

constexpr int kMaxLevelIndex = 19;  // an upgrade is at its top when level + 1 reaches this
constexpr float kBaseSpawnPowerCap = 50.f;
constexpr int kDepth = 2000;

// The price tables are indexed by the level already owned: going from level 2 to 3 here costs
// entry 2, which is 2000.
constexpr PriceTable kSpawnRegenCost = {500,   1000,  2000,  3000,  4000,  5000,   7000,   9000,   12000, 16000,
                                        20000, 25000, 30000, 37000, 50000, 70000, 100000, 130000, 150000};
constexpr PriceTable kMaxSpawnPowerCost = {1000,  2000,  3000,  4000,  5000,  6000,  7000,  8000,  9000, 10000,
                                           11000, 12000, 13000, 14000, 15000, 16000, 17000, 18000, 19000};
constexpr PriceTable kGemUpgradeCost = {0, 1, 1, 1, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
constexpr PriceTable kBeamCost = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9};

enum class Currency { Gold, Gem };

// One panel of the strip. Level upgrades have a level key and a price table; potions a stock key
// and a price formula max(slope × team level + base, floor).
struct Panel {
  // Serves as the button's name, the loc key, the key for FindPanel and, with "_desc" added, the
  // key of the description, so it must be unique and match the texts.
  const char* name;
  Currency currency;
  const char* icon;
  // Also tells the two kinds apart: PriceTitle and DoUpgrade treat a row with a null levelKey as a
  // potion, and DoUpgrade then raises its stockKey.
  const char* levelKey;        // null for potions
  const PriceTable* prices;    // null for potions
  const char* statKey;         // the value one purchase raises, null when the level is all
  float statStep;
  const char* stockKey;        // potions only
  float slope, base, floor;
  bool wideDescription;
};

const Panel* Panels() {
  DataStore* store = DataStore::GetInstance();
  // Built on the first call and kept: the two steps from DataStore are read just once, so the
  // store must have its values by then.
  static const Panel panels[] = {
      {"spawn_power", Currency::Gold, "ui/ui_ch_1.png", "spawn_regen_level", &kSpawnRegenCost, "spawn_regen_scale",
       store->spawnRegenStep, nullptr, 0, 0, 0, true},
      {"max_spawn_power", Currency::Gold, "ui/ui_ch_2.png", "max_spawn_power_level", &kMaxSpawnPowerCost,
       "max_spawn_power_scale", store->maxSpawnPowerStep, nullptr, 0, 0, 0, true},
      {"player_tower_hp", Currency::Gem, "ui/ui_tower.png", "player_tower_hp_level", &kGemUpgradeCost,
       "player_tower_hp", 100.f, nullptr, 0, 0, 0, true},
      {"meteo_level", Currency::Gem, "ui/skill_button.png", "meteo_level", &kGemUpgradeCost, nullptr, 0, nullptr, 0, 0,
       0, false},
      {"lightning_level", Currency::Gem, "ui/skill_thunder.png", "lightning_level", &kGemUpgradeCost, nullptr, 0,
       nullptr, 0, 0, 0, false},
      {"beam_level", Currency::Gem, "ui/button_laser.png", "beam_level", &kBeamCost, nullptr, 0, nullptr, 0, 0, 0, false},
      {"hp_potion", Currency::Gold, "ui/item/hp_potion.png", nullptr, nullptr, nullptr, 0, "num_hp_potion", 35.f, 700.f,
       4000.f, false},
      {"mp_potion", Currency::Gold, "ui/item/mp_potion.png", nullptr, nullptr, nullptr, 0, "num_mp_potion", 60.f,
       1200.f, 8000.f, false},
      {"speed_potion", Currency::Gold, "ui/item/speed_potion.png", nullptr, nullptr, nullptr, 0, "num_speed_potion",
       40.f, 800.f, 5000.f, false},
  };
  return panels;
}
// Panels() returns a bare pointer without a length, so this has to be changed together with the
// rows.
constexpr int kPanelCount = 9;

// Gives null for an unknown name and for the empty one that stands for no selection.
const Panel* FindPanel(const std::string& name) {
  for (int i = 0; i < kPanelCount; ++i) {
    if (name == Panels()[i].name) return &Panels()[i];
  }
  return nullptr;
}

DataStore* Store() { return DataStore::GetInstance(); }
std::string Loc(const std::string& key) { return Store()->GetLocText(key); }

// Numbers as a stream writes them: integers plainly, floats with up to six significant digits.
template <typename T>
std::string StreamForm(T value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Formatted(const std::string& format, float value) {
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), static_cast<double>(value));
  return text;
}

// Level 17 still sells, since 18 is below 19; level 18 is the top. Because callers test this
// first, a level used as an index stays inside the 19 prices.
bool AtTop(int level) { return level + 1 >= kMaxLevelIndex; }

int PotionPrice(const Panel& panel) {
  const float teamLevel = static_cast<float>(Store()->GetValueInt("team_level"));
  // The floor holds the price at low levels: an hp_potion at team level 50 comes to 35 * 50 + 700
  // = 2450 and costs 4000, at level 100 it costs 4200. The cast drops any fraction.
  return static_cast<int>(std::max(panel.slope * teamLevel + panel.base, panel.floor));
}

// The price tag's title: the next level's price, "  Max Level" at the top, or the potion's price.
std::string PriceTitle(const Panel& panel) {
  if (!panel.levelKey) return std::to_string(PotionPrice(panel));
  const int level = Store()->GetValueInt(panel.levelKey);
  if (AtTop(level)) return "  Max Level";
  // A negative level is priced like level 0, the same as the clamp in DoUpgrade, so tag and charge
  // agree.
  if (level < 0) return std::to_string((*panel.prices)[0]);
  return std::to_string((*panel.prices)[static_cast<size_t>(level)]);
}

struct Line {
  std::string text;
  float y;
  float size;
};

std::string LevelLine(const char* key) { return Loc("Level") + " : " + Store()->GetValue(key); }

// What a panel says besides its icon, at its heights; iconY is where the icon stands.
std::vector<Line> PanelLines(const Panel& panel, float& iconY) {
  const std::string name = panel.name;
  if (name == "spawn_power") {
    iconY = 138.f;
    return {{Loc(name), 88.f, 20.f},
            {Formatted(Loc("%.1f Times Faster!"), Store()->GetValueFloat("spawn_regen_scale")), 118.f, 24.f}};
  }
  if (name == "max_spawn_power") {
    iconY = 138.f;
    // A scale of 1.5 gives 50 * 1.5 = 75 and the text "75/75".
    const std::string cap = StreamForm(kBaseSpawnPowerCap * Store()->GetValueFloat("max_spawn_power_scale"));
    return {{cap + "/" + cap, 155.f, 20.f},
            {Loc(name), 88.f, 20.f},
            {Formatted(Loc("%.1f Times Larger!"), Store()->GetValueFloat("max_spawn_power_scale")), 118.f, 24.f}};
  }
  if (name == "player_tower_hp") {
    iconY = 108.f;
    const std::string hp = StreamForm(Store()->GetValueFloat("player_tower_hp"));
    return {{hp + "/" + hp, 295.f, 20.f}, {Loc(name), 78.f, 24.f}};
  }
  if (name == "meteo_level") {
    iconY = 168.f;
    // Level 3 gives 2 * 3 + 15 = 21.
    const std::string count = std::to_string(2 * Store()->GetValueInt("meteo_level") + 15);
    return {{Loc(name), 78.f, 24.f},
            {LevelLine("meteo_level"), 103.f, 24.f},
            {Loc("Damage") + " : " + StreamForm(Store()->GetMeteoDamage()) + " , " + Loc("Num") + " : " + count, 128.f, 20.f}};
  }
  if (name == "lightning_level") {
    iconY = 218.f;
    return {{Loc(name), 78.f, 24.f},
            {LevelLine("lightning_level"), 103.f, 24.f},
            {Loc("Damage") + " : " + StreamForm(Store()->GetLightningDamage()) + " , " + Loc("Time") + " : " +
                 StreamForm(Store()->GetLightningStunTime()) + " s",
             128.f, 20.f}};
  }
  if (name == "beam_level") {
    iconY = 218.f;
    // Three percent for each level above the first: level 6 gives 5 * 0.03 * 100 = 15.
    const double usage = (Store()->GetValueInt("beam_level") - 1) * 0.03 * 100;
    return {{Loc(name), 78.f, 24.f},
            {LevelLine("beam_level"), 103.f, 24.f},
            {Loc("Beam Mana Usage") + " - " + StreamForm(usage) + " %", 128.f, 20.f}};
  }
  // Whatever reaches this point is taken for a potion and needs a stockKey; a new level upgrade
  // needs a branch of its own above.
  iconY = 168.f;
  const int stock = static_cast<int>(Store()->GetValueFloat(panel.stockKey));
  return {{Loc(name), 78.f, 24.f}, {Loc("inventory") + std::to_string(stock), 128.f, 20.f}};
}

void ShowMessage(eng::Node* scene, const std::string& key) { ShowScreenMessage(scene, Loc(key)); }

// The first "\n" written as two characters becomes a line break; later ones stay.
std::string FirstBreak(std::string text) {
  const size_t at = text.find("\\n");
  if (at != std::string::npos) text.replace(at, 2, "\n");
  return text;
}

}  // namespace

eng::Scene* StrategyScene::createScene() { return SceneWithLayer<StrategyScene>(); }

StrategyScene* StrategyScene::create() { return eng::initialised(new StrategyScene()); }

bool StrategyScene::init() {
  if (!eng::Layer::init()) return false;
  host::analytics().logScreen("Strategy");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();

  eng::Sprite* background = eng::Sprite::create("ui/ui_background.png");
  // Repeating lets the very wide rectangle below tile the picture across the screen.
  if (eng::Texture2D* texture = background->getTexture()) texture->setRepeat(true);
  background->setTextureRect(eng::Rect(0, 0, 100000.f, visible.height));
  background->setAnchorPoint(eng::Vec2(0.f, 0.f));
  addChild(background, 0);

  if (eng::Label* title = eng::Label::createWithTTF(Loc("Store"), Store()->fontName, 42)) {
    title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    title->setPosition(visible.width / 2, visible.height - title->getContentSize().height);
    addChild(title, 1);
  }
  AddBackButton(this, [this] { LeaveForHome(); });
  // Kept as a member because DoUpgrade refreshes the bars after charging.
  bars_ = AddCurrencyBars(this);
  goldLabel = bars_.goldLabel;
  gemLabel = bars_.gemLabel;

  eng::Sprite* frame = eng::Sprite::create("ui/ui_big_panel.png");
  frame->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  frame->setPosition(visible.width / 2, 10.f);
  frame->setScale(1.1f);
  addChild(frame, 0);

  upgradeScroll = eng::ui::ScrollView::create();
  upgradeScroll->setDirection(eng::ui::ScrollView::Direction::HORIZONTAL);
  upgradeScroll->setContentSize(eng::Size(1180.f, 600.f));
  upgradeScroll->setPosition(eng::Vec2(50.f, 100.f));
  upgradeScroll->setScrollBarWidth(0.f);
  upgradeScroll->setScrollBarEnabled(false);
  // The window is 1180 wide, so the strip can be moved by up to 2800 - 1180 = 1620.
  upgradeScroll->setInnerContainerSize(eng::Size(2800.f, 600.f));
  addChild(upgradeScroll, 10);

  // Needs upgradeScroll, which it empties and fills.
  UpdateButton();
  InstallBackKey(this, [] { GoTo(Screen::Home); });
  return true;
}

void StrategyScene::UpdateButton() {
  // The old panels go, since their texts are fixed when they are made; the new ones pick up the
  // changed levels, stocks and prices.
  upgradeScroll->removeAllChildren();
  // Only measured, never added to the scene. The whole-number width is the distance between
  // neighbouring panels.
  eng::Sprite* probe = eng::Sprite::create("ui/ui_panel_01.png");
  const float panelWidth = static_cast<float>(static_cast<int>(probe->getContentSize().width));
  for (int i = 0; i < kPanelCount; ++i) AddPanel(i, panelWidth);

  // Found by name and removed first; otherwise each rebuild would put one more button on top.
  if (eng::Node* old = getChildByName("do_upgrade")) old->removeFromParentAndCleanup(true);
  eng::ui::Button* buy = eng::ui::Button::create("ui/ui_panel_02.png");
  buy->setName("do_upgrade");
  buy->setTitleFontName(Store()->fontName);
  buy->setTitleFontSize(30);
  buy->setTitleText(Loc("do_upgrade"));
  buy->setAnchorPoint(eng::Vec2(0.f, 0.f));
  buy->setPosition(eng::Vec2(500.f, 60.f));
  buy->setOpacity(200);
  buy->addTouchEventListener([this](eng::Ref* sender, TouchType type) { upgradeCallback(sender, type); });
  addChild(buy, kDepth);
}

void StrategyScene::AddPanel(int index, float panelWidth) {
  const Panel& panel = Panels()[index];
  auto select = [this](eng::Ref* sender, TouchType type) { upgradeSelectCallback(sender, type); };
  eng::ui::Button* button = eng::ui::Button::create("ui/ui_panel_01.png");
  button->setName(panel.name);
  button->setTitleFontName(Store()->fontName);
  button->setTitleFontSize(20);
  if (std::string(panel.name) == "player_tower_hp") button->setTitleText(Loc(panel.name));
  button->setAnchorPoint(eng::Vec2(0.f, 0.f));
  button->setPosition(eng::Vec2(static_cast<float>(index) * panelWidth, 50.f));
  button->setOpacity(200);
  button->addTouchEventListener(select);
  upgradeScroll->addChild(button, kDepth);

  const float middle = panelWidth / 2;
  float iconY = 0.f;
  // PanelLines also sets iconY, so it has to run before the icon is placed.
  for (const Line& line : PanelLines(panel, iconY)) AddLabel(button, line.text, line.size, eng::Vec2(middle, line.y), eng::Vec2(0.5f, 0.5f), 1);
  eng::Sprite* icon = eng::Sprite::create(panel.icon);
  icon->setPosition(middle, iconY);
  button->addChild(icon, 10000);

  eng::ui::Button* tag = eng::ui::Button::create(panel.currency == Currency::Gold ? "ui/tag_gold.png" : "ui/tag_zem.png");
  // The same name as the panel, so a tap on the tag selects the same row.
  tag->setName(panel.name);
  tag->setTitleFontName(Store()->fontName);
  tag->setTitleFontSize(20);
  tag->setTitleText(PriceTitle(panel));
  tag->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  tag->setPosition(eng::Vec2(middle, 18.f));
  tag->addTouchEventListener(select);
  button->addChild(tag, 2);
}

// Ignores its argument and describes selectedUpgrade. With no valid selection it leaves an empty
// "desc" node, which the next call removes again.
void StrategyScene::updateDesc(const std::string&) {
  UpdateButton();
  if (eng::Node* old = getChildByName("desc")) old->removeFromParentAndCleanup(true);
  eng::Node* desc = eng::Node::create();
  desc->setName("desc");
  addChild(desc);
  const Panel* panel = FindPanel(selectedUpgrade);
  if (!panel) return;
  eng::Label* text = eng::Label::createWithTTF(FirstBreak(Loc(selectedUpgrade + "_desc")), Store()->fontName, 18);
  text->setDimensions(panel->wideDescription ? 1000.f : 600.f, 120.f);
  text->setVerticalAlignment(eng::TextVAlignment::TOP);
  text->setAnchorPoint(eng::Vec2(0.f, 0.f));
  text->setPosition(100.f, 455.f);
  desc->addChild(text, 1000);
}

void StrategyScene::upgradeSelectCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  auto* node = dynamic_cast<eng::Node*>(sender);
  if (!node) return;
  // Copied before updateDesc, which removes the very button that was tapped; node must not be used
  // after that call.
  selectedUpgrade = node->getName();
  updateDesc("");
}

void StrategyScene::upgradeCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  const Panel* panel = FindPanel(selectedUpgrade);
  // Gold panels end with ask_upgrade_gold and gem panels with ask_recruit. With no selection the
  // text stays empty, and DoUpgrade then answers with choose_upgrade.
  std::string question;
  if (panel && (panel->currency == Currency::Gold || selectedUpgrade == "player_tower_hp")) {
    question = Loc("ask_upgrade_gold");
  }
  if (panel && panel->currency == Currency::Gem) question = Loc("ask_recruit");
  AskQuestion(this, question, [this] { DoUpgrade(); }, {}, AnswerOn::TouchBegan);
}

// Finds the row, works out the price, and only then writes; each early return comes before the
// first change to a balance, level or stock.
void StrategyScene::DoUpgrade() {
  host::analytics().logEvent("StrategyScene", "DoUpgrade", "StrategyUp_" + selectedUpgrade, 1);
  if (selectedUpgrade.empty()) {
    ShowMessage(this, "choose_upgrade");
    return;
  }
  const Panel* panel = FindPanel(selectedUpgrade);
  if (!panel) return;
  const bool gold = panel->currency == Currency::Gold;
  const char* currencyKey = gold ? "gold" : "gem";
  const int balance = Store()->GetValueInt(currencyKey);
  int price = 0;
  if (panel->levelKey) {
    const int level = Store()->GetValueInt(panel->levelKey);
    // A row at its top has nothing left to sell; the panels are merely redrawn.
    if (AtTop(level)) {
      updateDesc("");
      return;
    }
    price = (*panel->prices)[static_cast<size_t>(std::max(level, 0))];
  } else {
    price = PotionPrice(*panel);
  }
  // A balance equal to the price is enough: 4000 gold buy a potion priced 4000 and leave 0.
  if (balance < price) {
    ShowMessage(this, gold ? "not_enough_gold" : "not_enough_gem");
    return;
  }
  // The purchase's values reach the save together: the stat, the currency, the level or stock.
  DataStore::Transaction together;
  if (panel->statKey) {
    // The stat is stored as text through StreamForm: a player_tower_hp of 500 becomes 500 + 100,
    // written "600". The level has no part in this sum; it sets the price and is raised separately
    // below.
    Store()->SetValue(panel->statKey, StreamForm(Store()->GetValueFloat(panel->statKey) + panel->statStep));
  }
  Store()->SetValueInt(currencyKey, balance - price);
  if (panel->levelKey) {
    Store()->SetValueInt(panel->levelKey, Store()->GetValueInt(panel->levelKey) + 1);
  } else {
    Store()->SetValueInt(panel->stockKey, Store()->GetValueInt(panel->stockKey) + 1);
  }
  // Comes after the currency is written, so that the bars can show the new balance.
  bars_.Refresh();
  eng::AudioEngine::getInstance()->playEffect("sound/levelup.mp3");
  // Rebuilds the strip, so the tag shows the price of the next level.
  updateDesc("");
}

void StrategyScene::LeaveForHome() {
  // The timers of this layer end before the change of scene starts.
  unscheduleAllCallbacks();
  GoTo(Screen::Home);
}
