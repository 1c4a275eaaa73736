// Saves that must never be written wrongly: another key, a damaged file, stray values, and
// groups of writes that belong together.
#include <gtest/gtest.h>  // tests

#include <sys/stat.h>  // modes

#include <chrono>      // a lock held for a moment
#include <filesystem>  // files kept aside
#include <string>      // paths and values
#include <thread>      // the other program
#include <vector>      // files found

#include "DataStoreTestSupport.h"
#include "SaveNotice.h"

namespace {

using savetest::OpenValue;
using savetest::RawSave;

std::vector<std::string> KeptAside(const std::string& dir, const std::string& why) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("game.sqlite." + why + "-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

std::string ReadAll(const std::string& path) {
  std::string bytes;
  eng::FileUtils::readFile(path, bytes);
  return bytes;
}

bool NoticeWaits(const std::string& text) {
  for (const std::string& line : PendingSaveNotices()) {
    if (line == text) return true;
  }
  return false;
}

int ModeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return static_cast<int>(info.st_mode & 0777);
}

class DataStoreSafetyTest : public savetest::SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    eng::setLogQuiet(true);
  }

  // A save of the first device with some progress, closed.
  void SaveProgress(const std::string& device) {
    host::setDeviceIdOverride(device);
    DataStore* store = Launch();
    ASSERT_TRUE(launched_);
    store->SetValueInt("gold", 4321);
    store->SetValue("7", "unlocked");
    store->AddCharacter("aria", 12);
    DataStore::Release();
  }

  std::string LaunchLogged() {
    const std::string logPath = dir_ + "launch.log";
    std::filesystem::remove(logPath);
    eng::setLogFile(logPath);
    Launch();
    eng::setLogFile("");
    return ReadAll(logPath);
  }
};

// Another identifier (another --device-id, or a lost identifier file): the old save is kept
// aside exactly as it was, nothing is ever written into it, and a fresh save starts.
TEST_F(DataStoreSafetyTest, ASaveUnderAnotherKeyIsKeptAsideUntouched) {
  SaveProgress(savetest::kDeviceId);
  const std::string before = ReadAll(SavePath());
  host::setDeviceIdOverride("some-other-device-id");
  const std::string log = LaunchLogged();
  DataStore* store = DataStore::GetInstance();
  EXPECT_TRUE(launched_);
  EXPECT_NE(log.find("another device identifier"), std::string::npos) << log;
  EXPECT_TRUE(NoticeWaits(store->GetLocText("save_other_key")));
  EXPECT_EQ(store->GetValueInt("gold"), 0) << "a fresh save";
  EXPECT_EQ(store->GetValue("7"), "");
  store->SetValueInt("gold", 5);
  DataStore::Release();

  const std::vector<std::string> aside = KeptAside(dir_, "other-key");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadAll(aside[0]) == before) << "kept as it was";
  EXPECT_EQ(SavedValuesOf(aside[0])["gold"], "4321");
  // The old device gets the old save back once its file is put back: it was never re-keyed.
  std::filesystem::rename(SavePath(), dir_ + "second.sqlite");
  std::filesystem::rename(aside[0], SavePath());
  host::setDeviceIdOverride(savetest::kDeviceId);
  EXPECT_EQ(Launch()->GetValueInt("gold"), 4321);
  EXPECT_TRUE(KeptAside(dir_, "other-key").empty());
}

// A save written before the key check existed is recognised by its values.
TEST_F(DataStoreSafetyTest, AnOlderSaveWithoutTheCheckIsRecognisedByItsValues) {
  SaveProgress(savetest::kDeviceId);
  {
    RawSave raw(SavePath());
    ASSERT_TRUE(raw.Exec("DROP TABLE save_key;"));
  }
  EXPECT_EQ(Launch()->GetValueInt("gold"), 4321);
  DataStore::Release();
  {
    RawSave raw(SavePath());
    ASSERT_TRUE(raw.Exec("DROP TABLE save_key;"));
  }
  host::setDeviceIdOverride("some-other-device-id");
  EXPECT_EQ(Launch()->GetValueInt("gold"), 0);
  EXPECT_EQ(KeptAside(dir_, "other-key").size(), 1u);
}

// Bits flipped in the data table's pages: the file is kept aside as it was and every row that
// still reads under our key is carried into a fresh, whole save.
TEST_F(DataStoreSafetyTest, ADamagedSaveIsKeptAsideAndWhatReadsIsCarriedOver) {
  host::setDeviceIdOverride(savetest::kDeviceId);
  DataStore* store = Launch();
  for (int i = 0; i < 400; ++i) store->SetValueInt("filler_" + std::to_string(i), i);
  store->SetValueInt("gold", 4321);
  store->AddCharacter("aria", 12);
  DataStore::Release();
  int dataRoot = 0;
  int pageBytes = 0;
  {
    RawSave raw(SavePath());
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw.db(), "SELECT rootpage FROM sqlite_master WHERE name='data';", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    dataRoot = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_prepare_v2(raw.db(), "PRAGMA page_size;", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    pageBytes = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  std::string bytes = ReadAll(SavePath());
  // The table's root is an interior page once it holds 400 rows; damage its first child, which
  // holds the oldest rows.
  const auto byteAt = [&bytes](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(at))); };
  const size_t root = static_cast<size_t>(dataRoot - 1) * static_cast<size_t>(pageBytes);
  ASSERT_EQ(byteAt(root), 0x05u) << "interior table page";
  const size_t firstCell = root + (byteAt(root + 12) << 8 | byteAt(root + 13));
  const uint32_t child = byteAt(firstCell) << 24 | byteAt(firstCell + 1) << 16 | byteAt(firstCell + 2) << 8 |
                         byteAt(firstCell + 3);
  const size_t page = static_cast<size_t>(child - 1) * static_cast<size_t>(pageBytes);
  ASSERT_EQ(byteAt(page), 0x0du) << "leaf table page";
  for (size_t i = 1; i < 8; ++i) bytes[page + i] = static_cast<char>(0xff);
  ASSERT_TRUE(eng::FileUtils::writeFile(SavePath(), bytes));

  const std::string log = LaunchLogged();
  store = DataStore::GetInstance();
  EXPECT_TRUE(launched_);
  EXPECT_NE(log.find("is damaged"), std::string::npos) << log;
  EXPECT_NE(log.find("recovered"), std::string::npos) << log;
  EXPECT_TRUE(NoticeWaits(store->GetLocText("save_damaged")));
  EXPECT_EQ(store->GetValueInt("gold"), 4321) << "a row past the damage, reached through the index";
  CharacterInfo aria;
  EXPECT_TRUE(store->GetCharacterInfo("aria", aria));
  EXPECT_EQ(aria.level, 12);
  int recovered = 0;
  for (int i = 0; i < 400; ++i) recovered += store->GetValue("filler_" + std::to_string(i)) == std::to_string(i);
  EXPECT_GT(recovered, 300);
  EXPECT_EQ(store->GetValue("player_tower"), "tower_30") << "the defaults fill in";
  DataStore::Release();
  const std::vector<std::string> aside = KeptAside(dir_, "damaged");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadAll(aside[0]) == bytes) << "kept as it was";
  RawSave fresh(SavePath());
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(fresh.db(), "PRAGMA integrity_check;", -1, &st, nullptr);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
  sqlite3_finalize(st);
}

// A value of the wrong size or NULL is logged with its key and bytes and repaired from the
// defaults once; a later reward does not quietly overwrite it.
TEST_F(DataStoreSafetyTest, StrayValuesAreLoggedAndRepairedFromTheDefaultsOnce) {
  SaveProgress(savetest::kDeviceId);
  {
    RawSave raw(SavePath());
    raw.SetBlob("UPDATE data SET value=? WHERE key=?;", "gold", {0xde, 0xad, 0xbe, 0xef});
    raw.Exec("UPDATE data SET value=NULL WHERE key='gem';");
    raw.SetBlob("UPDATE character SET level=? WHERE id=?;", "aria", {1, 2, 3});
  }
  std::string log = LaunchLogged();
  EXPECT_NE(log.find("save key 'gold': stored value deadbeef (4 bytes)"), std::string::npos) << log;
  EXPECT_NE(log.find("save key 'gem': stored value NULL"), std::string::npos) << log;
  DataStore* store = DataStore::GetInstance();
  EXPECT_EQ(store->GetValue("gold"), "0");
  EXPECT_EQ(store->GetValue("gem"), "0");
  EXPECT_EQ(store->GetValue("7"), "unlocked") << "sound values stay";
  EXPECT_NE(log.find("save character 'aria' level: stored value 010203 (3 bytes)"), std::string::npos) << log;
  CharacterInfo aria;
  ASSERT_TRUE(store->GetCharacterInfo("aria", aria));
  EXPECT_EQ(aria.level, 1) << "what a new character has";
  EXPECT_EQ(aria.exp, 0);
  EXPECT_GT(aria.hp, 0) << "sound stats stay";
  log = LaunchLogged();
  EXPECT_EQ(log.find("stored value"), std::string::npos) << "repaired once: " << log;
}

// The identifier: --device-id, then the environment, then a file made once (atomically,
// owner-only) and reused; an empty, missing or folder-shaped file never aborts a launch.
TEST_F(DataStoreSafetyTest, TheIdentifierIsChosenInOrderAndKeptOnce) {
  host::setDeviceIdOverride("");
  unsetenv("BRIMVALE_DEVICE_ID");
  const std::string idPath = dir_ + "device_id";
  const std::string made = host::findDeviceID();
  EXPECT_EQ(made.size(), 32u);
  EXPECT_EQ(ModeOf(idPath), 0600);
  EXPECT_EQ(ModeOf(dir_), 0700);
  EXPECT_EQ(host::findDeviceID(), made) << "reused";
  setenv("BRIMVALE_DEVICE_ID", "from-the-environment", 1);
  EXPECT_EQ(host::findDeviceID(), "from-the-environment");
  host::setDeviceIdOverride("from-the-option");
  EXPECT_EQ(host::findDeviceID(), "from-the-option");
  host::setDeviceIdOverride("");
  unsetenv("BRIMVALE_DEVICE_ID");
  EXPECT_EQ(ReadAll(idPath), made + "\n") << "never rewritten";

  struct Case {
    const char* name;
    void (*prepare)(const std::string& path);
    bool keptInFile;
  };
  const Case cases[] = {
      {"empty", [](const std::string& path) { eng::FileUtils::writeFile(path, "\n"); }, true},
      {"missing", [](const std::string& path) { std::filesystem::remove(path); }, true},
      {"a folder", [](const std::string& path) { std::filesystem::create_directory(path); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(idPath);
    c.prepare(idPath);
    const std::string id = host::findDeviceID();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_NE(id, made);
    if (c.keptInFile) {
      EXPECT_EQ(ReadAll(idPath), id + "\n");
    }
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << "no temporary left";
  }
  std::filesystem::remove_all(idPath);
}

TEST_F(DataStoreSafetyTest, TheSaveFileIsTheOwnersAlone) {
  SaveProgress(savetest::kDeviceId);
  EXPECT_EQ(ModeOf(SavePath()), 0600);
  chmod(SavePath().c_str(), 0644);
  Launch();
  EXPECT_EQ(ModeOf(SavePath()), 0600) << "an older, world-readable save is tightened";
}

// Writes in one group reach the file together at its end; before that another reader sees
// none of them.
TEST_F(DataStoreSafetyTest, AGroupOfWritesIsInTheFileAllAtOnce) {
  DataStore* store = Launch();
  {
    DataStore::Transaction all;
    store->SetValueInt("gold", 100);
    store->AddValueInt("gem", 3);
    store->AddCharacter("aria", 2);
    EXPECT_EQ(SavedValues()["gold"], "0") << "not yet in the file";
    EXPECT_TRUE(all.End());
  }
  EXPECT_EQ(SavedValues()["gold"], "100");
  EXPECT_EQ(SavedValues()["gem"], "3");
  EXPECT_TRUE(store->IsSaving());
}

// Another program holding the save for a moment (a backup, a copy) is waited for.
TEST_F(DataStoreSafetyTest, ASaveLockedForAMomentIsWaitedFor) {
  SaveProgress(savetest::kDeviceId);
  RawSave other(SavePath());
  ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE;"));
  std::thread release([&other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    other.Exec("COMMIT;");
  });
  host::setDeviceIdOverride(savetest::kDeviceId);
  DataStore* store = Launch();
  release.join();
  EXPECT_TRUE(launched_);
  EXPECT_EQ(store->GetValueInt("gold"), 4321);
  EXPECT_TRUE(store->IsSaving());
}

// A save that cannot be written is said on screen, and a group of writes reports it.
TEST_F(DataStoreSafetyTest, ASaveThatCannotBeWrittenIsSaidOnScreen) {
  std::filesystem::create_directory(SavePath());  // a folder where the save should be
  DataStore* store = Launch();
  EXPECT_FALSE(launched_);
  EXPECT_FALSE(store->IsSaving());
  EXPECT_TRUE(NoticeWaits(store->GetLocText("save_not_written")));
  DataStore::Transaction all;
  store->AddValueInt("gold", 10);
  EXPECT_FALSE(all.End());
}

}  // namespace
