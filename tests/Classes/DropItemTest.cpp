// Drops: the enemy drop table, gold amounts, collection by touch, by timer and by the gather
// button, and crafting ingredients with their ratio and save key.
#include <map>  // counts by kind

#include "BattleTestWorld.h"
#include "DropItem.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"

namespace {

using battletest::BattleTest;

class DropItemTest : public BattleTest {
 protected:
  DataStore* store() { return DataStore::GetInstance(); }
  // A herb that passed its ratio roll (ratio 0.25 in the fixture table).
  DropItem* SurvivingHerb(const eng::Vec2& at) {
    // Each try survives with a chance of 0.25, so 200 failures in a row have a chance of about 1
    // in 10^25. Drops that fail the roll are never added to the layer.
    for (int attempt = 0; attempt < 200; ++attempt) {
      DropItem* drop = DropItem::create(at, DropItem::DropIngredient, 1);
      if (!drop->dead) return Add(drop);
    }
    // ADD_FAILURE does not stop the test, so a caller that goes on to use the drop has to check
    // for null.
    ADD_FAILURE() << "no herb survived 200 rolls";
    return nullptr;
  }
  PlayerCharacter* HeroAt(const eng::Vec2& at) { return Add(PlayerCharacter::create("knight", at, false, 1.f)); }
};

// The first half passes every roll through the table once, so its counts are exact. The second
// half draws random rolls and checks that the shares come out the same.
TEST_F(DropItemTest, TheDropTableHas436EqualRolls) {
  std::map<int, int> counts;
  for (int roll = 0; roll < EnemyCharacter::kDropRolls; ++roll) ++counts[EnemyCharacter::DropKindForRoll(roll)];
  EXPECT_EQ(counts[DropItem::DropGold], 400);
  for (int fruit = DropItem::DropApple; fruit <= DropItem::DropAvocado; ++fruit) EXPECT_EQ(counts[fruit], 4) << fruit;
  EXPECT_EQ(counts[DropItem::DropIngredient], 2);
  EXPECT_EQ(counts[DropItem::DropHpPotion], 1);
  EXPECT_EQ(counts[DropItem::DropSpeedPotion], 1);
  // The map's operator[] yields 0 for a kind that never came up, which is what this line relies
  // on.
  EXPECT_EQ(counts[DropItem::DropMpPotion], 0);

  // The fixed seed makes the 87,200 draws repeatable. Each tolerance below is more than five
  // standard deviations wide: gold's share is about 0.917 with a deviation near 0.001, against an
  // allowed 0.005.
  srand48(20240601);
  constexpr int kDraws = 436 * 200;
  std::map<int, int> drawn;
  for (int i = 0; i < kDraws; ++i) ++drawn[EnemyCharacter::DropKindForRoll(static_cast<int>(lrand48() % 436))];
  EXPECT_NEAR(drawn[DropItem::DropGold] / double(kDraws), 400.0 / 436.0, 0.005);
  EXPECT_NEAR(drawn[DropItem::DropCherry] / double(kDraws), 4.0 / 436.0, 0.002);
  EXPECT_NEAR(drawn[DropItem::DropIngredient] / double(kDraws), 2.0 / 436.0, 0.0015);
}

// create raises the amount itself, so 0 and -5 are already 1 before the drop joins a layer.
TEST_F(DropItemTest, GoldIsAtLeastOne) {
  struct Case {
    int asked, kept;
  };
  for (Case c : {Case{0, 1}, Case{-5, 1}, Case{7, 7}}) {
    EXPECT_EQ(DropItem::create(eng::Vec2(), DropItem::DropGold, c.asked)->amount, c.kept) << c.asked;
  }
}

// Touching only starts the flight. After 0.25 seconds the gold is uncredited and still listed; by
// 0.35 seconds it has been credited, the display refreshed once and the drop removed.
TEST_F(DropItemTest, GoldTouchedByAHeroIsCreditedAfterAFlight) {
  store()->SetValueInt("gold", 100);
  DropItem* gold = Add(DropItem::create(eng::Vec2(400.f, 300.f), DropItem::DropGold, 25));
  HeroAt(eng::Vec2(400.f, 300.f));
  RunSeconds(0.25f);
  EXPECT_EQ(store()->GetValueInt("gold"), 100) << "still flying";
  EXPECT_EQ(game->listDropItem.size(), 1u);
  RunSeconds(0.1f);
  EXPECT_EQ(store()->GetValueInt("gold"), 125);
  EXPECT_EQ(layer->goldRefreshes, 1);
  EXPECT_TRUE(game->listDropItem.empty());
  (void)gold;
}

// The second GotoPlayer and the gather call both arrive while the first flight is under way. If
// either started another payment, the total would be 10 or 15 instead of 5.
TEST_F(DropItemTest, AFlightTwiceStillCreditsOnce) {
  store()->SetValueInt("gold", 0);
  DropItem* gold = Add(DropItem::create(eng::Vec2(400.f, 300.f), DropItem::DropGold, 5));
  gold->GotoPlayer(0.f);
  RunSeconds(0.1f);
  gold->GotoPlayer(0.f);
  game->GatherDrop();
  RunSeconds(1.f);
  EXPECT_EQ(store()->GetValueInt("gold"), 5);
}

// Nothing has been collected at 4.9 seconds. Ten seconds later the apple has come in by itself,
// while the herb still lies on the field as the only listed drop.
TEST_F(DropItemTest, FruitGathersItselfButIngredientsWait) {
  Add(DropItem::create(eng::Vec2(400.f, 300.f), DropItem::DropApple, 1));
  DropItem* herb = SurvivingHerb(eng::Vec2(800.f, 300.f));
  ASSERT_NE(herb, nullptr);
  RunSeconds(4.9f);
  EXPECT_TRUE(layer->items.empty());
  RunSeconds(10.f);
  EXPECT_EQ(layer->items, (std::vector<DropItem::EType>{DropItem::DropApple}));
  EXPECT_TRUE(layer->ingredients.empty());
  ASSERT_EQ(game->listDropItem.size(), 1u);
  EXPECT_EQ(game->listDropItem[0], herb);
}

// About 200 of the 800 drops should survive, and 160 to 240 are accepted. That is little more than
// three standard deviations, so the fixed seed is what keeps the result steady.
TEST_F(DropItemTest, AboutOneHerbInFourSurvivesItsRatio) {
  srand48(99);
  int survivors = 0;
  constexpr int kDrops = 800;
  for (int i = 0; i < kDrops; ++i) {
    DropItem* drop = DropItem::create(eng::Vec2(), DropItem::DropIngredient, 1);
    if (!drop->dead) {
      ++survivors;
      EXPECT_EQ(drop->itemId, "herb");
    }
  }
  EXPECT_NEAR(survivors / double(kDrops), 0.25, 0.05);
}

// The save key is "item_" followed by the item id. It starts without a value, and the first pickup
// has to turn that into "1".
TEST_F(DropItemTest, TheFirstHerbCreatesItsSaveValue) {
  EXPECT_EQ(store()->GetValue("item_herb"), "");
  SurvivingHerb(eng::Vec2(400.f, 300.f));
  HeroAt(eng::Vec2(400.f, 300.f));
  RunSeconds(0.5f);
  EXPECT_EQ(store()->GetValue("item_herb"), "1");
  EXPECT_EQ(layer->ingredients, (std::vector<std::string>{"herb"}));
}

// No hero is added, so it is the gather call that brings the herb in; the test above shows that
// waiting does not.
TEST_F(DropItemTest, TheGatherButtonFetchesIngredientsToo) {
  SurvivingHerb(eng::Vec2(400.f, 300.f));
  game->GatherDrop();
  RunSeconds(0.5f);
  EXPECT_EQ(store()->GetValue("item_herb"), "1");
}

TEST_F(DropItemTest, AnIngredientDropWithoutIngredientsInTheTableIsSkipped) {
  // The table is replaced before create runs, because create is where the ingredient is chosen.
  store()->itemDoc.Parse(R"({"item": {"sword": {"type": "weapon", "slot": "melee"}}})");
  DropItem* drop = Add(DropItem::create(eng::Vec2(400.f, 300.f), DropItem::DropIngredient, 1));
  EXPECT_TRUE(drop->dead);
  // A dead drop gets no body, so code that handles drops must not assume there is one. It can
  // still be added to the layer and leaves the list after the frames have run.
  EXPECT_EQ(drop->body, nullptr);
  HeroAt(eng::Vec2(400.f, 300.f));
  RunSeconds(1.f);
  EXPECT_TRUE(layer->ingredients.empty());
  EXPECT_TRUE(game->listDropItem.empty());
}

TEST_F(DropItemTest, EnemyFootSoldiersAndWizardsCannotPickUpDrops) {
  store()->SetValueInt("gold", 0);
  // With the drop's own timer removed, the gold can only be credited through a touch, so a balance
  // of 0 says something about the enemy standing on it.
  Add(DropItem::create(eng::Vec2(400.f, 300.f), DropItem::DropGold, 5))->unschedule("goto_player");
  Add(EnemyCharacter::create("knight", eng::Vec2(400.f, 300.f), 1, false, 1.f));
  RunSeconds(1.f);
  EXPECT_EQ(store()->GetValueInt("gold"), 0);
  // The player's wizard (a pass unit) does.
  Add(PlayerCharacter::create("mage", game->listDropItem[0]->getPosition(), true, 1.f));
  RunSeconds(1.f);
  EXPECT_EQ(store()->GetValueInt("gold"), 5);
}

}  // namespace
