// The host hears of every commit of the save once the file holds it (the browser copies its
// files to lasting storage then), once per group of writes; save transfer is offered only by a
// host that can do both directions.
#include <vector>  // what the hook saw

#include "../Classes/DataStoreTestSupport.h"
#include "platform/SaveStorage.h"

namespace {

class SaveStorageTest : public savetest::LaunchedSaveTest {
 protected:
  void SetUp() override {
    LaunchedSaveTest::SetUp();
    host::setSaveCommittedHook([this] { goldInFile.push_back(SavedValues()["gold"]); });
  }
  void TearDown() override {
    host::setSaveCommittedHook(nullptr);
    LaunchedSaveTest::TearDown();
  }
  std::vector<std::string> goldInFile;  // the file's gold each time the host heard of a commit
};

TEST_F(SaveStorageTest, EachCommitReachesTheHostOnceTheFileHasIt) {
  store_->SetValueInt("gold", 7);
  EXPECT_EQ(goldInFile, std::vector<std::string>{"7"});
  {
    DataStore::Transaction together;
    store_->SetValueInt("gold", 9);
    store_->AddValueInt("gem", 2);
    store_->AddCharacter("aria", 1);
    EXPECT_EQ(goldInFile.size(), 1u) << "nothing is told before the group ends";
  }
  EXPECT_EQ(goldInFile, (std::vector<std::string>{"7", "9"}));
}

TEST_F(SaveStorageTest, SaveTransferIsOfferedOnlyWhereTheHostHasBoth) {
  EXPECT_FALSE(host::saveTransferAvailable()) << "the desktop's save is a file already";
  int exports = 0, imports = 0;
  host::setSaveTransfer([&] { ++exports; }, nullptr);
  EXPECT_FALSE(host::saveTransferAvailable());
  host::setSaveTransfer([&] { ++exports; }, [&] { ++imports; });
  EXPECT_TRUE(host::saveTransferAvailable());
  host::exportSave();
  host::importSave();
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(imports, 1);
  host::setSaveTransfer(nullptr, nullptr);
  EXPECT_FALSE(host::saveTransferAvailable());
}

}  // namespace
