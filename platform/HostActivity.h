// The host activity's static methods, as the desktop host answers them.
#pragma once

#include <string>  // identifiers

namespace host {

// The platform's two-letter language code ("en", "ko", ...).
std::string getCurrentLanguageCode();

// The value of --device-id; when set it wins over everything else.
void setDeviceIdOverride(const std::string& id);
// A stable per-installation identifier: --device-id, else $BRIMVALE_DEVICE_ID, else 32 random
// hex digits created once and kept in the writable directory ("device_id").
std::string findDeviceID();

// Google Play Games, through the installed service (on the desktop the local one).
bool isGPGSupported();
// Selects the leaderboard that the next submitScoreToLeaderboard or openLeaderboardUI acts on.
void openLeaderboard(int leaderboard);
void submitScoreToLeaderboard(int score);
void openLeaderboardUI();
// Selects the achievement that the next updateAchievement acts on.
void openAchievement(int achievement);
// percent 100 unlocks the selected achievement.
void updateAchievement(int percent);
void showAchievements();

// The platform's own share sheet and the store's review page; the desktop has neither.
void shareAndroid();
void askReview();

}  // namespace host
