#include "SaveDatabase.h"

#include <sqlite3.h>  // the save file

#include "engine/Log.h"

namespace {

// Long enough to ride out another program's single statement, short enough not to stall a launch.
constexpr int kBusyTimeoutMs = 500;

const char* WhyUnusable(int code) {
  switch (code & 0xff) {
    case SQLITE_NOTADB: return "is not an SQLite database";
    case SQLITE_CORRUPT: return "is damaged";
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "is locked by another program";
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return "cannot be written";
    default: return "cannot be used";
  }
}

}  // namespace

SaveDatabase::SaveDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SaveDatabase::~SaveDatabase() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  // At rest the file is a plain rollback-journal database with no side files, which every
  // SQLite 3 opens, read-only media and copies included.
  if (usable_) sqlite3_exec(db_, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::string& path) {
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    eng::logError("save file %s cannot be opened (%s); progress will not be saved", path.c_str(),
                  db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    sqlite3_close(db);
    return nullptr;
  }
  std::unique_ptr<SaveDatabase> database(new SaveDatabase(db, path));
  if (!database->CheckUsable()) return nullptr;
  return database;
}

// Opening never touches the file; these checks make sure nothing is written to a file that is
// not ours or that we cannot write whole.
bool SaveDatabase::CheckUsable() {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  int code = sqlite3_db_readonly(db_, "main") == 1 ? SQLITE_READONLY : SQLITE_OK;
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
  // Appending to a log is cheaper than rewriting pages through a rollback journal; FULL keeps
  // every commit on disk before the call returns.
  if (code == SQLITE_OK) sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  usable_ = code == SQLITE_OK;
  if (usable_) return true;
  eng::logError("save file %s %s (%s); it is left untouched and progress will not be saved", path_.c_str(),
                WhyUnusable(code), sqlite3_errmsg(db_));
  return false;
}

bool SaveDatabase::Execute(const char* sql, const char* what) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK && what) LogFailure(what);
  return code == SQLITE_OK;
}

sqlite3_stmt* SaveDatabase::Statement(const char* sql, const char* what) {
  auto cached = statements_.find(sql);
  if (cached != statements_.end()) return cached->second;
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) {
    LogFailure(what);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

int SaveDatabase::Step(sqlite3_stmt* statement, const char* what) {
  int code = sqlite3_step(statement);
  if (code != SQLITE_ROW && code != SQLITE_DONE) LogFailure(what);
  return code;
}

void SaveDatabase::Finish(sqlite3_stmt* statement) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

bool SaveDatabase::Begin() { return Execute("BEGIN IMMEDIATE;", "begin"); }

bool SaveDatabase::Commit() {
  if (Execute("COMMIT;", "commit")) return true;
  // A transaction left open would swallow every later write until the game quits.
  if (!sqlite3_get_autocommit(db_)) Execute("ROLLBACK;", "rollback");
  return false;
}

void SaveDatabase::LogFailure(const char* what) const {
  eng::logError("save file %s: %s failed: %s", path_.c_str(), what, sqlite3_errmsg(db_));
}
