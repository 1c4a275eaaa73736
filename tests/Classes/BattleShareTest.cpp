// Sharing a battle screenshot: where the camera is offered, the capture and its panel, stacked
// panels, and the Facebook calls with the gems a successful share pays.
#include <filesystem>  // the capture file
#include <string>      // call records
#include <vector>      // call records

#include "BattleShare.h"
#include "GameSceneTestWorld.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "platform/FacebookListener.h"
#include "platform/FacebookService.h"
#include "platform/ServiceSettings.h"

namespace {

// A Facebook that logs in when asked and reports every share a success to its listener.
class SucceedingFacebook : public host::FacebookService {
 public:
  // The object installs itself for as long as it lives and clears the service when it goes. A test
  // therefore keeps it as a local variable, and not two at a time.
  SucceedingFacebook() { host::installFacebook(this); }
  ~SucceedingFacebook() override { host::installFacebook(nullptr); }

  void init(const std::string&) override {}
  bool isLoggedIn() override { return loggedIn; }
  void login() override {
    calls.push_back("login");
    loggedIn = true;
  }
  // Notes just the first permission; an empty list is recorded too, as the bare word with a space
  // after it.
  void requestPublishPermissions(const std::vector<std::string>& permissions) override {
    calls.push_back("permissions " + (permissions.empty() ? std::string() : permissions[0]));
  }
  void setListener(host::FacebookListener* l) override {
    calls.push_back("listener");
    listener = l;
  }
  void share(const host::FacebookShareInfo& info) override {
    calls.push_back("share " + std::to_string(static_cast<int>(info.type)) + " " + info.title + " " + info.image);
    // Success is reported before share returns, so the listener pays gems and closes the panel
    // while the caller is still in its series of shares. Without a listener the success is lost.
    if (listener) listener->onSharedSuccess("");
  }

  bool loggedIn = false;
  host::FacebookListener* listener = nullptr;
  std::vector<std::string> calls;
};

class BattleShareTest : public scenetest::SceneTest {
 protected:
  // Stage 2 of a player who has reached zone 2: the camera is offered.
  GameScene* OpenSharingStage() {
    // Written before the stage opens, because that is when the battle decides whether to offer the
    // camera.
    store->SetValueInt("cur_zone", 2);
    GameScene* battle = OpenStage(2);
    EXPECT_NE(battle, nullptr);
    return battle;
  }
  void TapButton(eng::Node* button) {
    ASSERT_NE(button, nullptr);
    const eng::Size size = button->getContentSize();
    // Taps the middle of the button on screen, so the touch takes the real path and a button
    // covered by something else would not react. A button of 80 by 40 is tapped at its own point
    // (40, 20).
    Tap(button->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
  }
  // Taps the camera and lets the frame be captured.
  void TakePicture(GameScene* battle) {
    TapButton(battle->hud.cameraButton);
    RunFrames(2);
  }
  // Panels all carry the same name, so a lookup by name would find just one. Going through the
  // children finds them all, and the tests take the last one as the panel on top.
  std::vector<eng::Node*> Panels() const {
    std::vector<eng::Node*> panels;
    for (eng::Node* child : game->uiLayer->getChildren()) {
      if (child->getName() == BattleShare::kPanelName) panels.push_back(child);
    }
    return panels;
  }
  std::string PanelText(eng::Node* panel) const {
    std::vector<eng::Label*> labels;
    Collect(panel->getChildByName("char_panel"), labels);
    // The first label inside the panel's box is its description; a box without labels gives an
    // empty text.
    return labels.empty() ? "" : labels[0]->getString();
  }
};

TEST_F(BattleShareTest, TheCameraIsOfferedInCampaignStagesFromZoneTwoOnly) {
  EXPECT_EQ(OpenStage(1)->hud.cameraButton, nullptr) << "stage 1";
  EXPECT_EQ(OpenDungeon("slime_forest", 1)->hud.cameraButton, nullptr) << "an endless dungeon";
  // Comes last because it raises the zone in the save, which would otherwise carry over to the
  // other two openings.
  EXPECT_NE(OpenSharingStage()->hud.cameraButton, nullptr) << "stage 2 from zone 2";
}

TEST_F(BattleShareTest, ACaptureWritesTheScreenAndShowsThePanelWithThePromisedText) {
  // With 5 gems on offer the panel promises a reward; with 0 it must show the text without one.
  for (const auto& [gems, key] : {std::pair<int, const char*>{5, "share_desc"}, {0, "share_no_gem"}}) {
    store->SetValueInt("sns_gem", gems);
    GameScene* battle = OpenSharingStage();
    TakePicture(battle);
    const std::string expected = eng::FileUtils::getInstance()->getWritablePath() + "capture.png";
    EXPECT_EQ(battle->capturePath, expected);
    // A missing file makes file_size throw and so fails the test; the limit of 1000 bytes rules
    // out an empty or barely started picture.
    EXPECT_GT(std::filesystem::file_size(expected), 1000u);
    const std::vector<eng::Node*> panels = Panels();
    // One panel in the second round too: the panel of the first battle does not follow into the
    // next.
    ASSERT_EQ(panels.size(), 1u) << "sns_gem " << gems;
    EXPECT_EQ(PanelText(panels[0]), store->GetLocText(key)) << "sns_gem " << gems;
    auto* thumbnail = dynamic_cast<eng::Sprite*>(panels[0]->getChildByName("thumbnail"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_FLOAT_EQ(thumbnail->getScale(), 0.28f);
    EXPECT_GT(thumbnail->getContentSize().width, 0.f);
  }
}

TEST_F(BattleShareTest, TwoCapturesStackTwoPanelsAndEachCloseRemovesOne) {
  GameScene* battle = OpenSharingStage();
  TakePicture(battle);
  // Taken with the first panel still open, so the camera must stay within reach under or beside
  // it.
  TakePicture(battle);
  ASSERT_EQ(Panels().size(), 2u);
  // The last panel is the upper one, so its close button is the one a finger can reach.
  TapButton(Panels().back()->getChildByName("char_panel")->getChildByName("close"));
  EXPECT_EQ(Panels().size(), 1u);
  TapButton(Panels().back()->getChildByName("char_panel")->getChildByName("close"));
  EXPECT_TRUE(Panels().empty());
  EXPECT_FALSE(battle->gameOver) << "the battle runs on underneath";
}

TEST_F(BattleShareTest, SharesAreCalledInOrderAndSuccessesPayFiveFourThreeTwoOne) {
  SucceedingFacebook facebook;
  store->SetValueInt("sns_gem", 5);
  const int gemsBefore = store->GetValueInt("gem");
  GameScene* battle = OpenSharingStage();
  TakePicture(battle);
  TapButton(Panels().at(0)->getChildByName("share_facebook"));
  const std::string appName = store->GetLocText("app_name");
  // Order matters: permissions are asked for both before and after the login, and the listener is
  // in place before the first share, or its success would go unheard. The first two shares carry
  // the linked image, the third the captured file.
  const std::vector<std::string> firstClick = {
      "permissions publish_actions", "login", "permissions publish_actions", "listener",
      "share 1 " + appName + " " + host::serviceSettings().shareImageLink,
      "share 1 " + store->GetLocText("app_name_ios") + " " + host::serviceSettings().shareImageLink,
      "share 2 Brimvale " + battle->capturePath};
  EXPECT_EQ(facebook.calls, firstClick);
  EXPECT_TRUE(Panels().empty()) << "a successful share closes the panel";
  // A success pays the current value of sns_gem and then lowers it by one, so the three shares of
  // one tap pay 5, 4 and 3, 12 in all.
  EXPECT_EQ(store->GetValueInt("gem"), gemsBefore + 5 + 4 + 3);

  TakePicture(battle);
  TapButton(Panels().at(0)->getChildByName("share_facebook"));
  // The value is now 2, so the next three shares pay 2, 1 and 0. The total stops at 15 and the
  // value stays at 0 instead of going below it.
  EXPECT_EQ(store->GetValueInt("gem"), gemsBefore + 5 + 4 + 3 + 2 + 1);
  EXPECT_EQ(store->GetValueInt("sns_gem"), 0);
}

TEST_F(BattleShareTest, OnTheDesktopTheShareFailsClosesThePanelAndPaysNothing) {
  store->SetValueInt("sns_gem", 5);
  const int gemsBefore = store->GetValueInt("gem");
  GameScene* battle = OpenSharingStage();
  TakePicture(battle);
  TapButton(Panels().at(0)->getChildByName("share_facebook"));
  RunFrames(2);
  EXPECT_TRUE(Panels().empty()) << "without a login the panel closes";
  EXPECT_EQ(store->GetValueInt("gem"), gemsBefore);
  // A failed share must leave the reward untouched as well, so that a later success still starts
  // at 5.
  EXPECT_EQ(store->GetValueInt("sns_gem"), 5);
}

}  // namespace
