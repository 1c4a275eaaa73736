// The title: launches counted and the music alternating, the logo on black then the title, the
// start into the opening story once and home afterwards, the settings switches, the Facebook
// button and the back key.
#include <vector>  // audio calls, buttons

#include "GameSceneTestWorld.h"
#include "HelloWorld.h"
#include "RunningLayer.h"
#include "HomeScene.h"
#include "StoryScene.h"
#include "engine/AudioEngine.h"
#include "engine/Label.h"
#include "engine/SilentAudioBackend.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "platform/SaveStorage.h"

namespace {

// Runs the title screen headless and acts on it through real taps and key events, then reads the
// outcome from the save, the running layer, the panel's nodes and the recorded audio calls.
// Opening the title counts as a launch and changes the save, so a test that opens it twice plays
// two launches on one save. Scene changes take effect on the next frame, which is why a frame is
// run after a tap on start before asking which layer is running.
class HelloWorldTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it creates the save and the Director that the title
    // needs.
    SceneTest::SetUp();
    audio = eng::AudioEngine::getInstance();
    // A new silent backend per test plays nothing and records each call, so the plays counted
    // belong to this test alone.
    audio->setBackend(std::make_unique<eng::SilentAudioBackend>());
  }

  HelloWorld* OpenTitle() {
    Show(HelloWorld::createScene());
    return RunningLayer<HelloWorld>();
  }


  // Fixed design-space points. If the start or settings button moves in the layout, these taps
  // miss and must move with it.
  void TapStart() { Tap(eng::Vec2(210, 220)); }
  void TapSettings() { Tap(eng::Vec2(310, 45)); }

  int MusicPlays(const std::string& path) const {
    int plays = 0;
    // Each comparison adds 0 or 1, so the sum is the number of plays of this file.
    for (const eng::AudioCall& call : Calls()) plays += call.op == eng::AudioCall::Op::PlayMusic && EndsWith(call.path, path);
    return plays;
  }
  // The back end hears the files' real paths.
  static bool EndsWith(const std::string& text, const std::string& end) {
    // The length check must come first: with a shorter text the unsigned subtraction would wrap
    // round and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
  }
  const std::deque<eng::AudioCall>& Calls() const {
    // The cast holds because SetUp installed this very type. A test that sets another backend must
    // not call this.
    return static_cast<eng::SilentAudioBackend*>(audio->getBackend())->calls();
  }

  eng::AudioEngine* audio = nullptr;
};

TEST_F(HelloWorldTest, TheFirstLaunchPlaysCastleAndTheOpeningStoryOnceTheSecondSinisterAndGoesHome) {
  const int launches = store->GetValueInt("num_play_game");
  ASSERT_EQ(store->GetValueInt("is_first_time"), 1);
  // Any value but 0 will do. It shows that the first start puts the map position back to 0.
  store->SetValueInt("last_worldmap_pos_x", 700);
  OpenTitle();
  EXPECT_EQ(store->GetValueInt("num_play_game"), launches + 1);
  EXPECT_EQ(game->bgmName, "music/castle.mp3");
  EXPECT_EQ(audio->getBackgroundMusicPath(), "music/castle.mp3");
  EXPECT_EQ(store->GetValueInt("camp_day"), 0);
  EXPECT_EQ(analytics.calls.back(), "screen Title");

  TapStart();
  RunFrames(1);
  StoryScene* story = RunningLayer<StoryScene>();
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(game->storyId, "opening");
  EXPECT_EQ(store->GetValueInt("is_first_time"), 0);
  EXPECT_EQ(store->GetValueInt("last_worldmap_pos_x"), 0);
  ASSERT_TRUE(story->endCallback);
  // Ends the story by calling its callback, as playing it to the end is not the point here. The
  // next frame then brings in the home screen.
  story->endCallback();
  RunFrames(1);
  EXPECT_NE(RunningLayer<HomeScene>(), nullptr);

  // A second launch on the same save: the first-time mark is now 0, so start goes straight home.
  // The music changes and the camp day moves from 0 to 1.
  OpenTitle();
  EXPECT_EQ(store->GetValueInt("num_play_game"), launches + 2);
  EXPECT_EQ(game->bgmName, "music/sinister.mp3");
  EXPECT_EQ(store->GetValueInt("camp_day"), 1);
  TapStart();
  RunFrames(1);
  EXPECT_NE(RunningLayer<HomeScene>(), nullptr);
}

TEST_F(HelloWorldTest, TheLogoShowsOnBlackForTwoSecondsThenTheCoverFades) {
  HelloWorld* title = OpenTitle();
  ASSERT_NE(title, nullptr);
  std::vector<eng::Sprite*> covers;
  for (eng::Node* child : title->getChildren()) {
    if (child->getTag() == 99) covers.push_back(static_cast<eng::Sprite*>(child));
  }
  ASSERT_EQ(covers.size(), 2u);  // the black sheet and the logo
  // The two sprites share a tag, so they are told apart by z-order: 1000 for the black sheet and
  // 10002 for the logo, which therefore draws above it.
  eng::Sprite* cover = covers[0]->getLocalZOrder() == 1000 ? covers[0] : covers[1];
  eng::Sprite* logo = cover == covers[0] ? covers[1] : covers[0];
  EXPECT_EQ(logo->getLocalZOrder(), 10002);
  EXPECT_EQ(cover->getColor(), eng::Color3B::BLACK);
  // The title removes the logo after two seconds. The extra reference keeps it alive so that its
  // parent can still be read, and the release at the end balances it.
  logo->retain();
  RunSeconds(1.f);
  EXPECT_GT(logo->getOpacity(), 240);
  EXPECT_EQ(cover->getOpacity(), 255);
  // At 1.9 s the sheet is still solid, and at 2.05 s the logo is gone. The fade then takes about
  // two seconds: roughly half way at 3.05 s and finished at 4.05 s.
  RunSeconds(0.9f);
  EXPECT_EQ(cover->getOpacity(), 255);
  RunSeconds(0.15f);
  EXPECT_EQ(logo->getParent(), nullptr);
  RunSeconds(1.f);
  EXPECT_GT(cover->getOpacity(), 60);
  EXPECT_LT(cover->getOpacity(), 195);
  RunSeconds(1.f);
  EXPECT_EQ(cover->getOpacity(), 0);
  logo->release();
}

TEST_F(HelloWorldTest, ADoubleTapOnStartStartsOnce) {
  store->SetValueInt("is_first_time", 0);
  OpenTitle();
  TapStart();
  // Were the second tap taken, this would now lead into the opening story.
  store->SetValueInt("is_first_time", 1);
  TapStart();
  // No frame ran between the two taps, so both reached the same title before the scene could
  // change.
  RunFrames(1);
  EXPECT_NE(RunningLayer<HomeScene>(), nullptr);
  int starts = 0;
  for (const eng::AudioCall& call : Calls()) starts += call.op == eng::AudioCall::Op::PlayEffect && EndsWith(call.path, "sound/start.mp3");
  EXPECT_EQ(starts, 1);
}

TEST_F(HelloWorldTest, TheSwitchesFlipZeroAndOneLeaveOtherValuesAndKeepThePanelOpen) {
  const struct {
    const char* key;
    int before, after;
    // Only 0 and 1 flip. Values such as 2 and -3 stay as they are and count as off, both for the
    // caption and for the volume.
    const char* caption;
  } cases[] = {{"bgm_on", 1, 0, "bgm_off"},       {"bgm_on", 0, 1, "bgm_on"},         {"bgm_on", 2, 2, "bgm_off"},
               {"effect_on", 1, 0, "effect_off"}, {"effect_on", 0, 1, "effect_on"}, {"effect_on", -3, -3, "effect_off"}};
  for (const auto& c : cases) {
    // Both switches start at 1 so that the one not under test has a known volume, which must still
    // be 1 after the tap.
    store->SetValueInt("bgm_on", 1);
    store->SetValueInt("effect_on", 1);
    store->SetValueInt(c.key, c.before);
    HelloWorld* title = OpenTitle();
    // Counted after the title has started its music, so any further play found below would come
    // from the switch.
    const int musicPlays = MusicPlays(audio->getBackgroundMusicPath());
    TapSettings();
    eng::Node* panel = title->getChildByName("config");
    ASSERT_NE(panel, nullptr);
    auto* button = panel->getChildByName<eng::ui::Button*>(c.key);
    ASSERT_NE(button, nullptr);
    Tap(button->convertToWorldSpaceAR(eng::Vec2()));
    EXPECT_EQ(store->GetValueInt(c.key), c.after) << c.key << " " << c.before;
    const float volume = c.after == 1 ? 1.f : 0.f;
    const std::string key = c.key;
    EXPECT_FLOAT_EQ(key == "bgm_on" ? audio->getBackgroundMusicVolume() : audio->getEffectsVolume(), volume);
    EXPECT_FLOAT_EQ(key == "bgm_on" ? audio->getEffectsVolume() : audio->getBackgroundMusicVolume(), 1.f);
    // Rebuilt open, showing the new state; the music was not restarted.
    panel = title->getChildByName("config");
    // The panel was rebuilt by the tap, so the earlier panel and button pointers are out of date
    // and both are looked up again.
    ASSERT_NE(panel, nullptr);
    button = panel->getChildByName<eng::ui::Button*>(c.key);
    ASSERT_NE(button, nullptr);
    std::vector<eng::Label*> captions;
    Collect(button, captions);
    ASSERT_EQ(captions.size(), 1u);
    EXPECT_EQ(captions[0]->getString(), store->GetLocText(c.caption));
    EXPECT_EQ(MusicPlays(audio->getBackgroundMusicPath()), musicPlays);
  }
}

TEST_F(HelloWorldTest, TheSettingsButtonAndTheCloseButtonToggleThePanel) {
  HelloWorld* title = OpenTitle();
  TapSettings();
  eng::Node* panel = title->getChildByName("config");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getPosition(), eng::Vec2(350, 70));
  EXPECT_EQ(panel->getLocalZOrder(), 1000);
  TapSettings();
  EXPECT_EQ(title->getChildByName("config"), nullptr);
  TapSettings();
  panel = title->getChildByName("config");
  ASSERT_NE(panel, nullptr);
  // The close button sits in the panel's top right corner at half size.
  const eng::Size size = panel->getContentSize();
  std::vector<eng::ui::Button*> buttons;
  Collect(panel, buttons);
  eng::ui::Button* close = nullptr;
  for (eng::ui::Button* button : buttons) {
    // The close button is recognised by its empty name, so another unnamed button in the panel
    // would confuse this search.
    if (button->getName().empty()) close = button;
  }
  ASSERT_NE(close, nullptr);
  EXPECT_FLOAT_EQ(close->getScale(), 0.5f);
  EXPECT_FLOAT_EQ(close->getPositionX(), size.width - close->getContentSize().width / 2);
  Tap(close->convertToWorldSpaceAR(eng::Vec2()));
  EXPECT_EQ(title->getChildByName("config"), nullptr);
}

TEST_F(HelloWorldTest, WithMusicOffTheLaunchMusicStillStartsSilently) {
  store->SetValueInt("bgm_on", 0);
  OpenTitle();
  EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.f);
  EXPECT_FLOAT_EQ(audio->getEffectsVolume(), 1.f);
  // Music that is switched off is muted, not stopped, so switching it on later needs only the
  // volume.
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  EXPECT_EQ(MusicPlays("music/castle.mp3"), 1);
}

TEST_F(HelloWorldTest, TheFacebookButtonAsksForALoginAndLogsEveryPress) {
  // The fake must exist before the taps, as it records the calls they cause. Each press asks for a
  // login and then for permissions, even right after an earlier press.
  servicetest::FakeFacebook facebook;
  OpenTitle();
  Tap(eng::Vec2(210, 120));
  Tap(eng::Vec2(210, 120));
  EXPECT_EQ(facebook.calls, (std::vector<std::string>{"login", "permissions", "login", "permissions"}));
  int events = 0;
  for (const std::string& call : analytics.calls) events += call == "event GamePlay/FaceBookLogin/Facebook/1";
  EXPECT_EQ(events, 2);
}

TEST_F(HelloWorldTest, TheBackKeyEndsTheProgram) {
  OpenTitle();
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // The flag tells a press from a release. Another key's release and the back key's press do
  // nothing, and only the release of the back key ends the program.
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_ENTER, false);
  EXPECT_FALSE(eng::Director::getInstance()->isEnded());
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  EXPECT_FALSE(eng::Director::getInstance()->isEnded());
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

}  // namespace

namespace {

// Where the host can move the save in and out (the browser page), the settings panel offers it;
// on the desktop it does not.
TEST_F(HelloWorldTest, TheSettingsPanelOffersSaveExportAndImportOnlyWhereTheHostCan) {
  HelloWorld* title = OpenTitle();
  TapSettings();
  eng::Node* panel = title->getChildByName("config");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getChildByName("export_save"), nullptr);
  EXPECT_EQ(panel->getChildByName("import_save"), nullptr);
  // Closes the panel, so that the next tap builds a new one after the host's transfer functions
  // are in place.
  TapSettings();

  std::vector<std::string> asked;
  host::setSaveTransfer([&] { asked.push_back("export"); }, [&] { asked.push_back("import"); });
  TapSettings();
  panel = title->getChildByName("config");
  ASSERT_NE(panel, nullptr);
  for (const char* name : {"export_save", "import_save"}) {
    auto* button = panel->getChildByName<eng::ui::Button*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->getTitleText(), store->GetLocText(name));
    Tap(button->convertToWorldSpaceAR(eng::Vec2()));
  }
  // The functions refer to this test's local list, so they are withdrawn before it goes out of
  // scope. This also leaves later tests with the desktop's default.
  host::setSaveTransfer(nullptr, nullptr);
  EXPECT_EQ(asked, (std::vector<std::string>{"export", "import"}));
}

}  // namespace
