/*
 * Settles a battle as won or lost and moves the player on to the next screen. Win and Lose share
 * the scene's gameOver flag, so whichever comes first shuts out the other. Win writes records,
 * rewards and unlocks to the DataStore inside one transaction, fills scene.report and then
 * schedules the next screen; Lose pays nothing and schedules a retry or the world map. Two stage
 * numbers are in play: the saved "cur_zone", which a campaign win moves on, and Game()->curZone,
 * which still names the stage just fought. The panel's buttons can leave before the timers do, and
 * they cancel those timers on the way out.
 */
#include "BattleOutcome.h"

#include <cstdlib>  // lrand48 for the random ingredient
#include <vector>   // the ingredient ids

#include "DataStore.h"
#include "GameScene.h"
#include "GameSharing.h"
#include "GameSingleton.h"
#include "Level.h"
#include "NumberText.h"
#include "PlayerCharacter.h"
#include "SceneFlow.h"
#include "Spawner.h"
#include "StageShortcut.h"
#include "TableField.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "platform/AnalyticsService.h"

namespace {

DataStore* Store() { return DataStore::GetInstance(); }
GameSingleton* Game() { return GameSingleton::GetInstance(); }
eng::AudioEngine* Audio() { return eng::AudioEngine::getInstance(); }

bool HardMode() { return Store()->GetValueInt("hard_mode") == 1; }

// The save key of the current dungeon's floor. The value rises only in AfterEndlessVictory, so a
// defeat leaves the player on the same floor.
std::string FloorKey() { return "dp_stage_" + Game()->infiniteId; }

void PlayLeavingMusic() {
  Audio()->stopBackgroundMusic();
  Audio()->playBackgroundMusic("music/sinister.mp3", true);
}

// The wave entry's text field, or "" when the entry or field is missing.
std::string WaveField(const std::string& stage, const char* field) {
  return TableString(TableMember(Store()->GetWaveInfo(stage), field)).value_or("");
}

// Collects the ids of the item table's entries whose type is "ingredient". The result is empty
// when the table is missing or is not an object, so callers must allow for that.
std::vector<std::string> IngredientIds() {
  std::vector<std::string> ids;
  const rapidjson::Value& items = TableMember(Store()->itemDoc, "item");
  if (!items.IsObject()) return ids;
  for (auto it = items.MemberBegin(); it != items.MemberEnd(); ++it) {
    if (TableString(TableMember(it->value, "type")).value_or("") == "ingredient") ids.emplace_back(it->name.GetString());
  }
  return ids;
}

void LogGamePlay(const std::string& action, const std::string& label) { host::analytics().logEvent("GamePlay", action, label, 1); }

// Keeps a button from being pressed again while the screen changes. A null sender, or one that is
// not a button, is ignored because the cast gives null.
void DisableSender(eng::Ref* sender) {
  if (auto* button = dynamic_cast<eng::ui::Button*>(sender)) button->setEnabled(false);
}

}  // namespace

int BattleOutcome::GoldForClears(float rewardGold, int earlierClears) {
  // The product in single precision, the rest in double, as the reward has always been paid.
  const float scaled = static_cast<float>(earlierClears) * rewardGold;
  // With a reward of 100, 3 earlier clears take off 15 and pay 85, and 20 clears pay exactly 0. At
  // 25 clears the result is -25, which is below zero, so the next line pays 5 instead.
  const int gold = TruncToInt(static_cast<double>(rewardGold) - static_cast<double>(scaled) * 0.05);
  return gold < 0 ? TruncToInt(static_cast<double>(rewardGold) * 0.05) : gold;
}

// ---- victory ----

void BattleOutcome::Win(GameScene& scene) {
  // A battle has one outcome: a second call, or a win after a defeat, must not pay or record
  // anything.
  if (scene.gameOver) return;
  scene.gameOver = true;
  GameSingleton* game = Game();
  DataStore* store = Store();
  game->mapRespawn.clear();
  if (scene.hud.backButton) scene.hud.backButton->setEnabled(false);
  // Read once and kept, because RecordCampaignClear later moves "cur_zone" on to the next stage
  // while the rewards still need the stage that was won.
  const std::string stageText = store->GetValue("cur_zone");
  const int stage = ReadIntText(stageText);
  // The whole win or none of it: a crash halfway must not pay the gold without the clear.
  DataStore::Transaction allOfTheWin;
  RecordVictory(stage);
  Audio()->playEffect("sound/win.mp3");
  const ResultPanel::Panel panel = ResultPanel::ShowVictory(scene.GetUiLayer());
  // Must be read before RecordCampaignClear counts this win, or a first clear would look like a
  // repeat and pay no gems. Hard mode has its own key, so its first clear counts as a first one
  // again.
  const int earlierClears = ReadIntText(store->GetValue(stageText + (HardMode() ? "clear_hard_mode" : "clear")));
  // Counts clears per dungeon and floor. It has to come before AfterEndlessVictory, which raises
  // the floor that forms the end of this key.
  if (game->isInfiniteMode) store->AddValueInt("clear_" + game->infiniteId + store->GetValue(FloorKey()), 1);
  const int gems = PayGems(scene, earlierClears);
  const int gold = PayGold(scene, stageText);
  const int exp = PayExperience(scene);
  ResultPanel::ShowRewards(panel, gold, exp, gems);
  PayIngredient(scene, stageText);
  if (!game->isInfiniteMode) RecordCampaignClear(stageText, stage);
  StopTheWaves();
  game->CheerPlayers();
  scene.report.finished = scene.report.won = true;
  scene.report.battleSeconds = scene.battleClock;
  if (game->isInfiniteMode) {
    AfterEndlessVictory(scene);
  } else {
    AfterCampaignVictory(scene, panel);
    // Portraits are chosen by Game()->curZone, so they must be shown before EndCampaign sets it
    // back to 1.
    ShowPortraits(scene, true);
    // A dungeon floor never ends the campaign, whatever stage the map last stood on.
    if (game->curZone == kLastStage) EndCampaign();
  }
  LogGamePlay("LevelClear", "LevelClear" + store->GetValue("cur_zone"));
}

void BattleOutcome::RecordVictory(int stage) {
  DataStore* store = Store();
  // The record only ever rises, so replaying an early stage does not lower it.
  if (store->GetValueInt("max_level") < stage) store->SetValueInt("max_level", stage);
  store->AddValueInt("num_level_clear", 1);
  if (GameSharing::IsGPGAvailable()) GameSharing::SubmitScore(store->GetValueInt("num_level_clear"), 0);
}

int BattleOutcome::PayGems(GameScene& scene, int earlierClears) {
  const Level* level = scene.GetLevel();
  // Gems are paid for a campaign stage's first clear in the current mode; endless floors, repeats
  // and a scene without a level pay none.
  if (Game()->isInfiniteMode || earlierClears != 0 || !level) return 0;
  const int gems = TruncToInt(level->rewardGem);
  Store()->AddValueInt("gem", gems);
  scene.report.gemsPaid = gems;
  return gems;
}

int BattleOutcome::PayGold(GameScene& scene, const std::string& stageText) {
  const Level* level = scene.GetLevel();
  // This key counts clears in both modes, so gold in hard mode is already reduced by the clears
  // made before it.
  const int clears = ReadIntText(Store()->GetValue(stageText + "clear"));
  const int gold = GoldForClears(level ? level->rewardGold : 0.f, clears);
  Store()->AddValueInt("gold", gold);
  scene.report.goldPaid = gold;
  scene.UpdateGoldText();
  return gold;
}

int BattleOutcome::PayExperience(GameScene& scene) {
  const Level* level = scene.GetLevel();
  const int exp = level ? level->rewardExp : 0;
  Store()->AddExp(exp);
  scene.report.expPaid = exp;
  return exp;
}

void BattleOutcome::PayIngredient(GameScene& scene, const std::string& stageText) {
  std::string itemId = WaveField(stageText, "ingredient");
  if (itemId == "random") {
    const std::vector<std::string> ids = IngredientIds();
    // The empty check also guards the remainder, which would otherwise divide by zero.
    itemId = ids.empty() ? std::string() : ids[static_cast<size_t>(lrand48()) % ids.size()];
  }
  // A stage without an ingredient pays none (rather than a nameless item).
  if (!itemId.empty()) {
    const std::string key = "item_" + itemId;
    if (Store()->GetValue(key).empty()) Store()->SetValueInt(key, 0);
    Store()->AddValueInt(key, 1);
    scene.gatheredItems.push_back(itemId);
  }
  // Called even when this stage paid no ingredient, so items gathered earlier in the battle still
  // appear.
  ResultPanel::ShowGatheredItems(scene.GetUiLayer(), scene.gatheredItems);
}

void BattleOutcome::RecordCampaignClear(const std::string& stageText, int stage) {
  DataStore* store = Store();
  const std::string clearKey = stageText + "clear";
  const std::string clears = store->GetValue(clearKey);
  if (clears.empty()) {
    store->SetValue(clearKey, "1");
  } else {
    store->SetValueInt(clearKey, ReadIntText(clears) + 1);
  }
  if (HardMode()) store->SetValueInt(stageText + "clear_hard_mode", 1);
  // Winning stage 7 unlocks "8". After stage 150 this writes "151", but the cap at the end of the
  // method keeps "cur_zone" at 150.
  store->SetValue(std::to_string(stage + 1), "unlocked");
  // The score is sent only when the player gets further than before, not on a replay.
  if (store->GetValueInt("last_stage") < stage) {
    store->SetValueInt("last_stage", stage);
    if (GameSharing::IsGPGAvailable()) GameSharing::SubmitScore(stage, 1);
  }
  if (stage == 1) GameSharing::UnlockAchievementOnce("a_START_JOURNEY", 0);
  if (stage == 5) GameSharing::UnlockAchievementOnce("a_GET_USED_TO_WIN", 1);
  store->SetValueInt("cur_zone", std::min(stage + 1, kLastStage));
}

void BattleOutcome::StopTheWaves() {
  // A copy, so the loop stays valid even if stopping a spawner changes listSpawner.
  const std::vector<Spawner*> spawners = Game()->listSpawner;
  for (Spawner* spawner : spawners) spawner->StopSpawn();
}

void BattleOutcome::AfterEndlessVictory(GameScene& scene) {
  GameSingleton* game = Game();
  DataStore* store = Store();
  const rapidjson::Value& dungeon = TableMember(TableMember(store->infiniteDoc, "infinite"), game->infiniteId);
  const int lastFloor = TableInt(TableMember(dungeon, "clear")).value_or(0);
  // With a "clear" value of 10, winning floor 4 saves floor 5 and starts it after five seconds.
  // Winning floor 10 leaves the saved floor as it is, logs the team and leads home.
  if (lastFloor != store->GetValueInt(FloorKey())) {
    store->AddValueInt(FloorKey(), 1);
    NextDungeonFloor(scene, "goback", 5.f);
    return;
  }
  std::string label = "DungeonClear" + FloorKey() + "_" + store->GetValue("team_level");
  for (PlayerCharacter* player : game->listPlayer) label += "_" + player->name + "_" + std::to_string(player->level);
  LogGamePlay("Dungeon", label);
  LeaveToHome(scene, "goto_home");
}

void BattleOutcome::LeaveToHome(GameScene& scene, const char* timerKey) {
  scene.scheduleOnce(
      [](float) {
        // Endless mode is switched off only when the timer fires, so code that runs during the
        // wait still sees a dungeon battle.
        Game()->isInfiniteMode = false;
        GoTo(Screen::Home);
      },
      5.f, timerKey);
}

void BattleOutcome::NextDungeonFloor(GameScene& scene, const char* timerKey, float delaySeconds) {
  scene.scheduleOnce(
      [&scene](float) {
        // Cancels the scene's other timers first, so none of them can fire and pick another screen
        // during the change.
        scene.unscheduleAllCallbacks();
        Game()->isInfiniteMode = true;
        Game()->mapName = StageShortcut::RandomDungeonMap();
        GoTo(Screen::Battle);
      },
      delaySeconds, timerKey);
}

void BattleOutcome::AfterCampaignVictory(GameScene& scene, const ResultPanel::Panel& panel) {
  // Uses the stage just fought; the saved "cur_zone" has already moved on to the next one.
  const std::string story = WaveField(std::to_string(Game()->curZone), "story_map");
  // A missing field is read as no story, so no nameless story is ever marked seen.
  if (story.empty() || story == "none") {
    // The buttons added next offer an earlier way out. Their handlers cancel the scene's
    // callbacks, so this timer cannot change the screen a second time.
    scene.scheduleOnce([&scene](float dt) { scene.GotoWorldMap(dt); }, 5.f, "goto_worldmap");
    ResultPanel::AddVictoryButtons(scene, panel);
    return;
  }
  // The story id is captured by value because the timer runs after this method has returned. The
  // story is marked as seen when it starts, not when it ends, and the world map follows it.
  scene.scheduleOnce(
      [&scene, story](float) {
        Game()->storyId = story;
        Store()->SetValue(story, "ok");
        Audio()->playEffect("sound/start.mp3");
        scene.unscheduleAllCallbacks();
        GoToStory(story, [] { GoTo(Screen::WorldMap); });
      },
      3.f, "story_scene");
}

void BattleOutcome::EndCampaign() {
  DataStore* store = Store();
  store->SetValueInt("hard_mode", 1);
  // Locks every stage but the first again. The clear counts are kept under other keys, so gold
  // stays reduced in hard mode.
  for (int stage = 2; stage <= kLastStage; ++stage) store->SetValue(std::to_string(stage), "");
  store->SetValueInt("cur_zone", 1);
  Game()->curZone = 1;
  store->SetValue("1", "unlocked");
  Game()->hardModeStarted = true;
}

void BattleOutcome::ShowPortraits(GameScene& scene, bool won) {
  DataStore* store = Store();
  const std::string enemyWizard = WaveField(std::to_string(Game()->curZone), "enemy_wizard");
  ResultPanel::ShowPortraits(scene.GetUiLayer(), store->GetHeroActualId(store->heroId), enemyWizard, won);
}

// ---- defeat ----

void BattleOutcome::Lose(GameScene& scene) {
  if (scene.gameOver) return;
  GameSingleton* game = Game();
  game->mapRespawn.clear();
  scene.gameOver = true;
  if (scene.hud.backButton) scene.hud.backButton->setEnabled(false);
  Audio()->playEffect("sound/gameover.mp3");
  const ResultPanel::Panel panel =
      ResultPanel::ShowDefeat(scene.GetUiLayer(), Store()->GetLocText(game->isInfiniteMode ? "Defeat" : "Do upgrade."));
  if (!game->isInfiniteMode) ResultPanel::AddDefeatButtons(scene, panel);
  scene.report.finished = true;
  scene.report.won = false;
  scene.report.battleSeconds = scene.battleClock;
  AfterDefeat(scene);
  game->autoBattle = false;
  scene.hud.ShowAutoBattle(false);
  if (!game->isInfiniteMode) ShowPortraits(scene, false);
  LogGamePlay("LevelDefeat", "LevelDefeat_" + Store()->GetValue("cur_zone"));
  GameSharing::UnlockAchievementOnce("a_I_DONT_GIVE_UP", 3);
}

// The same floor again on a fresh map of the dungeon, or the world map.
void BattleOutcome::AfterDefeat(GameScene& scene) {
  // Endless mode adds no defeat buttons, so this timer alone brings the next try. The floor is
  // unchanged, but the map is drawn anew.
  if (Game()->isInfiniteMode) return NextDungeonFloor(scene, "gotonext", 5.f);
  scene.scheduleOnce([&scene](float dt) { scene.GotoWorldMap(dt); }, 10.f, "goto_worldmap");
}

// ---- leaving ----

void BattleOutcome::QuitBattle(GameScene& scene) {
  PlayLeavingMusic();
  Game()->autoBattle = false;
  if (Game()->isInfiniteMode) {
    // The time scale belongs to the Director's scheduler, not to this scene, so a sped-up battle
    // would otherwise carry its pace over to the home screen.
    eng::Director::getInstance()->getScheduler()->setTimeScale(1.f);
    scene.scheduleOnce([](float) { GoTo(Screen::Home); }, 0.1f, "goback");
    return;
  }
  scene.unscheduleAllCallbacks();
  GoTo(Screen::WorldMap);
}

void BattleOutcome::GotoWorldMap(GameScene& scene) {
  // Timers are cancelled before the children are removed, so no callback can run against an
  // emptied scene.
  scene.unscheduleAllCallbacks();
  PlayLeavingMusic();
  scene.removeAllChildren();
  // Nothing is left to change the battle's numbers: they are told before the map is built.
  scene.TellFinalReport();
  GoTo(Screen::WorldMap);
}

void BattleOutcome::PlayAgain(GameScene& scene, eng::Ref* sender) {
  DisableSender(sender);
  // A win has already moved the saved stage on. After winning stage 7 the save says 8 while
  // curZone is still 7, so this puts 7 back for the replay.
  Store()->SetValueInt("cur_zone", Game()->curZone);
  // Set before GotoWorldMap, so the flag is already in place when the map is built.
  Game()->autoStartStage = true;
  GotoWorldMap(scene);
}

// A next stage that is still locked (the first of hard mode after the campaign's end) is not
// started by itself: the world map just opens.
void BattleOutcome::PlayNext(GameScene& scene, eng::Ref* sender) {
  DisableSender(sender);
  GameSingleton* game = Game();
  const int next = game->curZone + 1;
  if (next <= kLastStage && Store()->GetValue(std::to_string(next)) == "unlocked") {
    game->curZone = next;
    Store()->SetValueInt("cur_zone", next);
    game->autoStartStage = true;
  }
  GotoWorldMap(scene);
}

// The strategy and management screens come later; until then both lead home.
void BattleOutcome::GotoUpgrade(GameScene& scene, eng::Ref* sender) {
  auto* button = dynamic_cast<eng::Node*>(sender);
  // The name is checked before the children are removed, while the button is still part of the
  // scene. A null sender or another name does nothing.
  if (!button || (button->getName() != "strategy" && button->getName() != "management")) return;
  scene.removeAllChildren();
  scene.unscheduleAllCallbacks();
  GoTo(Screen::Home);
}
