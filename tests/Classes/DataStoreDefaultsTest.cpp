// The defaults every launch makes sure of, and what a later launch repairs.
#include <gtest/gtest.h>  // tests

#include <string>  // keys and values

#include "DataStoreTestSupport.h"
#include "NumberText.h"

namespace {

using savetest::Kind;
using savetest::RawSave;
using savetest::kFreshSave;

// Runs one or more launches over a test's save and compares what each leaves behind. Between
// launches the tests change the save through the store's setters or with plain SQL through
// RawSave. Results come back as raw rows from CharacterIds and Snapshot, as opened values from
// SavedValues, or through the store itself. A store pointer is used only until the next Launch;
// after that the tests ask GetInstance again.
class DataStoreDefaultsTest : public savetest::SaveTest {
 protected:
  std::vector<std::string> CharacterIds() {
    std::vector<std::string> ids;
    RawSave raw(SavePath());
    sqlite3_stmt* st = nullptr;
    // Rowid order is the order of insertion, which the fresh-save test relies on to see peter
    // written before aria.
    sqlite3_prepare_v2(raw.db(), "SELECT id FROM character ORDER BY rowid;", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) ids.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return ids;
  }

  // Everything in the file, raw, for before/after comparisons.
  std::string Snapshot() {
    std::string all;
    RawSave raw(SavePath());
    sqlite3_stmt* st = nullptr;
    // Sorting by key makes row order irrelevant, so only content is compared. hex() turns a NULL
    // column into empty text, which keeps one NULL from blanking the whole joined row.
    sqlite3_prepare_v2(raw.db(),
                       "SELECT key, hex(value) FROM data UNION ALL "
                       "SELECT id, hex(level)||hex(exp)||hex(hp)||hex(mp)||hex(attack_speed)||hex(damage)||"
                       "hex(attack_range)||hex(speed) FROM character ORDER BY 1;",
                       -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      all += reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      all += "=";
      all += reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
      all += "\n";
    }
    sqlite3_finalize(st);
    return all;
  }
};

TEST_F(DataStoreDefaultsTest, FreshSaveHoldsExactlyTheDefaultsInOrder) {
  DataStore* store = Launch();
  ASSERT_TRUE(launched_);
  RawSave raw(SavePath());
  auto rows = raw.DataRows();
  ASSERT_EQ(rows.size(), std::size(kFreshSave));
  for (size_t i = 0; i < rows.size(); ++i) {
    const savetest::DefaultCase& expected = kFreshSave[i];
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(rows[i].first, expected.key);
    EXPECT_EQ(rows[i].second.size(), 32u);
    std::string value = savetest::OpenValue(rows[i].second);
    EXPECT_EQ(value, expected.value);
    // Each reads back through its own form as the number its text says.
    if (expected.kind == Kind::Int) {
      EXPECT_EQ(std::to_string(store->GetValueInt(expected.key)), value);
    }
    if (expected.kind == Kind::Float) {
      EXPECT_EQ(FloatText(store->GetValueFloat(expected.key)), value);
    }
  }
  EXPECT_EQ(CharacterIds(), (std::vector<std::string>{"peter", "aria"}));
  EXPECT_EQ(store->heroId, "aria");
  for (const char* id : {"peter", "aria"}) {
    CharacterInfo info;
    ASSERT_TRUE(store->GetCharacterInfo(id, info));
    EXPECT_EQ(info.level, 1);
    EXPECT_EQ(info.exp, 0);
  }
  // The item table is there, empty.
  EXPECT_TRUE(raw.Exec("SELECT key, id FROM item;"));
}

TEST_F(DataStoreDefaultsTest, LaterLaunchChangesNothingInAnIntactSave) {
  Launch();
  std::string first = Snapshot();
  Launch();
  DataStore::Release();
  // A value sealed again under the same key and IV has the same bytes, so this shows unchanged
  // content, not that nothing was written.
  EXPECT_EQ(Snapshot(), first);
}

struct RepairCase {
  std::string key;
  std::string stored;  // "" removes the row
  std::string afterLaunch;
};

TEST_F(DataStoreDefaultsTest, LaterLaunchRepairsOnlyWhatItMust) {
  // The lower limits differ: 0 becomes 1 for beam_level and heal_level but stays 0 for
  // defend_level. Above the range defend_level is cut to 150 (400 and 151 alike), while -3 goes to
  // 1, not to the nearer 0.
  const RepairCase cases[] = {
      {"beam_level", "0", "1"},        {"heal_level", "0", "1"},        {"beam_level", "5", "5"},
      {"heal_level", "abc", "1"},      {"defend_level", "400", "150"},  {"defend_level", "-3", "1"},
      {"defend_level", "0", "0"},      {"defend_level", "151", "150"},  {"defend_level", "", "1"},
      {"gold", "777", "777"},          {"gold", "", "0"},               {"team_level", "0", "0"},
      {"costume", "", ""},             {"player_tower", "", "tower_30"}, {"player_tower", "tower_50", "tower_50"},
      {"recv_default_char", "", "1"},  {"1", "", "unlocked"},
  };
  // The cases share one save, so each starts with a Launch that puts back whatever the case before
  // removed; repaired levels such as 150 carry over.
  for (const RepairCase& c : cases) {
    SCOPED_TRACE(c.key + "=" + c.stored);
    DataStore* store = Launch();
    if (c.stored.empty()) {
      RawSave(SavePath()).Exec("DELETE FROM data WHERE key='" + c.key + "';");
    } else {
      store->SetValue(c.key, c.stored);
    }
    Launch();
    EXPECT_EQ(SavedValues().at(c.key), c.afterLaunch);
  }
}

TEST_F(DataStoreDefaultsTest, EmptiedFirstSlotStaysEmpty) {
  // The row stays and holds empty text, unlike the deleted rows of the repair cases, so the launch
  // must not treat it as missing.
  Launch()->SetValue("char_0", "");
  Launch();
  EXPECT_EQ(SavedValues().at("char_0"), "");
}

TEST_F(DataStoreDefaultsTest, LostHeroIsGrantedAgainButTheStarterIsNot) {
  DataStore* store = Launch();
  CharacterInfo levelled;
  ASSERT_TRUE(store->GetCharacterInfo("aria", levelled));
  // A level other than 1 shows whether the launch kept this record or granted a new one, which
  // would start at level 1.
  levelled.level = 9;
  store->UpdateCharacter("aria", levelled);
  store->RemoveCharacter("peter");
  Launch();
  EXPECT_EQ(CharacterIds(), (std::vector<std::string>{"aria"}));  // kept at level 9, peter not back
  CharacterInfo info;
  ASSERT_TRUE(DataStore::GetInstance()->GetCharacterInfo("aria", info));
  EXPECT_EQ(info.level, 9);

  DataStore::GetInstance()->RemoveCharacter("aria");
  Launch();
  ASSERT_TRUE(DataStore::GetInstance()->GetCharacterInfo("aria", info));
  EXPECT_EQ(info.level, 1);
  EXPECT_FALSE(DataStore::GetInstance()->GetCharacterInfo("peter", info));
}

// A first launch that died before it committed leaves some defaults; the next writes the rest.
TEST_F(DataStoreDefaultsTest, PartlyWrittenSaveGetsTheMissingDefaults) {
  DataStore* store = Launch();
  RawSave raw(SavePath());
  ASSERT_TRUE(raw.Exec("DELETE FROM data WHERE rowid > 10; DELETE FROM character WHERE id='aria';"));
  // Written after the cut, so the launch has to fill the gaps around a value that is no longer the
  // default.
  store->SetValue("gold", "55");
  Launch();
  auto values = SavedValues();
  EXPECT_EQ(values.size(), std::size(kFreshSave));
  EXPECT_EQ(values.at("gold"), "55");
  EXPECT_EQ(values.at("player_tower"), "tower_30");
  EXPECT_EQ(CharacterIds().size(), 2u);
}

TEST_F(DataStoreDefaultsTest, LaunchWithoutAnyTablesStillWritesTheDefaults) {
  eng::setLogQuiet(true);
  // Nothing in this test creates that folder, so the launch finds no content there, and writing
  // the full set of defaults must not depend on it.
  eng::FileUtils::getInstance()->setContentRoot(dir_ + "no-content");
  DataStore* store = Launch();
  ASSERT_TRUE(launched_);
  EXPECT_EQ(SavedValues().size(), std::size(kFreshSave));
  CharacterInfo info;
  ASSERT_TRUE(store->GetCharacterInfo("aria", info));
  EXPECT_EQ(info.hp, CharacterInfo().hp);  // no table entry: a new record's stats
  EXPECT_EQ(info.speed, CharacterInfo().speed);
}

}  // namespace
