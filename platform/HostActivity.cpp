#include "platform/HostActivity.h"

#include <fcntl.h>     // the identifier file
#include <sys/stat.h>  // owner-only modes
#include <unistd.h>    // write, fsync, rename

#include <cstdlib>  // getenv
#include <random>   // the identifier of a new installation

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/PlayGamesService.h"
#include "platform/SaveStorage.h"

namespace host {
namespace {

constexpr int kNothingSelected = -1;
// An identifier is 32 hex digits; anything much longer is not one.
constexpr size_t kMaxIdFileBytes = 4096;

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

std::string readStoredId(const std::string& path) {
  std::string stored;
  if (!eng::FileUtils::readFile(path, stored, kMaxIdFileBytes)) return "";
  chmod(path.c_str(), 0600);
  while (!stored.empty() && isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
  return stored;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// A temporary file synced and renamed into place, then the folder synced: a crash leaves the
// old file or the whole new one, never a truncated identifier.
bool writeIdOnce(const std::string& folder, const std::string& path, const std::string& id) {
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  const bool written = writeAll(fd, id + "\n") && fsync(fd) == 0;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return true;
}

}  // namespace

void setDeviceIdOverride(const std::string& id) { deviceIdOverride() = id; }

std::string findDeviceID() {
  if (!deviceIdOverride().empty()) return deviceIdOverride();
  const char* env = getenv("BRIMVALE_DEVICE_ID");
  if (env && *env) return env;

  eng::FileUtils* files = eng::FileUtils::getInstance();
  const std::string folder = files->getWritablePath();
  // Progress and its key are nobody else's business.
  files->createPrivateDirectories(folder);
  const std::string path = folder + "device_id";
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) {
      eng::logError("%s is not a file, so no identifier can be kept: this session uses one of its own, and the next "
                    "launch keeps its save aside",
                    path.c_str());
      return newInstallationId();
    }
    std::string stored = readStoredId(path);
    // Whatever the file holds is this installation's key: a changed id would lock the save away.
    if (!stored.empty()) return stored;
    eng::logWarn("%s: empty device identifier, writing a new one", path.c_str());
  }
  const std::string id = newInstallationId();
  if (!writeIdOnce(folder, path, id)) {
    eng::logError("%s: cannot write the device identifier", path.c_str());
  } else {
    saveCommitted();
  }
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
