// The battle's skills and items: charging, the meteor's fireballs and aim, the lightning's damage,
// stun and look by level, the summons, the mana potion's limit, the speed potion's end, fruit
// against the spawn-power cap, and drops collected into the item panel.
#include "GameSceneTestWorld.h"

#include <map>  // fireballs by id

#include "BattleItems.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GlobalSkills.h"
#include "Level.h"
#include "Projectile.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

// Drives the player's battle skills and items on a real stage and checks the result in the battle
// singleton, the save and the on-screen buttons. Skill levels and potion stocks are written to the
// save before the stage opens. The tests then call the button callbacks directly, with the touch
// event a finger would cause. What happens at once is checked before another frame runs. Timed
// effects are checked by stepping the Director to just before and just after the moment they
// should end.
class GameSceneSkillsTest : public SceneTest {
 protected:
  // Sets only the charge values and does not touch the buttons. The skill callbacks go by these
  // values, so they fire straight after this call, with no frame in between.
  void FillCharges() {
    game->meteoCharge = game->meteoChargeMax;
    game->lightningCharge = game->lightningChargeMax;
    game->summonCharge = game->summonChargeMax;
  }
  eng::ui::Button* SkillButton(GameScene* battle, BattleHud::Skill skill) { return battle->hud.skills[skill].button; }
  eng::ui::Button* ItemButton(GameScene* battle, const char* name) {
    return battle->hud.Item(BattleHud::ItemIndex(name)).button;
  }
  // Calls the callback itself instead of tapping, so a disabled button does not block the call.
  // When an item is refused here, the refusal comes from the callback's own checks.
  void UseItem(GameScene* battle, const char* name) { battle->itemUseCallback(ItemButton(battle, name), TouchType::ENDED); }
};

TEST_F(GameSceneSkillsTest, ChargesFillInNinetySecondsAndManaInSixtyThenEnableTheirButtons) {
  GameScene* battle = OpenStage(1);
  EXPECT_FALSE(SkillButton(battle, BattleHud::kMeteor)->isEnabled());
  // 59 * 20 ticks of 0.05 s make 59 s. Charge is called directly and no frame runs, so nothing
  // else in the battle moves meanwhile.
  for (int tick = 0; tick < 59 * 20; ++tick) GlobalSkills::Charge(*battle, 0.05f);
  // Mana grows by a sixth per second, so 59 s gives about 9.83, just short of full. The tolerance
  // absorbs the rounding of 1180 float additions.
  EXPECT_NEAR(game->mana, 59.f / 6.f, 0.01f);
  EXPECT_LT(game->meteoCharge, game->meteoChargeMax);
  EXPECT_FALSE(SkillButton(battle, BattleHud::kLightning)->isEnabled());
  // Another 31 s brings the total to 90 s. The one extra tick keeps float rounding from leaving a
  // charge a hair below its maximum. Mana has by then run 30 s past full, so the exact comparison
  // below also proves that it is capped.
  for (int tick = 0; tick < 31 * 20 + 1; ++tick) GlobalSkills::Charge(*battle, 0.05f);
  EXPECT_FLOAT_EQ(game->mana, game->manaMax);
  EXPECT_FLOAT_EQ(game->meteoCharge, game->meteoChargeMax) << "held at the maximum";
  EXPECT_FLOAT_EQ(game->lightningCharge, game->lightningChargeMax);
  EXPECT_FLOAT_EQ(game->summonCharge, game->summonChargeMax);
  for (BattleHud::Skill skill : {BattleHud::kMeteor, BattleHud::kLightning, BattleHud::kThird}) {
    EXPECT_TRUE(SkillButton(battle, skill)->isEnabled()) << skill;
    EXPECT_TRUE(battle->hud.skills[skill].glow->isVisible()) << skill;
  }
}

TEST_F(GameSceneSkillsTest, TheMeteorFiresItsCountOfFireballsMarchingRightAndEmptiesEveryCharge) {
  store->SetValueInt("meteo_level", 2);
  GameScene* battle = OpenStage(1);
  battle->globalSkillCallback(nullptr, TouchType::ENDED);
  EXPECT_EQ(battle->meteorShots, 0) << "not charged: nothing";
  FillCharges();
  battle->globalSkillCallback(nullptr, TouchType::ENDED);
  // Any skill costs all three charges, so casting the meteor also gives up the lightning and the
  // summons.
  EXPECT_FLOAT_EQ(game->meteoCharge, 0.f);
  EXPECT_FLOAT_EQ(game->lightningCharge, 0.f);
  EXPECT_FLOAT_EQ(game->summonCharge, 0.f);
  EXPECT_FALSE(SkillButton(battle, BattleHud::kMeteor)->isEnabled());
  // Each fireball as it is first seen: its aim, in pixels.
  std::map<int, eng::Vec2> aims;
  // Six seconds are stepped one frame at a time, because a fireball may come and go between two
  // distant looks. Its id keeps it from being recorded twice, so the aim kept is the one it had
  // when first seen.
  for (int frame = 0; frame < 6 * 60; ++frame) {
    RunFrames(1);
    for (eng::Node* child : battle->getChildren()) {
      auto* shot = dynamic_cast<Projectile*>(child);
      if (!shot || shot->name != "fireball" || shot->kind != ProjectileKind::Meteor || aims.count(shot->id)) continue;
      // The stored target is in physics units of 32 pixels, and the ranges below are in pixels.
      aims[shot->id] = eng::Vec2(shot->lastTargetPos.x * 32.f, shot->lastTargetPos.y * 32.f);
    }
  }
  EXPECT_EQ(battle->meteorShots, 22);
  ASSERT_EQ(aims.size(), 22u);
  int k = 0;
  // The map iterates by rising id, so this takes the fireballs in firing order as long as later
  // ones get higher ids.
  for (const auto& [id, aim] : aims) {
    // The window moves 40 pixels right per shot. The first aims between 370 and 670, and the 22nd,
    // with x = 400 + 40 * 21 = 1240, between 1210 and 1510. The increment happens here, so the
    // failure messages count from 1.
    const float x = 400.f + 40.f * static_cast<float>(k++);
    EXPECT_GE(aim.x, x - 30.f - 0.01f) << "fireball " << k;
    EXPECT_LT(aim.x, x + 270.f) << "fireball " << k;
    EXPECT_GE(aim.y, 100.f - 0.01f);
    EXPECT_LT(aim.y, 400.f);
  }
}

TEST_F(GameSceneSkillsTest, LightningHurtsAndStunsEveryEnemyForItsLevelsTime) {
  store->SetValueInt("lightning_level", 5);
  GameScene* battle = OpenStage(1);
  // Without the start of combat nobody fights, so the lightning alone accounts for the health
  // lost.
  battle->unschedule("start_combat");
  // This is a copy, so its indexes keep matching hpBefore even if the game's own list changes.
  std::vector<EnemyCharacter*> enemies = game->listEnemy;
  ASSERT_FALSE(enemies.empty());
  std::vector<float> hpBefore;
  for (EnemyCharacter* enemy : enemies) hpBefore.push_back(enemy->hp);
  FillCharges();
  battle->globalSkillCallback2(nullptr, TouchType::ENDED);
  EXPECT_FLOAT_EQ(game->lightningCharge, 0.f);
  EXPECT_FLOAT_EQ(game->meteoCharge, 0.f);
  const float stun = store->GetLightningStunTime();
  // Level 5 gives 0.3 * 5 + 3 = 4.5 s.
  EXPECT_FLOAT_EQ(stun, 0.3f * 5 + 3.f);
  for (size_t i = 0; i < enemies.size(); ++i) {
    EXPECT_NEAR(enemies[i]->hp, hpBefore[i] - store->GetLightningDamage(), 0.01f) << enemies[i]->name;
    EXPECT_TRUE(enemies[i]->stunned);
    EXPECT_FLOAT_EQ(enemies[i]->stunTime, stun);
    ASSERT_NE(enemies[i]->skeleton, nullptr);
    // A time scale of 0 freezes the enemy's animation for the length of the stun.
    EXPECT_FLOAT_EQ(enemies[i]->skeleton->getTimeScale(), 0.f);
    EXPECT_EQ(enemies[i]->skeleton->getColor(), eng::Color3B(150, 150, 255));
  }
  std::vector<Effect*> effects;
  Collect(battle, effects);
  size_t thunders = 0;
  for (Effect* effect : effects) thunders += effect->effectName == "thunder_blue" ? 1 : 0;
  // One thunder effect per enemy, in the look that belongs to level 5.
  EXPECT_EQ(thunders, enemies.size());
  // The two runs bracket the end of the stun: at 4.3 s it must still hold, and at 4.7 s it must be
  // over with the tint gone.
  RunSeconds(stun - 0.2f);
  EXPECT_TRUE(enemies.front()->stunned);
  RunSeconds(0.4f);
  EXPECT_FALSE(enemies.front()->stunned);
  EXPECT_EQ(enemies.front()->skeleton->getColor(), eng::Color3B::WHITE);
}

TEST_F(GameSceneSkillsTest, TheLightningsLookFollowsItsLevel) {
  struct Case {
    int level;
    const char* effect;
  };
  // The levels sit on both sides of each change of look: 4 against 5, and 9 against 10.
  for (const Case& c : {Case{1, "thunder"}, Case{4, "thunder"}, Case{5, "thunder_blue"}, Case{9, "thunder_blue"},
                        Case{10, "thunder_bolt"}, Case{18, "thunder_bolt"}}) {
    EXPECT_STREQ(GlobalSkills::ThunderEffect(c.level), c.effect) << "level " << c.level;
  }
}

TEST_F(GameSceneSkillsTest, TheSummonsCallsEveryFormationHeroFreeOfCharge) {
  // The second formation slot needs a hero that the save also owns, hence both calls, made before
  // the stage opens.
  store->SetValue("char_2", "tobin");
  store->AddCharacter("tobin", 1);
  GameScene* battle = OpenStage(2);
  // Counted before the cast, so the checks hold however many heroes the stage itself puts on the
  // field.
  const size_t peters = Heroes("peter").size(), tobins = Heroes("tobin").size();
  // Spawn power and the first slot's cooldown get recognisable values. Both must come through
  // unchanged, which shows that the summons neither pays for a hero nor restarts a cooldown.
  game->spawnPower = 7.f;
  battle->heroCooldown[0] = 0.5f;
  FillCharges();
  battle->globalSkillCallback3(nullptr, TouchType::ENDED);
  ASSERT_EQ(Heroes("peter").size(), peters + 1);
  ASSERT_EQ(Heroes("tobin").size(), tobins + 1);
  // A summoned hero appears at its slot's offset, 30 lower in y. The newest hero is read with
  // back(), which relies on new heroes being appended to the list.
  const eng::Vec2 slot2 = Level::SlotOffset(2) + eng::Vec2(0.f, -30.f);
  EXPECT_NEAR(Heroes("tobin").back()->getPositionX(), slot2.x, 0.5f);
  EXPECT_NEAR(Heroes("tobin").back()->getPositionY(), slot2.y, 0.5f);
  EXPECT_FALSE(Heroes("tobin").back()->holdPosition);
  EXPECT_FLOAT_EQ(game->spawnPower, 7.f);
  EXPECT_FLOAT_EQ(battle->heroCooldown[0], 0.5f);
  EXPECT_FLOAT_EQ(game->summonCharge, 0.f);
  EXPECT_EQ(battle->report.heroesSent, 2);
}

TEST_F(GameSceneSkillsTest, OnlyTwoManaPotionsServeOneBattleEvenAfterTheReEnable) {
  store->SetValueInt("num_mp_potion", 5);
  GameScene* battle = OpenStage(1);
  EXPECT_FALSE(ItemButton(battle, "mp_potion")->isEnabled()) << "potions wait for the first 10 s";
  RunSeconds(10.1f);
  EXPECT_TRUE(ItemButton(battle, "mp_potion")->isEnabled());
  // The first two uses fill the mana and take the stock from 5 to 4 to 3. The third is refused, so
  // mana stays at 0 and the stock at 3. No frame runs between uses, so mana cannot creep up by
  // itself and blur the result.
  for (int use = 1; use <= 3; ++use) {
    game->mana = 0.f;
    UseItem(battle, "mp_potion");
    const bool served = use <= 2;
    EXPECT_FLOAT_EQ(game->mana, served ? game->manaMax : 0.f) << "use " << use;
    if (served) {
      EXPECT_FLOAT_EQ(game->meteoCharge, game->meteoChargeMax) << "every charge is full too";
    }
    EXPECT_EQ(store->GetValueInt("num_mp_potion"), 5 - std::min(use, 2));
  }
  EXPECT_FALSE(ItemButton(battle, "mp_potion")->isEnabled());
  RunSeconds(10.f);
  EXPECT_FALSE(ItemButton(battle, "mp_potion")->isEnabled()) << "the 10 s re-enable leaves it off";
}

// A mana potion refills the meteor while one is still falling: the new volley once restarted the
// old one's timer and cut it short.
TEST_F(GameSceneSkillsTest, ASecondMeteorFallsBesideTheFirstAndEachFiresItsFullVolley) {
  store->SetValueInt("meteo_level", 1);
  GameScene* battle = OpenStage(1);
  const int perVolley = GlobalSkills::MeteorFireballs(1);
  std::map<int, int> shots;  // fireball id -> first frame seen
  // Steps frame by frame and notes every meteor projectile on the field. emplace keeps the first
  // entry for an id, so a fireball seen in many frames counts once.
  auto count = [&](int frames) {
    for (int frame = 0; frame < frames; ++frame) {
      RunFrames(1);
      for (eng::Node* child : battle->getChildren()) {
        auto* shot = dynamic_cast<Projectile*>(child);
        if (shot && shot->kind == ProjectileKind::Meteor) shots.emplace(shot->id, frame);
      }
    }
  };
  FillCharges();
  battle->globalSkillCallback(nullptr, TouchType::ENDED);
  count(60);  // a second in, five fireballs out
  FillCharges();
  battle->globalSkillCallback(nullptr, TouchType::ENDED);
  // Eight more seconds leave time for the rest of both volleys, which overlap from here on.
  count(8 * 60);
  EXPECT_EQ(static_cast<int>(shots.size()), 2 * perVolley);
  EXPECT_EQ(battle->meteorShots, perVolley) << "the latest volley's count";
}

TEST_F(GameSceneSkillsTest, ASpeedPotionDoublesTheHeroesOnceAndEndsAfterTwentySeconds) {
  store->SetValueInt("num_speed_potion", 1);
  GameScene* battle = OpenStage(1);
  battle->unschedule("start_combat");  // nobody fights (or falls) while the potion runs
  PlayerCharacter* fast = Heroes("peter").front();
  PlayerCharacter* other = PlayerCharacter::create("tobin", eng::Vec2(300.f, 300.f), false, 1.f);
  battle->addChild(other);
  // Three times normal speed is above the potion's factor of 2, so using the potion must neither
  // slow this hero now nor reset it later.
  other->SetSpeed(3.f);
  UseItem(battle, "speed_potion");
  EXPECT_FLOAT_EQ(fast->speedFactor, 2.f);
  EXPECT_EQ(fast->skeleton->getColor(), eng::Color3B(255, 170, 170));
  EXPECT_FLOAT_EQ(other->speedFactor, 3.f) << "an already faster hero is left alone";
  EXPECT_EQ(store->GetValueInt("num_speed_potion"), 0);
  // The checks fall at 19.8 s and 20.2 s, on either side of the twenty-second end.
  RunSeconds(19.8f);
  EXPECT_FLOAT_EQ(fast->speedFactor, 2.f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(fast->speedFactor, 1.f);
  EXPECT_EQ(fast->skeleton->getColor(), eng::Color3B::WHITE);
  EXPECT_FLOAT_EQ(other->speedFactor, 3.f) << "the potion ends only what it began";
}

// A second potion 10 s into the first once replaced the first's end, which then never came.
TEST_F(GameSceneSkillsTest, TwoSpeedPotionsEachEndTwentySecondsAfterTheirOwnUse) {
  store->SetValueInt("num_speed_potion", 2);
  GameScene* battle = OpenStage(1);
  battle->unschedule("start_combat");
  PlayerCharacter* first = Heroes("peter").front();
  UseItem(battle, "speed_potion");
  RunSeconds(10.f);
  // This hero joins only after the first potion, so only the second can speed it up. Having one
  // hero per potion lets the test tell the two ends apart.
  PlayerCharacter* second = PlayerCharacter::create("tobin", eng::Vec2(300.f, 300.f), false, 1.f);
  battle->addChild(second);
  UseItem(battle, "speed_potion");
  EXPECT_FLOAT_EQ(second->speedFactor, 2.f);
  // Now 20.2 s after the first use but only 10.2 s after the second. The first hero was already
  // fast at the second use, so that use must not extend its time.
  RunSeconds(10.2f);
  EXPECT_FLOAT_EQ(first->speedFactor, 1.f) << "the first potion's end";
  EXPECT_FLOAT_EQ(second->speedFactor, 2.f) << "the second still runs";
  RunSeconds(10.f);
  EXPECT_FLOAT_EQ(second->speedFactor, 1.f) << "the second potion's end";
  EXPECT_EQ(second->skeleton->getColor(), eng::Color3B::WHITE);
}

TEST_F(GameSceneSkillsTest, FruitAddsSpawnPowerUpToTheCapAndAnEmptyItemDoesNothing) {
  GameScene* battle = OpenStage(1);
  game->maxSpawnPower = 300.f;
  game->spawnPower = 290.f;
  UseItem(battle, "fruits");
  EXPECT_FLOAT_EQ(game->spawnPower, 290.f) << "no fruit yet";
  // Two different fruits go into one shared count, and each use below eats one of them.
  battle->AddItem(DropItem::DropCherry);
  battle->AddItem(DropItem::DropAvocado);
  EXPECT_EQ(battle->fruitCount, 2);
  EXPECT_TRUE(ItemButton(battle, "fruits")->isEnabled());
  UseItem(battle, "fruits");
  // Only 10 points of room were left below the cap of 300, and the rest of the fruit's power is
  // lost.
  EXPECT_FLOAT_EQ(game->spawnPower, 300.f);
  game->spawnPower = 100.f;
  UseItem(battle, "fruits");
  // With room to spare the remaining fruit counts in full: 100 + 15 = 115.
  EXPECT_FLOAT_EQ(game->spawnPower, 115.f);
  EXPECT_EQ(battle->fruitCount, 0);
  EXPECT_FALSE(ItemButton(battle, "fruits")->isEnabled());
}

TEST_F(GameSceneSkillsTest, CollectedPotionsAreCountedAndSaved) {
  struct Case {
    DropItem::EType kind;
    const char* key;
  };
  GameScene* battle = OpenStage(1);
  for (const Case& c : {Case{DropItem::DropHpPotion, "num_hp_potion"}, Case{DropItem::DropMpPotion, "num_mp_potion"},
                        Case{DropItem::DropSpeedPotion, "num_speed_potion"}}) {
    // Compared with the count before, so the test does not depend on what a new save starts with.
    const int before = store->GetValueInt(c.key);
    battle->AddItem(c.kind);
    EXPECT_EQ(store->GetValueInt(c.key), before + 1) << c.key;
  }
  battle->AddItem(DropItem::DropGold);
  EXPECT_EQ(battle->fruitCount, 0) << "gold is not an item";
}

TEST_F(GameSceneSkillsTest, AHealthPotionHealsEveryHeroFully) {
  store->SetValueInt("num_hp_potion", 1);
  GameScene* battle = OpenStage(1);
  for (PlayerCharacter* player : game->listPlayer) player->hp = player->maxHp * 0.2f;
  UseItem(battle, "hp_potion");
  for (PlayerCharacter* player : game->listPlayer) EXPECT_FLOAT_EQ(player->hp, player->maxHp) << player->name;
  EXPECT_EQ(store->GetValueInt("num_hp_potion"), 0);
  EXPECT_FALSE(ItemButton(battle, "hp_potion")->isEnabled());
}

TEST_F(GameSceneSkillsTest, TheLaserBurnsOnlyWhileItsButtonIsHeld) {
  GameScene* battle = OpenStage(1);
  Character* wizard = game->playerWizard;
  // Full mana rules out an empty meter as the reason for a laser that is off.
  game->mana = game->manaMax;
  battle->laserCallback(SkillButton(battle, BattleHud::kLaser), TouchType::BEGAN);
  EXPECT_TRUE(wizard->laserOn);
  battle->laserCallback(SkillButton(battle, BattleHud::kLaser), TouchType::MOVED);
  EXPECT_TRUE(wizard->laserOn);
  // CANCELED must stop the laser just as ENDED does, or it would burn on with no finger on the
  // button.
  battle->laserCallback(SkillButton(battle, BattleHud::kLaser), TouchType::CANCELED);
  EXPECT_FALSE(wizard->laserOn) << "a finger sliding off lets go";
  battle->laserCallback(SkillButton(battle, BattleHud::kLaser), TouchType::BEGAN);
  battle->laserCallback(SkillButton(battle, BattleHud::kLaser), TouchType::ENDED);
  EXPECT_FALSE(wizard->laserOn);
}

}  // namespace
