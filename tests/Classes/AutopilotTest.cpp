// The autopilot plays like an attentive player: auto battle on, ready skills fired, the laser held
// while there is mana and a target, potions drunk when the heroes are low, and no quitting.
#include "GameSceneTestWorld.h"

#include "Autopilot.h"
#include "EnemyCharacter.h"
#include "MsgDlg.h"
#include "engine/ui/Button.h"

namespace {

using scenetest::SceneTest;

class AutopilotTest : public SceneTest {
 protected:
  // Stage n with an autopilot of the test's own, combat already on.
  GameScene* FlyStage(int stage) {
    GameScene* battle = OpenStage(stage);
    // The opened stage has combat waiting on a timer. It is removed before combat is started by
    // hand, or combat would start a second time later.
    battle->unschedule("start_combat");
    battle->startCombat();
    // The battle owns the pilot once it is added, so the pointer is good for as long as the battle
    // is. Tests call Think themselves to get a decision at a known moment.
    pilot = Autopilot::create(battle);
    battle->addChild(pilot);
    return battle;
  }
  Autopilot* pilot = nullptr;
};

TEST_F(AutopilotTest, TurnsAutoBattleOnAndFiresEachSkillWhenItIsReady) {
  GameScene* battle = FlyStage(2);
  game->meteoCharge = game->meteoChargeMax;
  pilot->Think(0.f);
  EXPECT_TRUE(game->autoBattle);
  EXPECT_FLOAT_EQ(game->meteoCharge, game->meteoChargeMax) << "the button is enabled only by the next regen tick";
  // Charge alone does not fire the skill: the first Think finds the button still disabled. After
  // four frames the regen tick has enabled it, and the second Think spends the whole charge.
  RunFrames(4);
  pilot->Think(0.f);
  EXPECT_FLOAT_EQ(game->meteoCharge, 0.f) << "the meteor went off";
  EXPECT_TRUE(battle->isScheduled("meteor_1"));
}

TEST_F(AutopilotTest, HoldsTheLaserWhileThereIsManaAndATarget) {
  FlyStage(1);
  Character* wizard = game->playerWizard;
  ASSERT_NE(wizard, nullptr);
  EnemyCharacter* target = game->listEnemy.front();
  wizard->targetId = target->id;
  game->mana = game->manaMax;
  pilot->Think(0.f);
  EXPECT_TRUE(wizard->laserOn);
  // The conditions are taken away one at a time. Here mana is full but the target is gone, so a
  // laser that is already burning must be let go; further down the target is back and the mana is
  // 0, so it must not start.
  wizard->targetId = 0;
  pilot->Think(0.f);
  EXPECT_FALSE(wizard->laserOn) << "nothing to burn";
  wizard->targetId = target->id;
  game->mana = 0.f;
  pilot->Think(0.f);
  EXPECT_FALSE(wizard->laserOn) << "no mana";
}

TEST_F(AutopilotTest, DrinksAHealthPotionWhenTheHeroesAreLowAndOnlyThen) {
  // Goes into the save before the stage opens, so that the battle starts with two potions.
  store->SetValueInt("num_hp_potion", 2);
  GameScene* battle = FlyStage(1);
  RunSeconds(10.1f);  // potions become usable
  pilot->Think(0.f);
  EXPECT_EQ(battle->potionCounts[0], 2) << "healthy heroes need nothing";
  for (PlayerCharacter* player : game->listPlayer) {
    // The wizard and the tower are left out, so the heroes' health alone has to trigger the
    // potion. At 0.2 a hero with 100 HP is down to 20.
    if (!player->isWizard && !player->isBoss) player->hp = player->maxHp * 0.2f;
  }
  pilot->Think(0.f);
  EXPECT_EQ(battle->potionCounts[0], 1);
  // One potion fills everyone on the player's side, so the count drops by one and not by one per
  // hero.
  for (PlayerCharacter* player : game->listPlayer) EXPECT_FLOAT_EQ(player->hp, player->maxHp) << player->name;
}

TEST_F(AutopilotTest, PlaysStageOneToAVictoryWithoutEverOpeningTheQuitDialog) {
  GameScene* battle = OpenStage(1);
  battle->addChild(Autopilot::create(battle));
  bool quitAsked = false;
  // At most 180 seconds of game time, run as fast as the frames can be stepped. The limit turns a
  // battle that never ends into a failed check instead of a hang.
  for (int second = 0; second < 180 && !battle->gameOver; ++second) {
    RunSeconds(1.f);
    std::vector<MsgDlg*> dialogs;
    Collect(battle->GetUiLayer(), dialogs);
    // Stays true once a dialog has been seen, even if it is gone a second later.
    quitAsked = quitAsked || !dialogs.empty();
  }
  EXPECT_TRUE(battle->gameOver);
  EXPECT_TRUE(battle->report.won);
  EXPECT_FALSE(quitAsked);
  EXPECT_GT(battle->report.heroesSent, 0);
  EXPECT_GT(battle->report.enemiesKilled, 0);
}

}  // namespace
