// The Facebook listener on a real save: the share reward, the social achievement, the notice on
// the UI layer, and what happens when the screen that asked for the share is gone.
#include <gtest/gtest.h>  // the test framework

#include <string>  // texts
#include <vector>  // expected calls

#include "DataStore.h"
#include "GameProcessReset.h"
#include "FBListener.h"
#include "GameSingleton.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "platform/FacebookService.h"
#include "platform/HostActivity.h"
#include "tests/platform/ServiceTestSupport.h"

namespace {

using Calls = std::vector<std::string>;
// The tests find the label by this name, so it has to match the one the listener gives its notice.
constexpr const char* kNoticeName = "share_reward_notice";

class FBListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::setDeviceIdOverride("services-test-device");
    // Drops whatever instance an earlier test left, so that Init runs on a new store. The save
    // folder member is already in place, because the fixture's members are constructed before
    // SetUp is called.
    DataStore::Release();
    store = DataStore::GetInstance();
    ASSERT_TRUE(store->Init());
    store->fontName = "Arial Bold";

    director = eng::Director::initHeadless(320, 180);
    eng::Scene* scene = eng::Scene::create();
    ui = eng::Node::create();
    scene->addChild(ui, 10);
    director->runWithScene(scene);
    // The listener reaches the screen through this pointer: it closes the share panel and places
    // the notice there. It has to be set before the first Share.
    GameSingleton::GetInstance()->uiLayer = ui;
  }

  void TearDown() override {
    ResetGameProcess();
  }

  void Share() { FBListener::GetInstance()->onSharedSuccess("posted"); }
  // The step of 0.125 is exact in binary, so adding it up brings no rounding error: 1.5 seconds
  // are exactly 12 frames.
  void RunSeconds(float seconds, float dt = 0.125f) {
    for (float t = 0; t < seconds; t += dt) director->mainLoop(dt);
  }

  // The newest notice among parent's children, or null.
  static eng::Label* LatestNotice(eng::Node* parent) {
    // Later matches overwrite earlier ones. This matters when shares follow each other without a
    // frame between them, since the older notices are then still attached.
    eng::Label* latest = nullptr;
    for (eng::Node* child : parent->getChildren()) {
      if (child->getName() == kNoticeName) latest = dynamic_cast<eng::Label*>(child);
    }
    return latest;
  }

  // The folder and the fakes are constructed before SetUp and destroyed after TearDown, so they
  // are there for as long as the store and the listener may use them.
  servicetest::SaveFolder folder;
  servicetest::FakePlayGames playGames;
  servicetest::FakeAnalytics analytics;
  DataStore* store = nullptr;
  eng::Director* director = nullptr;
  eng::Node* ui = nullptr;
};

// A new save starts with sns_gem at 5. Each share pays the current value and then lowers it by
// one, so the total goes 5, 9, 12, 14, 15 and stays there. The number in the notice is the value
// left after the share. At 0 a share still shows a notice but pays nothing.
TEST_F(FBListenerTest, FiveSharesPayFiveDownToOneAndLaterSharesPayNothing) {
  struct Expected {
    int gem;
    int snsGem;
    const char* notice;
  };
  const Expected shares[] = {
      {5, 4, "Gems received (4 Gem )"}, {9, 3, "Gems received (3 Gem )"},  {12, 2, "Gems received (2 Gem )"},
      {14, 1, "Gems received (1 Gem )"}, {15, 0, "Gems received (0 Gem )"}, {15, 0, "Gems received (0 Gem )"},
  };
  int number = 0;
  for (const Expected& expected : shares) {
    SCOPED_TRACE("share " + std::to_string(++number));
    Share();
    EXPECT_EQ(store->GetValueInt("gem"), expected.gem);
    EXPECT_EQ(store->GetValueInt("sns_gem"), expected.snsGem);
    eng::Label* notice = LatestNotice(ui);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->getString(), expected.notice);
  }
}

TEST_F(FBListenerTest, StartingRewardDecidesThePayment) {
  struct Case {
    int snsGem;
    int gemPaid;
    int snsGemAfter;
  };
  // A damaged save with a negative reward must not take gems away.
  const Case cases[] = {{5, 5, 4}, {1, 1, 0}, {0, 0, 0}, {-3, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("sns_gem " + std::to_string(c.snsGem));
    // Both values are set afresh for each case, so the expected total is always 100 plus that
    // case's payment.
    store->SetValueInt("gem", 100);
    store->SetValueInt("sns_gem", c.snsGem);
    Share();
    EXPECT_EQ(store->GetValueInt("gem"), 100 + c.gemPaid);
    EXPECT_EQ(store->GetValueInt("sns_gem"), c.snsGemAfter);
  }
}

TEST_F(FBListenerTest, NoticeIsCentredFadesInAndOutThenRemovesItself) {
  Share();
  eng::Label* notice = LatestNotice(ui);
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(notice->getLocalZOrder(), 1000);
  // The centre of a 1280 by 720 layout, not of the 320 by 180 size the director was started with.
  EXPECT_EQ(notice->getPosition(), eng::Vec2(640.f, 360.f));
  EXPECT_EQ(notice->getFontSize(), 40.f);
  EXPECT_EQ(notice->getOutlineSize(), 1);
  EXPECT_EQ(notice->getHorizontalAlignment(), eng::TextHAlignment::CENTER);
  // No frame has run yet, so the notice starts fully transparent.
  EXPECT_EQ(notice->getOpacity(), 0);

  RunSeconds(1.5f);
  // Comparing the pointers shows that the label from the share is still attached, which makes it
  // valid to read its opacity next.
  ASSERT_EQ(LatestNotice(ui), notice);
  EXPECT_GT(notice->getOpacity(), 0);
  EXPECT_LT(notice->getOpacity(), 255);

  RunSeconds(2.0f);
  // After 3.5 seconds the label has removed itself and may be freed, so it is looked up by name
  // and the old pointer is not touched.
  EXPECT_EQ(LatestNotice(ui), nullptr);
}

// The exact comparison of the call list shows that the service is told once, though three shares
// succeed.
TEST_F(FBListenerTest, FirstShareUnlocksTheSocialAchievementOnce) {
  for (int i = 0; i < 3; ++i) Share();
  EXPECT_EQ(store->GetValue("a_SOCIAL_PERSON"), "unlocked");
  EXPECT_EQ(playGames.calls, Calls{"achievement 2 100"});
}

// The gems do not depend on Play Games. The achievement is saved as "unlocked" only once the
// service is available; saving it on the first share would keep the later one from reporting it.
TEST_F(FBListenerTest, WithoutPlayGamesTheAchievementWaitsForALaterShare) {
  playGames.available = false;
  Share();
  EXPECT_EQ(store->GetValueInt("gem"), 5);
  EXPECT_EQ(store->GetValue("a_SOCIAL_PERSON"), "");
  EXPECT_TRUE(playGames.calls.empty());

  playGames.available = true;
  Share();
  EXPECT_EQ(store->GetValue("a_SOCIAL_PERSON"), "unlocked");
  EXPECT_EQ(playGames.calls, Calls{"achievement 2 100"});
}

TEST_F(FBListenerTest, EachShareResultLogsItsEvent) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing and get the
    // listener as their argument.
    void (*deliver)(FBListener*);
    const char* event;
  };
  const Case cases[] = {
      {"success", [](FBListener* l) { l->onSharedSuccess("posted"); }, "event Social/ShareFacebook/FacebookShareSucces/1"},
      {"failure", [](FBListener* l) { l->onSharedFailed("network"); }, "event Social/ShareFacebook/FacebookShareFail/1"},
      {"cancel", [](FBListener* l) { l->onSharedCancel(); }, "event Social/ShareFacebook/FacebookShareCancel/1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so the comparison also fails if a result logs more than its one
    // event.
    analytics.calls.clear();
    c.deliver(FBListener::GetInstance());
    EXPECT_EQ(analytics.calls, Calls{c.event});
  }
}

// The panel stays open and sns_gem keeps its starting 5, so the player can share again for the
// full reward.
TEST_F(FBListenerTest, FailedOrCancelledShareChangesNothing) {
  ui->addChild(eng::Node::create(), 0, "share_result");
  FBListener::GetInstance()->onSharedFailed("network");
  FBListener::GetInstance()->onSharedCancel();
  EXPECT_EQ(store->GetValueInt("gem"), 0);
  EXPECT_EQ(store->GetValueInt("sns_gem"), 5);
  EXPECT_EQ(store->GetValue("a_SOCIAL_PERSON"), "");
  EXPECT_TRUE(playGames.calls.empty());
  EXPECT_NE(ui->getChildByName("share_result"), nullptr);
  EXPECT_EQ(LatestNotice(ui), nullptr);
}

// Only the child named "share_result" is removed. The "hud" node shows that the rest of the layer
// is left alone.
TEST_F(FBListenerTest, SuccessClosesTheSharePanel) {
  ui->addChild(eng::Node::create(), 200000, "share_result");
  ui->addChild(eng::Node::create(), 0, "hud");
  Share();
  EXPECT_EQ(ui->getChildByName("share_result"), nullptr);
  EXPECT_NE(ui->getChildByName("hud"), nullptr);
}

TEST_F(FBListenerTest, ResultAfterTheBattleSceneIsGoneStillPaysAndShowsOnTheNewScreen) {
  int nodesBefore = eng::Node::getLiveNodeCount();
  eng::Scene* next = eng::Scene::create();
  director->replaceScene(next);
  // The new scene takes over while a frame runs, and clearing the pool then lets go of references
  // still waiting there. Both steps are needed before the old nodes can be gone.
  RunSeconds(0.125f);
  eng::AutoreleasePool::getInstance()->clear();
  // Guards the point of the test: if the old layer were still alive, following the stale pointer
  // would go unnoticed. The new scene adds one node, but the old scene and its layer take away
  // two, so the count has to fall.
  ASSERT_LT(eng::Node::getLiveNodeCount(), nodesBefore) << "the old scene and its UI layer should be destroyed";

  // uiLayer still names the destroyed node; it must not be followed.
  Share();
  EXPECT_EQ(store->GetValueInt("gem"), 5);
  EXPECT_EQ(store->GetValue("a_SOCIAL_PERSON"), "unlocked");
  EXPECT_NE(LatestNotice(next), nullptr);
}

TEST_F(FBListenerTest, ResultWithNoScreenAtAllStillPays) {
  GameSingleton::GetInstance()->uiLayer = nullptr;
  // From here on the fixture's director and ui pointers name destroyed objects and must not be
  // used.
  eng::Director::destroyInstance();
  eng::AutoreleasePool::getInstance()->clear();
  Share();
  EXPECT_EQ(store->GetValueInt("gem"), 5);
  EXPECT_EQ(store->GetValueInt("sns_gem"), 4);
  // Shows that Share did not create a new director just to look for a screen.
  EXPECT_FALSE(eng::Director::hasInstance());
}

// The desktop has no Facebook: even with the listener registered, a share never pays.
TEST_F(FBListenerTest, DesktopFacebookNeverLogsInAndNoShareSucceeds) {
  host::FacebookService& facebook = host::facebook();
  facebook.login();
  EXPECT_FALSE(facebook.isLoggedIn());
  facebook.setListener(FBListener::GetInstance());
  // The desktop service answers a share with a failure, which reaches the listener and logs the
  // fail event expected below. The gems and the reward stay as they were.
  facebook.share({host::FacebookShareType::Photo, "", "Brimvale", "", "capture.png"});
  // The listener is taken out again so that the service does not keep it registered after this
  // test.
  facebook.setListener(nullptr);
  EXPECT_EQ(store->GetValueInt("gem"), 0);
  EXPECT_EQ(store->GetValueInt("sns_gem"), 5);
  EXPECT_EQ(analytics.calls, Calls{"event Social/ShareFacebook/FacebookShareFail/1"});
}

}  // namespace
