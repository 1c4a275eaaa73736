// GameSharing over the real host-activity methods: with a fake Play Games service for the
// available/unavailable rules, and with the desktop's local service end to end.
#include <gtest/gtest.h>  // the test framework

#include <functional>  // the operations under test
#include <map>         // the local records
#include <string>      // log text
#include <vector>      // expected calls

#include "DataStore.h"
#include "GameProcessReset.h"
#include "GameSharing.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "platform/DesktopPlayGames.h"
#include "platform/HostActivity.h"
#include "platform/PlayGamesPanel.h"
#include "tests/platform/ServiceTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Checks that scores, leaderboards and achievements reach Play Games only while the service is
// available. Each operation asks for availability first, then forwards the call or drops it.
// UnlockAchievementOnce also leaves a mark in the save, which is why the fixture loads a fresh
// store for every test. The derived fixture puts a recording fake in place of the service, while
// the last test uses this base alone and so reaches the desktop's own service.
class GameSharingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::setDeviceIdOverride("services-test-device");
    DataStore::Release();
    ASSERT_TRUE(DataStore::GetInstance()->Init());
  }
  void TearDown() override { ResetGameProcess(); }

  // Debug lines too: that is where these go.
  std::string LogOf(const std::function<void()>& action) {
    // Captured at Debug level, since a higher threshold would drop the lines the test searches
    // for.
    return servicetest::CaptureLog(folder, action, eng::LogLevel::Debug);
  }

  servicetest::SaveFolder folder;
};

class GameSharingFakeTest : public GameSharingTest {
 protected:
  // As a member, the fake exists before SetUp runs and outlasts TearDown, so it covers the whole
  // test.
  servicetest::FakePlayGames playGames;
};

// Runs every operation in both states. The service receives the board before the score, the
// reverse of SubmitScore's arguments: SubmitScore(12, 0) arrives as "submit 0 12". An unlock
// arrives as 100 percent.
TEST_F(GameSharingFakeTest, OperationsReachPlayGamesOnlyWhenAvailable) {
  struct Case {
    const char* name;
    std::function<void()> call;
    Calls whenAvailable;
  };
  const Case cases[] = {
      {"SubmitScore to 0", [] { GameSharing::SubmitScore(12, 0); }, {"submit 0 12"}},
      {"SubmitScore to 1", [] { GameSharing::SubmitScore(7, 1); }, {"submit 1 7"}},
      {"ShowLeaderboards", [] { GameSharing::ShowLeaderboards(1); }, {"show-leaderboard 1"}},
      {"UnlockAchivement", [] { GameSharing::UnlockAchivement(3); }, {"achievement 3 100"}},
      {"ShowAchievementsUI", [] { GameSharing::ShowAchievementsUI(); }, {"show-achievements"}},
  };
  for (const Case& c : cases) {
    for (bool available : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (available ? ", available" : ", unavailable"));
      playGames.available = available;
      // The fake's record grows with each call, so it is emptied to leave only this pass's call.
      playGames.calls.clear();
      c.call();
      EXPECT_EQ(playGames.calls, available ? c.whenAvailable : Calls{});
    }
  }
}

// Flips the service on, off and on again. An answer remembered from the first question would fail
// the second check, and the count of three shows that each question reached the service.
TEST_F(GameSharingFakeTest, AvailabilityIsAskedAnewEveryTime) {
  playGames.available = true;
  EXPECT_TRUE(GameSharing::IsGPGAvailable());
  playGames.available = false;
  EXPECT_FALSE(GameSharing::IsGPGAvailable());
  playGames.available = true;
  EXPECT_TRUE(GameSharing::IsGPGAvailable());
  EXPECT_EQ(playGames.availabilityQuestions, 3);
}

TEST_F(GameSharingFakeTest, ShowLeaderboardsLogsWhatItDid) {
  playGames.available = false;
  std::string log = LogOf([] { GameSharing::ShowLeaderboards(0); });
  EXPECT_NE(log.find("gpg not available"), std::string::npos) << log;
  EXPECT_EQ(log.find("called"), std::string::npos) << log;
  EXPECT_TRUE(playGames.calls.empty());

  playGames.available = true;
  log = LogOf([] { GameSharing::ShowLeaderboards(0); });
  // The newline matters: "called openLeaderboard" is also the start of "called openLeaderboardUI",
  // so without it the search could match the later line.
  size_t opened = log.find("called openLeaderboard\n");
  size_t shown = log.find("called openLeaderboardUI");
  ASSERT_NE(opened, std::string::npos) << log;
  ASSERT_NE(shown, std::string::npos) << log;
  EXPECT_LT(opened, shown);
  EXPECT_EQ(log.find("gpg not available"), std::string::npos) << log;
}

// Each key goes through three calls. While the service is away, the call returns false and saves
// nothing. Once it is back, the next call reports the achievement, saves "unlocked" and returns
// true. The third finds the mark and returns false, so the service hears of it exactly once.
TEST_F(GameSharingFakeTest, AchievementIsReportedOncePerSave) {
  struct Case {
    const char* key;
    int achievement;
  };
  const Case cases[] = {{"a_START_JOURNEY", 0}, {"a_GET_USED_TO_WIN", 1}, {"a_SOCIAL_PERSON", 2},
                        {"a_I_DONT_GIVE_UP", 3}, {"a_I_AM_RICH", 4},       {"a_I_LIKE_GAMBLE", 5}};
  DataStore* store = DataStore::GetInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    playGames.calls.clear();
    playGames.available = false;
    EXPECT_FALSE(GameSharing::UnlockAchievementOnce(c.key, c.achievement));
    EXPECT_EQ(store->GetValue(c.key), "") << "skipped while away: a later event must report it";

    playGames.available = true;
    EXPECT_TRUE(GameSharing::UnlockAchievementOnce(c.key, c.achievement));
    EXPECT_FALSE(GameSharing::UnlockAchievementOnce(c.key, c.achievement));
    EXPECT_EQ(store->GetValue(c.key), "unlocked");
    EXPECT_EQ(playGames.calls, Calls{"achievement " + std::to_string(c.achievement) + " 100"});
  }
}

// No fake: the desktop's local service keeps what the game reports and shows it.
TEST_F(GameSharingTest, DesktopServiceRecordsScoresAndAchievementsAndShowsThem) {
  eng::Director::initHeadless(320, 180);
  // The panel is looked up among this scene's children, so a scene must be running before the
  // leaderboard is shown.
  eng::Scene* scene = eng::Scene::create();
  eng::Director::getInstance()->runWithScene(scene);

  ASSERT_TRUE(GameSharing::IsGPGAvailable());
  GameSharing::SubmitScore(3, 0);
  GameSharing::SubmitScore(12, 1);
  GameSharing::UnlockAchivement(0);
  host::PlayGamesRecords records = host::DesktopPlayGames().records();
  // Scores are kept by board: 3 on board 0 and 12 on board 1.
  EXPECT_EQ(records.bestScores, (std::map<int, int>{{0, 3}, {1, 12}}));
  EXPECT_EQ(records.achievementPercent, (std::map<int, int>{{0, 100}}));

  GameSharing::ShowLeaderboards(1);
  eng::Node* panel = scene->getChildByName(host::PlayGamesPanel::kName);
  ASSERT_NE(panel, nullptr);
  std::vector<std::string> texts;
  for (eng::Node* child : panel->getChildren()) {
    if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
  }
  // The labels are compared in child order, title first, and the panel shows the score of the
  // board that was asked for.
  EXPECT_EQ(texts, (std::vector<std::string>{"Leaderboard: Highest stage", "Your best: 12"}));

  // This test started the Director itself, so it ends it here and then empties the pool of
  // released objects before the fixture's TearDown.
  eng::Director::destroyInstance();
  eng::AutoreleasePool::getInstance()->clear();
}

}  // namespace
