// Save values: the 32-byte enciphered block, the int and float forms, bad stored blocks.
#include <gtest/gtest.h>  // tests

#include <climits>  // INT_MAX, INT_MIN
#include <string>   // values

#include "DataStoreTestSupport.h"

namespace {

using savetest::OpenValue;
using savetest::RawSave;
using savetest::SealValue;

// Reads the stored bytes straight from the table, so the checks on size and ciphertext do not
// depend on the store's own reading code.
constexpr const char* kSelectValue = "SELECT value FROM data WHERE key=?;";
// The placeholders take the value first and the key second, as the INSERT below does, though
// SetBlob is called with the key ahead of the bytes. A new statement for SetBlob has to keep that
// order.
constexpr const char* kUpdateValue = "UPDATE data SET value=? WHERE key=?;";

class DataStoreValueTest : public savetest::LaunchedSaveTest {};

// The values include both ends of the allowed length: "" still fills a whole block, and the last
// text is exactly 32 bytes, so it leaves no room for a terminator. The Korean text shows that
// bytes outside ASCII survive.
TEST_F(DataStoreValueTest, ValuesRoundTripAsOne32ByteBlockAnotherReaderOpens) {
  const std::string values[] = {"", "0", "150", "-3", "unlocked", "안녕", "0123456789abcdef0123456789abcdef"};
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    store_->SetValue("k", value);
    EXPECT_EQ(store_->GetValue("k"), value);
    // Written through at once: a second connection sees it while the store is still open.
    RawSave raw(SavePath());
    std::vector<uint8_t> sealed = raw.Blob(kSelectValue, "k");
    EXPECT_EQ(sealed.size(), 32u);
    EXPECT_EQ(OpenValue(sealed), value);
    // Holds only because sealing is repeatable: the test seals the same text itself and expects
    // identical bytes.
    EXPECT_EQ(sealed, SealValue(value));
  }
}

// The row is inserted behind the open store's back, so GetValue has to find a key the store never
// wrote itself.
TEST_F(DataStoreValueTest, ValuesWrittenByAnotherWriterReadBack) {
  RawSave raw(SavePath());
  raw.SetBlob("INSERT INTO data (value, key) VALUES (?, ?);", "from_outside", SealValue("hello"));
  EXPECT_EQ(store_->GetValue("from_outside"), "hello");
}

// The ciphertext depends on the value alone. Rewriting "a" gives the same bytes and so does
// storing the text under "b", so a random part per write or a key-dependent one would fail here.
TEST_F(DataStoreValueTest, EqualValuesGiveEqualCiphertexts) {
  store_->SetValue("a", "same");
  store_->SetValue("b", "same");
  RawSave raw(SavePath());
  std::vector<uint8_t> first = raw.Blob(kSelectValue, "a");
  store_->SetValue("a", "same");
  EXPECT_EQ(raw.Blob(kSelectValue, "a"), first);
  EXPECT_EQ(raw.Blob(kSelectValue, "b"), first);
  store_->SetValue("b", "other");
  EXPECT_NE(raw.Blob(kSelectValue, "b"), first);
}

// The order of the reads matters. GetValueInt stores "0" for a missing key, so the text and float
// reads, and the check that they left no row, have to come before it.
TEST_F(DataStoreValueTest, MissingKeysReadEmptyAndOnlyTheIntFormWritesZero) {
  EXPECT_EQ(store_->GetValue("never_written"), "");
  EXPECT_FLOAT_EQ(store_->GetValueFloat("never_written"), 0.0f);
  EXPECT_EQ(SavedValues().count("never_written"), 0u);
  EXPECT_EQ(store_->GetValueInt("never_written"), 0);
  EXPECT_EQ(SavedValues().at("never_written"), "0");
}

// The limit is 32 bytes, so 33 is the shortest text that is refused. The refusal logs exactly one
// problem, which names the key in quotes.
TEST_F(DataStoreValueTest, TooLongValueIsRefusedAndTheOldOneKept) {
  eng::setLogQuiet(true);
  store_->SetValue("k", "kept");
  // Counted after the accepted write, so the difference belongs to the refused one alone.
  int problems = eng::logProblemCount();
  store_->SetValue("k", std::string(33, 'x'));
  EXPECT_EQ(store_->GetValue("k"), "kept");
  EXPECT_EQ(eng::logProblemCount(), problems + 1);
  EXPECT_NE(eng::lastLogProblem().find("'k'"), std::string::npos);
}

struct IntCase {
  std::string stored;
  int read;
};

// Leading spaces and a sign are accepted and reading stops at the first character that does not
// fit, so "12abc" gives 12 and "1.9" gives 1. Without digits the result is 0, and numbers beyond
// the int range stop at INT_MAX or INT_MIN.
TEST_F(DataStoreValueTest, IntsReadAsScanfReadsThem) {
  const IntCase cases[] = {{"150", 150}, {"-3", -3}, {"+5", 5}, {"  7", 7}, {"12abc", 12}, {"1.9", 1},
                           {"abc", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"-", 0}};
  for (const IntCase& c : cases) {
    SCOPED_TRACE(c.stored);
    store_->SetValue("k", c.stored);
    EXPECT_EQ(store_->GetValueInt("k"), c.read);
    EXPECT_EQ(store_->GetValue("k"), c.stored);  // a text that is not "" is never rewritten
  }
}

struct FloatCase {
  std::string stored;
  float read;
};

TEST_F(DataStoreValueTest, FloatsReadAsScanfReadsThem) {
  const FloatCase cases[] = {{"1", 1.0f}, {"1.5", 1.5f}, {" 3.25", 3.25f}, {"2.5x", 2.5f}, {"-0.1", -0.1f},
                             {"+4", 4.0f}, {"x", 0.0f}, {"", 0.0f}};
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(c.stored);
    store_->SetValue("k", c.stored);
    // Compared exactly, not within a tolerance: parsing "-0.1" has to give the same float as the
    // literal -0.1f.
    EXPECT_EQ(store_->GetValueFloat("k"), c.read);
  }
}

struct FloatTextCase {
  float value;
  std::string text;
};

// A default stream keeps six significant digits and drops trailing zeros: 1234567 becomes
// "1.23457e+06", and 1.0f + 0.1f * 3 comes out as "1.3" whatever its last bits are.
TEST_F(DataStoreValueTest, FloatsAreWrittenAsADefaultStreamWritesThem) {
  const FloatTextCase cases[] = {{1.0f, "1"},     {100.0f, "100"},          {1.1f, "1.1"}, {0.5f, "0.5"},
                                 {1.0f + 0.1f * 3, "1.3"}, {1234567.0f, "1.23457e+06"}, {-2.25f, "-2.25"}};
  for (const FloatTextCase& c : cases) {
    SCOPED_TRACE(c.text);
    store_->SetValueFloat("k", c.value);
    EXPECT_EQ(store_->GetValue("k"), c.text);
  }
}

struct AddCase {
  std::string stored;
  int delta;
  std::string result;
};

// The stored text is read by the int rules first, so "" and "abc" both count as 0 and "abc" plus 2
// gives "2". A sum past either end of int stays at that end instead of wrapping round.
TEST_F(DataStoreValueTest, AddValueIntAddsToWhatIsStoredAndClampsAtTheEnds) {
  const AddCase cases[] = {{"", 7, "7"},
                           {"5", 3, "8"},
                           {"5", -8, "-3"},
                           {"abc", 2, "2"},
                           {"2147483647", 1, "2147483647"},
                           {"-2147483648", -1, "-2147483648"}};
  for (const AddCase& c : cases) {
    SCOPED_TRACE(c.stored + " + " + std::to_string(c.delta));
    store_->SetValue("k", c.stored);
    store_->AddValueInt("k", c.delta);
    EXPECT_EQ(store_->GetValue("k"), c.result);
  }
}

struct BlobCase {
  const char* name;
  std::vector<uint8_t> stored;
  std::string read;
};

// Stored blocks of the wrong size are read without going past their end: a first block alone
// still opens, anything shorter yields at most as many characters as it has bytes.
TEST_F(DataStoreValueTest, BlobsOfTheWrongSizeReadSafely) {
  eng::setLogQuiet(true);
  // Twenty letters reach past the first 16 bytes, so cutting the block there loses exactly the
  // last four, "qrst".
  std::vector<uint8_t> full = SealValue("abcdefghijklmnopqrst");
  std::vector<uint8_t> longer = full;
  // Makes 72 bytes in all. The 40 extra ones must not change the text that is read.
  longer.insert(longer.end(), 40, 0xee);
  const BlobCase cases[] = {
      {"first block only", std::vector<uint8_t>(full.begin(), full.begin() + 16), "abcdefghijklmnop"},
      {"longer than a value", longer, "abcdefghijklmnopqrst"},
      {"empty", {}, ""},
  };
  RawSave raw(SavePath());
  for (const BlobCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts a well-formed value back before each case and makes sure the row exists, since an
    // UPDATE without a matching row changes nothing.
    store_->SetValue("k", "placeholder");
    raw.SetBlob(kUpdateValue, "k", c.stored);
    EXPECT_EQ(store_->GetValue("k"), c.read);
  }
  // None of these lengths is a whole number of 16-byte blocks. Only the length of the result is
  // checked, not its characters.
  for (size_t bytes : {1, 5, 20, 31}) {
    raw.SetBlob(kUpdateValue, "k", std::vector<uint8_t>(full.begin(), full.begin() + bytes));
    EXPECT_LE(store_->GetValue("k").size(), bytes);
  }
  // Here the row exists but holds NULL, which differs from both a missing row and the zero-length
  // blob above. It reads as empty too.
  ASSERT_TRUE(raw.Exec("UPDATE data SET value=NULL WHERE key='k';"));
  EXPECT_EQ(store_->GetValue("k"), "");
}

}  // namespace
