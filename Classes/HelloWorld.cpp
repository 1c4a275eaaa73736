/*
 * Builds the title screen and turns its taps into scene changes or saved settings. init applies
 * the saved volumes, starts the music, then stacks backdrop, cover, logo, controls and art, with
 * depth and order of adding deciding what lies on top. The settings panel has no state of its own:
 * it is found by its node name and built from the save, so a switch writes its key, sets the
 * volume and has the panel rebuilt. The music chosen here is left in GameSingleton, where the home
 * base reads it to pick its map.
 */
#include "HelloWorld.h"

#include "DataStore.h"
#include "GameSingleton.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "ScreenFurniture.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "platform/AnalyticsService.h"
#include "platform/FacebookService.h"
#include "platform/SaveStorage.h"

namespace {

// Shared by the cover, the logo and the settings panel, so a lookup by this tag does not tell them
// apart; the panel is found by its name instead.
constexpr int kCoverTag = 99;

using TouchType = eng::ui::Widget::TouchEventType;

// Values other than 0 and 1 leave the sound off.
float VolumeFor(int switchValue) { return switchValue == 1 ? 1.f : 0.f; }

// The button is centred on the given point and already added to the parent when returned, so
// callers only add a name or a title.
eng::ui::Button* AddButton(eng::Node* parent, const std::string& picture, const eng::Vec2& at, std::uint8_t opacity,
                           const eng::ui::Widget::ccWidgetTouchCallback& handler) {
  eng::ui::Button* button = eng::ui::Button::create(picture);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(at);
  button->setOpacity(opacity);
  button->addTouchEventListener(handler);
  parent->addChild(button);
  return button;
}

// Loops one animation from the .json and .atlas pair that share the base path. A skeleton that did
// not load is not added, and the title goes on without it.
void AddSkeleton(eng::Node* parent, const std::string& base, const std::string& animation, const eng::Vec2& at,
                 int depth) {
  auto* skeleton = eng::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas");
  if (!skeleton->isLoaded()) return;  // the loader names the file
  skeleton->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
  skeleton->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  skeleton->setPosition(at);
  skeleton->setAnimation(0, animation, true);
  parent->addChild(skeleton, depth);
}

}  // namespace

eng::Scene* HelloWorld::createScene() { return SceneWithLayer<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return eng::initialised(new HelloWorld()); }

bool HelloWorld::init() {
  if (!eng::Layer::init()) return false;
  DataStore* store = DataStore::GetInstance();
  // Adds one each time this layer is initialised. The home base reads the count before it asks for
  // a review.
  store->AddValueInt("num_play_game", 1);
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  // The volumes are set before PlayLaunchMusic, so a player who switched the music off does not
  // hear it start.
  audio->setBackgroundMusicVolume(VolumeFor(store->GetValueInt("bgm_on")));
  audio->setEffectsVolume(VolumeFor(store->GetValueInt("effect_on")));
  host::analytics().logScreen("Title");
  GameSingleton::GetInstance()->meteoCharge = 0.f;
  PlayLaunchMusic();
  // The dark backdrop first, so everything added after it at the same depth lies on top.
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  // Far wider than any screen and starting 5000 px to the left, so the backdrop fills the view
  // from edge to edge; its height is the visible height.
  eng::Sprite* backdrop = eng::Sprite::create("ui/white.png", eng::Rect(0, 0, 1000000.f, visible.height));
  backdrop->setColor(eng::Color3B(28, 29, 29));
  backdrop->setAnchorPoint(eng::Vec2(0.f, 0.f));
  backdrop->setPosition(-5000.f, 0.f);
  addChild(backdrop, 0);
  AddCoverAndLogo();
  AddControls();
  AddArt();
  AddNotice();
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
  // The listener is bound to this layer, whose pointer the handler captures.
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

// "camp_day" picks the piece and flips, so launches alternate; the home base follows the music.
void HelloWorld::PlayLaunchMusic() {
  DataStore* store = DataStore::GetInstance();
  // With 0 saved, "sinister" plays and 1 is stored; the next title then plays "castle" and stores
  // 0. Any other value counts as 1 and so falls back into the alternation.
  const int day = store->GetValueInt("camp_day");
  const std::string music = day == 0 ? "music/sinister.mp3" : "music/castle.mp3";
  // The home base compares this name with its castle music to choose between its two maps, so a
  // renamed track must be changed there too.
  GameSingleton::GetInstance()->bgmName = music;
  eng::AudioEngine::getInstance()->playBackgroundMusic(music, true);
  store->SetValueInt("camp_day", day == 0 ? 1 : 0);
}

// A black sheet over everything that fades 2 s after the scene is shown, and the studio logo on
// it fading in and out in those 2 s.
void HelloWorld::AddCoverAndLogo() {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  const eng::Vec2 centre(visible.width / 2, visible.height / 2);
  eng::Sprite* cover = eng::Sprite::create("ui/white.png");
  cover->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  cover->setPosition(centre);
  // The huge factor makes the cover reach past the screen whatever the size of the white picture.
  cover->setScale(10000000.f);
  cover->setColor(eng::Color3B::BLACK);
  addChild(cover, 1000, kCoverTag);
  // The cover is captured as a plain pointer, which holds because it is a child of the layer that
  // owns the timer; nothing here removes it earlier.
  schedule([cover](float) { cover->runAction(eng::FadeOut::create(2.f)); }, 2.f, "schedulerKey");
  eng::Sprite* logo = eng::Sprite::create("ui/logo.png");
  logo->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  logo->setPosition(centre);
  // From transparent, so the fade in shows.
  logo->setOpacity(0);
  // One second in and one second out end just as the cover begins to fade, after which the logo
  // removes itself. Its depth of 10002 keeps it above the cover at 1000.
  logo->runAction(eng::Sequence::create(eng::FadeIn::create(1.f), eng::FadeOut::create(1.f), eng::RemoveSelf::create()));
  addChild(logo, 10002, kCoverTag);
}

void HelloWorld::AddControls() {
  auto* start = eng::MenuItemImage::create("ui/ui_start.png", "ui/ui_start_s.png",
                                           [this](eng::Ref* sender) { startGameCallback(sender); });
  // Without its pictures there is no start item, and the menu is left out with it; the other
  // buttons are still built.
  if (start) {
    start->setPosition(210, 220);
    start->setScale(1.f);
    eng::Menu* menu = eng::Menu::create(start);
    // With the menu at the origin, the start item's position is also its position on the layer.
    menu->setPosition(0, 0);
    addChild(menu);
  }
  eng::ui::Button* credits = AddButton(this, "ui/levelup_bg.png", eng::Vec2(190, 45), 180,
                                       [this](eng::Ref* sender, TouchType type) { creditCallback(sender, type); });
  credits->setTitleText("Credit");
  credits->setTitleFontName(DataStore::GetInstance()->fontName);
  credits->setTitleFontSize(30);
  AddButton(this, "ui/setting.png", eng::Vec2(310, 45), 180,
            [this](eng::Ref* sender, TouchType type) { configCallback(sender, type); });
  AddButton(this, "ui/facebook.png", eng::Vec2(210, 120), 200,
            [this](eng::Ref* sender, TouchType type) { loginFacebook(sender, type); });
}

// The hero and the title share depth 0 with the backdrop and lie over it because they are added
// later; the pot at 100 stands in front of both.
void HelloWorld::AddArt() {
  AddSkeleton(this, "chars/aria_big/aria_big", "title", eng::Vec2(1020, -110), 0);
  AddSkeleton(this, "effect/pot/pot", "idle", eng::Vec2(930, -130), 100);
  // Only "ko" gets the Korean title art; any other language gets the English one.
  const bool korean = DataStore::GetInstance()->language == "ko";
  AddSkeleton(this, korean ? "effect/title/title" : "effect/title_en/title", "idle", eng::Vec2(810, -50), 0);
}

// A localised line centred near the bottom edge, 20 px up.
void HelloWorld::AddNotice() {
  const float width = eng::Director::getInstance()->getVisibleSize().width;
  AddLabel(this, DataStore::GetInstance()->GetLocText("warn_local_data"), 16, eng::Vec2(width / 2, 20));
}

void HelloWorld::startGameCallback(eng::Ref*) {
  // Nothing in this class sets the flag back, so a double tap cannot change the scene twice or
  // play the sound again.
  if (startPressed) return;
  startPressed = true;
  eng::AudioEngine::getInstance()->playEffect("sound/start.mp3");
  DataStore* store = DataStore::GetInstance();
  // 0 means that the opening has been seen, so a new save has to hold another value for the story
  // to play.
  if (store->GetValueInt("is_first_time") == 0) {
    GoTo(Screen::Home);
    return;
  }
  store->SetValueInt("last_worldmap_pos_x", 0);
  GoToStory("opening", [] { GoTo(Screen::Home); });
  // Cleared as soon as the story has been requested, not when it ends, so breaking off the opening
  // does not bring it back at the next start.
  store->SetValueInt("is_first_time", 0);
}

void HelloWorld::creditCallback(eng::Ref*, TouchType type) {
  if (type == TouchType::ENDED) GoTo(Screen::Credits);
}

void HelloWorld::configCallback(eng::Ref*, TouchType type) {
  if (type == TouchType::ENDED) ShowConfig(true);
}

void HelloWorld::loginFacebook(eng::Ref*, TouchType type) {
  if (type != TouchType::ENDED) return;
  host::FacebookService& facebook = host::facebook();
  // A player already logged in is not asked again, but the finished tap is still logged below.
  if (!facebook.isLoggedIn()) {
    facebook.login();
    facebook.requestPublishPermissions({"publish_actions"});
  }
  host::analytics().logEvent("GamePlay", "FaceBookLogin", "Facebook", 1);
}

// With a panel open, true closes it and false replaces it with a fresh one; with none open, both
// values build it. The settings button and the panel's cross pass true, and a flipped switch
// passes false so that its picture and caption are read anew from the save.
void HelloWorld::ShowConfig(bool toggle) {
  if (eng::Node* open = getChildByName("config")) {
    removeChild(open);
    if (toggle) return;
  }
  eng::ui::ImageView* panel = eng::ui::ImageView::create("ui/settingbg.png");
  panel->setAnchorPoint(eng::Vec2(0.f, 0.f));
  panel->setPosition(eng::Vec2(350, 70));
  panel->setOpacity(200);
  panel->setTag(kCoverTag);
  addChild(panel, 1000, "config");
  const eng::Size size = panel->getContentSize();
  AddLabel(panel, DataStore::GetInstance()->GetLocText("config"), 26, eng::Vec2(size.width / 2, size.height - 50));
  eng::ui::Button* close = eng::ui::Button::create("ui/ui_x.png");
  // Half the unscaled size is kept from the corner although the cross is drawn at half scale. An
  // 80 px picture is thus centred 40 px from the edge, drawn 40 px wide, and leaves a 20 px
  // margin.
  const eng::Size half(close->getContentSize().width / 2, close->getContentSize().height / 2);
  close->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  close->setPosition(eng::Vec2(size.width - half.width, size.height - half.height));
  close->setOpacity(200);
  close->setScale(0.5f);
  close->addTouchEventListener([this](eng::Ref*, TouchType type) {
    if (type == TouchType::BEGAN) eng::AudioEngine::getInstance()->playEffect("sound/single_water_drop.mp3");
    if (type == TouchType::ENDED) ShowConfig(true);
  });
  panel->addChild(close, 200000);
  AddSwitch(panel, {"bgm_on", "ui/songon.png", "ui/songoff.png", "bgm_on", "bgm_off"}, size.width / 2 - 70);
  AddSwitch(panel, {"effect_on", "ui/soundon.png", "ui/soundoff.png", "effect_on", "effect_off"}, size.width / 2 + 70);
  AddSaveTransfer(panel);
}

// Where the host keeps the save out of the player's reach (the browser), it can be taken out and
// brought in here.
void HelloWorld::AddSaveTransfer(eng::Node* panel) {
  if (!host::saveTransferAvailable()) return;
  const float middle = panel->getContentSize().width / 2;
  const struct {
    const char* key;
    float x;
    void (*action)();
  } buttons[] = {{"export_save", middle - 90, &host::exportSave}, {"import_save", middle + 90, &host::importSave}};
  // Each key serves as the button's name and as the key of its localised title.
  for (const auto& entry : buttons) {
    eng::ui::Button* button = eng::ui::Button::create("ui/levelup_bg.png");
    button->setName(entry.key);
    button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    button->setPosition(eng::Vec2(entry.x, 280));  // above the sound switches
    button->setOpacity(200);
    button->setTitleText(DataStore::GetInstance()->GetLocText(entry.key));
    button->setTitleFontName(DataStore::GetInstance()->fontName);
    button->setTitleFontSize(18);
    // The action is copied into the handler because the table is local and gone by the time the
    // button is tapped.
    button->addTouchEventListener([action = entry.action](eng::Ref*, TouchType type) {
      if (type == TouchType::ENDED) action();
    });
    panel->addChild(button);
  }
}

void HelloWorld::AddSwitch(eng::Node* panel, const SwitchLook& look, float x) {
  DataStore* store = DataStore::GetInstance();
  // The same test as in VolumeFor: any value but 1 shows the off picture, matching the silence
  // heard.
  const bool on = store->GetValueInt(look.key) == 1;
  eng::ui::Button* button = AddButton(panel, on ? look.onPicture : look.offPicture, eng::Vec2(x, 150), 180,
                                      [this](eng::Ref* sender, TouchType type) { volumeCallback(sender, type); });
  // volumeCallback reads this name back as the save key, so it must stay equal to the key in the
  // save.
  button->setName(look.key);
  AddLabel(button, store->GetLocText(on ? look.onCaption : look.offCaption), 16, eng::Vec2(40, -30));
}

void HelloWorld::volumeCallback(eng::Ref* sender, TouchType type) {
  auto* button = dynamic_cast<eng::Node*>(sender);
  if (type != TouchType::ENDED || !button) return;
  const std::string key = button->getName();
  DataStore* store = DataStore::GetInstance();
  const int value = store->GetValueInt(key);
  // A value other than 0 and 1 is left as it is: a saved 2 stays 2, and the volume stays 0.
  const int flipped = value == 0 ? 1 : value == 1 ? 0 : value;
  store->SetValueInt(key, flipped);
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  if (key == "bgm_on") audio->setBackgroundMusicVolume(VolumeFor(flipped));
  if (key == "effect_on") audio->setEffectsVolume(VolumeFor(flipped));
  // Comes last because it removes the panel and with it the button that sent the event; the key
  // was copied out of the button before.
  ShowConfig(false);
}

void HelloWorld::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event*) {
  if (key == eng::EventKeyboard::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
}
