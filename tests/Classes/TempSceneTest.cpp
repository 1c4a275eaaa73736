// The transition into a battle: nothing of its own, then a new battle scene 0.1 s later.
#include <gtest/gtest.h>  // the test macros

#include <cstdlib>     // mkdtemp
#include <filesystem>  // the save directory

#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "TempScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "platform/HostActivity.h"

namespace {

class TempSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-temp-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    saveDir_ = pattern + "/";
    eng::FileUtils* files = eng::FileUtils::getInstance();
    files->setContentRoot(BRIMVALE_RESOURCES_DIR "/");
    files->setWritablePath(saveDir_);
    host::setDeviceIdOverride("temp-scene-test");
    DataStore::Release();
    ASSERT_TRUE(DataStore::GetInstance()->Init());
    director_ = eng::Director::initHeadless(320, 180);
    GameSingleton* game = GameSingleton::GetInstance();
    game->isInfiniteMode = false;
    game->curZone = 1;
    game->mapName = "stage_meadow";
  }

  void TearDown() override {
    eng::Director::destroyInstance();
    eng::AutoreleasePool::getInstance()->clear();
    GameSingleton::GetInstance()->ReleaseEffectCache();
    DataStore::Release();
    std::filesystem::remove_all(saveDir_);
  }

  void RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) director_->mainLoop(1.f / 60.f);
  }

  eng::Director* director_ = nullptr;
  std::string saveDir_;
};

template <typename T>
bool RunningSceneHolds(eng::Director* director) {
  for (eng::Node* child : director->getRunningScene()->getChildren()) {
    if (dynamic_cast<T*>(child)) return true;
  }
  return false;
}

TEST_F(TempSceneTest, OpensANewBattleAfterATenthOfASecond) {
  eng::Scene* transition = TempScene::createScene();
  director_->runWithScene(transition);
  ASSERT_EQ(transition->getChildrenCount(), 1u);
  auto* layer = dynamic_cast<TempScene*>(transition->getChildren()[0]);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->getChildren().empty());  // it shows nothing
  EXPECT_TRUE(layer->isScheduled("gotonext"));
  RunFrames(4);
  EXPECT_TRUE(RunningSceneHolds<TempScene>(director_));
  RunFrames(4);
  EXPECT_FALSE(RunningSceneHolds<TempScene>(director_));
  EXPECT_TRUE(RunningSceneHolds<GameScene>(director_));
}

}  // namespace
