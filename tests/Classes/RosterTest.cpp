// The roster's rules on a real save: the level cap by stars, recruiting and the formation's free
// slot, the slot swap, sale refunds, costumes, which cards each filter lists and the panel's rows.
#include "GameSceneTestWorld.h"

#include <algorithm>  // find

#include "NumberText.h"
#include "Roster.h"

namespace {

using scenetest::SceneTest;
using Outcome = Roster::Outcome;

// Drives the Roster functions through the save they work on: a test puts characters, formation
// slots and money into the store, calls Roster, then compares the outcome and what the store holds
// afterwards. The helpers write to the store directly, past Roster's own rules, so a test can
// start from any state it needs, even one character in two slots. Tests that loop over cases keep
// one store for all rounds, so each round has to set again whatever the round before it changed.
class RosterTest : public SceneTest {
 protected:
  // The level goes in by a second step: the fresh entry is read back, only its level is changed,
  // and it is stored again. A failed ASSERT_TRUE leaves just this helper, not the calling test.
  // Calling it for a character already owned would overwrite the level.
  void Own(const std::string& id, int level = 1) {
    store->AddCharacter(id, 1);
    CharacterInfo info;
    ASSERT_TRUE(store->GetCharacterInfo(id, info));
    info.level = level;
    store->UpdateCharacter(id, info);
  }
  // Writes every slot, so nothing from an earlier round survives: {"peter"} fills slot 0 and
  // blanks the others. Names past the last slot are ignored, and ownership is not checked.
  void SetFormation(const std::vector<std::string>& ids) {
    for (int slot = 0; slot < Roster::kSlots; ++slot) {
      store->SetValue(Roster::SlotKey(slot), slot < static_cast<int>(ids.size()) ? ids[slot] : "");
    }
  }
  // The result has one entry per slot, with "" for a free one, so expected lists must spell out
  // their trailing blanks.
  std::vector<std::string> Formation() {
    std::vector<std::string> ids;
    for (int slot = 0; slot < Roster::kSlots; ++slot) ids.push_back(store->GetValue(Roster::SlotKey(slot)));
    return ids;
  }
  // A character without info counts as level 0, so a missing one fails a comparison instead of
  // passing as a beginner.
  int Level(const std::string& id) {
    CharacterInfo info;
    return store->GetCharacterInfo(id, info) ? info.level : 0;
  }
  // Rewrites a number in the loaded character table, for prices the shipped table lacks.
  void SetEntryInt(const std::string& id, const char* field, int value) {
    // The field must already exist: RapidJSON's operator[] looks a member up and does not add a
    // missing one.
    store->characterDoc["character"][id.c_str()][field].SetInt(value);
  }
  static bool Lists(const Roster::CardList& cards, const std::string& id) {
    return std::find(cards.ids.begin(), cards.ids.end(), id) != cards.ids.end();
  }
};

TEST_F(RosterTest, LevellingUpIsCappedByStarsAndPaidInGold) {
  // bruno has one star: fifteen levels.
  struct Case {
    int level;
    int gold;
    Outcome outcome;
    int levelAfter;
  };
  // The price of the step from 14 to 15, the last one open to a one-star character.
  const int price = Roster::LevelUpPrice(14);
  // With a price of 0 the "one gold short" case would start from -1 gold and prove nothing.
  ASSERT_GT(price, 0);
  // The first and last cases both stand at the cap and fix the order of the checks: with plenty of
  // gold the answer is MaxLevel, with none it is NotEnoughGold, so gold is looked at first.
  for (const Case& c : {Case{15, 1000000, Outcome::MaxLevel, 15}, Case{14, price, Outcome::Done, 15},
                        Case{14, price - 1, Outcome::NotEnoughGold, 14}, Case{15, 0, Outcome::NotEnoughGold, 15}}) {
    Own("bruno", c.level);
    store->SetValueInt("gold", c.gold);
    int newLevel = 0;
    EXPECT_EQ(Roster::LevelUp("bruno", &newLevel), c.outcome) << "level " << c.level << ", gold " << c.gold;
    EXPECT_EQ(Level("bruno"), c.levelAfter);
    // The successful case brings exactly the price, so 0 is left; each refusal must leave the gold
    // as it was.
    EXPECT_EQ(store->GetValueInt("gold"), c.outcome == Outcome::Done ? 0 : c.gold) << "only a level-up is paid";
    store->RemoveCharacter("bruno");
  }
}

TEST_F(RosterTest, ALevelUpGrowsHealthAndDamageFromTheTableValues) {
  Own("tobin", 1);
  store->SetValueInt("gold", 100000);
  ASSERT_EQ(Roster::LevelUp("tobin"), Outcome::Done);
  ASSERT_EQ(Roster::LevelUp("tobin"), Outcome::Done);
  CharacterInfo info;
  ASSERT_TRUE(store->GetCharacterInfo("tobin", info));
  const double hp = store->characterDoc["character"]["tobin"]["hp"].GetDouble();
  const double damage = store->characterDoc["character"]["tobin"]["damage"].GetDouble();
  EXPECT_EQ(info.level, 3);
  // Growth is linear on the table value, with level - 1 as the factor. With 100 health and a
  // growth of 0.1, level 3 gives 100 + 100 * 0.1 * 2 = 120, where compounding would give 121. The
  // sum is made in double and only then cut to an int, so rounding at an earlier step could differ
  // by one.
  EXPECT_EQ(info.hp, static_cast<int>(hp + hp * store->hpGrowth * 2));
  EXPECT_FLOAT_EQ(info.damage, static_cast<float>(damage + damage * store->damageGrowth * 2));
  EXPECT_EQ(Roster::LevelUp(store->heroId), Outcome::Refused) << "the hero grows with the team level";
}

TEST_F(RosterTest, RecruitingPaysExactlyAndTakesTheFirstFreeSlotIfAny) {
  const int tobinGold = store->characterDoc["character"]["tobin"]["gold"].GetInt();
  struct Case {
    std::vector<std::string> formation;
    std::vector<std::string> after;
  };
  const std::vector<std::string> full = {"peter", "lina", "milo", "pip", "greta"};
  // In the first case slots 1, 3 and 4 are free and tobin must land in 1, the lowest. In the
  // second no slot is free: he is still bought, but the formation stays as it is.
  for (const Case& c : {Case{{"peter", "", "lina"}, {"peter", "tobin", "lina", "", ""}}, Case{full, full}}) {
    for (const std::string& id : c.formation) {
      // Own is for newcomers only: blanks are no characters, peter belongs to the save from the
      // start, and lina is still owned from the first round when the second begins.
      if (!id.empty() && !Roster::IsOwned(id)) Own(id);
    }
    SetFormation(c.formation);
    store->SetValueInt("gold", tobinGold);
    store->SetValueInt("gem", 3);
    ASSERT_EQ(Roster::CanRecruit("tobin"), Outcome::Done);
    ASSERT_EQ(Roster::Recruit("tobin"), Outcome::Done);
    EXPECT_EQ(store->GetValueInt("gold"), 0) << "exactly enough gold leaves nothing";
    EXPECT_EQ(store->GetValueInt("gem"), 3) << "a gold price takes no gems";
    EXPECT_TRUE(Roster::IsOwned("tobin"));
    EXPECT_EQ(Formation(), c.after);
    // The gold is at 0 by now, yet the answer is Refused and not NotEnoughGold, so ownership is
    // checked before the price.
    EXPECT_EQ(Roster::Recruit("tobin"), Outcome::Refused) << "an owned character is not bought twice";
    // Without this the second round would find tobin owned and CanRecruit would refuse him.
    store->RemoveCharacter("tobin");
  }
}

TEST_F(RosterTest, RecruitingRefusesWhatCannotBePaidAndPaysNothing) {
  store->SetValueInt("gold", 799);  // tobin costs 800 gold
  store->SetValueInt("gem", 9);     // bruno costs 10 gems
  EXPECT_EQ(Roster::Recruit("tobin"), Outcome::NotEnoughGold);
  EXPECT_EQ(Roster::Recruit("bruno"), Outcome::NotEnoughGem);
  // Nine gems would not pay for hannah either (she costs 60), so Refused shows that the kind of
  // character is judged before the money.
  EXPECT_EQ(Roster::Recruit("hannah"), Outcome::Refused) << "costumes are bought, not recruited";
  // Read after all three attempts, so a payment taken by any of them would show here.
  EXPECT_EQ(store->GetValueInt("gold"), 799);
  EXPECT_EQ(store->GetValueInt("gem"), 9);
  EXPECT_FALSE(Roster::IsOwned("tobin"));
  EXPECT_FALSE(Roster::IsOwned("bruno"));
  store->SetValueInt("gem", 10);
  EXPECT_EQ(Roster::Recruit("bruno"), Outcome::Done);
  EXPECT_EQ(store->GetValueInt("gem"), 0);
}

TEST_F(RosterTest, ChoosingASlotMovesSwapsOrReplaces) {
  // Peter is owned already. Kaiser is left out on purpose: he is the stranger of the last case.
  for (const char* id : {"lina", "milo", "pip"}) Own(id);
  struct Case {
    const char* what;
    std::vector<std::string> before;
    int slot;
    std::string id;
    std::vector<std::string> after;
  };
  // In the swap, milo goes from slot 2 to slot 0 and peter takes the slot milo left, so nobody
  // drops out. In the replacement, pip comes from outside and has no slot to give back, so lina
  // leaves the formation.
  const Case cases[] = {
      {"a member into an empty slot moves", {"peter", "lina"}, 3, "lina", {"peter", "", "", "lina", ""}},
      {"a member onto a member swaps", {"peter", "lina", "milo"}, 0, "milo", {"milo", "lina", "peter", "", ""}},
      {"an outsider onto a member replaces it", {"peter", "lina"}, 1, "pip", {"peter", "pip", "", "", ""}},
      {"an outsider into an empty slot joins", {"peter"}, 4, "pip", {"peter", "", "", "", "pip"}},
      {"its own slot changes nothing", {"peter", "lina"}, 1, "lina", {"peter", "lina", "", "", ""}},
      {"the hero is never placed", {"peter"}, 1, "aria", {"peter", "", "", "", ""}},
      {"a stranger is never placed", {"peter"}, 1, "kaiser", {"peter", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    SetFormation(c.before);
    Roster::PutInSlot(c.slot, c.id);
    EXPECT_EQ(Formation(), c.after) << c.what;
  }
}

TEST_F(RosterTest, SellingRefundsAFifthOfTheGoldOrOneGemAndLeavesTheFormation) {
  // A price that five does not divide: 23 / 5 is 4.6 and the refund is 4, so the remainder is
  // dropped.
  SetEntryInt("tobin", "gold", 23);
  struct Case {
    const char* id;
    int goldBack;
    int gemsBack;
  };
  // Bruno's price is 10 gems, of which a fifth would be 2; the single gem back shows that gem
  // refunds do not follow the gold rule.
  for (const Case& c : {Case{"tobin", 4, 0}, Case{"bruno", 0, 1}}) {
    Own(c.id);
    // The sold character stands in slots 1 and 3, so a sale that cleared only the first match
    // would leave a name behind.
    SetFormation({"peter", c.id, "", c.id});
    store->SetValueInt("gold", 10);
    store->SetValueInt("gem", 10);
    ASSERT_EQ(Roster::Sell(c.id), Outcome::Done);
    EXPECT_EQ(store->GetValueInt("gold"), 10 + c.goldBack) << c.id;
    EXPECT_EQ(store->GetValueInt("gem"), 10 + c.gemsBack) << c.id;
    EXPECT_FALSE(Roster::IsOwned(c.id));
    EXPECT_EQ(Formation(), (std::vector<std::string>{"peter", "", "", "", ""}));
  }
  // The explicit std::string gives both entries one type, which the braced list needs to be
  // deduced.
  for (const std::string& kept : {std::string("peter"), store->heroId}) {
    EXPECT_FALSE(Roster::CanSell(kept));
    EXPECT_EQ(Roster::Sell(kept), Outcome::Refused);
    EXPECT_TRUE(Roster::IsOwned(kept));
  }
}

TEST_F(RosterTest, ASecondCostumeReplacesTheFirstAndTheFilterHidesTheOwnedOne) {
  store->SetValueInt("gem", 1000);
  ASSERT_EQ(Roster::BuyCostume("hannah"), Outcome::Done);
  EXPECT_EQ(store->GetValue("costume"), "hannah");
  // Taken off here so that the 1 expected after the next purchase can only come from that
  // purchase.
  Roster::ToggleCostume();
  EXPECT_EQ(store->GetValueInt("use_costume"), 0);
  ASSERT_EQ(Roster::BuyCostume("serena"), Outcome::Done);
  EXPECT_EQ(store->GetValue("costume"), "serena");
  EXPECT_EQ(store->GetValueInt("use_costume"), 1) << "a new costume is worn at once";
  // Both prices are paid in full, 60 for hannah and 100 for serena, leaving 840: the replaced
  // costume brings nothing back.
  EXPECT_EQ(store->GetValueInt("gem"), 1000 - 60 - 100);
  EXPECT_EQ(store->GetHeroActualId(store->heroId), "serena");
  EXPECT_EQ(Roster::BuyCostume("serena"), Outcome::Refused) << "the owned costume is not sold again";

  const Roster::CardList costumes = Roster::Cards(Roster::FilterCostume);
  EXPECT_FALSE(Lists(costumes, "serena"));
  // Hannah was bought earlier but is on offer again, since the save keeps a single costume.
  for (const char* other : {"hannah", "ellie", "kaylee"}) EXPECT_TRUE(Lists(costumes, other)) << other;

  store->SetValueInt("gem", 149);  // ellie costs 150
  EXPECT_EQ(Roster::BuyCostume("ellie"), Outcome::NotEnoughGem);
  EXPECT_EQ(store->GetValue("costume"), "serena");
  EXPECT_EQ(store->GetValueInt("gem"), 149);
}

TEST_F(RosterTest, TheFriendRowListsHeroThenFormationThenTheRestAndClassRowsSkipTheFormation) {
  for (const char* id : {"tobin", "lina", "lucy"}) Own(id);
  SetFormation({"", "lina", "", "", ""});  // peter and lucy (a story companion) wait on the bench
  const Roster::CardList friends = Roster::Cards(Roster::FilterFriend);
  EXPECT_EQ(friends.ids, (std::vector<std::string>{"aria", "lina", "peter", "tobin", "lucy"}));
  // Five cards are listed but four are counted, so the size of ids cannot stand in for counted.
  EXPECT_EQ(friends.counted, 4);

  const Roster::CardList archers = Roster::Cards(Roster::FilterArcher);
  EXPECT_FALSE(Lists(archers, "lina")) << "formation members stay off the class rows";
  EXPECT_TRUE(Lists(archers, "finn")) << "a gold-priced archer can be recruited there";
  EXPECT_FALSE(Lists(archers, "mira")) << "gem-only archers come from the gacha";
  const Roster::CardList fighters = Roster::Cards(Roster::FilterMelee);
  EXPECT_TRUE(Lists(fighters, "tobin"));
  // Peter is on the bench in this test, so it is not the formation rule that keeps him off this
  // row.
  EXPECT_FALSE(Lists(fighters, "peter"));
  for (const std::string& id : fighters.ids) EXPECT_EQ(store->GetChar(id)["class"].GetString(), std::string("melee"));
}

TEST_F(RosterTest, StatRowsFollowTheCharacterKindAndShowTheWornWeapon) {
  // Keeps only the icons, so the checks below compare which rows appear and in what order, not
  // their values.
  auto icons = [](const std::vector<Roster::StatRow>& rows) {
    std::vector<std::string> names;
    for (const Roster::StatRow& row : rows) names.push_back(row.icon);
    return names;
  };
  const std::vector<std::string> member = {"ui/iconbar/lv.png",         "ui/iconbar/maxlv.png",      "ui/iconbar/hpbar.png",
                                           "ui/iconbar/attackbar.png",  "ui/iconbar/attackbar.png",  "ui/iconbar/speed.png",
                                           "ui/iconbar/spawncost.png",  "ui/iconbar/time.png",       "ui/iconbar/price.png"};
  EXPECT_EQ(icons(Roster::StatRows("peter", Roster::FilterFriend)), member);
  const std::vector<std::string> hero = {"ui/iconbar/lv.png",        "ui/iconbar/hpbar.png", "ui/iconbar/attackbar.png",
                                         "ui/iconbar/attackbar.png", "ui/iconbar/speed.png", "ui/iconbar/price.png"};
  // The hero gets the hero's rows even under the wizard filter: the character decides the set
  // here.
  EXPECT_EQ(icons(Roster::StatRows(store->heroId, Roster::FilterWizard)), hero);
  const std::vector<std::string> costume = {"ui/iconbar/hpbar.png", "ui/iconbar/attackbar.png"};
  EXPECT_EQ(icons(Roster::StatRows("hannah", Roster::FilterCostume)), costume);

  CharacterInfo peter;
  ASSERT_TRUE(store->GetCharacterInfo("peter", peter));
  const std::string plain = FloatText(peter.damage);
  // Row 3 is the first of the two attack rows, the one that shows damage.
  EXPECT_EQ(Roster::StatRows("peter", Roster::FilterFriend)[3].value, plain) << "no weapon, no bonus";
  // The first melee weapon of the item table.
  std::string sword;
  for (auto it = store->itemDoc["item"].MemberBegin(); it != store->itemDoc["item"].MemberEnd(); ++it) {
    // The slot is tested first, so damage is read only from melee items. A weapon with 0 damage is
    // passed over because its bonus could not be told from none.
    if (std::string(it->value["slot"].GetString()) == "melee" && it->value["damage"].GetDouble() > 0) {
      sword = it->name.GetString();
      break;
    }
  }
  ASSERT_FALSE(sword.empty());
  store->SetValue("equip_melee", sword);
  const float bonus = static_cast<float>(store->itemDoc["item"][sword.c_str()]["damage"].GetDouble());
  EXPECT_EQ(Roster::StatRows("peter", Roster::FilterFriend)[3].value, plain + " +" + FloatText(bonus));
  EXPECT_FLOAT_EQ(Roster::EquipmentBonus("peter"), bonus);
  // The sword is still equipped, so the 0 comes from pip and not from an empty weapon slot.
  EXPECT_FLOAT_EQ(Roster::EquipmentBonus("pip"), 0.f) << "flyers wield nothing";
}

TEST_F(RosterTest, NamesFollowTheLanguage) {
  store->language = "ko";
  EXPECT_EQ(Roster::DisplayName("peter"), "피터");
  store->language = "ja";
  EXPECT_EQ(Roster::DisplayName("peter"), "Peter") << "a language without names falls back to English";
}

}  // namespace
