/*
 * Lays out a gallery of characters from a tiled map and opens a detail panel when an icon is
 * tapped. createScene puts the layer into its scene and then runs initAll, which loads the map and
 * builds an icon, a plain picture or an effect from each object of a known type. A tap disables
 * the icons and builds a panel with portrait, texts and an animated figure; closing it removes the
 * panel and enables the icons again. The figure pointer and its tap count belong to the panel now
 * open.
 */
#include "ShowEnemyScene.h"

#include <string>  // ids and texts

#include "ButtonTap.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSingleton.h"
#include "MapObjects.h"
#include "SceneFlow.h"
#include "ScreenFurniture.h"
#include "TableField.h"
#include "TextLines.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "platform/AnalyticsService.h"

namespace {

const char* const kPanel = "panel";
constexpr int kIconDepth = 2000;
// Equal to the icons' depth: the panel still covers them because it is added later.
constexpr int kPanelDepth = 2000;
constexpr int kTextDepth = 1000;
constexpr int kEffectDepth = 1000;
constexpr float kIconScale = 0.48f;
// Dark ink: the panel is light parchment.
const eng::Color4B kInk(70, 48, 36, 255);

DataStore* Store() { return DataStore::GetInstance(); }

std::string IconFile(const std::string& id) { return "ui/human_icon/" + id + ".png"; }

// The name in the player's language, or in English when the table has no such names at all.
std::string NameField() {
  // One row, "peter", stands for the whole table. For language "fr" the field is "name_fr" if that
  // row has it, else "name_en"; another row lacking the chosen field gets an empty name, not the
  // English one.
  const std::string field = "name_" + Store()->language;
  return TableMember(Store()->GetChar("peter"), field.c_str()).IsNull() ? "name_en" : field;
}

}  // namespace

eng::Scene* ShowEnemyScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  ShowEnemyScene* layer = ShowEnemyScene::create();
  if (!layer) return scene;
  scene->addChild(layer);
  // Only after addChild: initAll hangs the UI layer on this layer's parent, which is null until
  // then.
  layer->initAll();
  return scene;
}

ShowEnemyScene* ShowEnemyScene::create() { return eng::initialised(new ShowEnemyScene()); }

ShowEnemyScene::~ShowEnemyScene() = default;

void ShowEnemyScene::initAll() {
  host::analytics().logScreen("ShowEnemyMap");
  uiLayer_ = eng::Layer::create();
  // A sibling of this layer, not a child: depths compare only between siblings, so the back button
  // stays above the icons despite their depth of 2000.
  if (eng::Node* scene = getParent()) scene->addChild(uiLayer_, 1);
  GameSingleton::GetInstance()->uiLayer = uiLayer_;
  // AddBackButton has already filtered the touch, so the callback is given ENDED to pass its own
  // test.
  AddBackButton(uiLayer_, [this] { menuBackCallback(nullptr, TouchType::ENDED); });
  previewMap = mapobjects::Load(this, kMapFile);
  mapobjects::ForEachObject(previewMap, kMapFile, [this](const eng::ValueMap& object) { BuildObject(object); });
}

// Objects of other types are skipped without a message.
void ShowEnemyScene::BuildObject(const eng::ValueMap& object) {
  const std::string type = mapobjects::Text(object, "type");
  if (type == "enemy") return AddEnemyIcon(object);
  if (type == "img") return AddImage(object);
  if (type == "effect") return AddEffect(object);
}

void ShowEnemyScene::AddEnemyIcon(const eng::ValueMap& object) {
  const std::string id = mapobjects::Text(object, "name");
  // The same picture serves all three button states, so icons look no different while an open
  // panel disables them.
  auto* icon = eng::ui::Button::create(IconFile(id), IconFile(id), IconFile(id));
  // showInfoCallback reads the id back from this name, so it must stay the bare character id.
  icon->setName(id);
  icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  icon->setPosition(mapobjects::BottomCentre(object));
  icon->setOpacity(255);
  icon->setScale(kIconScale);
  icon->addTouchEventListener([this](eng::Ref* sender, TouchType type) { showInfoCallback(sender, type); });
  addChild(icon, kIconDepth);
  enemyButtons.push_back(icon);
}

// A picture only: it takes no taps and is not in enemyButtons, so EnableIcons does not touch it.
void ShowEnemyScene::AddImage(const eng::ValueMap& object) {
  const std::string id = mapobjects::Text(object, "name");
  eng::Sprite* picture = AddPicture(this, IconFile(id), eng::Vec2(0.5f, 0.5f), mapobjects::BottomCentre(object));
  picture->setName(id);
  picture->setScale(kIconScale);
  // AddPicture added it at its default depth 0; this lifts it level with the icons.
  picture->setLocalZOrder(kIconDepth);
}

// Without a scale the effect keeps sorting itself by height; with one it stays at depth 1000.
void ShowEnemyScene::AddEffect(const eng::ValueMap& object) {
  Effect* effect = mapobjects::PlaceEffect(previewMap, object);
  if (!effect || !mapobjects::Has(object, "scale")) return;
  effect->fixedDepth = true;
  effect->setLocalZOrder(kEffectDepth);
}

void ShowEnemyScene::menuBackCallback(eng::Ref*, TouchType type) {
  if (type != TouchType::ENDED) return;
  unscheduleAllCallbacks();
  GoTo(Screen::WorldMap);
}

void ShowEnemyScene::EnableIcons(bool enabled) {
  for (eng::ui::Button* icon : enemyButtons) icon->setEnabled(enabled);
}

void ShowEnemyScene::showInfoCallback(eng::Ref* sender, TouchType type) {
  auto* icon = dynamic_cast<eng::Node*>(sender);
  if (!TapEnded(type) || !icon) return;
  const std::string id = icon->getName();
  // The icons stay disabled until closeCharaCallback, so a tap beside the panel cannot open
  // another one.
  EnableIcons(false);
  // Clears a panel left from before, so at most one is attached to the layer.
  removeChildByName(kPanel);
  eng::Sprite* panel = eng::Sprite::create("ui/human_icon/enemy_list1.png");
  if (!panel) panel = eng::Sprite::create();
  panel->setName(kPanel);
  panel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  panel->setPosition(300.f, 10.f);
  addChild(panel, kPanelDepth);
  AddPicture(panel, IconFile(id), eng::Vec2(0.5f, 0.5f), eng::Vec2(200.f, 535.f))->setName("portrait");
  // The second sheet overlaps the panel's right edge by 23: for a panel 460 wide it starts at x
  // 437. As the panel's child it goes away with it, along with the close button and the figure.
  eng::Sprite* sheet = AddPicture(panel, "ui/human_icon/enemy_list2.png", eng::Vec2(0.f, 0.f),
                               eng::Vec2(panel->getContentSize().width - 23.f, 0.f));
  sheet->setName(kPanel);
  auto* close = eng::ui::Button::create("ui/ui_x.png");
  const eng::Size closeSize = close->getContentSize();
  const eng::Size sheetSize = sheet->getContentSize();
  close->setName("close");
  close->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // Placed by the unscaled size, then halved about its centre, which leaves a gap. On a 500 x 600
  // sheet an 80 x 80 picture is centred at (460, 560) and, at half scale, ends 20 short of the top
  // and right edges.
  close->setPosition(eng::Vec2(sheetSize.width - closeSize.width / 2, sheetSize.height - closeSize.height / 2));
  close->setOpacity(200);
  close->setScale(0.5f);
  close->addTouchEventListener([this](eng::Ref* button, TouchType touch) { closeCharaCallback(button, touch); });
  sheet->addChild(close, kPanelDepth);
  AddTexts(panel, id);
  AddFigure(sheet, id);
  // The back key only works once a panel has been opened.
  if (!backKeyInstalled_) InstallBackKey(this, [] { GoTo(Screen::WorldMap); });
  // Never reset: the key listener belongs to the layer and outlives the panel, so each further
  // panel would otherwise add one more.
  backKeyInstalled_ = true;
}

void ShowEnemyScene::AddTexts(eng::Node* panel, const std::string& id) {
  DataStore* store = Store();
  const std::string name = TableString(TableMember(store->GetChar(id), NameField().c_str())).value_or("");
  if (eng::Label* label = eng::Label::createWithTTF(name, store->fontName, 32)) {
    label->setName("name");
    label->setTextColor(kInk);
    label->setAnchorPoint(eng::Vec2(0.f, 0.f));
    label->setPosition(40.f, 355.f);
    label->setAlignment(eng::TextHAlignment::LEFT);
    panel->addChild(label, kTextDepth);
  }
  if (eng::Label* story = eng::Label::createWithTTF(BreakLines(store->GetCharStoryText(id)), store->fontName, 20)) {
    story->setName("story");
    story->setTextColor(kInk);
    story->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // The box is 600 high from y -265, so it reaches up to 335; top alignment starts the story
    // there, just below the name at 355.
    story->setPosition(40.f, -265.f);
    story->setDimensions(360.f, 600.f);
    story->setAlignment(eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
    panel->addChild(story, kTextDepth);
  }
}

void ShowEnemyScene::AddFigure(eng::Node* sheet, const std::string& id) {
  // Reset before anything can fail: the former figure went with its panel, and a skeleton that
  // does not load must leave null here for figureTapped.
  figure_ = nullptr;
  figureTaps_ = 0;
  // A row with sprite "wolf" loads "chars/wolf_big/wolf_big.json" and its atlas; a row without one
  // uses the id in the same way.
  const std::string sprite = TableString(TableMember(Store()->GetChar(id), "sprite")).value_or(id) + "_big";
  eng::SkeletonAnimation* figure = eng::SkeletonAnimation::createWithJsonFile(
      "chars/" + sprite + "/" + sprite + ".json", "chars/" + sprite + "/" + sprite + ".atlas", 0.8f);
  if (!figure->isLoaded()) return;
  figure->setName("figure");
  figure->setAnimation(0, "idle", true);
  figure->setPosition(210.f, 10.f);
  sheet->addChild(figure);
  // The glow is optional; without it the figure is shown alone.
  if (Effect* glow = GameSingleton::GetInstance()->PullCachedEffect("rizing", eng::Vec2(0.f, 0.f), true,
                                                                    eng::BlendFunc::ALPHA_PREMULTIPLIED)) {
    figure->addChild(glow);
  }
  figure_ = figure;
  // An invisible button over the whole figure: tapping it takes turns between sad and idle.
  auto* hidden = eng::ui::Button::create("ui/skill_bg.png");
  const eng::Size figureSize = figure->getSkeletonSize();
  hidden->setName("gem_box");
  // Needed for the next line to count: otherwise the button keeps the size of its picture instead
  // of the figure's.
  hidden->ignoreContentAdaptWithSize(false);
  hidden->setContentSize(figureSize);
  // Bottom centre on the figure's origin: a skeleton 200 x 300 gets a tap area from x -100 to 100
  // and y 0 to 300.
  hidden->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  hidden->setPosition(eng::Vec2(0.f, 0.f));
  // Transparent rather than hidden, since an invisible widget would take no touches.
  hidden->setOpacity(0);
  hidden->addTouchEventListener([this](eng::Ref* button, TouchType touch) { figureTapped(button, touch); });
  figure->addChild(hidden, 5000);
}

void ShowEnemyScene::figureTapped(eng::Ref*, TouchType type) {
  if (!TapEnded(type) || !figure_) return;
  // The count is raised afterwards, so the first tap (0) plays "sad" and the second (1) "idle";
  // AddFigure restarts it for each panel.
  figure_->setAnimation(0, figureTaps_ % 2 == 0 ? "sad" : "idle", true);
  ++figureTaps_;
}

void ShowEnemyScene::closeCharaCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  removeChildByName(kPanel);
  // The figure was removed with the panel, so the pointer must not be kept.
  figure_ = nullptr;
  EnableIcons(true);
}
