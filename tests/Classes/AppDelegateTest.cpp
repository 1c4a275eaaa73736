// Launch, background and teardown of the application object, on a headless engine and a real
// save file; and the whole program run headless, twice, over the same save folder.
#include <gtest/gtest.h>  // tests

#include <cstdlib>     // lrand48, system
#include <filesystem>  // the program and its save folder
#include <map>         // saved values
#include <string>      // texts

#include "AppDelegate.h"
#include "DataStoreTestSupport.h"
#include "GameSingleton.h"
#include "HelloWorld.h"
#include "StoryScene.h"
#include "StoryScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "platform/LaunchOptions.h"

namespace {

// Looks at the scene's direct children, not deeper, and returns the first one that casts to T. A
// null scene gives null as well, so callers can compare the result with nullptr straight away.
template <typename T>
T* LayerOf(eng::Scene* scene) {
  if (!scene) return nullptr;
  for (eng::Node* child : scene->getChildren()) {
    if (auto* layer = dynamic_cast<T*>(child)) return layer;
  }
  return nullptr;
}

TEST(GameLanguageTest, KoreanOnlyForKoreanCodes) {
  // Korean needs the whole code "ko" or "ko" followed by a separator: "ko_KR.UTF-8" and "ko-KR"
  // pass, while "kor" must give "en", so comparing just the first two letters would fail here. The
  // empty and one-letter codes check that short input falls back to English.
  const std::pair<std::string, std::string> cases[] = {{"ko", "ko"}, {"ko_KR.UTF-8", "ko"}, {"ko-KR", "ko"},
                                                       {"en", "en"}, {"ja", "en"},          {"fr_FR", "en"},
                                                       {"kor", "en"}, {"", "en"},           {"k", "en"}};
  for (const auto& [code, language] : cases) EXPECT_EQ(GameLanguageFor(code), language) << code;
}

// Launch options are process-wide, so SetUp installs this fixture's own and TearDown puts the
// defaults back for the next test. A test that wants other options changes options_ and then calls
// LaunchApp, which installs them again.
class AppDelegateTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    eng::setLogQuiet(true);
    options_.seed = 42;
    // Neither of the game's two languages, so a plain launch also exercises the fallback to
    // English.
    options_.lang = "ja";
    host::setLaunchOptions(options_);
    director_ = eng::Director::initHeadless();
  }
  void TearDown() override {
    // Destroying the application closes the save, so it has to happen before the base fixture
    // tears down its own set-up.
    app_.reset();
    host::setLaunchOptions(host::LaunchOptions());
    SaveTest::TearDown();
  }

  // A new application object launched on a fresh engine, as the host does it.
  void LaunchApp() {
    // The old application goes while the director it ran on still exists. The options go in before
    // the new object is built, because the constructor already uses the seed. The save folder is
    // kept, so calling this repeatedly acts like restarting the game on the same save.
    app_.reset();
    eng::Director::destroyInstance();
    host::setLaunchOptions(options_);
    director_ = eng::Director::initHeadless();
    app_ = std::make_unique<AppDelegate>();
    // A failed ASSERT leaves this helper only; the calling test carries on after LaunchApp
    // returns.
    ASSERT_TRUE(app_->applicationDidFinishLaunching());
    director_->mainLoop(1.0f / 60.0f);
  }

  host::LaunchOptions options_;
  // Not owned. LaunchApp destroys the director and stores the new one here, so a copy of this
  // pointer must not be kept across a launch.
  eng::Director* director_ = nullptr;
  std::unique_ptr<AppDelegate> app_;
};

TEST_F(AppDelegateTest, LaunchOpensTheSaveAndRunsTheTitle) {
  LaunchApp();
  DataStore* store = DataStore::GetInstance();
  // SetUp asked for "ja", which falls back to English.
  EXPECT_EQ(store->language, "en");
  EXPECT_EQ(store->fontName, "Arial Bold");
  EXPECT_EQ(store->heroId, "aria");
  EXPECT_FLOAT_EQ(director_->getAnimationInterval(), 1.0f / 60.0f);
  EXPECT_NE(LayerOf<HelloWorld>(director_->getRunningScene()), nullptr);
  // The first title on a new save plays the castle piece and counts itself.
  EXPECT_EQ(GameSingleton::GetInstance()->bgmName, "music/castle.mp3");
  // camp_day picks the launch music and flips between 0 and 1 from one launch to the next, so it
  // still reads 0 after the first title.
  EXPECT_EQ(store->GetValueInt("camp_day"), 0);
  EXPECT_EQ(store->GetValueInt("num_play_game"), 1);
  EXPECT_EQ(store->GetValue("player_tower"), "tower_30");
}

TEST_F(AppDelegateTest, LanguageIsKoreanOnlyOnAKoreanPlatform) {
  // Just the first pair spells out its type; the other braces take theirs from it.
  for (const auto& [code, language] : {std::pair<std::string, std::string>{"ko", "ko"}, {"ja", "en"}, {"fr", "en"}}) {
    SCOPED_TRACE(code);
    options_.lang = code;
    // The rounds share one save, so going from "ko" to "ja" also shows that an earlier Korean
    // launch does not stick.
    LaunchApp();
    EXPECT_EQ(DataStore::GetInstance()->language, language);
  }
}

TEST_F(AppDelegateTest, EachTitleAlternatesTheLaunchMusic) {
  // Launches 0, 1 and 2 give castle, sinister, castle. The third entry is what tells alternation
  // from a single switch.
  const char* expected[] = {"music/castle.mp3", "music/sinister.mp3", "music/castle.mp3"};
  for (int launch = 0; launch < 3; ++launch) {
    SCOPED_TRACE(launch);
    LaunchApp();
    EXPECT_EQ(GameSingleton::GetInstance()->bgmName, expected[launch]);
    // The count reaches 3 only if the save outlives each application object: every launch has to
    // read back what the one before it wrote.
    EXPECT_EQ(DataStore::GetInstance()->GetValueInt("num_play_game"), launch + 1);
  }
}

TEST_F(AppDelegateTest, SeedOptionMakesTheRandomStreamRepeatable) {
  // Takes five numbers from the process-wide stream and so moves it on; two calls in a row give
  // different lists unless something reseeds in between.
  auto draws = [] {
    std::vector<long> values;
    for (int i = 0; i < 5; ++i) values.push_back(lrand48());
    return values;
  };
  // No launch is needed, since constructing the object seeds the stream. The second object is
  // built while the first is alive and five draws have been made, and it must still start the
  // stream over.
  AppDelegate first;
  std::vector<long> a = draws();
  AppDelegate second;
  std::vector<long> b = draws();
  // The reference stream, seeded by hand with the same 42 that SetUp put into the options. It
  // proves that the option's number is the seed, not merely that both objects agree.
  srand48(42);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, draws());
}

TEST_F(AppDelegateTest, BackgroundStopsTheFrameLoopAndForegroundRestartsIt) {
  LaunchApp();
  app_->applicationDidEnterBackground();
  EXPECT_TRUE(director_->isAnimationStopped());
  app_->applicationWillEnterForeground();
  EXPECT_FALSE(director_->isAnimationStopped());
}

TEST_F(AppDelegateTest, TeardownClosesTheSave) {
  LaunchApp();
  // SQLite keeps its write-ahead log in a "-wal" file beside the open database and deletes it when
  // the last connection closes properly. Its disappearance below is therefore the sign that the
  // save was closed.
  EXPECT_TRUE(std::filesystem::exists(SavePath() + "-wal"));
  app_.reset();
  EXPECT_FALSE(std::filesystem::exists(SavePath() + "-wal"));
}

TEST_F(AppDelegateTest, TheFirstStartOpensTheOpeningStoryOnceAndEndsTheFirstTime) {
  LaunchApp();
  HelloWorld* title = LayerOf<HelloWorld>(director_->getRunningScene());
  ASSERT_NE(title, nullptr);
  // Both calls come before the next frame, so the guard against a double start has to take effect
  // inside the first call and cannot wait for the new scene.
  title->startGameCallback(title);
  title->startGameCallback(title);  // a double tap starts once
  director_->mainLoop(1.0f / 60.0f);
  EXPECT_NE(LayerOf<StoryScene>(director_->getRunningScene()), nullptr);
  DataStore* store = DataStore::GetInstance();
  EXPECT_EQ(store->GetValueInt("is_first_time"), 0);
  EXPECT_EQ(store->GetValueInt("last_worldmap_pos_x"), 0);
  EXPECT_EQ(GameSingleton::GetInstance()->storyId, "opening");
}

TEST_F(AppDelegateTest, BackKeyOnTheTitleEndsTheGame) {
  LaunchApp();
  HelloWorld* title = LayerOf<HelloWorld>(director_->getRunningScene());
  ASSERT_NE(title, nullptr);
  // A key that must be ignored goes first; without it the test would also pass if any key ended
  // the game.
  title->onKeyReleased(eng::EventKeyboard::KeyCode::KEY_SPACE, nullptr);
  EXPECT_FALSE(director_->isEnded());
  title->onKeyReleased(eng::EventKeyboard::KeyCode::KEY_BACK, nullptr);
  EXPECT_TRUE(director_->isEnded());
}

}  // namespace

namespace {

// The real program over one save folder: a first run writes the defaults, a second changes
// only what launch repairs and what the title counts.
class ProgramLaunchTest : public savetest::SaveTest {
 protected:
  std::string Program() const { return std::string(BRIMVALE_BINARY_DIR) + "/brimvale"; }

  int Run(const std::string& saveDir) {
    // The quotes keep paths with spaces in one piece. The program gets the device id of the test
    // support, so both sides work with the same one. Its output goes to a log in dir_, outside the
    // save folder.
    std::string command = "'" + Program() + "' --headless --seconds 1 --save-dir '" + saveDir + "' --device-id '" +
                          savetest::kDeviceId + "' > '" + dir_ + "run.log' 2>&1";
    // The value is the system's encoded status, not the plain exit code, so callers compare it
    // with 0 and nothing else.
    return std::system(command.c_str());
  }

  bool HostRunsTheGame() {
    std::string command = "'" + Program() + "' --help > '" + dir_ + "help.txt' 2>&1";
    // The status is ignored on purpose, because the text decides. If the program cannot be
    // started, the shell's error lands in the file instead, "--save-dir" is not found and the test
    // is skipped.
    std::system(command.c_str());
    std::string help;
    eng::FileUtils::readFile(dir_ + "help.txt", help);
    return help.find("--save-dir") != std::string::npos;
  }

  // Starts from the table of a fresh save and replaces the two values that move with each launch.
  // The second run, for example, is Expected("2", "1").
  std::map<std::string, std::string> Expected(const std::string& plays, const std::string& campDay) {
    std::map<std::string, std::string> values;
    for (const auto& entry : savetest::kFreshSave) values[entry.key] = entry.value;
    values["num_play_game"] = plays;  // the title counts every launch
    values["camp_day"] = campDay;     // and alternates the music
    return values;
  }

  // Compares characters by their stored bytes, written as hex and never decoded, so even a value
  // sealed anew with different bytes would show. Sorting by id matters because a row that was
  // deleted and added again may otherwise come back in another place.
  std::string CharacterRows(const std::string& path) {
    savetest::RawSave raw(path);
    std::string rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.db(), "SELECT id, hex(level)||hex(exp)||hex(hp)||hex(speed) FROM character ORDER BY id;", -1, &st,
                       nullptr);
    // If the statement cannot be prepared, st stays null: the loop is skipped, finalizing null
    // does nothing and the result is an empty string.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      rows += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "=" +
              reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "\n";
    }
    sqlite3_finalize(st);
    return rows;
  }
};

TEST_F(ProgramLaunchTest, FirstRunWritesTheDefaultsAndALaterRunOnlyRepairs) {
  if (!HostRunsTheGame()) GTEST_SKIP() << "the desktop host does not run the game yet";
  std::string saveDir = dir_ + "save";
  std::string save = saveDir + "/game.sqlite";

  ASSERT_EQ(Run(saveDir), 0);
  eng::FileUtils::getInstance()->setWritablePath(saveDir);
  EXPECT_EQ(SavedValuesOf(save), Expected("1", "0"));
  std::string characters = CharacterRows(save);
  EXPECT_NE(characters.find("aria="), std::string::npos);
  EXPECT_NE(characters.find("peter="), std::string::npos);

  ASSERT_EQ(Run(saveDir), 0);
  EXPECT_EQ(SavedValuesOf(save), Expected("2", "1"));
  // Unlike the counters, the character rows must be byte for byte those of the first run.
  EXPECT_EQ(CharacterRows(save), characters);

  // Damage that launch repairs, written from outside between runs.
  {
    // The inner block ends the life of this raw connection before the program opens the same file.
    savetest::RawSave raw(save);
    // Three kinds of damage: a level under its minimum (0), one over its limit (400), and a
    // missing hero row.
    raw.SetBlob("UPDATE data SET value=? WHERE key=?;", "beam_level", savetest::SealValue("0"));
    raw.SetBlob("UPDATE data SET value=? WHERE key=?;", "defend_level", savetest::SealValue("400"));
    raw.Exec("DELETE FROM character WHERE id='aria';");
  }
  ASSERT_EQ(Run(saveDir), 0);
  // The third launch counts to 3 and turns camp_day back to 0. The level of 400 is cut to 150 and
  // not reset to its default, so it needs its own entry here.
  std::map<std::string, std::string> repaired = Expected("3", "0");
  repaired["defend_level"] = "150";  // beam_level is back to its default 1
  EXPECT_EQ(SavedValuesOf(save), repaired);
  // The deleted row has to come back with the very bytes of the first run.
  EXPECT_EQ(CharacterRows(save), characters);
}

}  // namespace
