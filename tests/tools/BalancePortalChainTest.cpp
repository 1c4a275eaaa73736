// The shipped dungeon table's portal chain, on a real save: from the dungeon that needs none, each
// "req" leads on to exactly one more, through every dungeon of the table, and each portal opens
// when the floor of the dungeon before it reaches that dungeon's clear floor, not one floor earlier.
#include <set>     // dungeons seen
#include <string>  // ids
#include <vector>  // the chain in order

#include "DungeonPortal.h"
#include "TableField.h"
#include "tests/Classes/GameSceneTestWorld.h"

namespace {

using scenetest::SceneTest;

const rapidjson::Value& Dungeons() { return TableMember(DataStore::GetInstance()->infiniteDoc, "infinite"); }

std::string Required(const rapidjson::Value& entry) { return TableString(TableMember(entry, "req")).value_or("none"); }

// The dungeons in the order their portals open, following "req" from the one needing none.
std::vector<std::string> Chain() {
  std::vector<std::string> chain;
  std::string previous = "none";
  for (bool found = true; found;) {
    found = false;
    for (auto it = Dungeons().MemberBegin(); it != Dungeons().MemberEnd(); ++it) {
      if (Required(it->value) != previous) continue;
      EXPECT_FALSE(found) << "two dungeons need " << previous;
      if (found) break;
      found = true;
      chain.emplace_back(it->name.GetString());
    }
    if (found) previous = chain.back();
  }
  return chain;
}

TEST_F(SceneTest, EveryDungeonPortalOpensInTurnFromThePreviousDungeonsClearFloor) {
  const std::vector<std::string> chain = Chain();
  ASSERT_EQ(chain.size(), static_cast<size_t>(Dungeons().MemberCount())) << "the chain reaches every dungeon";
  EXPECT_EQ(std::set<std::string>(chain.begin(), chain.end()).size(), chain.size());
  EXPECT_EQ(chain.front(), "slime_forest");
  EXPECT_EQ(chain.back(), "arena");
  EXPECT_TRUE(DungeonPortal::IsOpen(Dungeons()[chain.front().c_str()])) << "the first portal is open from the start";
  for (size_t i = 1; i < chain.size(); ++i) {
    const rapidjson::Value& entry = Dungeons()[chain[i].c_str()];
    const std::string floorKey = "dp_stage_" + chain[i - 1];
    const int clear = TableInt(TableMember(Dungeons()[chain[i - 1].c_str()], "clear")).value_or(0);
    ASSERT_GT(clear, 1) << chain[i - 1];
    EXPECT_FALSE(DungeonPortal::IsOpen(entry)) << chain[i] << " before " << chain[i - 1] << " is played";
    store->SetValueInt(floorKey, clear - 1);
    EXPECT_FALSE(DungeonPortal::IsOpen(entry)) << chain[i] << " with " << chain[i - 1] << " one floor short";
    store->SetValueInt(floorKey, clear);
    EXPECT_TRUE(DungeonPortal::IsOpen(entry)) << chain[i] << " once " << chain[i - 1] << " reaches floor " << clear;
  }
}

}  // namespace
