/*
 * Builds the campaign map and answers its taps and drags. The layer itself is what scrolls, so
 * towers and hero move with it, while everything that stays put hangs on uiLayer_, a second layer
 * in the same scene. initAll runs a fixed order: the head-up display, the hero marker, then the
 * map file, whose zone objects fill zones and place the marker. Taps, walks and the touch lock
 * then work on zones. DataStore keeps the current stage, scroll and unlocks, and GameSingleton
 * passes the chosen zone and the notice flags between scenes.
 */
#include "MapScene.h"

#include <algorithm>  // min
#include <iterator>   // walking the zones backwards
#include <utility>    // episode pairs
#include <vector>     // the walk's path and the episode list

#include "ButtonTap.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSharing.h"
#include "GameSingleton.h"
#include "MapObjects.h"
#include "MsgDlg.h"
#include "NoticePanel.h"
#include "NumberText.h"
#include "SceneFlow.h"
#include "ScreenFurniture.h"
#include "TableField.h"
#include "engine/ActionCatmullRom.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "platform/AnalyticsService.h"

namespace {

const char* const kClickSound = "sound/single_water_drop.mp3";
const char* const kToonBoard = "toon_board";
// Each depth ranks a node among its siblings only: kZoneDepth counts inside worldMap, while
// kMarkerDepth counts on the map layer, so the two are not compared with each other.
constexpr int kHudButtonDepth = 2000;
constexpr int kTeamPanelDepth = 100;
constexpr int kModeLabelDepth = 1000;
constexpr int kMarkerDepth = 3000;
constexpr int kZoneDepth = 100;
constexpr int kDecorationDepth = 1000;
constexpr int kBoardColumns = 5;
// Above the Enemies and episode buttons, which would otherwise cover the first episodes.
constexpr float kBoardBottom = 170.f;
constexpr float kMarkerScale = 0.35f;
constexpr float kDecorationScale = 0.315f;
constexpr float kCaptionWidth = 134.f;

DataStore* Store() { return DataStore::GetInstance(); }
GameSingleton* Game() { return GameSingleton::GetInstance(); }
eng::Size Visible() { return eng::Director::getInstance()->getVisibleSize(); }

// A field that yields no string comes back as empty text, which the callers take to mean that the
// stage has nothing there.
std::string WaveText(int stage, const char* field) {
  return TableString(TableMember(Store()->GetWaveInfo(std::to_string(stage)), field)).value_or("");
}

// The bare stage number is the store's key: stage 12 is open only while "12" holds exactly
// "unlocked".
bool StageUnlocked(int stage) { return Store()->GetValue(std::to_string(stage)) == "unlocked"; }

eng::Label* Text(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at, const eng::Vec2& anchor) {
  return AddLabel(parent, text, size, at, anchor, 1);
}

// A caption over a button's picture: outlined so it reads over any picture, wrapped to its width.
eng::Label* Caption(eng::ui::Button* button, const std::string& text, const eng::Vec2& anchor) {
  const eng::Size size = button->getContentSize();
  eng::Label* caption = Text(button, text, 20, eng::Vec2(size.width * 0.5f, 25.f), anchor);
  if (!caption) return nullptr;
  caption->enableOutline(eng::Color4B::BLACK, 2);
  caption->setDimensions(kCaptionWidth, 0.f);
  caption->setAlignment(eng::TextHAlignment::CENTER);
  return caption;
}

// A button of the head-up display: its picture, a caption under its middle, 200 opaque.
eng::ui::Button* HudButton(eng::Node* ui, const std::string& picture, const std::string& captionKey, const eng::Vec2& at,
                           eng::ui::Widget::ccWidgetTouchCallback handler) {
  auto* button = eng::ui::Button::create(picture);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(at);
  button->setOpacity(200);
  button->addTouchEventListener(std::move(handler));
  Caption(button, Store()->GetLocText(captionKey), eng::Vec2(0.5f, 0.5f));
  ui->addChild(button, kHudButtonDepth);
  return button;
}

// The zones from one stage to another, both included: onwards through the map when the target
// lies that way, else backwards.
std::vector<const MapScene::ZoneInfo*> ZonePath(const std::map<int, MapScene::ZoneInfo>& zones, int from, int to) {
  // The pointers lead into the map's own entries, so they hold while those entries stay in it.
  // With zones 1, 2, 3 and 5, going from 2 to 5 gives 2, 3, 5 and going from 3 to 1 gives 3, 2, 1.
  std::vector<const MapScene::ZoneInfo*> path;
  auto start = zones.find(from);
  if (start == zones.end()) return path;
  for (auto it = start; it != zones.end(); ++it) {
    path.push_back(&it->second);
    if (it->first == to) return path;
  }
  // The forward search ran off the end, so what it gathered is no route and must go before the
  // backward one starts.
  path.clear();
  // A reverse iterator points at the element before its base, so the base has to be one past start
  // for the path to begin with start itself.
  for (auto it = std::make_reverse_iterator(std::next(start)); it != zones.rend(); ++it) {
    path.push_back(&it->second);
    if (it->first == to) return path;
  }
  // The target is nowhere on the map. A half path would lead to the wrong tower, so the result is
  // empty, as it is for an unknown start.
  path.clear();
  return path;
}

}  // namespace

// The layer joins the scene before initAll, because BuildHud asks for its parent to hang uiLayer_
// beside it.
eng::Scene* MapScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  MapScene* layer = MapScene::create();
  if (!layer) return scene;
  scene->addChild(layer);
  layer->initAll();
  return scene;
}

// Gives a layer without any content; initAll has to follow once the layer has a parent.
MapScene* MapScene::create() { return eng::initialised(new MapScene()); }

MapScene::~MapScene() = default;

void MapScene::initAll() {
  InstallBackKey(this, [] { GoTo(Screen::Home); });
  host::analytics().logScreen("WorldMap");
  if (Store()->GetValueInt("gold") >= 1000) GameSharing::UnlockAchievementOnce("a_I_AM_RICH", 4);
  // The scheduler belongs to the director and outlives a scene, so a game speed set elsewhere
  // would otherwise stretch or shorten the delays and the walk here.
  eng::Director::getInstance()->getScheduler()->setTimeScale(1.f);
  BuildHud();
  // Has to come before ShowNotice, which clears teamLevelUp: the other way round, the flag would
  // already be gone and the battle would open over the notice.
  AutoStart();
  ShowNotice();
  AddTeamPanel();
  AddHudButtons();
  // The marker must exist before the map is loaded, since CentreOn places it while the zones are
  // being built.
  AddHeroMarker();
  LoadMap();
  // CentreOn runs for every zone object with the current number, but zones keeps just the first of
  // them. This puts the marker on the one that was kept.
  auto current = zones.find(Store()->GetValueInt("cur_zone"));
  if (current != zones.end() && heroMarker) {
    heroMarker->setPosition(current->second.button->getPosition() + eng::Vec2(0.f, -kMarkerDrop));
  }
  InstallInput();
  // If the current zone was on the map, CentreOn has just written this value, so the scroll from
  // an earlier visit counts only when that zone was not found. Empty text means nothing was ever
  // saved, and the map stays where it is.
  const std::string savedX = Store()->GetValue("last_worldmap_pos_x");
  if (!savedX.empty()) setPosition(static_cast<float>(ReadIntText(savedX)), 0.f);
}

// ---- head-up display ----

void MapScene::BuildHud() {
  uiLayer_ = eng::Layer::create();
  // A sibling of the map layer, not a child, so scrolling the map leaves it in place; depth 1
  // draws it over the map.
  if (eng::Node* scene = getParent()) scene->addChild(uiLayer_, 1);
  Game()->uiLayer = uiLayer_;
  const eng::Size visible = Visible();
  modeLabel = Text(uiLayer_, Store()->GetLocText("Warning! Hard Mode!"), 42, eng::Vec2(), eng::Vec2(0.5f, 0.5f));
  if (modeLabel) {
    // Placed only now because the height of the finished text is needed: a label 50 high on a
    // screen 750 high has its middle at 750 - 50 - 50 = 650.
    modeLabel->setPosition(visible.width / 2, visible.height - modeLabel->getContentSize().height - 50.f);
    modeLabel->setLocalZOrder(kModeLabelDepth);
    // A warning, readable over the sky.
    modeLabel->setTextColor(eng::Color4B(255, 90, 70, 255));
    modeLabel->enableOutline(eng::Color4B::BLACK, 2);
    // The label is made in both modes and merely hidden in normal mode, so modeLabel can be null
    // only if making the text failed.
    modeLabel->setVisible(Store()->GetValueInt("hard_mode") == 1);
  }
  auto* start = eng::MenuItemImage::create("ui/start_icon.png", "ui/start_icon_s.png",
                                           [this](eng::Ref* sender) { startGameCallback(sender); });
  if (!start) return;
  start->setName("start");
  start->setPosition(visible.width - 150.f, 130.f);
  eng::Menu* menu = eng::Menu::create(start);
  menu->setName("menu");
  // With the menu at the corner, the start item's own position counts from the layer's corner.
  menu->setPosition(0, 0);
  uiLayer_->addChild(menu, 1);
}

// "Play Again" and "Next Level" open the stage at once, unless a level-up notice is still due:
// the player sees it first and the start waits for the next visit.
void MapScene::AutoStart() {
  GameSingleton* game = Game();
  if (!game->autoStartStage || game->teamLevelUp) return;
  // Cleared before the start is scheduled, so that coming back from the battle does not start it
  // again. On the early return above it stays set, which is what makes the start wait for the next
  // visit.
  game->autoStartStage = false;
  // StartGame waits another 0.2 s of its own, so the battle opens about 0.4 s after the map does.
  // By then the zones are built and curZone is set.
  scheduleOnce([this](float dt) { StartGame(dt); }, kStartDelaySeconds, "auto_start");
}

// One notice a visit: the campaign's end outranks a level-up, which then waits for the next visit.
void MapScene::ShowNotice() {
  GameSingleton* game = Game();
  const eng::Size visible = Visible();
  const eng::Vec2 centre(visible.width * 0.5f, visible.height * 0.5f - 30.f);
  const eng::Vec2 figureAt(310.f, -200.f);
  // Returning here leaves teamLevelUp untouched, and that is how the level-up notice survives
  // until the next visit.
  if (game->hardModeStarted) {
    game->hardModeStarted = false;
    NoticePanel::ShowNormalModeCleared(uiLayer_, centre, figureAt);
    return;
  }
  if (game->teamLevelUp) {
    game->teamLevelUp = false;
    NoticePanel::ShowTeamLevelUp(uiLayer_, centre, figureAt);
  }
}

// Lays the panel out from the sizes of its pictures: the team picture's width decides where the
// bars begin, and the level bar's height decides where the experience bar hangs. A team picture
// 100 wide, for example, puts both bars at x = 10 + 100 = 110.
void MapScene::AddTeamPanel() {
  DataStore* store = Store();
  const eng::Size visible = Visible();
  // Added at the corner first, because its place below the top edge depends on the height of the
  // loaded picture.
  eng::Sprite* team = AddPicture(uiLayer_, "ui/ui_level.png", eng::Vec2(0.f, 0.f), eng::Vec2(), kTeamPanelDepth);
  const eng::Size teamSize = team->getContentSize();
  team->setPosition(10.f, visible.height - teamSize.height - 5.f);
  const std::string icon = "ui/icon/" + store->GetHeroActualId(store->heroId) + ".png";
  AddPicture(team, icon, eng::Vec2(0.5f, 0.5f), eng::Vec2(teamSize.width / 2, teamSize.height / 2), 1)->setTag(99);

  const float barX = team->getPositionX() + teamSize.width;
  const float top = visible.height - 5.f;
  eng::Sprite* levelBar = AddPicture(uiLayer_, "ui/ui_levelbar.png", eng::Vec2(0.f, 1.f), eng::Vec2(barX, top), kTeamPanelDepth);
  const eng::Size levelSize = levelBar->getContentSize();
  Text(levelBar, "Lv : " + store->GetValue("team_level"), 26, eng::Vec2(levelSize.width / 2, levelSize.height / 2),
       eng::Vec2(0.5f, 0.5f));
  eng::Sprite* expBar = AddPicture(uiLayer_, "ui/ui_levelbars.png", eng::Vec2(0.f, 1.f),
                                   eng::Vec2(barX, top - levelSize.height - 4.f), kTeamPanelDepth);
  const rapidjson::Value& needs = TableMember(TableMember(store->levelupgoldDoc, "levelupgold"), "exp");
  // The team's level is the index into the table: at level 3 with 40 points and an entry of 100,
  // the bar reads "40 / 100". A level without an entry shows 0 as the need.
  const int need = TableInt(TableElement(needs, store->GetValueInt("team_level"))).value_or(0);
  const eng::Size expSize = expBar->getContentSize();
  Text(expBar, store->GetValue("team_exp") + " / " + std::to_string(need), 18,
       eng::Vec2(expSize.width / 2, expSize.height / 2), eng::Vec2(0.5f, 0.5f));
  AddCurrencyBars(uiLayer_, 390.f, 630.f);
}

void MapScene::AddHudButtons() {
  // The back button's handler gets no touch event, so it passes ENDED itself to pass the check in
  // menuBackCallback.
  AddBackButton(uiLayer_, [this] { menuBackCallback(nullptr, TouchType::ENDED); });
  HudButton(uiLayer_, "ui/ui_enemy.png", "Enemies", eng::Vec2(100.f, 100.f), [this](eng::Ref* sender, TouchType type) {
    showEnemyCallback(sender, type);
  })->setName("enemies");
  HudButton(uiLayer_, "ui/ui_toon.png", "Toon", eng::Vec2(250.f, 100.f), [this](eng::Ref* sender, TouchType type) {
    showToonCallback(sender, type);
  })->setName("toon");
  if (Store()->GetValueInt("hard_mode") != 1) return;
  // This one makes no sound.
  HudButton(uiLayer_, "ui/mode.png", "Back2NormalMode", eng::Vec2(400.f, 100.f), [this](eng::Ref*, TouchType type) {
    if (type == TouchType::ENDED) AskReturnToNormal();
  })->setName("normal_mode");
}

// ---- the map ----

void MapScene::AddHeroMarker() {
  DataStore* store = Store();
  const std::string id = store->GetHeroActualId(store->heroId);
  heroMarker = eng::SkeletonAnimation::createWithJsonFile("chars/" + id + "/" + id + ".json",
                                                          "chars/" + id + "/" + id + ".atlas", 1.5f);
  // A failed load still returns an object, so isLoaded is the test. heroMarker then goes back to
  // null, and the code that places or moves the marker checks for that; the map works without a
  // hero.
  if (!heroMarker->isLoaded()) {
    heroMarker = nullptr;
    return;
  }
  heroMarker->setName("hero");
  heroMarker->setAnimation(0, "idle", true);
  heroMarker->setScale(kMarkerScale);
  // Must follow setScale, which sets both axes and would undo the mirroring. The negative x turns
  // the figure to face the other way.
  heroMarker->setScaleX(-kMarkerScale);
  addChild(heroMarker, kMarkerDepth);
}

void MapScene::LoadMap() {
  // worldMap has to be set before the objects are gone through, because BuildZone and AddEffect
  // put their nodes into it.
  worldMap = mapobjects::Load(this, kMapFile);
  mapobjects::ForEachObject(worldMap, kMapFile, [this](const eng::ValueMap& object) { BuildObject(object); });
}

// Sorts a map object by its type text; an object of a type not named here adds nothing to the
// scene.
void MapScene::BuildObject(const eng::ValueMap& object) {
  const std::string type = mapobjects::Text(object, "type");
  if (type == "zone") return BuildZone(object);
  if (type == "spine") return AddDecoration(object);
  if (type == "effect") return AddEffect(object);
}

// Turns a zone object into a tower button and its entry in zones. The object's x and y are a
// corner while the button is placed by its middle, so half the size is added: x = 1000 with width
// 200 gives 1100.
void MapScene::BuildZone(const eng::ValueMap& object) {
  const float x = mapobjects::Number(object, "x", 0.f);
  const float y = mapobjects::Number(object, "y", 0.f);
  const std::string img = mapobjects::Text(object, "img");
  const std::string index = mapobjects::Text(object, "index");
  // The "_d" picture is the one for a disabled button, so a locked stage shows it once
  // setEnabled(false) is called below.
  auto* button = eng::ui::Button::create("ui/tower/" + img + ".png", "", "ui/tower/" + img + "_d.png");
  // The name carries the stage number as text; zoneCallback reads it back to find the tapped zone.
  button->setName(index);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(x + mapobjects::Number(object, "width", 0.f) * 0.5f, y + mapobjects::Number(object, "height", 0.f) * 0.5f);
  button->setOpacity(255);
  button->addTouchEventListener([this](eng::Ref* sender, TouchType type) { zoneCallback(sender, type); });
  worldMap->addChild(button, kZoneDepth);

  DataStore* store = Store();
  // Brought into range before the comparison below: a stored 151 becomes 150, so the last tower is
  // recognised as the current one instead of none.
  if (store->GetValueInt("cur_zone") > kLastStage) store->SetValueInt("cur_zone", kLastStage);
  const int stage = ReadIntText(index);
  const ZoneInfo zone{mapobjects::Text(object, "name"), stage, button};
  if (stage == store->GetValueInt("cur_zone")) CentreOn(zone, x);
  zones.emplace(stage, zone);  // the first zone of a number is the one that counts
  // This alone keeps locked stages closed, as zoneCallback does not ask again. SetZoneTouch
  // switches only the touch flag, so the end of a walk does not open them.
  if (!StageUnlocked(stage)) button->setEnabled(false);
  AddZoneCaption(button, stage);
  AddIngredientBadge(button, stage);
}

// The hero stands on the current zone, which the battle will fight, and the map brings it to
// about x = 500 on the screen.
void MapScene::CentreOn(const ZoneInfo& zone, float zoneX) {
  if (heroMarker) heroMarker->setPosition(zone.button->getPosition() + eng::Vec2(0.f, -kMarkerDrop));
  GameSingleton* game = Game();
  // curZone and mapName describe the same zone and must change together, here as well as in
  // zoneCallback.
  game->curZone = zone.index;
  game->mapName = zone.name;
  // A zone at x = 1800 gives 500 - 1800 = -1300, while one at x = 300 would give 200 and is held
  // at 0, so that no gap opens left of the map's start.
  const int scrollX = std::min(0, static_cast<int>(kCurrentZoneScreenX - zoneX));
  // Stored as well as applied, because initAll reads the position back from the store at the end.
  Store()->SetValueInt("last_worldmap_pos_x", scrollX);
  setPosition(static_cast<float>(scrollX), 0.f);
}

void MapScene::AddZoneCaption(eng::ui::Button* button, int stage) {
  const eng::Size size = button->getContentSize();
  // Number and plate share one point 85 below the button's top edge: on a button 200 high that is
  // y = 115. The plate lies at depth 99 and the number is raised to 100 to stay readable.
  const eng::Vec2 at(size.width * 0.5f, size.height - 85.f);
  eng::Sprite* plate = AddPicture(button, "ui/number.png", eng::Vec2(0.5f, 0.5f), at, 99);
  plate->setScale(1.1f);
  if (eng::Label* caption = Text(button, Store()->GetLocText(std::to_string(stage)), 20, at, eng::Vec2(0.5f, 0.5f))) {
    caption->setLocalZOrder(100);
  }
}

// Which crafting ingredient the stage yields.
void MapScene::AddIngredientBadge(eng::ui::Button* button, int stage) {
  const eng::Size size = button->getContentSize();
  eng::Sprite* frame = AddPicture(button, "ui/craft/icons_frame_blue.png", eng::Vec2(0.5f, 0.5f),
                                  eng::Vec2(size.width * 0.5f, size.height + 20.f), 900);
  // The scale also shrinks the frame's children, so the ingredient picture is halved with it and
  // is placed by the frame's unscaled size.
  frame->setScale(0.5f);
  const std::string ingredient = WaveText(stage, "ingredient");
  // A stage without an ingredient keeps its empty frame.
  if (ingredient.empty()) return;
  const eng::Size frameSize = frame->getContentSize();
  AddPicture(frame, "ui/craft/" + ingredient + ".png", eng::Vec2(0.5f, 0.5f),
             eng::Vec2(frameSize.width / 2, frameSize.height / 2), 10000);
}

// The object's name picks the skeleton's folder and files. A decoration that does not load is left
// out, and a scale of 2 in the map becomes 2 * 0.315 = 0.63.
void MapScene::AddDecoration(const eng::ValueMap& object) {
  const std::string name = mapobjects::Text(object, "name");
  eng::SkeletonAnimation* decoration = eng::SkeletonAnimation::createWithJsonFile(
      "chars/" + name + "/" + name + ".json", "chars/" + name + "/" + name + ".atlas", 1.5f);
  if (!decoration->isLoaded()) return;
  decoration->setAnimation(0, "idle", true);
  decoration->setPosition(mapobjects::BottomCentre(object));
  decoration->setScale(mapobjects::Number(object, "scale", 1.f) * kDecorationScale);
  addChild(decoration, kDecorationDepth);
}

// Decorations keep depth 1000 instead of sorting themselves by height.
void MapScene::AddEffect(const eng::ValueMap& object) {
  Effect* effect = mapobjects::PlaceEffect(worldMap, object);
  if (!effect) return;
  effect->fixedDepth = true;
  effect->setLocalZOrder(kDecorationDepth);
}

void MapScene::InstallInput() {
  auto* touches = eng::EventListenerTouchOneByOne::create();
  // Accepting the touch is what makes its later moves arrive; with false, dragging would do
  // nothing.
  touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
  touches->onTouchMoved = [this](eng::Touch* touch, eng::Event*) { ScrollBy(touch->getDelta().x); };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
  // The wheel goes through ScrollBy too, so it stops at the same bounds as a drag.
  InstallWheelScroll(this, [this](float dragX) { ScrollBy(dragX); });
}

// The last stretch of the map never scrolls in; the left edge is the map's start.
void MapScene::ScrollBy(float dx) {
  float x = getPositionX() + dx;
  if (x > 0.f) x = 0.f;
  const float mapWidth = worldMap ? worldMap->getContentSize().width : 0.f;
  // The most negative position allowed. On a screen 1334 wide with a map 20000 wide it is 1334 -
  // 20000 + 2500 = -16166, which keeps the last 2500 of the map out of view.
  const float lowest = Visible().width - mapWidth + kHiddenRightEdge;
  if (x < lowest) x = lowest;
  setPositionX(x);
}

// The cast drops the fraction, so -812.7 is stored as -812. Both ways into the battle call this
// just before they leave.
void MapScene::SaveScroll() { Store()->SetValueInt("last_worldmap_pos_x", static_cast<int>(getPositionX())); }

// ---- going somewhere ----

void MapScene::startGameCallback(eng::Ref*) { StartGame(0.f); }

void MapScene::StartGame(float) {
  // The start button and AutoStart can both arrive within the delay; the flag lets only the first
  // through, and nothing in this class resets it.
  if (startRequested) return;
  startRequested = true;
  eng::AudioEngine::getInstance()->playEffect(kClickSound);
  // The scroll is saved when the delay ends, so a drag during those 0.2 s is still kept.
  scheduleOnce(
      [this](float) {
        SaveScroll();
        Game()->isInfiniteMode = false;
        GoTo(Screen::Battle);
      },
      kStartDelaySeconds, "start");
}

void MapScene::zoneCallback(eng::Ref* sender, TouchType type) {
  auto* button = dynamic_cast<eng::ui::Button*>(sender);
  if (!TapEnded(type) || !button) return;
  GameSingleton* game = Game();
  auto current = zones.find(game->curZone);
  auto target = zones.find(ReadIntText(button->getName()));
  if (target == zones.end()) return;
  // target is known to be a real entry here, so the two can be equal only if the hero stands on
  // the tapped zone; a missing current zone never matches.
  if (current == target) {
    // The hero is already there: straight into the battle. A dungeon left through its quit
    // dialog leaves endless mode on, and a campaign zone must not be fought as a dungeon floor.
    SaveScroll();
    game->isInfiniteMode = false;
    GoTo(Screen::BattleNow);
    return;
  }
  // Without a current zone (a save that points nowhere) the hero just goes to the one tapped.
  WalkTo(current == zones.end() ? target->second : current->second, target->second);
  // The choice takes effect at once, while the marker is still walking, so the start button
  // pressed during the walk already opens the new zone. cur_zone is stored too, so that the next
  // visit centres on it.
  game->curZone = target->first;
  game->mapName = target->second.name;
  Store()->SetValueInt("cur_zone", target->first);
}

void MapScene::WalkTo(const ZoneInfo& from, const ZoneInfo& to) {
  std::vector<const ZoneInfo*> path = ZonePath(zones, from.index, to.index);
  // Reached when an end is not in zones; the marker then has the target as its single point.
  if (path.empty()) path.push_back(&to);
  eng::PointArray* points = eng::PointArray::create(path.size());
  for (const ZoneInfo* zone : path) points->addControlPoint(zone->button->getPosition() + eng::Vec2(0.f, -kMarkerDrop));
  // The path includes the starting zone, so a walk through 2, 3, 4 and 5 counts four zones and
  // takes 2 s.
  const float seconds = kWalkSecondsPerZone * static_cast<float>(path.size());
  if (heroMarker) {
    heroMarker->stopAllActions();
    heroMarker->runAction(eng::CatmullRomTo::create(seconds, points));
  }
  SetZoneTouch(false);
  // Scheduled whether or not there is a marker; otherwise a missing skeleton would leave the zones
  // without touch after the first tap.
  scheduleOnce([this](float dt) { enableTouch(dt); }, seconds, "enable_touch");
}

void MapScene::SetZoneTouch(bool enabled) {
  for (auto& [stage, zone] : zones) zone.button->setTouchEnabled(enabled);
}

void MapScene::enableTouch(float) { SetZoneTouch(true); }

void MapScene::AskReturnToNormal() {
  // On the head-up display, so the question shows wherever the map is scrolled.
  MsgDlg* dialog = AskQuestion(uiLayer_, Store()->GetLocText("back2normal"), [] {
    DataStore* store = Store();
    store->SetValueInt("hard_mode", 0);
    // Normal mode resumes with the whole campaign done and open: for stage 7, "7clear" becomes 1
    // and "7" becomes "unlocked", the key StageUnlocked reads.
    for (int stage = 1; stage <= kLastStage; ++stage) {
      store->SetValueInt(std::to_string(stage) + "clear", 1);
      store->SetValue(std::to_string(stage), "unlocked");
    }
    GoTo(Screen::Home);
  });
  // The dialog is null if its panel picture could not be loaded.
  if (dialog) dialog->setName("normal_mode_dlg");
}

void MapScene::menuBackCallback(eng::Ref*, TouchType type) {
  if (type == TouchType::ENDED) GoTo(Screen::Home);
}

void MapScene::showEnemyCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) GoTo(Screen::EnemyGallery);
}

// ---- the episode board ----

void MapScene::showToonCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  // The same button opens and closes the board, which is found again by its name.
  if (eng::Node* board = uiLayer_->getChildByName(kToonBoard)) {
    board->removeFromParent();
    return;
  }
  DataStore* store = Store();
  // The opening belongs to no stage, so it is unlocked here, before the board is filled, and its
  // cell is never empty.
  store->SetValue("opening", "unlocked");
  // Each pair holds the story's id and the store key that says whether it is open: "opening" for
  // the first, the stage number for the others.
  std::vector<std::pair<std::string, std::string>> episodes{{"opening", "opening"}};
  for (int stage = 1; stage < kLastStage; ++stage) {
    const std::string story = WaveText(stage, "story_map");
    if (!story.empty() && story != "none") episodes.emplace_back(story, std::to_string(stage));
  }
  auto* board = eng::ui::ImageView::create("ui/ui_craft_bg.png");
  board->setScale9Enabled(true);
  // Without this the view would keep its picture's own size and ignore the content size set next.
  board->ignoreContentAdaptWithSize(false);
  // The whole-number division counts full rows and one is added: 7 episodes give 7 / 5 + 1 = 2
  // rows, a board 310 high.
  board->setContentSize(eng::Size(775.f, static_cast<float>(episodes.size() / kBoardColumns + 1) * 155.f));
  board->setName(kToonBoard);
  board->setAnchorPoint(eng::Vec2(0.f, 0.f));
  board->setPosition(eng::Vec2(230.f, kBoardBottom));
  uiLayer_->addChild(board, 100);
  for (size_t i = 0; i < episodes.size(); ++i) {
    if (store->GetValue(episodes[i].second) != "unlocked") continue;  // its cell stays empty
    auto* episode = eng::ui::Button::create("ui/ui_toon.png");
    episode->setName(episodes[i].first);
    episode->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Cells fill from the left and rows grow upwards: index 7 is column 2 of row 1, at x = 2 * 140
    // + 25 = 305 and y = 140 + 10 = 150.
    episode->setPosition(eng::Vec2(static_cast<float>(i % kBoardColumns) * 140.f + 25.f,
                                   static_cast<float>(i / kBoardColumns) * 140.f + 10.f));
    episode->setOpacity(200);
    episode->addTouchEventListener([this](eng::Ref* sender, TouchType touch) { showEpisodeCallback(sender, touch); });
    Caption(episode, store->GetLocText(episodes[i].first), eng::Vec2(0.5f, 0.f));
    board->addChild(episode, kHudButtonDepth);
  }
}

// The button's name is the story's id, set when the board was filled. The function passed along
// opens the world map afresh, which is the way back from the story.
void MapScene::showEpisodeCallback(eng::Ref* sender, TouchType type) {
  auto* button = dynamic_cast<eng::Node*>(sender);
  if (!TapEnded(type) || !button) return;
  Game()->storyId = button->getName();
  GoToStory(button->getName(), [] { GoTo(Screen::WorldMap); });
}
