// Shared by the services tests: a fresh save folder per test, log capture, and fakes of the
// outside services that do not exist on this machine (Google Play Games, Google Analytics,
// Facebook, the Naver Cafe SDK), each installed for one test and taken out after it.
#pragma once

#include <gtest/gtest.h>  // failures in the set-up

#include <cstdlib>     // mkdtemp
#include <filesystem>  // temp directories
#include <functional>  // the action whose log is captured
#include <string>      // recorded calls
#include <vector>      // call logs

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/AnalyticsService.h"
#include "platform/CafeSdkHost.h"
#include "platform/FacebookService.h"
#include "platform/PlayGamesService.h"

namespace servicetest {

// A new writable directory with the services fixture as the content root; removed afterwards.
class SaveFolder {
 public:
  SaveFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-services-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path = pattern + "/";
    eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/services");
    eng::FileUtils::getInstance()->setWritablePath(path);
  }
  ~SaveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  SaveFolder(const SaveFolder&) = delete;
  SaveFolder& operator=(const SaveFolder&) = delete;

  std::string path;
};

// Every log line at level and above written while action runs.
inline std::string CaptureLog(const SaveFolder& folder, const std::function<void()>& action,
                              eng::LogLevel level = eng::LogLevel::Debug) {
  std::string file = folder.path + "captured.log";
  eng::setLogLevel(level);
  eng::setLogFile(file);
  action();
  eng::setLogFile("");
  eng::setLogLevel(eng::LogLevel::Debug);
  std::string text;
  eng::FileUtils::readFile(file, text);
  std::filesystem::remove(file);
  return text;
}

// Every call as one line, e.g. "submit 1 12", "achievement 2 100".
class FakePlayGames : public host::PlayGamesService {
 public:
  FakePlayGames() { host::installPlayGames(this); }
  ~FakePlayGames() override { host::installPlayGames(nullptr); }

  bool isAvailable() override {
    ++availabilityQuestions;
    return available;
  }
  void submitScore(int leaderboard, int score) override { record("submit", leaderboard, score); }
  void showLeaderboard(int leaderboard) override { record("show-leaderboard", leaderboard); }
  void setAchievementProgress(int achievement, int percent) override { record("achievement", achievement, percent); }
  void showAchievements() override { calls.push_back("show-achievements"); }

  bool available = true;
  int availabilityQuestions = 0;
  std::vector<std::string> calls;

 private:
  void record(const char* what, int number) { calls.push_back(std::string(what) + " " + std::to_string(number)); }
  void record(const char* what, int number, int value) {
    calls.push_back(std::string(what) + " " + std::to_string(number) + " " + std::to_string(value));
  }
};

// Screens as "screen Title", events as "event Social/ShareFacebook/FacebookShareFail/1".
class FakeAnalytics : public host::AnalyticsService {
 public:
  FakeAnalytics() { host::installAnalytics(this); }
  ~FakeAnalytics() override { host::installAnalytics(nullptr); }

  void init(const std::string& trackingId) override { calls.push_back("init " + trackingId); }
  void logScreen(const std::string& screenName) override { calls.push_back("screen " + screenName); }
  void logEvent(const std::string& category, const std::string& action, const std::string& label,
                int value) override {
    calls.push_back("event " + category + "/" + action + "/" + label + "/" + std::to_string(value));
  }

  std::vector<std::string> calls;
};

class FakeFacebook : public host::FacebookService {
 public:
  FakeFacebook() { host::installFacebook(this); }
  ~FakeFacebook() override { host::installFacebook(nullptr); }

  void init(const std::string& appId) override { calls.push_back("init " + appId); }
  bool isLoggedIn() override { return false; }
  void login() override { calls.push_back("login"); }
  void requestPublishPermissions(const std::vector<std::string>&) override { calls.push_back("permissions"); }
  void setListener(host::FacebookListener*) override { calls.push_back("listener"); }
  void share(const host::FacebookShareInfo&) override { calls.push_back("share"); }

  std::vector<std::string> calls;
};

class FakeCafeSdkHost : public host::CafeSdkHost {
 public:
  FakeCafeSdkHost() { host::installCafeSdkHost(this); }
  ~FakeCafeSdkHost() override { host::installCafeSdkHost(nullptr); }

  void init(const std::string& clientId, const std::string& clientSecret, int cafeId) override {
    calls.push_back("init " + clientId + " " + clientSecret + " " + std::to_string(cafeId));
  }
  void setThemeColor(const std::string& primary, const std::string& secondary) override {
    calls.push_back("theme " + primary + " " + secondary);
  }

  std::vector<std::string> calls;
};

}  // namespace servicetest
