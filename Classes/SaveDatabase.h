// The save file's SQLite connection: opening with the checks that keep a foreign or locked file
// untouched, a cache of prepared statements, and the launch-time write transaction.
#pragma once

#include <functional>     // the key check asked at open
#include <memory>         // the opened connection
#include <string>         // paths and statement texts
#include <vector>         // the statement cache

struct sqlite3;
struct sqlite3_stmt;

// Why a save file could not be opened.
enum class SaveOpenProblem {
  None,
  Unusable,  // not a database, read-only, in a read-only folder, or locked: left as it was
  Damaged,   // a database whose full check fails: worth setting aside and salvaging
  OtherKey,  // whole, but written under another key: never to be written with ours
};

class SaveDatabase {
 public:
  // Opens `path` read-write, creating it when absent and making it owner-only. Null (logged,
  // `problem` set) when the file is not an SQLite database, cannot be written whole, stays locked
  // by another program for a few seconds, or fails the full database check; the file is left as
  // it was.
  // isOurs, when given, is asked before anything is written to the file.
  static std::unique_ptr<SaveDatabase> Open(const std::string& path, SaveOpenProblem* problem = nullptr,
                                            const std::function<bool(SaveDatabase&)>& isOurs = nullptr);
  // Opens a file only to read it (salvage); null when it cannot be read at all.
  static std::unique_ptr<SaveDatabase> OpenToRead(const std::string& path);
  ~SaveDatabase();
  SaveDatabase(const SaveDatabase&) = delete;
  SaveDatabase& operator=(const SaveDatabase&) = delete;

  // Runs statements that return no rows; false when one fails (logged when `what` is given).
  bool Execute(const char* sql, const char* what = nullptr);
  // One statement from the cache, ready to bind; null when it does not prepare (logged with
  // `what`). Reset it with Finish after use.
  sqlite3_stmt* Statement(const char* sql, const char* what);
  // Steps a bound statement to completion (writes) or to its first row. SQLITE_ROW,
  // SQLITE_DONE, or an error code (logged with `what`).
  int Step(sqlite3_stmt* statement, const char* what);
  static void Finish(sqlite3_stmt* statement);

  // One transaction around many writes; each write is otherwise committed on its own.
  bool Begin();
  bool Commit();
  void Rollback();

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }

 private:
  SaveDatabase(sqlite3* db, std::string path);
  SaveOpenProblem CheckUsable(const std::function<bool(SaveDatabase&)>& isOurs);
  int CheckWhole();
  void LogFailure(const char* what) const;

  sqlite3* db_;
  std::string path_;
  bool usable_ = false;
  // A handful of statements, asked for by their constant texts: found by the text's address
  // first (checked against the text), without copying or hashing it on every read.
  struct CachedStatement {
    const char* asked;
    std::string sql;
    sqlite3_stmt* statement;
  };
  std::vector<CachedStatement> statements_;
};
