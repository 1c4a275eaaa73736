// The reset between tests leaves nothing of the last one behind.
#include "GameProcessReset.h"

#include <gtest/gtest.h>

#include "GameScene.h"
#include "GameSingleton.h"
#include "KeyBindings.h"
#include "SaveNotice.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace {

TEST(GameProcessReset, LeavesNoEngineNoWorldNoWaitingNoticeAndTheFirstValues) {
  eng::Director::initHeadless(64, 36);
  // The root is changed from its default so that the last check can tell whether the reset put it
  // back.
  eng::FileUtils::getInstance()->setContentRoot("/tmp");
  GameSingleton* game = GameSingleton::GetInstance();
  game->InitPhysics();
  // Any value other than the starting -1 would do, so that the reset has something to undo.
  game->curZone = 7;
  PostSaveNotice("a notice no scene has shown");
  ASSERT_FALSE(PendingSaveNotices().empty());
  GameScene::SetBattleObserver([](const GameScene&, BattleMoment) {});

  ResetGameProcess();
  EXPECT_FALSE(eng::Director::hasInstance());
  // The pointer taken before the reset is still used: the singleton object stays, and only its
  // contents return to their first values.
  EXPECT_EQ(game->world, nullptr);
  EXPECT_EQ(game->curZone, -1);
  EXPECT_TRUE(PendingSaveNotices().empty());
  EXPECT_FALSE(KeyBindings::HintsShown());
  EXPECT_EQ(eng::FileUtils::getInstance()->getContentRoot(), "Resources/");
}

}  // namespace
