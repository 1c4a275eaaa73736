#include "platform/HostActivity.h"

#include <cstdlib>  // getenv
#include <random>   // the identifier of a new installation

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/PlayGamesService.h"

namespace host {
namespace {

constexpr int kNothingSelected = -1;

// The Play Games methods act on what was opened last, as the activity's own fields hold it.
int selectedLeaderboard = kNothingSelected;
int selectedAchievement = kNothingSelected;

bool hasSelection(int selected, const char* method, const char* what) {
  if (selected != kNothingSelected) return true;
  eng::logWarn("%s: no %s opened first, skipped", method, what);
  return false;
}

std::string& deviceIdOverride() {
  static std::string id;
  return id;
}

std::string newInstallationId() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += digits[device() % 16];
  return id;
}

}  // namespace

void setDeviceIdOverride(const std::string& id) { deviceIdOverride() = id; }

std::string findDeviceID() {
  if (!deviceIdOverride().empty()) return deviceIdOverride();
  const char* env = getenv("BRIMVALE_DEVICE_ID");
  if (env && *env) return env;

  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->createDirectories(files->getWritablePath());
  std::string path = files->getWritablePath() + "device_id";
  std::string stored;
  if (eng::FileUtils::readFile(path, stored)) {
    while (!stored.empty() && isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    // Whatever the file holds is this installation's key: a changed id would lock the save away.
    if (!stored.empty()) return stored;
    eng::logWarn("%s: empty device identifier, writing a new one", path.c_str());
  }
  std::string id = newInstallationId();
  if (!eng::FileUtils::writeFile(path, id + "\n")) eng::logError("%s: cannot write the device identifier", path.c_str());
  return id;
}

bool isGPGSupported() { return playGames().isAvailable(); }

void openLeaderboard(int leaderboard) { selectedLeaderboard = leaderboard; }

void submitScoreToLeaderboard(int score) {
  if (hasSelection(selectedLeaderboard, "submitScoreToLeaderboard", "leaderboard")) {
    playGames().submitScore(selectedLeaderboard, score);
  }
}

void openLeaderboardUI() {
  if (hasSelection(selectedLeaderboard, "openLeaderboardUI", "leaderboard")) playGames().showLeaderboard(selectedLeaderboard);
}

void openAchievement(int achievement) { selectedAchievement = achievement; }

void updateAchievement(int percent) {
  if (hasSelection(selectedAchievement, "updateAchievement", "achievement")) {
    playGames().setAchievementProgress(selectedAchievement, percent);
  }
}

void showAchievements() { playGames().showAchievements(); }

void shareAndroid() { eng::logDebug("shareAndroid: the desktop has no share sheet"); }

void askReview() { eng::logDebug("askReview: the desktop has no store page to review on"); }

}  // namespace host
