// DataStore: opening the save file. A save only ever takes writes under its own key and only
// while it is whole; anything else is kept aside under a dated name and a new save starts,
// carrying over what still reads.
#include <sqlite3.h>  // the one-off queries of the checks

#include <algorithm>   // all_of
#include <array>       // value blocks
#include <cstring>     // the check block
#include <ctime>       // the dated names
#include <filesystem>  // setting files aside
#include <functional>  // row visitors
#include <set>         // keys already read
#include <vector>      // rows read

#include "DataStore.h"
#include "SaveCipher.h"
#include "SaveDatabase.h"
#include "SaveNotice.h"
#include "engine/Log.h"

namespace {

constexpr size_t kValueBytes = 32;
constexpr size_t kStatBytes = SaveCipher::kBlockBytes;
constexpr size_t kStatContentBytes = sizeof(uint32_t);
constexpr int kStatCount = 8;

// Enciphered under the save's key in a table of its own: a save opened with any other key
// fails the comparison before anything is written.
constexpr char kKeyCheckText[kValueBytes] = "brimvale save key check";
constexpr const char* kCreateKeyCheckSql = "CREATE TABLE IF NOT EXISTS save_key(value BLOB);";
constexpr const char* kSidecars[] = {"-wal", "-shm", "-journal"};

using Row = sqlite3_stmt*;

// How many leading bytes are printable text.
size_t TextLength(const uint8_t* bytes, size_t count) {
  size_t end = 0;
  while (end < count && bytes[end] >= 0x20 && bytes[end] != 0x7f) ++end;
  return end;
}

// Runs a query and hands each row to visit while it returns true. False when the query does
// not prepare (no such table) or stops on an error, as a damaged page does.
bool ForEachRow(sqlite3* db, const char* sql, const std::function<bool(Row)>& visit) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return false;
  }
  int code = SQLITE_ROW;
  while ((code = sqlite3_step(statement)) == SQLITE_ROW && visit(statement)) {
  }
  sqlite3_finalize(statement);
  return code == SQLITE_DONE || code == SQLITE_ROW;
}

std::string ColumnText(Row row, int column) {
  const unsigned char* text = sqlite3_column_text(row, column);
  return text ? reinterpret_cast<const char*>(text) : "";
}

std::string Hex(const void* data, size_t bytes) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (size_t i = 0; i < bytes; ++i) {
    const uint8_t byte = static_cast<const uint8_t*>(data)[i];
    hex += digits[byte >> 4];
    hex += digits[byte & 15];
  }
  return hex;
}

// "game.sqlite.other-key-20261225-001234": what happened and when, next to the save.
std::string DatedName(const std::string& path, const char* why) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string aside = path + "." + why + "-" + stamp;
  for (int n = 2; std::filesystem::exists(aside); ++n) aside = path + "." + why + "-" + stamp + "-" + std::to_string(n);
  return aside;
}

// The file and its journals move together, so the copy kept aside opens as it was.
bool MoveAside(const std::string& path, const std::string& aside) {
  std::error_code error;
  std::filesystem::rename(path, aside, error);
  if (error) {
    eng::logError("save file %s cannot be kept aside as %s (%s)", path.c_str(), aside.c_str(), error.message().c_str());
    return false;
  }
  for (const char* sidecar : kSidecars) {
    std::error_code ignored;
    if (std::filesystem::exists(path + sidecar, ignored)) std::filesystem::rename(path + sidecar, aside + sidecar, ignored);
  }
  return true;
}

// One row's columns as stored (text or blob bytes; NULL reads as empty).
using SavedRow = std::vector<std::string>;

SavedRow ReadRow(Row row) {
  SavedRow cells;
  for (int column = 0; column < sqlite3_column_count(row); ++column) {
    const void* bytes = sqlite3_column_blob(row, column);
    const int size = sqlite3_column_bytes(row, column);
    cells.emplace_back(bytes ? static_cast<const char*>(bytes) : "", bytes ? static_cast<size_t>(size) : 0);
  }
  return cells;
}

// The rows of a damaged table that still read: a plain scan stops at the first bad page, so the
// rows it did not reach are looked up one by one through the key's index, which lives in pages
// of its own.
std::vector<SavedRow> ReadableRows(sqlite3* db, const std::string& table, const std::string& columns,
                                   const std::string& key) {
  std::vector<SavedRow> rows;
  std::set<std::string> keys;
  const std::string scan = "SELECT " + columns + " FROM " + table + " NOT INDEXED;";
  ForEachRow(db, scan.c_str(), [&](Row row) {
    rows.push_back(ReadRow(row));
    keys.insert(rows.back()[0]);
    return true;
  });
  std::vector<std::string> indexed;
  const std::string byIndex = "SELECT " + key + " FROM " + table + " ORDER BY " + key + ";";
  ForEachRow(db, byIndex.c_str(), [&](Row row) {
    if (!keys.count(ColumnText(row, 0))) indexed.push_back(ColumnText(row, 0));
    return true;
  });
  const std::string one = "SELECT " + columns + " FROM " + table + " WHERE " + key + "=?;";
  sqlite3_stmt* lookup = nullptr;
  if (indexed.empty() || sqlite3_prepare_v2(db, one.c_str(), -1, &lookup, nullptr) != SQLITE_OK) {
    sqlite3_finalize(lookup);
    return rows;
  }
  for (const std::string& id : indexed) {
    sqlite3_bind_text(lookup, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(lookup) == SQLITE_ROW) rows.push_back(ReadRow(lookup));
    sqlite3_reset(lookup);
  }
  sqlite3_finalize(lookup);
  return rows;
}

// Writes each row that keep accepts, column 0 as text and the rest as blobs; the count written.
int CopyRows(sqlite3* db, const char* sql, const std::vector<SavedRow>& rows,
             const std::function<bool(const SavedRow&)>& keep) {
  sqlite3_stmt* put = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &put, nullptr) != SQLITE_OK) {
    sqlite3_finalize(put);
    return 0;
  }
  int written = 0;
  for (const SavedRow& row : rows) {
    if (!keep(row)) continue;
    sqlite3_bind_text(put, 1, row[0].c_str(), -1, SQLITE_TRANSIENT);
    for (size_t column = 1; column < row.size(); ++column) {
      sqlite3_bind_blob(put, static_cast<int>(column + 1), row[column].data(), static_cast<int>(row[column].size()),
                        SQLITE_TRANSIENT);
    }
    if (sqlite3_step(put) == SQLITE_DONE) ++written;
    sqlite3_reset(put);
  }
  sqlite3_finalize(put);
  return written;
}

}  // namespace

bool DataStore::OpenSaveFile(const std::string& path) {
  database_.reset();
  SaveOpenProblem problem = SaveOpenProblem::None;
  database_ = SaveDatabase::Open(path, &problem, [this](SaveDatabase& save) { return HoldsOurKey(save); });
  if (problem == SaveOpenProblem::Damaged) return StartOverFromDamaged(path);
  if (problem == SaveOpenProblem::OtherKey) {
    eng::logError("save file %s was written under another device identifier; it is never written with this one",
                  path.c_str());
    return StartOver(path, "other-key", GetLocText("save_other_key")).has_value();
  }
  if (!database_) {
    CannotSave();
    return false;
  }
  if (!KeepKeyCheck()) return false;
  SetAsideStrayValues();
  SetAsideStrayStats();
  return true;
}

// What we seal deciphers to its content and zero bytes up to the end of the block: a value's
// content is text, a stat's its four bytes. Under any other key the block comes out as noise.
bool DataStore::IsBlockWeWrote(const void* sealed, size_t bytes, size_t blockBytes) {
  if (!sealed || bytes != blockBytes || blockBytes > kValueBytes) return false;
  std::array<uint8_t, kValueBytes> in{};
  std::array<uint8_t, kValueBytes> plain{};
  memcpy(in.data(), sealed, blockBytes);
  if (!cipher_->Decrypt(in.data(), blockBytes, plain.data())) return false;
  const size_t end = blockBytes == kStatBytes ? kStatContentBytes : TextLength(plain.data(), blockBytes);
  return std::all_of(plain.begin() + end, plain.begin() + blockBytes, [](uint8_t byte) { return byte == 0; });
}

bool DataStore::HoldsOurKey(SaveDatabase& database) {
  sqlite3* db = database.Handle();
  std::optional<bool> checked;
  ForEachRow(db, "SELECT value FROM save_key LIMIT 1;", [&](Row row) {
    std::array<uint8_t, kValueBytes> plain{};
    std::array<uint8_t, kValueBytes> sealed{};
    const bool whole = sqlite3_column_bytes(row, 0) == static_cast<int>(kValueBytes) && sqlite3_column_blob(row, 0);
    if (whole) memcpy(sealed.data(), sqlite3_column_blob(row, 0), kValueBytes);
    checked = whole && cipher_->Decrypt(sealed.data(), kValueBytes, plain.data()) &&
              memcmp(plain.data(), kKeyCheckText, kValueBytes) == 0;
    return false;
  });
  if (checked) return *checked;
  // A save from before the check: every value it holds must read under this key.
  int rows = 0;
  int ours = 0;
  ForEachRow(db, "SELECT value FROM data;", [&](Row row) {
    ++rows;
    const auto bytes = static_cast<size_t>(sqlite3_column_bytes(row, 0));
    if (IsBlockWeWrote(sqlite3_column_blob(row, 0), bytes, kValueBytes)) ++ours;
    return true;
  });
  return rows == 0 || ours * 2 > rows;
}

bool DataStore::KeepKeyCheck() {
  std::array<uint8_t, kValueBytes> sealed{};
  if (!cipher_->Encrypt(reinterpret_cast<const uint8_t*>(kKeyCheckText), kValueBytes, sealed.data())) return false;
  sqlite3* db = database_->Handle();
  bool present = false;
  ForEachRow(db, "SELECT 1 FROM save_key;", [&](Row) { return !(present = true); });
  if (present) return true;
  sqlite3_stmt* insert = nullptr;
  bool ok = database_->Execute(kCreateKeyCheckSql, "key check") &&
            sqlite3_prepare_v2(db, "INSERT INTO save_key(value) VALUES (?);", -1, &insert, nullptr) == SQLITE_OK;
  if (ok) sqlite3_bind_blob(insert, 1, sealed.data(), static_cast<int>(kValueBytes), SQLITE_STATIC);
  ok = ok && sqlite3_step(insert) == SQLITE_DONE;
  sqlite3_finalize(insert);
  if (!ok) {
    eng::logError("save file %s: the key check cannot be written; progress will not be saved", database_->Path().c_str());
    database_.reset();
    CannotSave();
  }
  return ok;
}

void DataStore::CannotSave() {
  toldNotSaved_ = true;
  PostSaveNotice(GetLocText("save_not_written"));
}

std::optional<std::string> DataStore::StartOver(const std::string& path, const char* why, const std::string& notice) {
  const std::string aside = DatedName(path, why);
  if (!MoveAside(path, aside)) {
    CannotSave();
    return std::nullopt;
  }
  eng::logError("save file %s is kept as %s; a new save starts", path.c_str(), aside.c_str());
  PostSaveNotice(notice);
  database_ = SaveDatabase::Open(path);
  if (!database_) {
    CannotSave();
    return std::nullopt;
  }
  if (!KeepKeyCheck()) return std::nullopt;
  return aside;
}

bool DataStore::StartOverFromDamaged(const std::string& path) {
  database_.reset();
  const std::optional<std::string> aside = StartOver(path, "damaged", GetLocText("save_damaged"));
  if (!aside) return false;
  Salvage(*aside);
  return true;
}

// Every row of the damaged copy that still reads under our key goes into the new save as it
// was stored; the defaults fill in the rest.
void DataStore::Salvage(const std::string& asidePath) {
  std::unique_ptr<SaveDatabase> damaged = SaveDatabase::OpenToRead(asidePath);
  if (!damaged || !HoldsOurKey(*damaged)) {
    eng::logError("save file %s: nothing in it reads under this key; the new save starts from the defaults",
                  asidePath.c_str());
    return;
  }
  database_->Execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value BLOB);", "salvage");
  database_->Execute(
      "CREATE TABLE IF NOT EXISTS character(id TEXT PRIMARY KEY, level BLOB, exp int, hp BLOB, mp BLOB, "
      "attack_speed BLOB, damage BLOB, attack_range BLOB, speed BLOB);",
      "salvage");
  const std::vector<SavedRow> values = ReadableRows(damaged->Handle(), "data", "key, value", "key");
  const std::vector<SavedRow> characters = ReadableRows(
      damaged->Handle(), "character", "id, level, exp, hp, mp, attack_speed, damage, attack_range, speed", "id");
  Transaction all;
  const int valuesKept =
      CopyRows(database_->Handle(), "REPLACE INTO data (key, value) VALUES (?,?);", values,
               [this](const SavedRow& row) { return IsBlockWeWrote(row[1].data(), row[1].size(), kValueBytes); });
  const int charactersKept = CopyRows(
      database_->Handle(),
      "REPLACE INTO character (id, level, exp, hp, mp, attack_speed, damage, attack_range, speed) "
      "VALUES (?,?,?,?,?,?,?,?,?);",
      characters, [this](const SavedRow& row) {
        for (size_t stat = 1; stat < row.size(); ++stat) {
          if (!IsBlockWeWrote(row[stat].data(), row[stat].size(), kStatBytes)) return false;
        }
        return true;
      });
  const bool kept = all.End();
  eng::logError("save file %s: recovered %d of %zu values and %d of %zu characters into the new save%s; the rest "
                "comes from the defaults",
                asidePath.c_str(), kept ? valuesKept : 0, values.size(), kept ? charactersKept : 0, characters.size(),
                kept ? "" : " (which could not be written)");
}

// A value of the wrong size, NULL, or one that does not decipher is not something this game
// wrote: its raw bytes go to the log with its key, and the row goes, so the defaults repair it
// once instead of a later write quietly replacing what it held.
void DataStore::SetAsideStrayValues() {
  std::vector<std::string> stray;
  ForEachRow(database_->Handle(), "SELECT key, value FROM data;", [&](Row row) {
    const void* blob = sqlite3_column_blob(row, 1);
    const int bytes = sqlite3_column_bytes(row, 1);
    if (IsBlockWeWrote(blob, static_cast<size_t>(bytes), kValueBytes)) return true;
    const std::string key = ColumnText(row, 0);
    eng::logError("save key '%s': stored value %s (%d bytes) is not one this game wrote; it is kept here and the key "
                  "goes back to its default",
                  key.c_str(), sqlite3_column_type(row, 1) == SQLITE_NULL ? "NULL" : Hex(blob, bytes).c_str(), bytes);
    stray.push_back(key);
    return true;
  });
  if (stray.empty()) return;
  sqlite3_stmt* remove = nullptr;
  sqlite3_prepare_v2(database_->Handle(), "DELETE FROM data WHERE key=?;", -1, &remove, nullptr);
  for (const std::string& key : stray) {
    sqlite3_bind_text(remove, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(remove);
    sqlite3_reset(remove);
  }
  sqlite3_finalize(remove);
}

void DataStore::SetAsideStrayStats() {
  const std::vector<SavedRow> rows = ReadableRows(
      database_->Handle(), "character", "id, level, exp, hp, mp, attack_speed, damage, attack_range, speed", "id");
  static const char* columns[] = {"level", "exp", "hp", "mp", "attack_speed", "damage", "attack_range", "speed"};
  for (const SavedRow& row : rows) {
    bool sound = true;
    for (size_t stat = 1; stat < row.size(); ++stat) {
      if (IsBlockWeWrote(row[stat].data(), row[stat].size(), kStatBytes)) continue;
      eng::logError("save character '%s' %s: stored value %s (%zu bytes) is not one this game wrote; it is kept here "
                    "and the stat goes back to its default",
                    row[0].c_str(), columns[stat - 1], row[stat].empty() ? "NULL" : Hex(row[stat].data(), row[stat].size()).c_str(),
                    row[stat].size());
      sound = false;
    }
    if (!sound) RepairStrayStats(row[0], std::vector<std::string>(row.begin() + 1, row.end()));
  }
}
