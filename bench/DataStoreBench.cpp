// The save store against raw SQLite running the same single-row statement on the same file,
// the journal settings it was chosen from, and launch (Init) on a first and a later run.
//   build/brimvale_bench --benchmark_filter='Save|Raw|Init'
// The files go to $BRIMVALE_BENCH_DIR (default: the system temp folder); put it on the disk
// the game saves to, since every write waits for that disk.
#include <benchmark/benchmark.h>  // the benchmarks
#include <sqlite3.h>              // the raw baseline

#include <array>       // blobs
#include <cstdlib>     // getenv, mkdtemp
#include <filesystem>  // bench folders
#include <string>      // paths

#include "DataStore.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/HostActivity.h"

namespace {

namespace fs = std::filesystem;

std::string NewDir() {
  const char* base = getenv("BRIMVALE_BENCH_DIR");
  std::string pattern = ((base && *base) ? fs::path(base) : fs::temp_directory_path()).string() + "/brimvale-bench-XXXXXX";
  if (!mkdtemp(pattern.data())) return "";
  return pattern + "/";
}

void UseDir(const std::string& dir) {
  eng::setLogQuiet(true);
  eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/datastore/tables");
  eng::FileUtils::getInstance()->setWritablePath(dir);
  host::setDeviceIdOverride("bench-device-0123456789");
}

// A launched store in its own folder for the length of one benchmark.
class LaunchedStore {
 public:
  LaunchedStore() : dir_(NewDir()) {
    UseDir(dir_);
    DataStore::Release();
    store_ = DataStore::GetInstance();
    store_->Init();
  }
  ~LaunchedStore() {
    DataStore::Release();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  DataStore* store() const { return store_; }
  std::string path() const { return dir_ + "game.sqlite"; }

 private:
  std::string dir_;
  DataStore* store_;
};

// A second connection to the same file, as configured as the store's, doing the bare statement.
class RawConnection {
 public:
  RawConnection(const std::string& path, const char* journal) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_exec(db_, (std::string("PRAGMA journal_mode=") + journal + "; PRAGMA synchronous=FULL;").c_str(), nullptr,
                 nullptr, nullptr);
    sqlite3_exec(db_, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value BLOB);", nullptr, nullptr, nullptr);
  }
  ~RawConnection() {
    sqlite3_finalize(statement_);
    sqlite3_close(db_);
  }
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_finalize(statement_);
    sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr);
    return statement_;
  }
  sqlite3* db() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* statement_ = nullptr;
};

const std::array<uint8_t, 32> kValueBlob = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                            17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

void RunOnce(sqlite3_stmt* statement) {
  sqlite3_step(statement);
  sqlite3_reset(statement);
}

void SaveGetValue(benchmark::State& state) {
  LaunchedStore launched;
  for (auto _ : state) benchmark::DoNotOptimize(launched.store()->GetValue("team_level"));
}
BENCHMARK(SaveGetValue);

// One row read by key on a second connection, every column fetched.
void RawRead(benchmark::State& state, const char* sql, const char* key, int columns) {
  LaunchedStore launched;
  RawConnection raw(launched.path(), "WAL");
  sqlite3_stmt* statement = raw.Prepare(sql);
  sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
  for (auto _ : state) {
    sqlite3_step(statement);
    for (int column = 0; column < columns; ++column) benchmark::DoNotOptimize(sqlite3_column_blob(statement, column));
    sqlite3_reset(statement);
  }
}

void RawGetValue(benchmark::State& state) { RawRead(state, "SELECT value FROM DATA WHERE key=?;", "team_level", 1); }
BENCHMARK(RawGetValue);

void SaveSetValue(benchmark::State& state) {
  LaunchedStore launched;
  for (auto _ : state) launched.store()->SetValue("gold", "123456");
}
BENCHMARK(SaveSetValue)->UseRealTime();

// The same write with each journal: arg 0 the rollback journal, 1 the write-ahead log.
void RawSetValue(benchmark::State& state) {
  LaunchedStore launched;
  DataStore::Release();  // the journal mode is the raw connection's alone here
  RawConnection raw(launched.path(), state.range(0) ? "WAL" : "DELETE");
  sqlite3_stmt* statement = raw.Prepare("REPLACE INTO DATA (key, value) VALUES (?,?);");
  sqlite3_bind_text(statement, 1, "gold", -1, SQLITE_STATIC);
  sqlite3_bind_blob(statement, 2, kValueBlob.data(), 32, SQLITE_STATIC);
  for (auto _ : state) RunOnce(statement);
}
BENCHMARK(RawSetValue)->Arg(0)->Arg(1)->UseRealTime();

// The statement prepared and finalised on every call, as without a cache.
void RawSetValuePreparedEachCall(benchmark::State& state) {
  LaunchedStore launched;
  RawConnection raw(launched.path(), "WAL");
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(raw.db(), "REPLACE INTO DATA (key, value) VALUES (?,?);", -1, &statement, nullptr);
    sqlite3_bind_text(statement, 1, "gold", -1, SQLITE_STATIC);
    sqlite3_bind_blob(statement, 2, kValueBlob.data(), 32, SQLITE_STATIC);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  }
}
BENCHMARK(RawSetValuePreparedEachCall)->UseRealTime();

void SaveGetCharacterInfo(benchmark::State& state) {
  LaunchedStore launched;
  CharacterInfo info;
  for (auto _ : state) benchmark::DoNotOptimize(launched.store()->GetCharacterInfo("aria", info));
}
BENCHMARK(SaveGetCharacterInfo);

void RawGetCharacter(benchmark::State& state) { RawRead(state, "SELECT * FROM character where id = ?;", "aria", 9); }
BENCHMARK(RawGetCharacter);

void SaveUpdateCharacter(benchmark::State& state) {
  LaunchedStore launched;
  CharacterInfo info;
  launched.store()->GetCharacterInfo("aria", info);
  for (auto _ : state) {
    ++info.exp;
    launched.store()->UpdateCharacter("aria", info);
  }
}
BENCHMARK(SaveUpdateCharacter)->UseRealTime();

void RawUpdateCharacter(benchmark::State& state) {
  LaunchedStore launched;
  RawConnection raw(launched.path(), "WAL");
  sqlite3_stmt* statement = raw.Prepare(
      "REPLACE INTO character (id, level, exp, hp, mp, attack_speed, damage, attack_range, speed) "
      "VALUES (?,?,?,?,?,?,?,?,?);");
  sqlite3_bind_text(statement, 1, "aria", -1, SQLITE_STATIC);
  for (int column = 2; column <= 9; ++column) sqlite3_bind_blob(statement, column, kValueBlob.data(), 16, SQLITE_STATIC);
  for (auto _ : state) RunOnce(statement);
}
BENCHMARK(RawUpdateCharacter)->UseRealTime();

// Launch on an empty folder: tables, a new file, every default.
void InitFirstRun(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::string dir = NewDir();
    UseDir(dir);
    state.ResumeTiming();
    DataStore::GetInstance()->Init();
    DataStore::Release();
    state.PauseTiming();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    state.ResumeTiming();
  }
}
BENCHMARK(InitFirstRun)->UseRealTime()->Unit(benchmark::kMillisecond);

// Launch on a save that already holds every default.
void InitLaterRun(benchmark::State& state) {
  std::string dir = NewDir();
  UseDir(dir);
  DataStore::GetInstance()->Init();
  DataStore::Release();
  for (auto _ : state) {
    DataStore::GetInstance()->Init();
    DataStore::Release();
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
}
BENCHMARK(InitLaterRun)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
