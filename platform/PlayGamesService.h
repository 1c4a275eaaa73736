// Google Play Games as the host activity reaches it: leaderboards and achievements by number.
#pragma once

namespace host {

class PlayGamesService {
 public:
  virtual ~PlayGamesService() = default;
  // Whether the service can be used now (signed in); asked anew every time.
  virtual bool isAvailable() = 0;
  virtual void submitScore(int leaderboard, int score) = 0;
  virtual void showLeaderboard(int leaderboard) = 0;
  // percent 100 unlocks it.
  virtual void setAchievementProgress(int achievement, int percent) = 0;
  virtual void showAchievements() = 0;
};

// The installed service: the desktop's local one unless another one is installed.
PlayGamesService& playGames();
// Not owned; null puts the desktop's local service back.
void installPlayGames(PlayGamesService* service);

}  // namespace host
