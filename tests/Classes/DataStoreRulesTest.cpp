// The progression rules with their worked examples, on the fixture tables.
#include <gtest/gtest.h>  // tests

#include <string>  // keys

#include "DataStoreTestSupport.h"
#include "GameSingleton.h"

namespace {

// Table gaps are logged on purpose here.
class DataStoreRulesTest : public savetest::LaunchedSaveTest {
 protected:
  // The quiet flag is set before the base set-up because that set-up already launches the store,
  // so anything the launch logs falls under it too.
  void SetUp() override {
    eng::setLogQuiet(true);
    LaunchedSaveTest::SetUp();
  }
};

// The rows fit health = 100 + 10 x level, damage = trunc(5 + 0.6 x level) and attack speed = 3 -
// 0.005 x level with a floor of 1.5. Level 20 gives 300, 17 and 2.9; level 400 would give a speed
// of 1.0 and stays at 1.5, while health and damage go on growing.
TEST_F(DataStoreRulesTest, HeroStatsFollowTheTeamLevel) {
  struct Case {
    int teamLevel;
    int health;
    float damage;
    double attackSpeed;  // computed in double, narrowed to float
  };
  const Case cases[] = {{1, 110, 5.0f, 2.995}, {20, 300, 17.0f, 2.9}, {300, 3100, 185.0f, 1.5}, {400, 4100, 245.0f, 1.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.teamLevel);
    store_->SetValueInt("team_level", c.teamLevel);
    // Asking for the costume changes nothing here, since a fresh save has use_costume 0 and no
    // costume.
    EXPECT_EQ(store_->GetHeroHealth(true), c.health);
    EXPECT_EQ(store_->GetHeroDamage(true), c.damage);
    EXPECT_EQ(store_->GetHeroAttackSpeed(), static_cast<float>(c.attackSpeed));
  }
  // In double, narrowed: at team level 53, 2.7349999 (single precision would give 2.7350001).
  store_->SetValueInt("team_level", 53);
  // The two candidates are neighbouring floats, so the check must be exact; EXPECT_FLOAT_EQ
  // accepts a distance of four steps and would pass for both.
  EXPECT_EQ(store_->GetHeroAttackSpeed(), 2.7349999f);
  EXPECT_NE(store_->GetHeroAttackSpeed(), 2.73500013f);
}

// The costume needs both use_costume "1" and a caller that asks for it; the staff counts in either
// case. Without the costume, 5 + 4.6 = 9.6 is cut to 9. An unknown item adds nothing.
TEST_F(DataStoreRulesTest, CostumeCountsOnlyWhenAskedForAndWornAndTheWizardItemAlways) {
  struct Case {
    std::string useCostume;
    std::string wizardItem;
    bool withCostume;
    int health;
    float damage;
  };
  // Team level 1: health 110, damage 5; the costume adds 50 hp and 7 damage, the staff 4.6.
  const Case cases[] = {
      {"1", "", true, 160, 12.0f},
      {"1", "", false, 110, 5.0f},
      {"1", "oak_staff", true, 160, 16.0f},  // trunc(12 + 4.6)
      {"1", "oak_staff", false, 110, 9.0f},
      {"0", "oak_staff", true, 110, 9.0f},
      {"0", "no_such_item", true, 110, 5.0f},
  };
  store_->SetValue("costume", "knight_costume");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.useCostume + " " + c.wizardItem + (c.withCostume ? " with" : " without"));
    store_->SetValue("use_costume", c.useCostume);
    store_->SetValue("equip_wizard", c.wizardItem);
    EXPECT_EQ(store_->GetHeroHealth(c.withCostume), c.health);
    EXPECT_EQ(store_->GetHeroDamage(c.withCostume), c.damage);
  }
}

TEST_F(DataStoreRulesTest, SkillsFollowTheirLevels) {
  for (int level : {1, 2, 10}) {
    SCOPED_TRACE(level);
    store_->SetValueInt("meteo_level", level);
    store_->SetValueInt("lightning_level", level);
    EXPECT_EQ(store_->GetMeteoDamage(), static_cast<float>(4 * level + 5));
    // The expected value repeats the rule in double and narrows last; the same sum written in
    // floats could land on the neighbouring value.
    EXPECT_EQ(store_->GetLightningDamage(), static_cast<float>(1.2 * level + 2.0));
    EXPECT_EQ(store_->GetLightningStunTime(), static_cast<float>(0.3 * level + 3.0));
  }
  // Computed in double and narrowed: at level 3, 5.5999999 (single precision would give 5.6000004).
  store_->SetValueInt("lightning_level", 3);
  EXPECT_EQ(store_->GetLightningDamage(), 5.5999999f);
  EXPECT_NE(store_->GetLightningDamage(), 5.60000038f);
  store_->SetValueInt("lightning_level", 1);
  // These compare against plain decimals, so a few steps of float rounding are allowed, unlike the
  // exact checks above.
  EXPECT_FLOAT_EQ(store_->GetLightningDamage(), 3.2f);
  EXPECT_FLOAT_EQ(store_->GetLightningStunTime(), 3.3f);
}

TEST_F(DataStoreRulesTest, LevelPricesIndexLevelMinusOneAndStayAtTheLastPastTheEnd) {
  struct Case {
    int level;
    float nextGold;
    float dropGold;
  };
  // Level 3 reads index 2, the last entry, and levels 4 and 50 stay there. Levels of 0 and below
  // read the first entry. The lowest int is included because subtracting one from it would
  // overflow; it is spelled as a subtraction because 2147483648 does not fit an int literal.
  const Case cases[] = {{1, 100.0f, 1.0f}, {3, 225.5f, 3.5f}, {4, 225.5f, 3.5f}, {50, 225.5f, 3.5f}, {0, 100.0f, 1.0f},
                        {-2147483647 - 1, 100.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(store_->GetNextGold(c.level), c.nextGold);
    EXPECT_EQ(store_->GetDropGold(c.level), c.dropGold);
  }
  EXPECT_NE(eng::lastLogProblem().find("levelupgold.json"), std::string::npos);
}

// One call takes off one need at most: at level 3, 90 + 500 = 590 less 100 leaves 490 at level 4,
// although that is more than level 4 needs. Reaching the need exactly is enough, even with an
// amount of 0, and a negative amount may leave the experience below zero.
TEST_F(DataStoreRulesTest, AddExpGainsAtMostOneLevel) {
  struct Case {
    int level, exp, amount;
    int levelAfter, expAfter;
    bool notice;
  };
  // Needs by team level (the "exp" element of the level itself): 3 -> 100, 4 -> 120.9 (120).
  const Case cases[] = {
      {3, 90, 30, 4, 20, true},   {3, 90, 500, 4, 490, true}, {3, 100, 0, 4, 0, true},
      {3, 10, 5, 3, 15, false},   {4, 0, 121, 5, 1, true},    {4, 0, 120, 5, 0, true},
      {9, 0, 5, 9, 5, false},     {9, 119, 1, 10, 0, true},   // past the table: its last need
      {3, 10, -50, 3, -40, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.exp) + " + " + std::to_string(c.amount));
    // The flag lives in a singleton and would otherwise keep the true of an earlier row.
    GameSingleton::GetInstance()->teamLevelUp = false;
    store_->SetValueInt("team_level", c.level);
    store_->SetValueInt("team_exp", c.exp);
    store_->AddExp(c.amount);
    EXPECT_EQ(store_->GetValueInt("team_level"), c.levelAfter);
    EXPECT_EQ(store_->GetValueInt("team_exp"), c.expAfter);
    EXPECT_EQ(GameSingleton::GetInstance()->teamLevelUp, c.notice);
  }
}

TEST_F(DataStoreRulesTest, NumUsingCharCountsFilledSlots) {
  const char* slots[] = {"peter", "", "bob", "", ""};
  // All five slots are written because a fresh save already has "peter" in char_0. The filled
  // slots are not adjacent, so counting may not stop at the first empty one.
  for (int i = 0; i < 5; ++i) store_->SetValue("char_" + std::to_string(i), slots[i]);
  EXPECT_EQ(store_->GetNumUsingChar(), 2);
  store_->SetValue("char_4", "aria");
  EXPECT_EQ(store_->GetNumUsingChar(), 3);
}

TEST_F(DataStoreRulesTest, DungeonScalingInSinglePrecision) {
  EXPECT_EQ(store_->GetDPDropGold("slime_forest", 3), 17);  // trunc(10 + 3 x 2.5)
  EXPECT_EQ(store_->GetDPEnemyHP("slime_forest", 4), 150.0f);
  // The expected value is built from float operands so that it rounds as the single-precision rule
  // does.
  EXPECT_EQ(store_->GetDPEnemyDam("slime_forest", 3), 5.0f + 3.0f * 0.1f);
  // Inputs where the two precisions differ: 5 + 21 x 0.1 is 7.1000004 in single, 7.0999999 in double.
  EXPECT_EQ(store_->GetDPEnemyDam("slime_forest", 21), 7.10000038f);
  EXPECT_NE(store_->GetDPEnemyDam("slime_forest", 21), 7.0999999f);
  EXPECT_EQ(store_->GetDPDropExp("slime_forest", 2), 6.0f);
  // 7 + 7 x 0.3 is about 9.1, cut to 9.
  EXPECT_EQ(store_->GetDPDropGold("mine", 7), static_cast<int>(7.0f + 7.0f * 0.3f));
  EXPECT_EQ(store_->GetDPEnemyHP("mine", 5), 0.0f);  // no "hp": logged, 0
  EXPECT_EQ(store_->GetDPDropGold("no_such_dungeon", 5), 0);
  EXPECT_NE(eng::lastLogProblem().find("infinite.json"), std::string::npos);
}

// Gold with a fraction is cut, not rounded, and a stage that is not in the table pays 0 of both
// rewards.
TEST_F(DataStoreRulesTest, StageRewards) {
  EXPECT_EQ(store_->GetRewardGold4Map("1"), 120);  // 120.7 cut
  EXPECT_EQ(store_->GetRewardGem4Map("1"), 3);
  EXPECT_EQ(store_->GetRewardGold4Map("2"), 200);
  EXPECT_EQ(store_->GetRewardGold4Map("99"), 0);
  EXPECT_EQ(store_->GetRewardGem4Map("99"), 0);
}

}  // namespace
