// The gacha's price list and its star-weighted lottery: weights, the candidate filters, the
// index rule, and the frequencies of many seeded draws over the shipped character table.
#include <gtest/gtest.h>

#include <cmath>    // tolerances
#include <cstdlib>  // srand48
#include <map>      // tallies

#include "GachaLottery.h"
#include "GameSceneTestWorld.h"
#include "TableField.h"

namespace {

// The text must be valid JSON, since nothing here checks for a parse error. Values looked up later
// point into the returned document, so it has to outlive them.
rapidjson::Document Table(const char* json) {
  rapidjson::Document doc;
  doc.Parse(json);
  return doc;
}

TEST(GachaLotteryTest, StarWeightsWithTheDragonTenth) {
  struct Case {
    int star;
    bool dragon;
    int weight;
  };
  // A star count outside 1 to 6 weighs 1, and a dragon's weight is a tenth by whole-number
  // division: 40 becomes 4, 12 becomes 1, and 1 becomes 0. A dragon with a star count of 0 or 9
  // therefore can never be drawn.
  const Case cases[] = {{1, false, 800}, {2, false, 400}, {3, false, 200}, {4, false, 100}, {5, false, 40},
                        {6, false, 12},  {0, false, 1},   {7, false, 1},   {-3, false, 1},  {1, true, 80},
                        {5, true, 4},    {6, true, 1},    {0, true, 0},    {9, true, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GachaLottery::Weight(c.star, c.dragon), c.weight) << "star " << c.star << " dragon " << c.dragon;
  }
}

TEST(GachaLotteryTest, OffersKeepTheirOrderNamesAndPrices) {
  const auto& offers = GachaLottery::Offers();
  ASSERT_EQ(offers.size(), 4u);
  const char* names[] = {"pick_all", "pick_3_6_star", "pick_archer", "pick_flying"};
  const int prices[] = {10, 50, 50, 70};
  for (size_t i = 0; i < offers.size(); ++i) {
    EXPECT_STREQ(offers[i].name, names[i]);
    EXPECT_EQ(offers[i].priceGems, prices[i]);
    // The pointers are compared, not the contents: a lookup by name must give the very element of
    // the list, not a copy of it.
    EXPECT_EQ(GachaLottery::FindOffer(names[i]), &offers[i]);
  }
  EXPECT_EQ(GachaLottery::FindOffer("pick_free"), nullptr);
}

TEST(GachaLotteryTest, EachKindDrawsOnlyItsDrawableCandidatesInTableOrder) {
  // Each entry tests one rule. "off" is dropped for gacha 0 and "cos" for costume 1, while "a4"
  // with costume 2 stays. "d9" passes those filters, but its weight of 1 over 10 comes to 0, so it
  // is no candidate; "d6" keeps 12 / 10 = 1.
  const rapidjson::Document doc = Table(R"({"character":{
    "a1": {"gacha":1,"costume":0,"star":1,"class":"archer","dragon":0},
    "m2": {"gacha":1,"costume":0,"star":2,"class":"melee","dragon":0},
    "off":{"gacha":0,"costume":0,"star":3,"class":"archer","dragon":0},
    "cos":{"gacha":1,"costume":1,"star":4,"class":"flying","dragon":0},
    "f3": {"gacha":1,"costume":0,"star":3,"class":"flying","dragon":0},
    "d6": {"gacha":1,"costume":0,"star":6,"class":"flying","dragon":1},
    "d9": {"gacha":1,"costume":0,"star":9,"class":"flying","dragon":1},
    "a4": {"gacha":1,"costume":2,"star":4,"class":"archer","dragon":0}}})");
  const rapidjson::Value& characters = TableMember(doc, "character");
  struct Case {
    PickKind kind;
    std::vector<std::pair<std::string, int>> expected;
  };
  const Case cases[] = {
      {PickKind::All, {{"a1", 800}, {"m2", 400}, {"f3", 200}, {"d6", 1}, {"a4", 100}}},
      {PickKind::ThreeToSixStar, {{"f3", 200}, {"d6", 1}, {"a4", 100}}},
      {PickKind::Archer, {{"a1", 800}, {"a4", 100}}},
      {PickKind::Flying, {{"f3", 200}, {"d6", 1}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, int>> got;
    for (const GachaCandidate& candidate : GachaLottery::Candidates(characters, c.kind)) {
      got.emplace_back(candidate.id, candidate.weight);
    }
    // Comparing vectors checks the order too. A draw turns a number into a candidate by walking
    // the weights, so a changed order would give other characters for the same seed.
    EXPECT_EQ(got, c.expected) << GachaLottery::Offer(c.kind).name;
  }
}

TEST(GachaLotteryTest, OneAndSixStarPoolGivesTheSixStarTwelveTimesInEightHundredTwelve) {
  const std::vector<GachaCandidate> pool = {{"one", 800}, {"six", 12}};
  int six = 0;
  // The total weight is 800 + 12 = 812, so the loop tries each index exactly once. 0 to 799 fall
  // on "one" and 800 to 811 on "six"; 812 wraps to 0.
  for (long r = 0; r < 812; ++r) six += GachaLottery::Pick(pool, r) == "six" ? 1 : 0;
  EXPECT_EQ(six, 12);
  EXPECT_EQ(GachaLottery::Pick(pool, 812), "one") << "the index wraps";
  EXPECT_EQ(GachaLottery::Pick(pool, 811), "six");
  // An empty pool and a pool whose weights add up to zero both give the empty id, as there is no
  // total to wrap the index by.
  EXPECT_EQ(GachaLottery::Pick({}, 5), "");
  EXPECT_EQ(GachaLottery::Pick({{"none", 0}}, 5), "");
}

// A suite name of its own is needed because googletest does not let TEST and TEST_F share one
// suite.
class GachaLotteryTableTest : public scenetest::SceneTest {};

// Many seeded draws over the shipped table land on each star count as often as its weights say,
// and the filtered kinds never leave their filter.
TEST_F(GachaLotteryTableTest, SeededDrawsFollowTheWeightsAndStayInTheirKind) {
  constexpr int kDraws = 40000;
  for (const PickOffer& offer : GachaLottery::Offers()) {
    const auto candidates = GachaLottery::Candidates(TableMember(store->characterDoc, "character"), offer.kind);
    ASSERT_FALSE(candidates.empty()) << offer.name;
    std::map<std::string, double> expected;
    // The total is a double so that the division below gives a fraction; whole numbers would round
    // the shares down to 0.
    double total = 0;
    for (const GachaCandidate& candidate : candidates) total += candidate.weight;
    for (const GachaCandidate& candidate : candidates) expected[candidate.id] = candidate.weight / total;
    // A fixed seed makes the tally the same on each run, so the tolerance below cannot fail by
    // chance now and then.
    srand48(2024);
    std::map<std::string, int> tally;
    for (int i = 0; i < kDraws; ++i) ++tally[GachaLottery::PickRandom(offer.kind)];
    for (const auto& [id, count] : tally) {
      ASSERT_TRUE(expected.count(id)) << offer.name << " drew " << id << ", not one of its candidates";
      const rapidjson::Value& entry = store->GetChar(id);
      const int star = TableInt(TableMember(entry, "star")).value_or(0);
      const std::string heroClass = TableString(TableMember(entry, "class")).value_or("");
      if (offer.kind == PickKind::ThreeToSixStar) {
        EXPECT_GT(star, 2) << id;
      }
      if (offer.kind == PickKind::Archer) {
        EXPECT_EQ(heroClass, "archer") << id;
      }
      if (offer.kind == PickKind::Flying) {
        EXPECT_EQ(heroClass, "flying") << id;
      }
    }
    for (const auto& [id, p] : expected) {
      // This is the standard deviation of a binomial count. For p = 0.01 about 400 draws are
      // expected with a sigma near 19.9, so the count may be off by about 100. The added 1 leaves
      // some room when sigma is close to zero.
      const double sigma = std::sqrt(kDraws * p * (1 - p));
      // Indexing the tally gives 0 for an id that was never drawn, so a candidate that is missing
      // from the draws is checked as well.
      EXPECT_NEAR(tally[id], kDraws * p, 5 * sigma + 1) << offer.name << " " << id;
    }
    srand48(7);
    const std::string first = GachaLottery::PickRandom(offer.kind);
    srand48(7);
    EXPECT_EQ(GachaLottery::PickRandom(offer.kind), first) << "a seeded draw repeats";
  }
}

}  // namespace
