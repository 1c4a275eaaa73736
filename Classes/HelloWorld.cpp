#include "HelloWorld.h"

#include "DataStore.h"
#include "GameSingleton.h"
#include "NewAutoreleased.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"

eng::Scene* HelloWorld::createScene() { return SceneWithLayer<HelloWorld>(); }

HelloWorld* HelloWorld::create() { return NewAutoreleased<HelloWorld>(); }

bool HelloWorld::init() {
  if (!eng::Layer::init()) return false;
  DataStore::GetInstance()->AddValueInt("num_play_game", 1);
  ApplyVolumes();
  GameSingleton::GetInstance()->meteoCharge = 0.f;
  PlayLaunchMusic();
  AddStartButton();
  // Dark backdrop under everything.
  addChild(eng::LayerColor::create(eng::Color4B(28, 29, 29, 255)), 0);
  AddNotice();
  auto* keys = eng::EventListenerKeyboard::create();
  keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event* event) { onKeyReleased(key, event); };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, this);
  return true;
}

// Values other than 0 and 1 leave the sound off.
void HelloWorld::ApplyVolumes() {
  DataStore* store = DataStore::GetInstance();
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  audio->setBackgroundMusicVolume(store->GetValueInt("bgm_on") == 1 ? 1.0f : 0.0f);
  audio->setEffectsVolume(store->GetValueInt("effect_on") == 1 ? 1.0f : 0.0f);
}

// "camp_day" picks the piece and flips, so launches alternate; the home base follows the music.
void HelloWorld::PlayLaunchMusic() {
  DataStore* store = DataStore::GetInstance();
  int day = store->GetValueInt("camp_day");
  std::string music = day == 0 ? "music/sinister.mp3" : "music/castle.mp3";
  GameSingleton::GetInstance()->bgmName = music;
  eng::AudioEngine::getInstance()->playBackgroundMusic(music, true);
  store->SetValueInt("camp_day", day == 0 ? 1 : 0);
}

void HelloWorld::AddStartButton() {
  auto* start = eng::MenuItemImage::create("ui/ui_start.png", "ui/ui_start_s.png",
                                           [this](eng::Ref* sender) { startGameCallback(sender); });
  if (!start) return;
  start->setPosition(210, 220);
  eng::Menu* menu = eng::Menu::create(start);
  menu->setPosition(0, 0);
  addChild(menu, 10);
}

void HelloWorld::AddNotice() {
  DataStore* store = DataStore::GetInstance();
  eng::Label* notice = eng::Label::createWithTTF(store->GetLocText("warn_local_data"), store->fontName, 16);
  if (!notice) return;
  notice->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  notice->setPosition(eng::Director::getInstance()->getVisibleSize().width / 2, 20);
  addChild(notice, 10);
}

void HelloWorld::startGameCallback(eng::Ref* sender) {
  if (startPressed) return;
  startPressed = true;
  eng::AudioEngine::getInstance()->playEffect("sound/start.mp3");
  DataStore* store = DataStore::GetInstance();
  if (store->GetValueInt("is_first_time") != 0) {
    // The opening story goes here once the story scenes exist; until then straight home.
    store->SetValueInt("last_worldmap_pos_x", 0);
    GameSingleton::GetInstance()->storyId = "opening";
    store->SetValueInt("is_first_time", 0);
  }
  GoTo(Screen::Home);
}

void HelloWorld::onKeyReleased(eng::EventKeyboard::KeyCode key, eng::Event* event) {
  if (key == eng::EventKeyboard::KeyCode::KEY_BACK) eng::Director::getInstance()->end();
}
