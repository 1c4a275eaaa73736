/*
 * Builds a story episode out of the objects of its tiled map and lets the player step through its
 * cuts. init turns the objects into effects, characters, bubbles and pictures; talk and img
 * objects with the same index meet in one CutData record of cuts, hidden at first. ShowCut
 * switches a whole record on or off, and nextCallback moves curCut along the sorted map.
 * startGameCallback leaves through endCallback, which is read only at the tap, so the opener can
 * set it once the scene exists.
 */
#include "StoryScene.h"

#include "DataStore.h"
#include "Effect.h"
#include "GameSingleton.h"
#include "SceneFlow.h"
#include "StoryBubble.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXObjectGroup.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

// A key the object does not carry reads as 0 or "".
const eng::Value& Field(const eng::ValueMap& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? eng::Value::Null : it->second;
}

bool Has(const eng::ValueMap& object, const std::string& key) { return object.count(key) != 0; }

float X(const eng::ValueMap& object) { return Field(object, "x").asFloat(); }
float Y(const eng::ValueMap& object) { return Field(object, "y").asFloat(); }

}  // namespace

eng::Scene* StoryScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  if (StoryScene* layer = StoryScene::create()) scene->addChild(layer, 0, 0);
  return scene;
}

StoryScene* StoryScene::create() { return eng::initialised(new StoryScene()); }

std::string StoryScene::EpisodeFile(const std::string& storyId, const std::string& language) {
  return "map/" + storyId + (language == "ko" ? "" : "_en") + ".tmx";
}

bool StoryScene::init() {
  if (!eng::Layer::init()) return false;
  file_ = EpisodeFile(GameSingleton::GetInstance()->storyId, DataStore::GetInstance()->language);
  // Fills cuts, which the report, the buttons and the first ShowCut below all read, so it has to
  // come first. A map that failed to load is skipped, and the layer still gets its buttons.
  if (eng::TMXTiledMap* map = eng::TMXTiledMap::create(file_); map->isLoaded()) {
    map->setAnchorPoint(eng::Vec2(0.f, 0.f));
    map->setPosition(0.f, 0.f);
    addChild(map);
    if (eng::TMXObjectGroup* group = map->getObjectGroup("Object Layer 1")) BuildObjects(group->getObjects(), map);
  }
  ReportBrokenCuts();
  AddButtons();
  if (!cuts.empty()) {
    // The lowest index present, which need not be 0.
    curCut = cuts.begin()->first;
    ShowCut(curCut, true);
  }
  return true;
}

// Objects of another type are ignored. Effects become children of the map, the rest children of
// this layer.
void StoryScene::BuildObjects(const eng::ValueVector& objects, eng::Node* map) {
  for (const eng::Value& value : objects) {
    const eng::ValueMap& object = value.asValueMap();
    const std::string type = Field(object, "type").asString();
    if (type == "effect") {
      AddEffect(object, map);
    } else if (type == "character") {
      AddCharacter(object);
    } else if (type == "talk") {
      AddTalk(object);
    } else if (type == "img") {
      AddPicture(object);
    }
  }
}

void StoryScene::AddEffect(const eng::ValueMap& object, eng::Node* map) {
  const bool additive = Has(object, "additive") && Field(object, "additive").asInt() == 1;
  Effect* effect = GameSingleton::GetInstance()->PullCachedEffect(
      Field(object, "name").asString(), eng::Vec2(0.f, 0.f), true,
      additive ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED);
  if (!effect) return;
  // The object's x is its left edge: x 100 and width 60 put the effect at 130.
  effect->setPosition(X(object) + Field(object, "width").asFloat() * 0.5f, Y(object));
  // A scaled effect stands in front at a fixed depth; the others take their depth from height.
  effect->fixedDepth = Has(object, "scale");
  if (effect->fixedDepth) {
    effect->setScale(Field(object, "scale").asFloat());
    effect->setLocalZOrder(1000);
  }
  map->addChild(effect);
}

void StoryScene::AddCharacter(const eng::ValueMap& object) {
  const std::string id = Field(object, "name").asString();
  const std::string base = "chars/" + id + "/" + id;
  auto* figure = eng::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas",
                                                            Field(object, "scale").asFloat());
  if (!figure->isLoaded()) return;  // the loader names the file
  figure->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
  // Only a default: an "anim" key below replaces it on the same track.
  figure->setAnimation(0, "idle", true);
  // Replaces the horizontal scale alone; a negative value mirrors the figure.
  if (Has(object, "scalex")) figure->setScaleX(Field(object, "scalex").asFloat());
  // The value is the wait before the fade, which itself takes 0.1 s. With 2.5 the figure stays
  // invisible for 2.5 s and is fully there at 2.6.
  if (Has(object, "fadein")) {
    figure->setOpacity(0);
    figure->runAction(eng::Sequence::create(eng::DelayTime::create(Field(object, "fadein").asFloat()),
                                            eng::FadeIn::create(0.1f)));
  }
  // Runs beside the fade-in, and both count from now: fadein 1 and fadeout 4 show the figure in
  // full from 1.1 s to 4 s.
  if (Has(object, "fadeout")) {
    figure->runAction(eng::Sequence::create(eng::DelayTime::create(Field(object, "fadeout").asFloat()),
                                            eng::FadeOut::create(0.1f)));
  }
  if (Has(object, "anim")) figure->setAnimation(0, Field(object, "anim").asString(), true);
  figure->setPosition(X(object), Y(object));
  figure->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  addChild(figure);
}

void StoryScene::AddTalk(const eng::ValueMap& object) {
  eng::ui::ImageView* bubble = CreateStoryBubble(Field(object, "name").asString(), DataStore::GetInstance()->fontName);
  if (!bubble) return;
  bubble->setPosition(X(object), Y(object));
  addChild(bubble);
  const int index = Field(object, "index").asInt();
  // operator[] makes the record on first mention, so the talk and img objects of a cut may come in
  // either order.
  CutData& cut = cuts[index];
  cut.cutIndex = index;
  cut.bubbles.push_back(bubble);
  // One above the picture of the same cut: cut 2 has its picture at 48 and its bubbles at 49.
  bubble->setLocalZOrder(51 - index);
  bubble->setVisible(false);
}

void StoryScene::AddPicture(const eng::ValueMap& object) {
  const std::string file = "ui/toon/" + Field(object, "name").asString() + ".png";
  eng::ui::ImageView* picture = eng::ui::ImageView::create(file);
  const float width = Field(object, "width").asFloat();
  const float height = Field(object, "height").asFloat();
  picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  picture->setPosition(X(object) + width * 0.5f, Y(object) + height * 0.5f);
  const float pictureHeight = picture->getContentSize().height;
  // The object's height alone sets the scale, and the width follows the picture's proportions:
  // height 300 for a picture 600 high gives 0.5. The test also avoids a division by zero.
  if (pictureHeight > 0.f) picture->setScale(height / pictureHeight);  // a missing picture is logged by the loader
  addChild(picture);
  const int index = Field(object, "index").asInt();
  CutData& cut = cuts[index];
  cut.cutIndex = index;
  if (cut.picture) {
    eng::logWarn("%s: cut %d has a second picture (%s); the first is dropped", file_.c_str(), index, file.c_str());
    // Taken off the layer before the pointer is overwritten; afterwards no record would lead to
    // it.
    cut.picture->removeFromParent();
  }
  cut.picture = picture;
  picture->setLocalZOrder(50 - index);
  picture->setVisible(false);
}

void StoryScene::ReportBrokenCuts() const {
  if (cuts.empty()) {
    eng::logWarn("%s: the story has no cuts (a missing or broken file); only Skip leads on", file_.c_str());
    return;
  }
  std::string faults;
  int expected = 0;
  for (const auto& [index, cut] : cuts) {
    // Indices should run 0, 1, 2 and on. For 0, 1, 3 this notes cut 3 where cut 2 belongs, then
    // expects 4, so a gap is named once.
    if (index != expected) faults += " cut " + std::to_string(index) + " where cut " + std::to_string(expected) + " belongs;";
    if (!cut.picture) faults += " cut " + std::to_string(index) + " has no picture;";
    expected = index + 1;
  }
  if (!faults.empty()) eng::logWarn("%s: broken story cuts:%s Next steps over them", file_.c_str(), faults.c_str());
}

void StoryScene::AddButtons() {
  DataStore* store = DataStore::GetInstance();
  const eng::Director* director = eng::Director::getInstance();
  const float right = director->getVisibleSize().width + director->getVisibleOrigin().x;
  struct Spec {
    const char* caption;
    const char* name;
    float x;
    void (StoryScene::*handler)(eng::Ref*, eng::ui::Widget::TouchEventType);
  };
  // Only Next needs a name, since nextCallback and the end of this method look it up by it. With a
  // right edge of 1280 Skip stands at 1180 and Next at 980.
  const Spec buttons[] = {{"Skip", "", right - 100.f, &StoryScene::startGameCallback},
                          {"Next", "next", right - 300.f, &StoryScene::nextCallback}};
  for (const Spec& spec : buttons) {
    eng::ui::Button* button = eng::ui::Button::create("ui/levelup_bg.png");
    button->setTitleText(store->GetLocText(spec.caption));
    button->setTitleFontName(store->fontName);
    button->setTitleFontSize(30);
    button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    button->setOpacity(180);
    button->setName(spec.name);
    button->setPosition(eng::Vec2(spec.x, 45.f));
    // Copied out for the lambda: buttons is a local table and gone when a tap arrives.
    auto handler = spec.handler;
    button->addTouchEventListener(
        [this, handler](eng::Ref* sender, eng::ui::Widget::TouchEventType type) { (this->*handler)(sender, type); });
    addChild(button, 1);
  }
  // Nothing to step through in an episode without cuts.
  if (eng::Node* next = getChildByName("next"); next && cuts.empty()) next->setVisible(false);
}

void StoryScene::ShowCut(int index, bool shown) {
  auto it = cuts.find(index);
  if (it == cuts.end()) return;
  if (it->second.picture) it->second.picture->setVisible(shown);
  for (eng::ui::ImageView* bubble : it->second.bubbles) bubble->setVisible(shown);
}

void StoryScene::nextCallback(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED) return;
  // The following record rather than index + 1, so a gap in a broken episode is stepped over.
  auto following = cuts.upper_bound(curCut);
  // The last cut stays on screen; only the button goes, and it goes on the tap after the last cut
  // appeared.
  if (following == cuts.end()) {
    if (eng::Node* next = getChildByName("next")) next->setVisible(false);
    return;
  }
  // Must come before curCut changes, or the old cut would stay visible together with the new one.
  ShowCut(curCut, false);
  curCut = following->first;
  ShowCut(curCut, true);
}

void StoryScene::startGameCallback(eng::Ref*, eng::ui::Widget::TouchEventType type) {
  if (type != eng::ui::Widget::TouchEventType::ENDED || finished_) return;
  // Set before the callback runs, so a second tap cannot run it again.
  finished_ = true;
  eng::AudioEngine::getInstance()->playEffect("sound/start.mp3", false, 1.f, 0.f, 1.f);
  if (endCallback) {
    endCallback();
    return;
  }
  // Every opener hands a callback over; without one the player still gets home.
  eng::logWarn("%s: the story has no finish callback; going home", file_.c_str());
  GoTo(Screen::Home);
}
