// Writes that belong together reach the file as one: another reader of the file sees none of
// them until all are done, then all of them.
#include "DataStoreTestSupport.h"

namespace {

using savetest::LaunchedSaveTest;

class DataStoreTogetherTest : public LaunchedSaveTest {};

TEST_F(DataStoreTogetherTest, TheFileShowsNoneOfTheWritesUntilAllOfThemAreDone) {
  store_->SetValueInt("gem", 60);
  std::map<std::string, std::string> midway;
  {
    DataStore::Transaction together;
    store_->SetValueInt("gem", 10);
    store_->AddCharacter("peter", 1);
    midway = SavedValues();
    store_->SetValueInt("seen_peter", 1);
  }
  EXPECT_EQ(midway["gem"], "60") << "the price is not in the file before its goods";
  EXPECT_EQ(midway.count("seen_peter"), 0u);
  const std::map<std::string, std::string> after = SavedValues();
  EXPECT_EQ(after.at("gem"), "10");
  EXPECT_EQ(after.at("seen_peter"), "1");
  CharacterInfo owned;
  EXPECT_TRUE(store_->GetCharacterInfo("peter", owned));
  store_->SetValueInt("gold", 5);
  EXPECT_EQ(SavedValues().at("gold"), "5") << "single writes commit on their own again";
}

}  // namespace
