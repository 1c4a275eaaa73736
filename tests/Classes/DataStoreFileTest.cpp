// Save files the game cannot use: not a database, locked, read-only. Logged, never touched,
// and the game goes on without saving.
#include <gtest/gtest.h>  // tests

#include <fcntl.h>      // open for the immutable flag
#include <linux/fs.h>   // FS_IOC_SETFLAGS, FS_IMMUTABLE_FL
#include <sys/ioctl.h>  // ioctl
#include <sys/stat.h>   // chmod
#include <unistd.h>     // access, close

#include <filesystem>  // sidecar files
#include <string>      // file contents

#include "DataStoreTestSupport.h"

namespace {

using savetest::RawSave;

std::string ReadAll(const std::string& path) {
  std::string bytes;
  eng::FileUtils::readFile(path, bytes);
  return bytes;
}

class DataStoreFileTest : public savetest::SaveTest {
 protected:
  // The open-failure path: every read is empty, every write does nothing, nothing crashes.
  void ExpectRunsWithoutSaving(DataStore* store) {
    EXPECT_FALSE(launched_);
    store->SetValue("gold", "10");
    EXPECT_EQ(store->GetValue("gold"), "");
    EXPECT_EQ(store->GetValueInt("gold"), 0);
    EXPECT_EQ(store->GetValueFloat("spawn_regen_scale"), 0.0f);
    store->AddValueInt("gold", 5);
    CharacterInfo info;
    store->AddCharacter("peter", 1);
    EXPECT_NE(eng::lastLogProblem().find("AddCharacter"), std::string::npos);
    EXPECT_FALSE(store->GetCharacterInfo("peter", info));
    store->RemoveCharacter("peter");
    EXPECT_NE(eng::lastLogProblem().find("RemoveCharacter"), std::string::npos);
    EXPECT_EQ(store->heroId, "");
  }

  std::string logPath_;
  std::string LaunchLogged() {
    logPath_ = dir_ + "launch.log";
    eng::setLogQuiet(true);
    eng::setLogFile(logPath_);
    Launch();
    eng::setLogFile("");
    return ReadAll(logPath_);
  }
};

TEST_F(DataStoreFileTest, FileThatIsNotADatabaseIsLeftAlone) {
  std::string diary;
  for (int i = 0; i < 200; ++i) diary += "Dear diary, this is not a save file. ";
  ASSERT_TRUE(eng::FileUtils::writeFile(SavePath(), diary));
  std::string log = LaunchLogged();
  EXPECT_NE(log.find(SavePath()), std::string::npos) << log;
  EXPECT_NE(log.find("not an SQLite database"), std::string::npos) << log;
  ExpectRunsWithoutSaving(DataStore::GetInstance());
  DataStore::Release();
  EXPECT_EQ(ReadAll(SavePath()), diary);
  for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(SavePath() + sidecar)) << sidecar;
  }
}

// Another program holds the save with a write lock, in either journal mode.
TEST_F(DataStoreFileTest, LockedFileIsLeftAlone) {
  for (bool wal : {false, true}) {
    SCOPED_TRACE(wal ? "wal" : "rollback journal");
    std::filesystem::remove(SavePath());
    if (wal) {
      Launch();
      DataStore::Release();
    }
    RawSave other(SavePath());
    if (!wal) {
      ASSERT_TRUE(other.Exec("PRAGMA journal_mode=DELETE; CREATE TABLE notes(text);"));
    }
    std::string before = ReadAll(SavePath());
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE;"));
    std::string log = LaunchLogged();
    EXPECT_NE(log.find("locked by another program"), std::string::npos) << log;
    ExpectRunsWithoutSaving(DataStore::GetInstance());
    DataStore::Release();
    ASSERT_TRUE(other.Exec("COMMIT;"));
    EXPECT_EQ(ReadAll(SavePath()), before);
  }
}

// Root writes through file modes, so the immutable flag stands in where it can be set.
bool SetImmutable(const std::string& path, bool on) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return ok;
}

// Puts the file back to writable however the test ends, so the temp folder can go.
struct WritableAgain {
  std::string path;
  bool immutable = false;
  ~WritableAgain() {
    if (immutable) SetImmutable(path, false);
    chmod(path.c_str(), 0644);
  }
};

TEST_F(DataStoreFileTest, ReadOnlyFileIsLeftAlone) {
  Launch()->SetValueInt("gold", 321);
  DataStore::Release();
  std::string before = ReadAll(SavePath());
  WritableAgain restore{SavePath()};
  ASSERT_EQ(chmod(SavePath().c_str(), 0444), 0);
  restore.immutable = access(SavePath().c_str(), W_OK) == 0 && SetImmutable(SavePath(), true);
  if (access(SavePath().c_str(), W_OK) == 0 && !restore.immutable) GTEST_SKIP() << "this user can write read-only files";
  std::string log = LaunchLogged();
  EXPECT_NE(log.find("cannot be written"), std::string::npos) << log;
  ExpectRunsWithoutSaving(DataStore::GetInstance());
  DataStore::Release();
  EXPECT_EQ(ReadAll(SavePath()), before);
}

TEST_F(DataStoreFileTest, MissingSaveFolderIsCreated) {
  eng::FileUtils::getInstance()->setWritablePath(dir_ + "nested/save/");
  DataStore* store = Launch();
  EXPECT_TRUE(launched_);
  EXPECT_TRUE(std::filesystem::exists(dir_ + "nested/save/game.sqlite"));
  EXPECT_EQ(store->GetValue("player_tower"), "tower_30");
}

// Between launches the file is a plain database any SQLite 3 reader opens, with no side files.
TEST_F(DataStoreFileTest, ClosedSaveIsAPlainDatabaseFile) {
  Launch()->SetValueInt("gold", 5);
  DataStore::Release();
  for (const char* sidecar : {"-wal", "-shm", "-journal"}) {
    EXPECT_FALSE(std::filesystem::exists(SavePath() + sidecar)) << sidecar;
  }
  std::string header = ReadAll(SavePath()).substr(0, 20);
  EXPECT_EQ(header.substr(0, 16), std::string("SQLite format 3\0", 16));
  EXPECT_EQ(header[18], 1) << "write version: rollback journal";
  EXPECT_EQ(header[19], 1) << "read version: rollback journal";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(SavePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM data;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
}

}  // namespace
