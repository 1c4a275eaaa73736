// The credits screen: reached from the title, its lines and heading, and the back button that
// builds a new title (another launch counted, the music flipped); the back key does nothing here.
#include <vector>  // labels

#include "CreditScene.h"
#include "GameSceneTestWorld.h"
#include "HelloWorld.h"
#include "RunningLayer.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {

using CreditSceneTest = scenetest::SceneTest;

// The title counts a launch each time it is built, so coming back from the credits adds one
// although the game never restarted.
TEST_F(CreditSceneTest, TheRoundTripFromTheTitleCountsALaunchAndFlipsTheMusic) {
  Show(HelloWorld::createScene());
  // Read after the title is shown, because building it has already changed these values once.
  const int launches = store->GetValueInt("num_play_game");
  const int day = store->GetValueInt("camp_day");
  const std::string music = game->bgmName;
  Tap(eng::Vec2(190, 45));
  // The tap only asks for the new scene; a frame has to run before it is the one in place.
  RunFrames(1);
  CreditScene* credits = RunningLayer<CreditScene>();
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(analytics.calls.back(), "screen Credit");
  // Going to the credits must not count; only the way back does.
  EXPECT_EQ(store->GetValueInt("num_play_game"), launches);

  eng::ui::Button* back = credits->getChildByName<eng::ui::Button*>("back");
  ASSERT_NE(back, nullptr);
  Tap(back->getPosition());
  RunFrames(1);
  ASSERT_NE(RunningLayer<HelloWorld>(), nullptr);
  EXPECT_EQ(store->GetValueInt("num_play_game"), launches + 1);
  // The day swaps between 0 and 1: 0 becomes 1, and 1 becomes 0.
  EXPECT_EQ(store->GetValueInt("camp_day"), 1 - day);
  EXPECT_NE(game->bgmName, music);
}

// Labels are told apart by their place among the layer's children: the heading first, then the
// five lines from top to bottom. A label added before or between them shifts the indexes used
// here.
TEST_F(CreditSceneTest, TheHeadingAndTheCreditLinesStandWhereTheyBelong) {
  Show(CreditScene::createScene());
  CreditScene* credits = RunningLayer<CreditScene>();
  ASSERT_NE(credits, nullptr);
  std::vector<eng::Label*> labels;
  for (eng::Node* child : credits->getChildren()) {
    if (auto* label = dynamic_cast<eng::Label*>(child)) labels.push_back(label);
  }
  ASSERT_EQ(labels.size(), 6u);
  eng::Label* heading = labels[0];
  EXPECT_EQ(heading->getString(), store->GetLocText("Credit"));
  EXPECT_FLOAT_EQ(heading->getPositionX(), 640.f);
  // The heading's centre lies one label height below the 720 top edge, whatever the font makes of
  // that height.
  EXPECT_FLOAT_EQ(heading->getPositionY(), 720.f - heading->getContentSize().height);
  const struct {
    // Entry i belongs to labels[i + 1]. The two at size 34 head the groups, and the ones at 24
    // stand below them.
    float y, size;
  } lines[] = {{480, 34}, {440, 24}, {370, 34}, {330, 24}, {290, 24}};
  for (size_t i = 0; i < std::size(lines); ++i) {
    eng::Label* line = labels[i + 1];
    EXPECT_EQ(line->getPosition(), eng::Vec2(150, lines[i].y)) << i;
    EXPECT_FLOAT_EQ(line->getFontSize(), lines[i].size) << i;
    EXPECT_EQ(line->getLocalZOrder(), 1000);
    EXPECT_FALSE(line->getString().empty());
  }
  EXPECT_EQ(labels[1]->getString(), "Music : ");
  EXPECT_EQ(labels[3]->getString(), "Sound SFX : ");
}

TEST_F(CreditSceneTest, TheBackKeyDoesNothingOnTheCredits) {
  Show(CreditScene::createScene());
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // Both halves of a key stroke are sent, so a handler on either one would be noticed, and half a
  // second passes in case its effect came late.
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  RunSeconds(0.5f);
  EXPECT_FALSE(eng::Director::getInstance()->isEnded());
  EXPECT_NE(RunningLayer<CreditScene>(), nullptr);
}

}  // namespace
