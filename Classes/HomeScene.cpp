/*
 * Builds the home base and leads from it to the other screens. The scene holds two siblings: this
 * layer with map, walls and wandering heroes, which scrolls sideways, and uiLayer with the
 * controls, which stays put. initAll needs the layer to be in its scene first, then makes uiLayer
 * and the physics world before anything that uses them. Stepped each frame, that world is reached
 * through GameSingleton, as are the wizard and the battle layer. The ways out to another screen go
 * through Leave, whose flag stops a second scene change in the same frame.
 */
#include "HomeScene.h"

#include <algorithm>  // clamping the scroll
#include <cstdlib>    // lrand48

#include "ButtonTap.h"
#include "CollisionBox.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSharing.h"
#include "GameSingleton.h"
#include "LeaderboardChoicePanel.h"
#include "MsgDlg.h"
#include "NoticePanel.h"
#include "PlayerCharacter.h"
#include "ScreenFurniture.h"
#include "StageShortcut.h"
#include "TableField.h"
#include "TextLines.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "platform/AnalyticsService.h"
#include "platform/HostActivity.h"
#include "platform/ServiceSettings.h"

namespace {

constexpr const char* kObjectLayer = "Object Layer 1";
constexpr const char* kQuitPanel = "quit_dlg";
constexpr int kRichAchievement = 4;
constexpr int kShareDepth = 2000;
constexpr int kMapDepth = -10;
constexpr float kHeroScale = 1.2f;
constexpr float kButterflyScale = 1.f;
constexpr float kRandomUnit = 2147483648.f;  // 2^31: lrand48 / this is uniform in [0, 1)

// The controls that ShowUI hides and shows together, by node name. A control missing from this
// list, such as the share button or the status bar, stays visible.
const char* const kUiNames[] = {"management", "gacha", "crafting", "show_achievement", "show_leaderboard",
                                "strategy", "back", "menu"};

DataStore* Store() { return DataStore::GetInstance(); }

float Uniform() { return static_cast<float>(lrand48()) / kRandomUnit; }

// Odd draw: facing right.
b2Vec2 RandomFacing() { return lrand48() % 2 == 1 ? b2Vec2(1.f, 0.f) : b2Vec2(-1.f, 0.f); }

// Gives null when no label could be made, so callers check before they use the result.
eng::Label* OutlinedLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at) {
  eng::Label* label = AddLabel(parent, text, size, at);
  if (!label) return nullptr;
  label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
  label->enableOutline(eng::Color4B::BLACK, 1);
  return label;
}

// A missing key reads as an empty string, so callers can compare the text without testing for the
// key first.
std::string ObjectText(const eng::ValueMap& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::string() : it->second.asString();
}

float ObjectFloat(const eng::ValueMap& object, const char* key, float fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->second.asFloat();
}

// Experience needed at that level, found by using the level as index into the "exp" table. A
// missing table or a level past its end gives 0, which AddExpBar shows as an empty bar.
int ExpNeeded(int level) {
  const rapidjson::Value& needs = TableMember(TableMember(Store()->levelupgoldDoc, "levelupgold"), "exp");
  return TableInt(TableElement(needs, level)).value_or(0);
}

}  // namespace

eng::Scene* HomeScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  HomeScene* home = HomeScene::create();
  if (!home) return scene;
  // Added before initAll because MakeUiLayer looks for the parent scene; the other way round, the
  // controls would belong to no scene.
  scene->addChild(home);
  home->initAll();
  return scene;
}

HomeScene* HomeScene::create() { return eng::initialised(new HomeScene()); }

HomeScene::~HomeScene() {
  // Gives up the listener only while it is still this one. A newer home base may have registered
  // itself before the old one is destroyed, and must not be cut off.
  if (cafe::CafeSdk::getCafeListener() == this) cafe::CafeSdk::setCafeListener(nullptr);
}

void HomeScene::initAll() {
  SetUpServices();
  // The scheduler is shared by all scenes, so a speed set elsewhere would carry over to the base.
  eng::Director::getInstance()->getScheduler()->setTimeScale(1.f);
  // Leaving a dungeon by its quit dialog keeps the endless flag, and with it the heroes would
  // crowd round the wizard as they do between dungeon fights instead of wandering.
  GameSingleton::GetInstance()->isInfiniteMode = false;
  MakeUiLayer();
  RebuildWorld();
  AddShareButton();
  host::analytics().logScreen("Home");
  ReportRichAchievement();
  AddStartButton();
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->teamLevelUp) {
    // Cleared before the panel is shown, so one level-up is announced once and not again on the
    // next visit.
    game->teamLevelUp = false;
    ShowLevelUp(0.f);
  }
  AddStatusBar();
  AddBackButton(uiLayer, [this] { menuBackCallback(nullptr, TouchType::ENDED); });
  AddScreenButtons();
  AddBaseMap();
  InstallInput();
  AddPortals();
  // Comes after RebuildWorld, so the wanderers are created with the new physics world in place.
  SpawnPlayers(0.f);
  ShowUI(true);
}

// ---- building ----

void HomeScene::SetUpServices() {
  const host::ServiceSettings& settings = host::serviceSettings();
  cafe::CafeSdk::init(settings.naverClientId, settings.naverClientSecret, settings.naverCafeId);
  cafe::CafeSdk::setCafeListener(this);
  cafe::CafeSdk::setThemeColor("#2e65d9", "#44484e");
}

// A sibling of the base in the scene, so the controls stay put while the base scrolls.
void HomeScene::MakeUiLayer() {
  uiLayer = eng::Layer::create();
  if (eng::Node* scene = getParent()) scene->addChild(uiLayer, 1);
  GameSingleton::GetInstance()->uiLayer = uiLayer;
}

// Replaces the world left by the previous screen, so none of its bodies remain here. This layer
// then stands in as the battle layer, and scheduleUpdate starts the calls to update that step the
// physics.
void HomeScene::RebuildWorld() {
  GameSingleton* game = GameSingleton::GetInstance();
  game->DestroyPhysics();
  game->InitPhysics();
  game->battleLayer = this;
  scheduleUpdate();
}

void HomeScene::AddShareButton() {
  auto* share = eng::ui::Button::create("ui/share.png");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  share->setName("share");
  share->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // Leaves 20 px between the button and the right edge, whatever the picture's width.
  share->setPosition(eng::Vec2(visible.width - share->getContentSize().width / 2 - 20.f, 480.f));
  share->setOpacity(180);
  share->addTouchEventListener([](eng::Ref*, TouchType type) {
    if (TapEnded(type)) host::shareAndroid();
  });
  uiLayer->addChild(share, kShareDepth);
}

void HomeScene::ReportRichAchievement() {
  // Checked at each entry to the base: 1000 gold is the first amount that counts.
  if (Store()->GetValueInt("gold") > 999) GameSharing::UnlockAchievementOnce("a_I_AM_RICH", kRichAchievement);
}

void HomeScene::AddStartButton() {
  auto* start = eng::MenuItemImage::create("ui/start_icon.png", "ui/start_icon_s.png",
                                           [this](eng::Ref* sender) { startGameCallback(sender); });
  // Without the item there is no "menu" node either; ShowUI passes over names it does not find.
  if (!start) return;
  start->setName("start");
  start->setPosition(eng::Director::getInstance()->getVisibleSize().width - 110.f, 130.f);
  eng::Menu* menu = eng::Menu::create(start);
  menu->setName("menu");
  menu->setPosition(0.f, 0.f);
  uiLayer->addChild(menu);
}

// The hero's portrait and team level, the experience bar, then the gold and gem bars.
void HomeScene::AddStatusBar() {
  const float top = eng::Director::getInstance()->getVisibleSize().height;
  // The text and the bar are laid out from the portrait panel's right edge. A panel 100 px wide
  // ends at 110, so the bar starts at 120.
  const float barLeft = AddLevelPanel(top) + 10.f;
  const int level = Store()->GetValueInt("team_level");
  levelLabel = OutlinedLabel(uiLayer, "Lv : " + std::to_string(level), 30, eng::Vec2(barLeft + 10.f, top - 35.f));
  if (levelLabel) levelLabel->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  AddExpBar(eng::Vec2(barLeft, top - 85.f), Store()->GetValueInt("team_exp"), ExpNeeded(level));
  // Kept as a member because UpdateGoldText refreshes the amounts through it; the two label
  // pointers refer to the same labels.
  currency_ = AddCurrencyBars(uiLayer, 390.f, 630.f);
  goldLabel = currency_.goldLabel;
  gemLabel = currency_.gemLabel;
}

// Returns the panel's right edge.
float HomeScene::AddLevelPanel(float top) {
  eng::Sprite* panel = eng::Sprite::create("ui/ui_level.png");
  // Without the picture the panel has no width, and the bar moves left into its place.
  if (!panel) return 10.f;
  panel->setAnchorPoint(eng::Vec2(0.f, 1.f));
  panel->setPosition(10.f, top - 5.f);
  uiLayer->addChild(panel);
  const eng::Size size = panel->getContentSize();
  // The hero id is first turned into the id its pictures are filed under. A missing portrait
  // leaves the frame empty.
  if (eng::Sprite* portrait = eng::Sprite::create("ui/icon/" + Store()->GetHeroActualId(Store()->heroId) + ".png")) {
    portrait->setScale(0.5f);
    portrait->setPosition(size.width / 2, size.height / 2);
    panel->addChild(portrait);
  }
  return 10.f + size.width;
}

void HomeScene::AddExpBar(const eng::Vec2& leftMiddle, int exp, int need) {
  expBar = eng::ui::LoadingBar::create("ui/ui_levelbars.png");
  const eng::Size size = expBar->getContentSize();
  expBar->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  expBar->setPosition(leftMiddle);
  // 50 of 200 shows 25 percent, and more than is needed stops at 100. The test for need avoids a
  // division by zero when the table has no entry.
  expBar->setPercent(need > 0 ? std::min(100.f, 100.f * static_cast<float>(exp) / static_cast<float>(need)) : 0.f);
  // The empty part of the bar shows on the dark level frame, squeezed to the bar's height.
  eng::Sprite* backing = eng::Sprite::create("ui/ui_levelbar.png");
  const eng::Size backingSize = backing ? backing->getContentSize() : eng::Size();
  if (backingSize.width > 0.f && backingSize.height > 0.f) {
    backing->setAnchorPoint(eng::Vec2(0.f, 0.5f));
    backing->setPosition(leftMiddle - eng::Vec2(4.f, 0.f));
    // The frame reaches 4 px past the bar on each side: it starts 4 px further left and is
    // stretched to the bar's size plus 8. For a 200 px bar and a 100 px picture the factor is
    // 2.08. It is added before the bar and so lies beneath it.
    backing->setScale((size.width + 8.f) / backingSize.width, (size.height + 8.f) / backingSize.height);
    uiLayer->addChild(backing);
  }
  uiLayer->addChild(expBar);
  expLabel = OutlinedLabel(expBar, std::to_string(exp) + " / " + std::to_string(need), 18,
                      eng::Vec2(size.width / 2, size.height / 2));
}

// One table row makes one button with its caption. The names must agree with kUiNames for ShowUI
// to reach the buttons, and each row carries the member function its taps go to.
void HomeScene::AddScreenButtons() {
  using Handler = void (HomeScene::*)(eng::Ref*, TouchType);
  struct Door {
    float x;
    const char* name;
    const char* normal;
    const char* pressed;
    const char* caption;
    Handler handler;
  };
  const Door doors[] = {
      {100.f, "management", "ui/icon_03.png", "ui/icon_03_s.png", "Manage Party", &HomeScene::manageCharCallback},
      {250.f, "strategy", "ui/icon_02.png", "ui/icon_02_s.png", "Strategy", &HomeScene::strategyCallback},
      {400.f, "crafting", "ui/ui_crafting.png", "ui/ui_crafting_s.png", "Crafting", &HomeScene::craftingCallback},
      {550.f, "gacha", "ui/icon_04.png", "ui/icon_04_s.png", "Gacha", &HomeScene::gachaCallback},
      {850.f, "show_achievement", "ui/ui_achieve.png", "ui/ui_achieve_s.png", "Achievement",
       &HomeScene::achievementCallback},
      {1000.f, "show_leaderboard", "ui/ui_story.png", "ui/ui_story_s.png", "Leaderboards",
       &HomeScene::leaderBoardCallback},
  };
  for (const Door& door : doors) {
    auto* button = eng::ui::Button::create(door.normal, door.pressed);
    if (!button) continue;
    button->setName(door.name);
    button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    button->setPosition(eng::Vec2(door.x, kButtonRowY));
    // Copied out of the table, which is local and gone when the button is tapped.
    const Handler handler = door.handler;
    button->addTouchEventListener([this, handler](eng::Ref* sender, TouchType type) { (this->*handler)(sender, type); });
    uiLayer->addChild(button);
    // A child of the button, so it hides with it; y = 25 on the screen.
    const eng::Size size = button->getContentSize();
    OutlinedLabel(button, Store()->GetLocText(door.caption), 30,
             eng::Vec2(size.width / 2, size.height / 2 - (kButtonRowY - kCaptionY)));
  }
}

// The music the title chose picks the base; its effects and walls come from the object layer.
void HomeScene::AddBaseMap() {
  GameSingleton* game = GameSingleton::GetInstance();
  // Only the castle track gives the castle map; any other name, an empty one included, gives the
  // camp.
  const std::string mapFile = game->bgmName == kCastleMusic ? kCastleMap : kCampMap;
  homeMap = eng::TMXTiledMap::create(mapFile);
  if (!homeMap->isLoaded()) {
    // With homeMap null, MinScrollX gives 0 and the base does not scroll. The map size in
    // GameSingleton keeps its former value.
    homeMap = nullptr;
    eng::logError("home base: %s could not be loaded; the base has no map", mapFile.c_str());
    return;
  }
  homeMap->setAnchorPoint(eng::Vec2(0.f, 0.f));
  homeMap->setPosition(0.f, 0.f);
  // The negative depth puts the map and its children behind the characters, which are added to
  // this layer at the default depth.
  addChild(homeMap, kMapDepth);
  if (eng::TMXObjectGroup* group = homeMap->getObjectGroup(kObjectLayer)) {
    for (const eng::Value& object : group->getObjects()) {
      if (object.getType() == eng::Value::Type::MAP) PlaceMapObject(object.asValueMap());
    }
  } else {
    eng::logWarn("home base: %s has no object layer \"%s\"", mapFile.c_str(), kObjectLayer);
  }
  game->mapSize = homeMap->getContentSize();
}

// An object of type "effect" becomes a looping decoration or is skipped if there is none of that
// name; every other type becomes a wall. Absent numbers read as 0.
void HomeScene::PlaceMapObject(const eng::ValueMap& object) {
  const float x = ObjectFloat(object, "x", 0.f);
  const float y = ObjectFloat(object, "y", 0.f);
  const float width = ObjectFloat(object, "width", 0.f);
  const float height = ObjectFloat(object, "height", 0.f);
  const std::string name = ObjectText(object, "name");
  if (ObjectText(object, "type") == "effect") {
    const bool additive = ObjectText(object, "additive") == "1";
    // Placed at the middle of the object's lower edge: x = 100 with width 60 gives 130.
    Effect* effect = GameSingleton::GetInstance()->PullCachedEffect(
        name, eng::Vec2(x + width / 2, y), true, additive ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED);
    if (!effect) return;
    if (object.count("scale")) effect->setScale(ObjectFloat(object, "scale", 1.f));
    homeMap->addChild(effect);
    return;
  }
  CollisionBox* wall = CollisionBox::create();
  wall->Init(x, y, width, height, false);
  // Only a wall called "back" passes its name on, both to its own field and to the node; other
  // walls keep their defaults.
  if (name == "back") {
    wall->name = name;
    wall->setName(name);
  }
  homeMap->addChild(wall);
}

void HomeScene::InstallInput() {
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  auto* touches = eng::EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [this](eng::Touch* touch, eng::Event*) {
    // Runs when the finger goes down, so a drag that scrolls the base also plants a flag and calls
    // the wizard.
    GatherPlayer(touch->getLocation());
    // Claiming the touch is what makes its later moves reach onTouchMoved; with false the base
    // could not be dragged.
    return true;
  };
  touches->onTouchMoved = [this](eng::Touch* touch, eng::Event*) { ScrollBy(touch->getDelta().x); };
  events->addEventListenerWithSceneGraphPriority(touches, this);
  InstallWheelScroll(this, [this](float dragX) { ScrollBy(dragX); });
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event*) {
    if (key == eng::EventKeyboard::KeyCode::KEY_BACK) onBackKey();
  };
  events->addEventListenerWithSceneGraphPriority(keys, this);
}

void HomeScene::AddPortals() {
  const rapidjson::Value& dungeons = TableMember(Store()->infiniteDoc, "infinite");
  // Without the table of dungeons the base simply has no portals.
  if (!dungeons.IsObject()) return;
  for (auto it = dungeons.MemberBegin(); it != dungeons.MemberEnd(); ++it) {
    // A dungeon without "show", or with 0 there, gets no portal.
    if (TableInt(TableMember(it->value, "show")).value_or(0) == 0) continue;
    // The layer owns its portals through this list. Each gets the table's key as its dungeon id
    // and hands it back to EnterDungeon.
    portals.push_back(std::make_unique<DungeonPortal>(this, uiLayer, it->name.GetString(), it->value,
                                                      [this](const std::string& id) { EnterDungeon(id); }));
  }
}

// ---- the wanderers ----

void HomeScene::SpawnPlayers(float) {
  GameSingleton* game = GameSingleton::GetInstance();
  // Puts the age of each character already listed above its lifetime. This has to happen before
  // the new ones are made, or they would be caught by it too.
  for (Character* character : game->listCharacter) {
    character->age = 2.f;
    character->lifeTime = 1.f;
  }
  // Set again by SpawnHero only if the chosen hero is among the owned ones, so users of
  // playerWizard have to allow for an empty handle.
  game->playerWizard = nullptr;
  SpawnButterflies();
  const rapidjson::Value& characters = TableMember(Store()->characterDoc, "character");
  if (!characters.IsObject()) return;
  CharacterInfo owned;
  for (auto it = characters.MemberBegin(); it != characters.MemberEnd(); ++it) {
    const std::string id = it->name.GetString();
    // Only the result of the lookup matters here; the filled-in record is reused from hero to hero
    // and not read.
    if (Store()->GetCharacterInfo(id, owned)) SpawnHero(id);
  }
}

void HomeScene::SpawnButterflies() {
  // One to three butterflies, spread over x from 200 to 1000 and y from 160 to 460.
  const long count = 1 + lrand48() % 3;
  for (long i = 0; i < count; ++i) {
    const float x = 200.f + Uniform() * 800.f;
    const float y = 160.f + Uniform() * 300.f;
    PlayerCharacter* butterfly = PlayerCharacter::create("butterfly", eng::Vec2(x, y), false, kButterflyScale);
    butterfly->holdPosition = false;
    butterfly->moveDir = RandomFacing();
    // The timer belongs to the butterfly itself, so the captured pointer is not used after the
    // butterfly is gone. It runs every 2 s after a first wait of 1 s.
    butterfly->schedule([butterfly](float dt) { butterfly->RandomMove(dt); }, 2.f, eng::kRepeatForever, 1.f,
                        "random_move");
    addChild(butterfly);
  }
}

// Each wanders on its own clock: every 3-12 s after a first 1-10 s.
void HomeScene::SpawnHero(const std::string& id) {
  const float x = 200.f + Uniform() * 800.f;
  const float y = 200.f + Uniform() * 300.f;
  PlayerCharacter* hero = PlayerCharacter::create(Store()->GetHeroActualId(id), eng::Vec2(x, y), false, kHeroScale);
  hero->holdPosition = false;
  hero->moveDir = RandomFacing();
  hero->initPlayerUI();
  // A draw of 0 gives 3 s and one of 9 gives 12 s; the separate draw for the delay keeps heroes
  // with equal intervals from moving in step.
  const float interval = 3.f + static_cast<float>(lrand48() % 10);
  const float delay = 1.f + static_cast<float>(lrand48() % 10);
  hero->schedule([hero](float dt) { hero->RandomMove(dt); }, interval, eng::kRepeatForever, delay, "random_move");
  const CharacterClass heroClass = hero->Entry().characterClass;
  if (heroClass == CharacterClass::Archer || heroClass == CharacterClass::Wizard) hero->UpdateAttackSpeed();
  // Compared with the id from the character table and not with the one passed to create, since
  // heroId is stored in the same form.
  if (id == Store()->heroId) MakePlayerWizard(hero);
  addChild(hero);
}

// Replaces the values the hero was created with by those of the player's own wizard, and makes it
// the one that GatherPlayer sends about.
void HomeScene::MakePlayerWizard(PlayerCharacter* hero) {
  DataStore* store = Store();
  hero->level = store->GetValueInt("team_level");
  // Health and its maximum are set together, so the wizard starts unhurt.
  hero->hp = hero->maxHp = static_cast<float>(store->GetHeroHealth(true));
  hero->damage = store->GetHeroDamage(true);
  hero->attackInterval = hero->baseAttackInterval = store->GetHeroAttackSpeed();
  // Needed again even if SpawnHero has already called it, because the attack interval has just
  // changed.
  hero->UpdateAttackSpeed();
  hero->attackRange = 1000.f;
  hero->knockbackChance = 0.2f;
  // The side's wizard: its wandering brews potions and practises spells.
  hero->isWizard = true;
  hero->hpDirty = true;
  GameSingleton::GetInstance()->playerWizard = hero;
}

// ---- per frame, touches, scrolling ----

void HomeScene::update(float dt) { GameSingleton::GetInstance()->StepPhysics(dt); }

void HomeScene::GatherPlayer(const eng::Vec2& location) {
  // Turns the screen position into one on the scrolled base: with the base at -200, a touch at 500
  // lies at 700. The height needs no change because scrolling is sideways only.
  const eng::Vec2 onBase(location.x - getPositionX(), location.y);
  if (auto* flag = eng::SkeletonAnimation::createWithJsonFile("effect/flag/flag.json", "effect/flag/flag.atlas", 1.f);
      flag->isLoaded()) {
    flag->setName("flag");
    flag->setAnimation(0, "idle", true);
    flag->setPosition(onBase);
    // The flag takes itself away after kFlagSeconds, so several can stand at once after quick
    // taps.
    flag->runAction(eng::Sequence::create(eng::DelayTime::create(kFlagSeconds), eng::RemoveSelf::create()));
    addChild(flag, kFlagDepth);
  }
  Character* wizard = GameSingleton::GetInstance()->playerWizard;
  if (!wizard) return;
  // The formation point is given in metres. Clearing holdPosition and rooted afterwards lets the
  // wizard leave its place for it.
  wizard->setFormation(b2Vec2(onBase.x / kPixelsPerMetre, onBase.y / kPixelsPerMetre), false);
  wizard->holdPosition = false;
  wizard->rooted = false;
}

// The furthest left the base may go, as a value of 0 or less. A 2000 px map in a 1280 px view
// gives -720; a map narrower than the view, or none, gives 0. ScrollBy depends on this, since
// std::clamp needs a lower bound that is not above the upper one.
float HomeScene::MinScrollX() const {
  const float mapWidth = homeMap ? homeMap->getContentSize().width : 0.f;
  return std::min(0.f, -(mapWidth - eng::Director::getInstance()->getVisibleSize().width));
}

// The left edge of the map stops at the left edge of the screen. From -700, a drag of -50 ends at
// -720 in the example above.
void HomeScene::ScrollBy(float deltaX) { setPositionX(std::clamp(getPositionX() + deltaX, MinScrollX(), 0.f)); }

// ---- the controls ----

void HomeScene::UpdateGoldText() { currency_.Refresh(); }

void HomeScene::ShowUI(bool show) {
  for (const char* name : kUiNames) {
    if (eng::Node* node = uiLayer->getChildByName(name)) node->setVisible(show);
  }
}

void HomeScene::ShowLevelUp(float) {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  NoticePanel::ShowTeamLevelUp(uiLayer, eng::Vec2(visible.width / 2, visible.height / 2), eng::Vec2(350.f, -200.f));
}

void HomeScene::startGameCallback(eng::Ref*) { StartGame(0.f); }

void HomeScene::StartGame(float) {
  // Tested here as well as in Leave, so that a second tap does not play the start sound again.
  if (leaving_) return;
  eng::AudioEngine::getInstance()->playEffect("sound/start.mp3");
  Leave(Screen::WorldMap);
}

void HomeScene::Leave(Screen screen) {
  if (leaving_) return;
  // Set before GoTo, so further taps in this frame find it and return.
  leaving_ = true;
  GoTo(screen);
  // The scene changes on the next frame; should the base still run then (a screen the game does
  // not have yet), it stays usable.
  scheduleOnce([this](float) { leaving_ = false; }, 0.f, "stay_home");
}

void HomeScene::manageCharCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) Leave(Screen::Management);
}

void HomeScene::strategyCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) Leave(Screen::Strategy);
}

void HomeScene::gachaCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) Leave(Screen::Gacha);
}

void HomeScene::craftingCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) Leave(Screen::Crafting);
}

void HomeScene::achievementCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) GameSharing::ShowAchievementsUI();
}

void HomeScene::EnterDungeon(const std::string& dungeonId) {
  // Tested before the preparation, so a tap on a portal during a scene change does not replace the
  // battle's setup.
  if (leaving_) return;
  std::string error;
  // On failure the reason is logged and the player stays at the base; Leave is reached only with a
  // prepared dungeon.
  if (!StageShortcut::PrepareDungeon(dungeonId, error)) return eng::logError("home base: %s", error.c_str());
  Leave(Screen::Battle);
}

// ---- leaderboards ----

// The panel opens without the game service too; its buttons then do nothing.
void HomeScene::leaderBoardCallback(eng::Ref*, TouchType type) {
  // The lookup by name keeps repeated taps from stacking a second panel on the first.
  if (TapEnded(type) && !uiLayer->getChildByName(LeaderboardChoicePanel::kName)) LeaderboardChoicePanel::Show(uiLayer);
}

// ---- back: the review question once, then the quit panel ----

void HomeScene::menuBackCallback(eng::Ref*, TouchType type) {
  if (type != TouchType::ENDED) return;
  // The question comes up only while "asked_review" is 0, and the title must have counted at least
  // one launch. After an answer, the same button opens the quit panel.
  if (Store()->GetValueInt("asked_review") == 0 && Store()->GetValueInt("num_play_game") > 0) return AskForReview();
  OpenQuitPanel();
}

void HomeScene::AskForReview() {
  // Used for both answers, so a refusal also ends the asking. It is copied into the handlers
  // because this local is gone when the player answers.
  auto counted = [] { Store()->AddValueInt("asked_review", 1); };
  AskQuestion(
      uiLayer, BreakLines(Store()->GetLocText("ask_review")),
      [counted] {
        host::askReview();
        counted();
      },
      counted);
}

void HomeScene::OpenQuitPanel() {
  // The back button and the back key both end up here, so a second press must not open another
  // panel.
  if (uiLayer->getChildByName(kQuitPanel)) return;
  MsgDlg::CreateQuitPanel(uiLayer, [this](eng::Ref* sender, TouchType type) { quitCallback(sender, type); });
}

void HomeScene::quitCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  auto* button = dynamic_cast<eng::Node*>(sender);
  // Read before the panel is removed, because the button that sent the event goes with it. Any
  // name but "yes" only closes the panel.
  const bool quit = button && button->getName() == "yes";
  // Stops this layer's timers and updates before the program is ended.
  if (quit) unscheduleAllCallbacks();
  if (eng::Node* panel = uiLayer->getChildByName(kQuitPanel)) panel->removeFromParentAndCleanup(true);
  if (quit) eng::Director::getInstance()->end();
}

// Closes the leaderboard choice first if it is open; a further press then reaches the quit panel.
// Unlike the back button, the key does not ask for a review.
void HomeScene::onBackKey() {
  if (eng::Node* boards = uiLayer->getChildByName(LeaderboardChoicePanel::kName)) {
    boards->removeFromParentAndCleanup(true);
    return;
  }
  OpenQuitPanel();
}
