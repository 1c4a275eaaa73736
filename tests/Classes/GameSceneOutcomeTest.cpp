// How a battle ends: one outcome per battle, the gold rule with earlier clears, gems on the first
// clear and the first hard clear, unlocks and "cur_zone", the end of the campaign switching to
// hard mode, endless floors, achievements reported once, and where each ending leads.
#include "GameSceneTestWorld.h"

#include <algorithm>  // counting reports

#include "BattleOutcome.h"
#include "HomeScene.h"
#include "Level.h"
#include "MapScene.h"
#include "MsgDlg.h"
#include "TempScene.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

// Battles are ended here by calling WinGame or LooseGame directly, then the store, the recorded
// service calls and the screen that follows are checked. The store lasts for the whole test, so a
// second battle builds on the first one's clears and gold.
class GameSceneOutcomeTest : public SceneTest {
 protected:
  // Whole strings are compared, so a call with another stage number or value is not counted.
  int Count(const std::vector<std::string>& calls, const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
  // The running screen's layer, when it is of type T.
  template <typename T>
  T* Running() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    // The layer is taken to be the scene's first child. The result is null when there is no scene,
    // when it is empty, or when the layer has another type, so a null also serves to say that this
    // screen is not showing.
    return dynamic_cast<T*>(scene->getChildren().front());
  }
  eng::ui::Button* PanelButton(GameScene* battle, const std::string& captionKey) {
    std::vector<eng::ui::Button*> buttons;
    Collect(battle->GetUiLayer(), buttons);
    for (eng::ui::Button* button : buttons) {
      // Buttons are found by their translated caption, so the key has to be the one the panel
      // uses. The first match is returned, or null when the panel has no such button.
      if (button->getTitleText() == store->GetLocText(captionKey)) return button;
    }
    return nullptr;
  }
  // Wins stage n as the world map would open it; the battle stays on screen.
  GameScene* WinStage(int stage) {
    GameScene* battle = OpenStage(stage);
    battle->WinGame(0.f);
    return battle;
  }
};

TEST_F(GameSceneOutcomeTest, GoldShrinksFivePercentPerEarlierClearThenStaysAtFivePercent) {
  struct Case {
    float reward;
    int clears;
    int gold;
  };
  // Each earlier clear takes five percent off, and the result is cut to whole gold, not rounded:
  // 37 after 3 clears is 31.45 and pays 31. After 30 clears five percent of 37 is 1.85, which pays
  // 1.
  for (const Case& c : {Case{100.f, 0, 100}, Case{100.f, 1, 95}, Case{100.f, 19, 5}, Case{100.f, 20, 0},
                        Case{100.f, 21, 5}, Case{100.f, 40, 5}, Case{37.f, 3, 31}, Case{37.f, 30, 1}}) {
    EXPECT_EQ(BattleOutcome::GoldForClears(c.reward, c.clears), c.gold) << c.reward << " after " << c.clears;
  }
}

TEST_F(GameSceneOutcomeTest, TheFirstClearPaysGemsAndLaterClearsPayLessGoldAndNoGems) {
  GameScene* battle = WinStage(1);
  const Level* level = battle->GetLevel();
  ASSERT_NE(level, nullptr);
  EXPECT_FLOAT_EQ(level->rewardGold, 40.f);
  EXPECT_EQ(store->GetValueInt("gem"), 4);
  EXPECT_EQ(store->GetValueInt("gold"), 40);
  EXPECT_EQ(store->GetValue("1clear"), "1");
  EXPECT_EQ(store->GetValue("2"), "unlocked");
  EXPECT_EQ(store->GetValueInt("cur_zone"), 2);
  EXPECT_EQ(store->GetValueInt("num_level_clear"), 1);
  EXPECT_EQ(store->GetValueInt("team_exp"), 10);
  EXPECT_EQ(store->GetValueInt("item_slime_jelly"), 1);
  EXPECT_EQ(battle->gatheredItems, std::vector<std::string>{"slime_jelly"});
  EXPECT_TRUE(battle->report.won);
  EXPECT_EQ(battle->report.goldPaid, 40);

  // The same stage again, with one clear on record: 95 percent of 40 is 38, added to the 40
  // already held. The clear counter and the total of victories still go up.
  WinStage(1);
  EXPECT_EQ(store->GetValueInt("gem"), 4) << "no gems for a second clear";
  EXPECT_EQ(store->GetValueInt("gold"), 40 + 38);
  EXPECT_EQ(store->GetValue("1clear"), "2");
  EXPECT_EQ(store->GetValueInt("num_level_clear"), 2);
}

TEST_F(GameSceneOutcomeTest, HardModePaysTheGemsOnceMoreAndTheGoldOfTheHardEntry) {
  WinStage(1);
  // The mode is switched before the stage is opened, so that the level is loaded with its hard
  // values.
  store->SetValueInt("hard_mode", 1);
  const int gems = store->GetValueInt("gem");
  const int gold = store->GetValueInt("gold");
  GameScene* battle = WinStage(1);
  // Gold for a hard stage comes from the entry 150 higher, so stage 1 reads 151. The gems are
  // still looked up under the normal stage's own entry.
  const float hardGold = static_cast<float>(store->GetRewardGold4Map("151"));
  EXPECT_FLOAT_EQ(battle->GetLevel()->rewardGold, hardGold);
  EXPECT_EQ(store->GetValueInt("gold"), gold + BattleOutcome::GoldForClears(hardGold, 1)) << "the normal clear counts";
  EXPECT_EQ(store->GetValueInt("gem"), gems + store->GetRewardGem4Map("1"));
  EXPECT_EQ(store->GetValueInt("1clear_hard_mode"), 1);
  // The hard clear is now on record, so a further hard victory must leave the gems alone.
  WinStage(1);
  EXPECT_EQ(store->GetValueInt("gem"), gems + store->GetRewardGem4Map("1")) << "once per mode";
}

TEST_F(GameSceneOutcomeTest, OnlyTheFirstOfVictoryAndDefeatCounts) {
  GameScene* battle = OpenStage(1);
  battle->WinGame(0.f);
  // The later calls reach a battle that is already decided. Each count staying at one shows that
  // they paid nothing, unlocked nothing and sent no second event.
  battle->LooseGame(0.f);
  battle->WinGame(0.f);
  EXPECT_EQ(store->GetValueInt("num_level_clear"), 1);
  EXPECT_EQ(store->GetValueInt("gold"), 40);
  EXPECT_EQ(store->GetValue("a_I_DONT_GIVE_UP"), "");
  EXPECT_EQ(Count(analytics.calls, "event GamePlay/LevelClear/LevelClear2/1"), 1);
  EXPECT_EQ(Count(analytics.calls, "event GamePlay/LevelDefeat/LevelDefeat_2/1"), 0);

  // Now the other way round. The store still holds the first battle's single victory, so unchanged
  // numbers prove that the win after the defeat was ignored.
  battle = OpenStage(1);
  battle->LooseGame(0.f);
  battle->WinGame(0.f);
  EXPECT_EQ(store->GetValueInt("num_level_clear"), 1);
  EXPECT_EQ(store->GetValue("1clear"), "1");
  EXPECT_FALSE(battle->report.won);
  EXPECT_EQ(store->GetValue("a_I_DONT_GIVE_UP"), "unlocked");
}

TEST_F(GameSceneOutcomeTest, AchievementsAndLeaderboardsAreReportedOnlyOnceAndOnlyWhenAvailable) {
  // While the service cannot be reached, the achievement is not marked in the store either. If it
  // were, the later victory would take it as reported and it would never be sent.
  playGames.available = false;
  WinStage(1);
  EXPECT_EQ(store->GetValue("a_START_JOURNEY"), "") << "kept for a later victory";
  EXPECT_EQ(Count(playGames.calls, "achievement 0 100"), 0);
  playGames.available = true;
  WinStage(1);
  EXPECT_EQ(store->GetValue("a_START_JOURNEY"), "unlocked");
  EXPECT_EQ(Count(playGames.calls, "achievement 0 100"), 1);
  // The submitted number is 2, because the victory won while the service was away still counts in
  // the total.
  EXPECT_EQ(Count(playGames.calls, "submit 0 2"), 1) << "the victory count";
  WinStage(1);
  EXPECT_EQ(Count(playGames.calls, "achievement 0 100"), 1);
  WinStage(5);
  EXPECT_EQ(Count(playGames.calls, "achievement 1 100"), 1);
  EXPECT_EQ(Count(playGames.calls, "submit 1 5"), 1) << "the highest stage";
  // Two separate battles are lost, yet the defeat achievement may be reported only once.
  for (int defeat = 0; defeat < 2; ++defeat) OpenStage(2)->LooseGame(0.f);
  EXPECT_EQ(Count(playGames.calls, "achievement 3 100"), 1);
}

TEST_F(GameSceneOutcomeTest, WinningTheLastStageStartsHardModeFromStageOne) {
  // Stage 75 is unlocked by hand, so the reset has something in the middle of the campaign to
  // clear.
  store->SetValue("75", "unlocked");
  WinStage(150);
  EXPECT_EQ(store->GetValueInt("hard_mode"), 1);
  EXPECT_EQ(store->GetValueInt("cur_zone"), 1);
  EXPECT_EQ(game->curZone, 1);
  EXPECT_TRUE(game->hardModeStarted);
  EXPECT_EQ(store->GetValue("1"), "unlocked");
  // Unlocks are taken back for the new run, and only stage 1 stays open. The clear counter is
  // kept, as the gold rule goes on counting earlier clears in hard mode.
  for (const char* stage : {"2", "75", "150"}) EXPECT_EQ(store->GetValue(stage), "") << stage;
  EXPECT_EQ(store->GetValue("150clear"), "1");
  EXPECT_EQ(Count(analytics.calls, "event GamePlay/LevelClear/LevelClear1/1"), 1);
}

TEST_F(GameSceneOutcomeTest, AStagesVictoryLeadsToTheWorldMapOnTheNextStageAfterFiveSeconds) {
  WinStage(1);
  RunSeconds(4.9f);
  EXPECT_NE(Battle(), nullptr);
  RunSeconds(0.2f);
  EXPECT_NE(Running<MapScene>(), nullptr);
  EXPECT_EQ(store->GetValueInt("cur_zone"), 2);
  EXPECT_FALSE(game->autoStartStage);
  // Half a second is as long as the world map needs to start a stage when it has been told to, so
  // still being on the map shows that no start was asked for.
  RunSeconds(0.5f);
  EXPECT_NE(Running<MapScene>(), nullptr) << "no battle starts by itself";
}

TEST_F(GameSceneOutcomeTest, TheFinalReportIsToldOnceBeforeTheWorldMapIsBuiltAndMatchesTheOneAtTheExit) {
  // Notes what the observer saw at one moment. The report is copied, because the battle it belongs
  // to is gone by the time the test compares the two.
  struct Told {
    BattleReport report;
    bool mapRunning = false;
    size_t battleObjects = 0;
    int times = 0;
  };
  Told final, atExit;
  GameScene::SetBattleObserver([&](const GameScene& scene, BattleMoment moment) {
    Told& told = moment == BattleMoment::Cleared ? final : atExit;
    // Checks the order from both sides: at Cleared nothing may have been told yet, and at Left the
    // final report must have been told exactly once.
    EXPECT_EQ(moment == BattleMoment::Left, final.times == 1) << "cleared is told first";
    told.report = scene.report;
    told.mapRunning = Running<MapScene>() != nullptr;
    // By the final report the battle has let go of its children, so no hero or enemy is left that
    // could still change the numbers.
    told.battleObjects = scene.getChildrenCount();
    ++told.times;
  });
  WinStage(1);
  RunSeconds(4.9f);
  EXPECT_EQ(final.times, 0) << "the battle's numbers may still change";
  RunSeconds(0.5f);
  ASSERT_NE(Running<MapScene>(), nullptr);
  ASSERT_EQ(final.times, 1);
  ASSERT_EQ(atExit.times, 1);
  EXPECT_FALSE(final.mapRunning) << "told while the battle still runs";
  EXPECT_EQ(final.battleObjects, 0u) << "told once nothing is left to change the numbers";
  for (const BattleReport* report : {&final.report, &atExit.report}) {
    EXPECT_TRUE(report->finished);
    EXPECT_TRUE(report->won);
    EXPECT_EQ(report->stage, 1);
  }
  EXPECT_EQ(final.report.enemiesKilled, atExit.report.enemiesKilled);
  EXPECT_EQ(final.report.heroesSent, atExit.report.heroesSent);
  EXPECT_EQ(final.report.goldPaid, atExit.report.goldPaid);
}

TEST_F(GameSceneOutcomeTest, ABattleLeftUndecidedTellsItsFinalReportAsItLeaves) {
  int told = 0;
  GameScene::SetBattleObserver([&told](const GameScene& scene, BattleMoment moment) {
    EXPECT_FALSE(scene.report.finished);
    if (moment == BattleMoment::Cleared) ++told;
  });
  OpenStage(1);
  RunSeconds(1.f);
  EXPECT_EQ(told, 0);
  // The battle is left by showing another scene, with neither WinGame nor LooseGame called. The
  // final report must still come once, marked as not finished.
  Show(TempScene::createScene());
  RunFrames(2);
  EXPECT_EQ(told, 1);
}

TEST_F(GameSceneOutcomeTest, AStageWithAStoryMarksItSeenAndLeavesAfterThreeSeconds) {
  WinStage(10);
  // A stage with a story moves on after three seconds, not the five of an ordinary victory.
  RunSeconds(3.1f);
  EXPECT_EQ(game->storyId, "episode_01");
  EXPECT_EQ(store->GetValue("episode_01"), "ok");
  EXPECT_EQ(Battle(), nullptr);
}

TEST_F(GameSceneOutcomeTest, PlayAgainAndNextLevelStartTheirStageFromTheWorldMap) {
  struct Case {
    const char* caption;
    int stage;
  };
  // Winning stage 3 moves cur_zone on to the next stage, so Play Again has to set it back to 3
  // while Next Level keeps 4.
  for (const Case& c : {Case{"Play Again", 3}, Case{"Next Level", 4}}) {
    GameScene* battle = WinStage(3);
    eng::ui::Button* button = PanelButton(battle, c.caption);
    ASSERT_NE(button, nullptr) << c.caption;
    if (std::string(c.caption) == "Play Again") {
      battle->playAgainCallback(button, TouchType::ENDED);
    } else {
      battle->playNextCallback(button, TouchType::ENDED);
    }
    EXPECT_EQ(store->GetValueInt("cur_zone"), c.stage) << c.caption;
    EXPECT_EQ(game->curZone, c.stage);
    RunFrames(1);
    EXPECT_NE(Running<MapScene>(), nullptr);
    // The world map shows first and then starts the chosen stage by itself, so the new battle is
    // looked for only after this wait.
    RunSeconds(0.5f);
    GameScene* next = Battle();
    ASSERT_NE(next, nullptr) << "the world map started " << c.caption;
    EXPECT_EQ(next->report.stage, c.stage);
  }
}

TEST_F(GameSceneOutcomeTest, ADefeatReturnsToTheWorldMapAfterTenSecondsWithoutAutoBattle) {
  GameScene* battle = OpenStage(2);
  game->autoBattle = true;
  // The flag was set directly, which the button does not show. Switching off and on again through
  // the callback leaves auto battle on with its glow visible, so the defeat has something to turn
  // off.
  battle->toggleAutoBattleCallback(battle->hud.autoButton, TouchType::ENDED);
  battle->toggleAutoBattleCallback(battle->hud.autoButton, TouchType::ENDED);
  ASSERT_TRUE(battle->hud.autoGlow->isVisible());
  battle->LooseGame(0.f);
  EXPECT_FALSE(game->autoBattle);
  EXPECT_FALSE(battle->hud.autoGlow->isVisible()) << "the button shows auto battle off";
  EXPECT_NE(PanelButton(battle, "Upgrade Wizard"), nullptr);
  EXPECT_NE(PanelButton(battle, "Upgrade Character"), nullptr);
  RunSeconds(9.9f);
  EXPECT_NE(Battle(), nullptr);
  RunSeconds(0.2f);
  EXPECT_NE(Running<MapScene>(), nullptr);
}

// The defeat panel's "World Map" asks first; the question once stayed blank and the automatic
// return froze behind it.
TEST_F(GameSceneOutcomeTest, TheDefeatPanelsWorldMapAsksVisiblyAndTheReturnKeepsCounting) {
  GameScene* battle = OpenStage(2);
  battle->LooseGame(0.f);
  eng::ui::Button* worldMap = PanelButton(battle, "Go to World Map");
  ASSERT_NE(worldMap, nullptr);
  // The waits add up to 2 + 1.1 + 7.1 = 10.2 seconds, just past the ten after a defeat. The return
  // can only come in time if the open question does not stop the count.
  RunSeconds(2.f);
  Tap(worldMap->convertToWorldSpaceAR(eng::Vec2()));
  std::vector<MsgDlg*> dialogs;
  Collect(battle->GetUiLayer(), dialogs);
  ASSERT_EQ(dialogs.size(), 1u);
  std::vector<eng::Label*> texts;
  Collect(dialogs[0], texts);
  RunSeconds(1.1f);
  bool asked = false;
  // The text being there is not enough; it must also be fully opaque, or the player would see an
  // empty panel.
  for (eng::Label* text : texts) asked |= text->getString() == store->GetLocText("ask_quit") && text->getOpacity() == 255;
  EXPECT_TRUE(asked) << "the question shows";
  EXPECT_FALSE(battle->IsBattlePaused());
  RunSeconds(7.1f);
  EXPECT_NE(Running<MapScene>(), nullptr) << "ten seconds after the defeat";
}

TEST_F(GameSceneOutcomeTest, AnEndlessVictoryClimbsAFloorWithoutGems) {
  GameScene* battle = OpenDungeon("slime_forest", 3);
  const int gems = store->GetValueInt("gem");
  // Read before the victory, so the expected gold is worked out from the floor that was fought.
  const float reward = battle->GetLevel()->rewardGold;
  battle->WinGame(0.f);
  EXPECT_EQ(store->GetValueInt("dp_stage_slime_forest"), 4);
  EXPECT_EQ(store->GetValueInt("clear_slime_forest3"), 1);
  EXPECT_EQ(store->GetValueInt("gem"), gems);
  EXPECT_EQ(store->GetValueInt("gold"), BattleOutcome::GoldForClears(reward, 0));
  EXPECT_EQ(store->GetValue("1clear"), "") << "the campaign is untouched";
  RunSeconds(4.9f);
  EXPECT_EQ(Battle(), battle);
  RunSeconds(0.5f);
  ASSERT_NE(Battle(), nullptr) << "on to the next floor, through the transition";
  // The old battle is gone and its address may be used again, so the new one is recognised by its
  // state and not by comparing pointers.
  EXPECT_FALSE(Battle()->gameOver) << "a new battle";
  EXPECT_EQ(Battle()->report.floor, 4);
  EXPECT_TRUE(game->isInfiniteMode);
}

TEST_F(GameSceneOutcomeTest, TheDungeonsLastFloorWonGoesHomeAndStaysOnThatFloor) {
  // Floor 10 is the top of this dungeon. The clear is recorded, but the saved floor does not climb
  // to 11, and endless mode ends on the way home.
  OpenDungeon("slime_forest", 10)->WinGame(0.f);
  EXPECT_EQ(store->GetValueInt("dp_stage_slime_forest"), 10);
  EXPECT_EQ(store->GetValueInt("clear_slime_forest10"), 1);
  RunSeconds(5.1f);
  EXPECT_NE(Running<HomeScene>(), nullptr);
  EXPECT_FALSE(game->isInfiniteMode);
}

TEST_F(GameSceneOutcomeTest, AnEndlessDefeatFightsTheSameFloorAgain) {
  GameScene* battle = OpenDungeon("slime_forest", 4);
  battle->LooseGame(0.f);
  // A defeat leaves the saved floor as it was, so the battle that opens after five seconds is
  // floor 4 again, still in endless mode.
  EXPECT_EQ(store->GetValueInt("dp_stage_slime_forest"), 4);
  RunSeconds(4.9f);
  EXPECT_EQ(Battle(), battle);
  RunSeconds(0.5f);
  ASSERT_NE(Battle(), nullptr);
  EXPECT_FALSE(Battle()->gameOver) << "a new battle";
  EXPECT_EQ(Battle()->report.floor, 4);
  EXPECT_TRUE(game->isInfiniteMode);
}

}  // namespace
