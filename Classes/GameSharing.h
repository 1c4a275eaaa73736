// The game's bridge to Google Play Games through the host activity. No state: availability is
// asked anew on every call, and nothing is sent while the service is unavailable.
#pragma once

#include <string>  // achievement save keys

class GameSharing {
 public:
  static bool IsGPGAvailable();
  static void SubmitScore(int score, int leaderboard);
  static void ShowLeaderboards(int leaderboard);
  static void UnlockAchivement(int achievement);
  static void ShowAchievementsUI();

  // The reporters' rule: when the save key is "" and the service is available, write "unlocked"
  // there and unlock the achievement. True when it was reported now. An achievement skipped
  // while the service was away keeps its key "" and is reported by a later qualifying event.
  static bool UnlockAchievementOnce(const std::string& saveKey, int achievement);
};
