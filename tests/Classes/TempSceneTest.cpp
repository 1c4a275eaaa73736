// The transition into a battle: nothing of its own, then a new battle scene 0.1 s later.
#include "GameSceneTestWorld.h"
#include "TempScene.h"

namespace {

using scenetest::SceneTest;

TEST_F(SceneTest, TheTransitionOpensANewBattleAfterATenthOfASecond) {
  game->curZone = 1;
  game->mapName = "stage_meadow";
  eng::Scene* transition = TempScene::createScene();
  Show(transition);
  ASSERT_EQ(transition->getChildrenCount(), 1u);
  auto* layer = dynamic_cast<TempScene*>(transition->getChildren()[0]);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->getChildren().empty());  // it shows nothing
  EXPECT_TRUE(layer->isScheduled("gotonext"));
  RunFrames(4);
  EXPECT_EQ(Battle(), nullptr);
  RunFrames(4);
  ASSERT_NE(Battle(), nullptr);
  for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
    EXPECT_EQ(dynamic_cast<TempScene*>(child), nullptr);
  }
}

}  // namespace
