// The desktop stand-ins for the outside services and the host-activity methods over them:
// analytics lines, the local Play Games records and panel, Facebook and Naver Cafe switched off,
// and launch's service start-up.
#include <gtest/gtest.h>  // the test framework

#include <filesystem>  // temp directories
#include <fstream>     // reading the analytics lines
#include <functional>  // log capture
#include <map>         // records
#include <regex>       // the time stamp's shape
#include <string>      // texts
#include <vector>      // lines and calls

#include <rapidjson/document.h>  // parsing what the stand-ins wrote

#include "engine/Director.h"
#include "engine/ProcessState.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListenerKeyboard.h"
#include "engine/EventListenerTouchOneByOne.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "platform/CafeSdkHost.h"
#include "platform/DesktopAnalytics.h"
#include "platform/DesktopPlayGames.h"
#include "platform/HostActivity.h"
#include "platform/PlatformServices.h"
#include "platform/PlayGamesPanel.h"
#include "platform/ServiceSettings.h"
#include "tests/platform/ServiceTestSupport.h"

namespace {

using Calls = std::vector<std::string>;
using Numbers = std::map<int, int>;

// Gives each test its own save folder and a clean engine. The folder is a member, so it outlives
// TearDown and is removed only after the director is gone.
class ServicesTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Needed even after tests that ran no scene: a director left over here would break the test
    // that expects none to exist.
    eng::Director::destroyInstance();
    eng::resetProcessState();
  }

  // Call this before opening a panel, which needs a running scene to be added to. The scene is
  // borrowed from the engine, and tests do not release it.
  eng::Scene* RunScene() {
    eng::Director::initHeadless(320, 180);
    eng::Scene* scene = eng::Scene::create();
    eng::Director::getInstance()->runWithScene(scene);
    return scene;
  }

  // A missing file gives an empty list, so callers must check the size before indexing. The line
  // break at the end of the file adds no empty entry.
  std::vector<std::string> Lines(const std::string& file) const {
    std::ifstream in(dir_ + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  std::string LogOf(const std::function<void()>& action) { return servicetest::CaptureLog(folder, action); }

  // The assertion leaves only this helper: after a failed write the test is marked as failed but
  // still runs on.
  void Write(const std::string& file, const std::string& text) { ASSERT_TRUE(eng::FileUtils::writeFile(dir_ + file, text)); }

  servicetest::SaveFolder folder;
  // Refers to the folder's own path, so it must stay declared after folder, which has to be
  // constructed first.
  const std::string& dir_ = folder.path;
};

// Looks at direct children only and skips those that are not labels, so a caption nested inside a
// button is not listed.
std::vector<std::string> LabelTexts(eng::Node* parent) {
  std::vector<std::string> texts;
  for (eng::Node* child : parent->getChildren()) {
    if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
  }
  return texts;
}

// ---- analytics ----

TEST_F(ServicesTest, AnalyticsLinesAreJsonObjectsWithEveryFieldEscaped) {
  {
    host::DesktopAnalytics analytics;
    analytics.init("UA-0000-1");
    analytics.logScreen("Title");
    // The label holds a quote, a real line break and a backslash. Left unescaped, the break would
    // split this event over two lines and upset the count below.
    analytics.logEvent("GamePlay", "LevelUp", "LevelUp_\"peter\"\n_3\\", 1);
  }
  // A second run appends to the same log.
  host::DesktopAnalytics().logScreen("홈");

  std::vector<std::string> lines = Lines(host::DesktopAnalytics::kFileName);
  // Four calls, three lines: init writes none.
  ASSERT_EQ(lines.size(), 3u);
  // Holds only the text fields that differ by type. The time is checked on every line, and the
  // event's number separately below.
  struct Expected {
    const char* type;
    std::map<std::string, std::string> texts;
  };
  const Expected expected[] = {
      {"screen", {{"screen", "Title"}}},
      {"event", {{"category", "GamePlay"}, {"action", "LevelUp"}, {"label", "LevelUp_\"peter\"\n_3\\"}}},
      {"screen", {{"screen", "홈"}}},
  };
  // The whole stamp has to match, so fractions of a second or an offset in place of the Z would
  // fail.
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    rapidjson::Document doc;
    doc.Parse(lines[i].c_str());
    ASSERT_FALSE(doc.HasParseError());
    ASSERT_TRUE(doc.IsObject());
    ASSERT_TRUE(doc.HasMember("time") && doc["time"].IsString());
    EXPECT_TRUE(std::regex_match(doc["time"].GetString(), utc));
    EXPECT_STREQ(doc["type"].GetString(), expected[i].type);
    for (const auto& [name, value] : expected[i].texts) {
      // HasMember comes first because RapidJSON's operator[] asserts on a missing member, which
      // would end the program instead of failing one test.
      ASSERT_TRUE(doc.HasMember(name.c_str()) && doc[name.c_str()].IsString()) << name;
      EXPECT_EQ(doc[name.c_str()].GetString(), value);
    }
  }
  rapidjson::Document event;
  event.Parse(lines[1].c_str());
  // The value must be a JSON number; "1" in quotes would not do.
  ASSERT_TRUE(event["value"].IsInt());
  EXPECT_EQ(event["value"].GetInt(), 1);
}

TEST_F(ServicesTest, AnalyticsThatCannotWriteWarnsOnceAndGoesOn) {
  Write("not_a_folder", "x");
  // The path leads through an ordinary file, so nothing can be created below it, whatever rights
  // the test runs with.
  eng::FileUtils::getInstance()->setWritablePath(dir_ + "not_a_folder/");
  eng::setLogQuiet(true);
  int before = eng::logProblemCount();
  host::DesktopAnalytics analytics;
  analytics.logScreen("Title");
  analytics.logEvent("GamePlay", "LevelClear", "LevelClear1", 1);
  // Two writes fail but the count rises by one. It is compared with a reading taken just before
  // because the counter is not reset here.
  EXPECT_EQ(eng::logProblemCount(), before + 1);
  EXPECT_NE(eng::lastLogProblem().find("analytics.jsonl"), std::string::npos);
}

// ---- the local Play Games service ----

TEST_F(ServicesTest, LocalPlayGamesKeepsBestScoresAndProgressAcrossRestarts) {
  {
    // This service is gone before the next one is made, so the records read afterwards can only
    // come from the file.
    host::DesktopPlayGames service;
    // The better score has to come first: with 2 before 3, a service that simply kept the latest
    // score would pass too.
    service.submitScore(0, 3);
    service.submitScore(0, 2);  // lower than the best: kept out
    service.submitScore(1, 7);
    service.setAchievementProgress(2, 100);
    service.setAchievementProgress(4, 50);
    service.setAchievementProgress(4, 30);   // progress never goes back
    service.setAchievementProgress(5, 250);  // capped at unlocked
  }
  host::PlayGamesRecords records = host::DesktopPlayGames().records();
  EXPECT_EQ(records.bestScores, (Numbers{{0, 3}, {1, 7}}));
  EXPECT_EQ(records.achievementPercent, (Numbers{{2, 100}, {4, 50}, {5, 100}}));

  std::string text;
  ASSERT_TRUE(eng::FileUtils::readFile(dir_ + host::DesktopPlayGames::kFileName, text));
  rapidjson::Document doc;
  doc.Parse(text.c_str());
  EXPECT_FALSE(doc.HasParseError()) << text;
  // No temporary file may be left beside the records once the reports are saved.
  EXPECT_FALSE(std::filesystem::exists(dir_ + host::DesktopPlayGames::kFileName + std::string(".tmp")));
}

TEST_F(ServicesTest, LocalPlayGamesRefusesUnknownNumbers) {
  struct Case {
    const char* name;
    std::function<void(host::DesktopPlayGames&)> call;
  };
  // The numbers just outside each range: leaderboards run from 0 to 1 and achievements from 0 to
  // 5.
  const Case cases[] = {
      {"leaderboard -1", [](host::DesktopPlayGames& s) { s.submitScore(-1, 5); }},
      {"leaderboard 2", [](host::DesktopPlayGames& s) { s.submitScore(2, 5); }},
      {"achievement -1", [](host::DesktopPlayGames& s) { s.setAchievementProgress(-1, 100); }},
      {"achievement 6", [](host::DesktopPlayGames& s) { s.setAchievementProgress(6, 100); }},
  };
  eng::setLogQuiet(true);
  host::DesktopPlayGames service;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int before = eng::logProblemCount();
    c.call(service);
    EXPECT_EQ(eng::logProblemCount(), before + 1);
  }
  // A refused report must not create the record file either.
  EXPECT_FALSE(std::filesystem::exists(dir_ + host::DesktopPlayGames::kFileName));
}

TEST_F(ServicesTest, DamagedRecordFileIsReportedAndReadsWhatItCan) {
  struct Case {
    const char* name;
    const char* text;
    Numbers scores;
    Numbers achievements;
    int warnings;
  };
  // Text cut off before its closing braces yields nothing, not even the 4 it already holds. In the
  // last case "0" is kept, while "x", the text "ten", "1.5" and the achievements that are not an
  // object cost one warning each, four in all.
  const Case cases[] = {
      {"not JSON", "{\"leaderboards\": {\"0\": 4", {}, {}, 1},
      {"not an object", "[1, 2]", {}, {}, 1},
      {"bad entries", R"({"leaderboards": {"0": 4, "x": 1, "1": "ten", "1.5": 2}, "achievements": 3})", {{0, 4}}, {}, 4},
  };
  eng::setLogQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(host::DesktopPlayGames::kFileName, c.text);
    int before = eng::logProblemCount();
    host::PlayGamesRecords records = host::DesktopPlayGames().records();
    EXPECT_EQ(eng::logProblemCount(), before + c.warnings);
    EXPECT_EQ(records.bestScores, c.scores);
    EXPECT_EQ(records.achievementPercent, c.achievements);
  }
  // The next report writes a sound file again.
  Write(host::DesktopPlayGames::kFileName, "garbage");
  host::DesktopPlayGames().submitScore(1, 9);
  // Read after the report, so a complaint about the garbage is not counted, only one about the
  // file just written.
  int before = eng::logProblemCount();
  EXPECT_EQ(host::DesktopPlayGames().records().bestScores, (Numbers{{1, 9}}));
  EXPECT_EQ(eng::logProblemCount(), before);
}

TEST_F(ServicesTest, LeaderboardPanelShowsTheBestScoreAndKeepsTouchesFromTheScene) {
  eng::Scene* scene = RunScene();
  int sceneTouches = 0;
  eng::Node* field = eng::Node::create();
  scene->addChild(field);
  eng::EventListenerTouchOneByOne* listener = eng::EventListenerTouchOneByOne::create();
  // The count is above zero after the increment, so the listener claims every touch that reaches
  // it.
  listener->onTouchBegan = [&sceneTouches](eng::Touch*, eng::Event*) { return ++sceneTouches > 0; };
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->addEventListenerWithSceneGraphPriority(listener, field);

  host::DesktopPlayGames service;
  service.showLeaderboard(0);
  service.submitScore(0, 12);
  service.showLeaderboard(0);  // replaces the first panel
  // The field and one panel. A third child would mean the second panel was stacked on the first.
  ASSERT_EQ(scene->getChildrenCount(), 2u);
  eng::Node* panel = scene->getChildByName(host::PlayGamesPanel::kName);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getLocalZOrder(), host::PlayGamesPanel::kZOrder);
  // The 12 was reported after the first panel opened, so it shows only if the second was built
  // from the current records.
  EXPECT_EQ(LabelTexts(panel), (std::vector<std::string>{"Leaderboard: Stages won", "Your best: 12"}));

  auto tap = [events](eng::Vec2 at) {
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, at);
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, at);
  };
  // A tap away from the close button neither reaches the scene nor closes the panel.
  tap(eng::Vec2(100.f, 650.f));
  EXPECT_EQ(sceneTouches, 0);
  EXPECT_NE(scene->getChildByName(host::PlayGamesPanel::kName), nullptr);

  eng::Node* close = panel->getChildByName(host::PlayGamesPanel::kCloseName);
  ASSERT_NE(close, nullptr);
  // Zero in the button's anchor space is its anchor point, so the tap follows the button if the
  // layout changes.
  tap(close->convertToWorldSpaceAR(eng::Vec2::ZERO));
  // No frame loop runs here to empty the autorelease pool, so the test does it before looking for
  // the panel again.
  eng::AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(scene->getChildByName(host::PlayGamesPanel::kName), nullptr);
  tap(eng::Vec2(100.f, 650.f));
  // The same point now reaches the field, which shows that the zero above was the panel's doing
  // and not a tap that missed.
  EXPECT_EQ(sceneTouches, 1);
}

TEST_F(ServicesTest, TheBackKeyClosesThePanelAndOnlyThePanel) {
  using KeyCode = eng::EventKeyboard::KeyCode;
  eng::Scene* scene = RunScene();
  // The screen's own back key, as the home base has one.
  int screenBackKeys = 0;
  eng::EventListenerKeyboard* keys = eng::EventListenerKeyboard::create();
  keys->onKeyPressed = [&screenBackKeys](KeyCode key, eng::Event*) { screenBackKeys += key == KeyCode::KEY_BACK; };
  // Press and release share one handler, so a full back key stroke counts as 2.
  keys->onKeyReleased = keys->onKeyPressed;
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->addEventListenerWithSceneGraphPriority(keys, scene);
  auto press = [events](KeyCode key) {
    events->dispatchKey(key, true);
    events->dispatchKey(key, false);
    eng::AutoreleasePool::getInstance()->clear();
  };

  // The service is a temporary that ends with this statement, so the panel has to work without it.
  host::DesktopPlayGames().showAchievements();
  press(KeyCode::KEY_ENTER);
  EXPECT_NE(scene->getChildByName(host::PlayGamesPanel::kName), nullptr) << "only the back key closes it";
  press(KeyCode::KEY_BACK);
  EXPECT_EQ(scene->getChildByName(host::PlayGamesPanel::kName), nullptr);
  // Zero covers both halves of the stroke: if the press closes the panel, its release must not
  // slip through to the screen either.
  EXPECT_EQ(screenBackKeys, 0) << "the screen below never sees the key that closed the panel";
  press(KeyCode::KEY_BACK);
  EXPECT_EQ(screenBackKeys, 2) << "with the panel gone the screen has its back key again";
}

TEST_F(ServicesTest, AchievementPanelListsEveryAchievementWithItsState) {
  eng::Scene* scene = RunScene();
  host::DesktopPlayGames service;
  // Three states are covered: 100 reads as unlocked, 40 as a percentage, and the achievements
  // never reported as locked. Numbers count from 0, so 3 is the fourth name after the title.
  service.setAchievementProgress(0, 100);
  service.setAchievementProgress(3, 40);
  service.showAchievements();
  eng::Node* panel = scene->getChildByName(host::PlayGamesPanel::kName);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(LabelTexts(panel), (std::vector<std::string>{
                                   "Achievements",
                                   "Start the Journey: unlocked",
                                   "Get Used to Winning: locked",
                                   "Social Person: locked",
                                   "I Don't Give Up: 40%",
                                   "I Am Rich: locked",
                                   "I Like to Gamble: locked",
                               }));
}

TEST_F(ServicesTest, PanelWithoutARunningSceneIsSkipped) {
  eng::setLogQuiet(true);
  int before = eng::logProblemCount();
  host::DesktopPlayGames().showAchievements();
  EXPECT_EQ(eng::logProblemCount(), before + 1);
  // Looking for a scene to show the panel in must not bring a director into being.
  EXPECT_FALSE(eng::Director::hasInstance());
}

// ---- the host activity ----

TEST_F(ServicesTest, HostActivityMethodsActOnWhatWasOpenedLast) {
  servicetest::FakePlayGames playGames;
  // The later calls must still reach the service, although it says it is unavailable.
  playGames.available = false;
  EXPECT_FALSE(host::isGPGSupported());
  host::openLeaderboard(1);
  // Only the score is passed; the leaderboard is the one opened last. Opening 1 and sending 9
  // gives "submit 1 9", and opening by itself records no call.
  host::submitScoreToLeaderboard(9);
  host::openLeaderboard(0);
  host::submitScoreToLeaderboard(4);
  host::openLeaderboardUI();
  host::openAchievement(4);
  host::updateAchievement(100);
  host::showAchievements();
  EXPECT_EQ(playGames.calls,
            (Calls{"submit 1 9", "submit 0 4", "show-leaderboard 0", "achievement 4 100", "show-achievements"}));
}

TEST_F(ServicesTest, ShareAndReviewHaveNothingToOpenOnTheDesktop) {
  std::string log = LogOf([] {
    host::shareAndroid();
    host::askReview();
  });
  EXPECT_NE(log.find("shareAndroid"), std::string::npos) << log;
  EXPECT_NE(log.find("askReview"), std::string::npos) << log;
}

// ---- launch, Facebook, Naver Cafe ----

TEST_F(ServicesTest, LaunchStartsFacebookAndTheAnalyticsTrackerEachWithItsOwnSetting) {
  // Distinct values, so handing one service the other's id shows.
  host::ServiceSettings settings;
  settings.analyticsTrackingId = "UA-1111-1";
  settings.facebookAppId = "2222222222";
  {
    // The block takes these fakes out before the second pair goes in. Each destructor installs
    // null, so an overlapping lifetime would remove the newer fake.
    servicetest::FakeAnalytics analytics;
    servicetest::FakeFacebook facebook;
    host::initPlatformServices(settings);
    // The whole list is compared, so a second init or an extra call such as a login at launch
    // would fail as well.
    EXPECT_EQ(analytics.calls, Calls{"init UA-1111-1"});
    EXPECT_EQ(facebook.calls, Calls{"init 2222222222"});
  }
  servicetest::FakeAnalytics analytics;
  servicetest::FakeFacebook facebook;
  // Without an argument the program's own settings are used, so the expected ids are read from
  // there and not repeated here.
  host::initPlatformServices();
  EXPECT_EQ(analytics.calls, Calls{"init " + host::serviceSettings().analyticsTrackingId});
  EXPECT_EQ(facebook.calls, Calls{"init " + host::serviceSettings().facebookAppId});
}

TEST_F(ServicesTest, DesktopStandInsNeverLogTheNaverCredentials) {
  // Distinctive texts, so a match in the log cannot be chance. No fake is installed in this test,
  // so the desktop's own host receives them.
  const std::string clientId = "cLiEnTiD0123456789ab";
  const std::string secret = "sEcReT9876";
  std::string log = LogOf([&] {
    host::cafeSdkHost().init(clientId, secret, 424242);
    host::cafeSdkHost().setThemeColor("#2e65d9", "#44484e");
    host::initPlatformServices();
  });
  EXPECT_EQ(log.find(clientId), std::string::npos) << log;
  EXPECT_EQ(log.find(secret), std::string::npos) << log;
  // The cafe number has to stay out of the log too, and is searched for as the decimal text it
  // would be printed as.
  EXPECT_EQ(log.find("424242"), std::string::npos) << log;
}

}  // namespace
