/*
 * Checks how host::DesktopSettings is written to a JSON file and read back, and above all what
 * loading does when the file is absent or damaged. The fixture gives each test an empty folder
 * holding the settings path and a log file, and tests read that log to see what load() reported. A
 * missing file gives the defaults without a word, while a damaged one gives the defaults and one
 * log line.
 */
#include "platform/DesktopSettings.h"

#include <gtest/gtest.h>  // test framework

#include <filesystem>  // the test's folder
#include <string>      // file texts

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;
using host::DesktopSettings;

namespace {

class DesktopSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("brimvale-settings-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / DesktopSettings::kFileName).string();
    eng::startLogFile((dir_ / "log.txt").string());
  }
  void TearDown() override {
    // The log is detached from its file before the folder holding that file is removed.
    eng::resetLog();
    fs::remove_all(dir_);
  }
  // Reads the whole file anew on each call, so a later call also sees the lines added since.
  std::string log() const {
    std::string text;
    eng::FileUtils::readFile((dir_ / "log.txt").string(), text);
    return text;
  }
  fs::path dir_;
  std::string path_;
};

// Compares with a freshly made object instead of fixed numbers, so a changed default does not
// break it. The reason names the failing case.
void ExpectDefaults(const DesktopSettings& s, const std::string& why) {
  const DesktopSettings defaults;
  EXPECT_FALSE(s.windowX.has_value()) << why;
  EXPECT_EQ(s.windowWidth, defaults.windowWidth) << why;
  EXPECT_EQ(s.windowHeight, defaults.windowHeight) << why;
  EXPECT_EQ(s.fullScreen, defaults.fullScreen) << why;
  EXPECT_EQ(s.pauseWhenUnfocused, defaults.pauseWhenUnfocused) << why;
}

}  // namespace

TEST_F(DesktopSettingsTest, MissingFileGivesTheDefaultsQuietly) {
  ExpectDefaults(DesktopSettings::load(path_), "missing file");
  // The folder's own name contains this word too, so a line that merely mentions the path would
  // also fail here.
  EXPECT_EQ(log().find("settings"), std::string::npos) << log();
}

TEST_F(DesktopSettingsTest, WhatIsSavedIsLoadedBack) {
  DesktopSettings saved;
  // A negative position is valid and must survive, since a window can sit left of the main screen.
  saved.windowX = -40;
  saved.windowY = 25;
  saved.windowWidth = 1920;
  saved.windowHeight = 1080;
  saved.fullScreen = true;
  saved.pauseWhenUnfocused = false;
  ASSERT_TRUE(saved.save(path_));
  const DesktopSettings loaded = DesktopSettings::load(path_);
  EXPECT_EQ(loaded.windowX, saved.windowX);
  EXPECT_EQ(loaded.windowY, saved.windowY);
  EXPECT_EQ(loaded.windowWidth, 1920);
  EXPECT_EQ(loaded.windowHeight, 1080);
  EXPECT_TRUE(loaded.fullScreen);
  EXPECT_FALSE(loaded.pauseWhenUnfocused);
}

TEST_F(DesktopSettingsTest, DamagedFileIsIgnoredWithOneLogLine) {
  const char* damaged[] = {
      "{\"window\": {\"width\": 1280,",                        // cut short
      "[1, 2]",                                                 // not an object
      "{\"window\": {\"width\": 5}}",                           // too small to see
      "{\"window\": {\"height\": \"big\"}}",                    // not a number
      "{\"window\": {\"full_screen\": 1}}",                     // not true or false
      "{\"window\": 3}",
      "{\"pause_when_unfocused\": \"no\"}",
      "{\"window\": {\"x\": 99999999}}",
  };
  for (const char* text : damaged) {
    ASSERT_TRUE(eng::FileUtils::writeFile(path_, text));
    // The log grows over all the cases, so its length is noted first and only the text added by
    // this load is judged.
    const size_t before = log().size();
    ExpectDefaults(DesktopSettings::load(path_), text);
    const std::string added = log().substr(before);
    EXPECT_NE(added.find("settings " + path_ + " ignored"), std::string::npos) << text << "\n" << added;
    // The first line break must also be the last character, which means exactly one line. With
    // nothing added, both sides would be npos, so the check above is the one that catches silence.
    EXPECT_EQ(added.find('\n'), added.size() - 1) << "one line for " << text << ":\n" << added;
  }
}

// A part that is absent is not damage: the one value given is used and the others stay at their
// defaults.
TEST_F(DesktopSettingsTest, PartsLeftOutKeepTheirDefaults) {
  ASSERT_TRUE(eng::FileUtils::writeFile(path_, "{\"window\": {\"full_screen\": true}}"));
  const DesktopSettings loaded = DesktopSettings::load(path_);
  EXPECT_TRUE(loaded.fullScreen);
  EXPECT_EQ(loaded.windowWidth, 1280);
  EXPECT_TRUE(loaded.pauseWhenUnfocused);
  EXPECT_FALSE(loaded.windowX.has_value());
}
