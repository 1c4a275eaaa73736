/*
 * Hands scores and achievements to the host activity in two steps: the first call names the
 * leaderboard or achievement, the second acts without naming it, so each pair must stay together
 * and in this order.
 */
#include "GameSharing.h"

#include "DataStore.h"
#include "engine/Log.h"
#include "platform/HostActivity.h"

namespace {

constexpr int kUnlockedPercent = 100;

}  // namespace

bool GameSharing::IsGPGAvailable() { return host::isGPGSupported(); }

void GameSharing::SubmitScore(int score, int leaderboard) {
  if (!IsGPGAvailable()) return;
  host::openLeaderboard(leaderboard);
  host::submitScoreToLeaderboard(score);
}

void GameSharing::ShowLeaderboards(int leaderboard) {
  if (!IsGPGAvailable()) {
    eng::logDebug("gpg not available");
    return;
  }
  host::openLeaderboard(leaderboard);
  eng::logDebug("called openLeaderboard");
  host::openLeaderboardUI();
  eng::logDebug("called openLeaderboardUI");
}

void GameSharing::UnlockAchivement(int achievement) {
  if (!IsGPGAvailable()) return;
  host::openAchievement(achievement);
  host::updateAchievement(kUnlockedPercent);
}

void GameSharing::ShowAchievementsUI() {
  if (IsGPGAvailable()) host::showAchievements();
}

bool GameSharing::UnlockAchievementOnce(const std::string& saveKey, int achievement) {
  DataStore* store = DataStore::GetInstance();
  // Any non-empty value counts as reported, not just "unlocked", and the service is then not even
  // asked.
  if (!store->GetValue(saveKey).empty() || !IsGPGAvailable()) return false;
  // No result comes back from the unlock, so the key records the attempt.
  store->SetValue(saveKey, "unlocked");
  UnlockAchivement(achievement);
  return true;
}
