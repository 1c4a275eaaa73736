// Owned characters: rows built from the character table, every stat its own enciphered block.
#include <gtest/gtest.h>  // tests

#include <bit>      // float stats as bits
#include <climits>  // INT_MIN
#include <string>   // ids

#include "DataStoreTestSupport.h"

namespace {

using savetest::OpenStat;
using savetest::RawSave;

// Columns are read by number: the id is column 0 and the stats follow as 1 to 8.
constexpr const char* kSelectCharacter = "SELECT * FROM character WHERE id=?;";
// In the order of the table's columns, so column n has its name at n - 1.
const char* kStatColumns[] = {"level", "exp", "hp", "mp", "attack_speed", "damage", "attack_range", "speed"};

class DataStoreCharacterTest : public savetest::LaunchedSaveTest {};

// Floats are compared exactly because they are stored bit for bit. The id is left out, since the
// record passed to a save may carry another one than the row.
void ExpectSameStats(const CharacterInfo& actual, const CharacterInfo& expected) {
  EXPECT_EQ(actual.level, expected.level);
  EXPECT_EQ(actual.exp, expected.exp);
  EXPECT_EQ(actual.hp, expected.hp);
  EXPECT_EQ(actual.mp, expected.mp);
  EXPECT_EQ(actual.attack_speed, expected.attack_speed);
  EXPECT_EQ(actual.damage, expected.damage);
  EXPECT_EQ(actual.attack_range, expected.attack_range);
  EXPECT_EQ(actual.speed, expected.speed);
}

struct AddCase {
  std::string id;
  int level;
  CharacterInfo expected;
};

// Each row is written by AddCharacter and read back through GetCharacterInfo, so the expected
// values have passed through the cipher both ways. The level is the one asked for, and exp starts
// at 0.
TEST_F(DataStoreCharacterTest, AddCharacterBuildsTheRowFromTheTable) {
  eng::setLogQuiet(true);
  const AddCase cases[] = {
      {"peter", 3, {"peter", 3, 0, 150, 0.0f, 1.2f, 8.0f, 40.5f, 3.0f}},
      // Not in the table: the stats of "rat_soldier", under the given id.
      {"x", 3, {"x", 3, 0, 30, 0.0f, 0.8f, 2.0f, 30.0f, 1.25f}},
      // Fields the entry lacks keep a new record's values; a fractional hp is cut.
      {"half_done", 2, {"half_done", 2, 0, 77, 0.0f, 1.0f, 5.0f, 1.0f, 1.0f}},
  };
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.id);
    store_->AddCharacter(c.id, c.level);
    CharacterInfo info;
    ASSERT_TRUE(store_->GetCharacterInfo(c.id, info));
    EXPECT_EQ(info.id, c.id);
    ExpectSameStats(info, c.expected);
  }
}

TEST_F(DataStoreCharacterTest, EveryStatIsOneLittleEndianBlockAnotherReaderOpens) {
  // Negative numbers, the smallest int and a negative float use the top bit, so a stat that lost
  // its sign or its upper bytes would show.
  CharacterInfo info{"ignored", 7, -5, INT_MIN, 12.5f, 1.75f, -3.0f, 200.0f, 2.5f};
  store_->UpdateCharacter("peter", info);
  // Opens the save file apart from the store, so the format is checked without the store's own
  // reading code.
  RawSave raw(SavePath());
  // Every stat is seen as 32 raw bits: -5 as 0xfffffffb, and 12.5 as 0x41480000.
  const uint32_t expected[] = {7u,
                               static_cast<uint32_t>(-5),
                               static_cast<uint32_t>(INT_MIN),
                               std::bit_cast<uint32_t>(12.5f),
                               std::bit_cast<uint32_t>(1.75f),
                               std::bit_cast<uint32_t>(-3.0f),
                               std::bit_cast<uint32_t>(200.0f),
                               std::bit_cast<uint32_t>(2.5f)};
  for (int column = 1; column <= 8; ++column) {
    SCOPED_TRACE(kStatColumns[column - 1]);
    std::vector<uint8_t> sealed = raw.Blob(kSelectCharacter, "peter", column);
    // One cipher block of 16 bytes: 4 for the value and 12 of filling.
    ASSERT_EQ(sealed.size(), 16u);
    EXPECT_EQ(OpenStat(sealed), expected[column - 1]);
    // The rest of the block is zero.
    std::vector<uint8_t> plain = savetest::Cbc(false, savetest::kDeviceId, savetest::BuildIV(), sealed);
    EXPECT_EQ(std::vector<uint8_t>(plain.begin() + 4, plain.end()), std::vector<uint8_t>(12, 0));
  }
  CharacterInfo back;
  ASSERT_TRUE(store_->GetCharacterInfo("peter", back));
  EXPECT_EQ(back.id, "peter");  // the row's id, not the record's
  ExpectSameStats(back, info);
}

TEST_F(DataStoreCharacterTest, MissingOrRemovedCharacterLeavesTheRecordUntouched) {
  store_->AddCharacter("peter", 4);
  store_->RemoveCharacter("peter");
  // One id had a row that was removed, the other never had one; both must look the same to the
  // caller.
  for (const std::string id : {"peter", "never_owned"}) {
    SCOPED_TRACE(id);
    // Every field has its own value, different from a new record's, so a single one cleared or
    // overwritten would be noticed.
    CharacterInfo info{"mine", 9, 8, 7, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f};
    EXPECT_FALSE(store_->GetCharacterInfo(id, info));
    EXPECT_EQ(info.id, "mine");
    ExpectSameStats(info, CharacterInfo{"mine", 9, 8, 7, 6.0f, 5.0f, 4.0f, 3.0f, 2.0f});
  }
}

// Two stats are damaged in the file itself: hp is cut to 8 bytes, half a block, and speed grows to
// 32. The read must still succeed and give the other stats.
TEST_F(DataStoreCharacterTest, StatBlocksOfTheWrongSizeAreReadSafely) {
  eng::setLogQuiet(true);
  CharacterInfo saved{"", 5, 6, 300, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f};
  store_->UpdateCharacter("peter", saved);
  RawSave raw(SavePath());
  std::vector<uint8_t> hp = raw.Blob(kSelectCharacter, "peter", 3);
  std::vector<uint8_t> longer = raw.Blob(kSelectCharacter, "peter", 8);
  // In CBC a block is opened with the block before it and not with those after, so the 16 added
  // bytes cannot change the value in the first.
  longer.insert(longer.end(), 16, 0xab);
  raw.SetBlob("UPDATE character SET hp=? WHERE id=?;", "peter", std::vector<uint8_t>(hp.begin(), hp.begin() + 8));
  raw.SetBlob("UPDATE character SET speed=? WHERE id=?;", "peter", longer);

  CharacterInfo info;
  // Both differ from the saved 300 and 5, so the result tells whether a field was read or left
  // alone.
  info.hp = 42;
  info.speed = 9.0f;
  ASSERT_TRUE(store_->GetCharacterInfo("peter", info));
  EXPECT_EQ(info.hp, 42);         // too short to decode: kept
  EXPECT_EQ(info.speed, 5.0f);    // longer: its first block is the value
  EXPECT_EQ(info.level, 5);
  // Quiet logging still remembers the last problem, which has to name the stat that could not be
  // read.
  EXPECT_NE(eng::lastLogProblem().find("hp"), std::string::npos);
}

}  // namespace
