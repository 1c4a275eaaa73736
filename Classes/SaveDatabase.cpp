#include "SaveDatabase.h"

#include <fcntl.h>     // the folder probe
#include <sqlite3.h>   // the save file
#include <sys/stat.h>  // owner-only modes
#include <unistd.h>    // close, unlink


#include "engine/Log.h"

namespace {

// Long enough to ride out another program holding the file for a few seconds (a backup, a copy),
// short enough that a launch does not seem to hang.
constexpr int kBusyTimeoutMs = 4000;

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

// Trying is the only sure test: permission bits say nothing for root or on a read-only mount.
bool CanWriteBeside(const std::string& path) {
  const std::string probe = path + "-probe";
  const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(probe.c_str());
  return true;
}

// Group and others lose their bits; the owner keeps what it had (a read-only save stays so).
void OwnerOnly(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & 077) != 0) chmod(path.c_str(), info.st_mode & 0700);
}

}  // namespace

SaveDatabase::SaveDatabase(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SaveDatabase::~SaveDatabase() {
  for (const CachedStatement& cached : statements_) sqlite3_finalize(cached.statement);
  // At rest the file is a plain rollback-journal database with no side files, which every
  // SQLite 3 opens, read-only media and copies included.
  if (usable_) sqlite3_exec(db_, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
  sqlite3_close(db_);
}

std::unique_ptr<SaveDatabase> SaveDatabase::Open(const std::string& path, SaveOpenProblem* problem,
                                                const std::function<bool(SaveDatabase&)>& isOurs) {
  SaveOpenProblem ignored;
  if (!problem) problem = &ignored;
  *problem = SaveOpenProblem::Unusable;
  sqlite3* db = nullptr;
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (code != SQLITE_OK) {
    eng::logError("save file %s cannot be opened (%s); progress will not be saved", path.c_str(),
                  db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    sqlite3_close(db);
    return nullptr;
  }
  // Progress is nobody else's business; the journal files SQLite adds take the file's mode.
  OwnerOnly(path);
  std::unique_ptr<SaveDatabase> database(new SaveDatabase(db, path));
  *problem = database->CheckUsable(isOurs);
  if (*problem != SaveOpenProblem::None) return nullptr;
  return database;
}

std::unique_ptr<SaveDatabase> SaveDatabase::OpenToRead(const std::string& path) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return std::unique_ptr<SaveDatabase>(new SaveDatabase(db, path));
}

// Opening never touches the file; these checks make sure nothing is written to a file that is
// not ours, that is damaged, or that we cannot write whole.
SaveOpenProblem SaveDatabase::CheckUsable(const std::function<bool(SaveDatabase&)>& isOurs) {
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  int code = sqlite3_db_readonly(db_, "main") == 1 ? SQLITE_READONLY : SQLITE_OK;
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = CheckWhole();
  if ((code & 0xff) == SQLITE_CORRUPT) return SaveOpenProblem::Damaged;
  // Before the first write (switching the journal writes the header): a save under another key
  // is kept exactly as it was.
  if (code == SQLITE_OK && isOurs && !isOurs(*this)) return SaveOpenProblem::OtherKey;
  // The journal lives beside the file: a folder we may not write in fails every later write.
  if (code == SQLITE_OK && !CanWriteBeside(path_)) code = SQLITE_READONLY;
  // Appending to a log is cheaper than rewriting pages through a rollback journal; FULL keeps
  // every commit on disk before the call returns.
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) code = sqlite3_exec(db_, "PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr);
  if (code == SQLITE_OK) {
    code = sqlite3_exec(db_, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
  usable_ = code == SQLITE_OK;
  if (usable_) return SaveOpenProblem::None;
  if ((code & 0xff) == SQLITE_CORRUPT) return SaveOpenProblem::Damaged;
  eng::logError("save file %s %s (%s); it is left untouched and progress will not be saved", path_.c_str(),
                WhyUnusable(code), sqlite3_errmsg(db_));
  return SaveOpenProblem::Unusable;
}

// The whole file, every page and index, not only the schema: a damaged page written into
// spreads the damage to rows that were still sound.
// SQLITE_OK, SQLITE_CORRUPT (logged), or why the check could not run (a lock, say).
int SaveDatabase::CheckWhole() {
  sqlite3_stmt* statement = nullptr;
  std::string verdict;
  int code = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1);", -1, &statement, nullptr);
  if (code == SQLITE_OK) code = sqlite3_step(statement);
  if (code == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(statement, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
  }
  sqlite3_finalize(statement);
  if (verdict == "ok") return SQLITE_OK;
  if (code != SQLITE_ROW && (code & 0xff) != SQLITE_CORRUPT && (code & 0xff) != SQLITE_NOTADB) return code;
  eng::logError("save file %s is damaged (%s)", path_.c_str(), verdict.empty() ? sqlite3_errstr(code) : verdict.c_str());
  return SQLITE_CORRUPT;
}

bool SaveDatabase::Execute(const char* sql, const char* what) {
  int code = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (code != SQLITE_OK && what) LogFailure(what);
  return code == SQLITE_OK;
}

sqlite3_stmt* SaveDatabase::Statement(const char* sql, const char* what) {
  for (const CachedStatement& cached : statements_) {
    if (cached.asked == sql && cached.sql == sql) return cached.statement;
  }
  for (CachedStatement& cached : statements_) {
    if (cached.sql != sql) continue;
    cached.asked = sql;
    return cached.statement;
  }
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) {
    LogFailure(what);
    return nullptr;
  }
  statements_.push_back(CachedStatement{sql, sql, statement});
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
  Rollback();
  return false;
}

void SaveDatabase::Rollback() {
  if (!sqlite3_get_autocommit(db_)) Execute("ROLLBACK;", "rollback");
}

void SaveDatabase::LogFailure(const char* what) const {
  eng::logError("save file %s: %s failed: %s", path_.c_str(), what, sqlite3_errmsg(db_));
}
