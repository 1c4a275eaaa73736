// The furniture every screen shares: back button, currency bars, back key, questions, and the
// scene flow's refusal of a screen the game does not have.
#include "GameSceneTestWorld.h"
#include "MsgDlg.h"
#include "SceneFlow.h"
#include "ScreenFurniture.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/ui/Button.h"

namespace {

// Puts each shared screen part on a bare layer in a running scene, then works it with taps, keys
// and elapsed time. SetUp builds that pair anew for every test; callbacks given to the parts count
// their calls, and the tests compare the counts before and after each event. The scene starts
// without any labels, which the last test relies on.
class ScreenFurnitureTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    scene = eng::Scene::create();
    screen = eng::Layer::create();
    scene->addChild(screen);
    Show(scene);
  }
  eng::Scene* scene = nullptr;
  eng::Layer* screen = nullptr;
};

TEST_F(ScreenFurnitureTest, TheBackButtonSitsTwentyInFromTheTopRightAndActsOnRelease) {
  int backs = 0;
  eng::ui::Button* back = AddBackButton(screen, [&] { ++backs; });
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(screen->getChildByName("back"), back);
  const eng::Size size = back->getContentSize();
  // The position is the button's middle, so half its size comes off as well as the margin: a
  // button 100 wide sits at x 1210, with its right edge at 1260.
  EXPECT_FLOAT_EQ(back->getPositionX(), 1280.f - size.width / 2 - 20.f);
  EXPECT_FLOAT_EQ(back->getPositionY(), 720.f - size.height / 2 - 20.f);
  EXPECT_EQ(back->getOpacity(), 200);
  // The position is relative to the layer, and serves as a screen point because the layer has not
  // been moved from the origin.
  Tap(back->getPosition());
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(AddBackButton(nullptr, [] {}), nullptr);
}

TEST_F(ScreenFurnitureTest, CurrencyBarsShowTheSavedAmountsAndRefresh) {
  store->SetValueInt("gold", 1234);
  store->SetValueInt("gem", 56);
  CurrencyBars bars = AddCurrencyBars(screen);
  ASSERT_NE(bars.goldLabel, nullptr);
  ASSERT_NE(bars.gemLabel, nullptr);
  EXPECT_EQ(bars.goldLabel->getString(), "1234");
  EXPECT_EQ(bars.gemLabel->getString(), "56");
  EXPECT_EQ(bars.goldLabel->getName(), "gold");
  store->AddValueInt("gold", -34);
  bars.Refresh();
  EXPECT_EQ(bars.goldLabel->getString(), "1200");
}

TEST_F(ScreenFurnitureTest, TheBackKeyStopsTheScreensTimersAndLeavesAfterATenthOfASecond) {
  int backs = 0;
  int ticks = 0;
  screen->schedule([&](float) { ++ticks; }, 0.f, "tick");
  InstallBackKey(screen, [&] { ++backs; });
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  EXPECT_EQ(backs, 0) << "the press does nothing; the release leaves";
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  const int ticksAtRelease = ticks;
  RunSeconds(0.05f);
  EXPECT_EQ(backs, 0);
  // Now 0.15 s after the release. The leaving callback must still come although the screen's
  // timers have stopped, so it cannot be one of the timers that are stopped.
  RunSeconds(0.1f);
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(ticks, ticksAtRelease);
}

TEST_F(ScreenFurnitureTest, QuestionsAnswerOnTheirTouchEventAndCloseFirst) {
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  for (AnswerOn answerOn : {AnswerOn::TapEnded, AnswerOn::TouchBegan}) {
    int yes = 0;
    int no = 0;
    MsgDlg* dialog = AskQuestion(screen, "Sure?", [&] { ++yes; }, [&] { ++no; }, answerOn);
    ASSERT_NE(dialog, nullptr);
    // Answering takes the dialog off the screen, which could free it; this reference keeps it
    // valid for the parent check, and the release at the end of the round gives it back.
    dialog->retain();
    const eng::Vec2 at = dialog->convertToWorldSpace(dialog->yesButton->getPosition());
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at);
    EXPECT_EQ(yes, answerOn == AnswerOn::TouchBegan ? 1 : 0);
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at);
    // Still 1 for both kinds: a question answered on the press must not count the release as a
    // second answer.
    EXPECT_EQ(yes, 1);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(dialog->getParent(), nullptr);
    dialog->release();
  }
}

TEST_F(ScreenFurnitureTest, AScreenTheGameLacksKeepsTheRunningSceneAndSaysSo) {
  GoTo(Screen::Credits);
  RunFrames(1);
  EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
  std::vector<eng::Label*> labels;
  Collect(scene, labels);
  // The scene had no label of its own, so the one found is the message.
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->getString(), "Coming soon");
}

}  // namespace
