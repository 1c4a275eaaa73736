// The desktop's Play Games: a local service that is always signed in, keeps the player's
// leaderboard scores and achievements in "play_games.json" in the writable directory, and
// shows them in a panel over the running scene.
#pragma once

#include <map>     // a section of the records
#include <string>  // the record file's path

#include "platform/PlayGamesRecords.h"
#include "platform/PlayGamesService.h"

namespace host {

class DesktopPlayGames : public PlayGamesService {
 public:
  static constexpr const char* kFileName = "play_games.json";
  static constexpr int kLeaderboardCount = 2;
  static constexpr int kAchievementCount = 6;

  bool isAvailable() override { return true; }
  // Keeps the best (highest) score.
  void submitScore(int leaderboard, int score) override;
  void showLeaderboard(int leaderboard) override;
  // Progress only grows; 100 and above is unlocked.
  void setAchievementProgress(int achievement, int percent) override;
  void showAchievements() override;

  // What the record file holds now (empty when it is missing or unreadable).
  PlayGamesRecords records() const;

 private:
  std::string path() const;
  void store(const PlayGamesRecords& records) const;
  // Stores value under number in that section unless it already holds as much or more.
  void raise(std::map<int, int> PlayGamesRecords::*section, int number, int value) const;
};

}  // namespace host
