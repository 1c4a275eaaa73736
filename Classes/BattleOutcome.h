// How a battle ends, once: the victory's records, rewards, unlocks, reports and what comes next;
// the defeat's panel and retry; the end of the campaign switching to hard mode; and the ways out
// of a battle (the quit dialog, the result panel's buttons, the timers).
#pragma once

#include <string>  // stage keys

#include "ResultPanel.h"

namespace eng {
class Ref;
}

class GameScene;

class BattleOutcome {
 public:
  static constexpr int kLastStage = 150;

  static void Win(GameScene& scene);
  static void Lose(GameScene& scene);
  // The quit dialog's confirmation.
  static void QuitBattle(GameScene& scene);
  static void GotoWorldMap(GameScene& scene);
  static void PlayAgain(GameScene& scene, eng::Ref* sender);
  static void PlayNext(GameScene& scene, eng::Ref* sender);
  static void GotoUpgrade(GameScene& scene, eng::Ref* sender);

  // The victory's gold for a stage paying rewardGold after earlierClears campaign clears: 5 % less
  // per earlier clear, and 5 % of the reward once that would go below nothing.
  static int GoldForClears(float rewardGold, int earlierClears);

 private:
  static void RecordVictory(int stage);
  static int PayGems(GameScene& scene, int earlierClears);
  static int PayGold(GameScene& scene, const std::string& stageText);
  static int PayExperience(GameScene& scene);
  static void PayIngredient(GameScene& scene, const std::string& stageText);
  static void RecordCampaignClear(const std::string& stageText, int stage);
  static void StopTheWaves();
  static void AfterEndlessVictory(GameScene& scene);
  static void AfterCampaignVictory(GameScene& scene, const ResultPanel::Panel& panel);
  static void EndCampaign();
  static void AfterDefeat(GameScene& scene);
  static void LeaveToHome(GameScene& scene, const char* timerKey);
  static void NextDungeonFloor(GameScene& scene, const char* timerKey, float delaySeconds);
  static void ShowPortraits(GameScene& scene, bool won);
};
