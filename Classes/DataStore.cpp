/*
 * Keeps the player's progress in an SQLite file, with values and character stats encrypted in
 * fixed-size blocks beside readable keys and ids. The constructor prepares the cipher, and Init
 * must then open the file; without it, reads find nothing and writes are dropped. SetValue,
 * WriteCharacter and RemoveCharacter report each attempted statement to WriteFailed or
 * WriteWorked. Outside a Transaction these settle the result at once; inside one, the outermost
 * EndWrites commits or rolls back the whole group.
 */
#include "DataStore.h"

#include <sqlite3.h>  // binding and reading the save rows

#include <algorithm>  // copy, min, find
#include <array>      // value and stat blocks
#include <bit>        // float stats as their bits
#include <cstdlib>    // the commit log's setting
#include <cstring>    // memcpy
#include <fcntl.h>    // the commit log
#include <unistd.h>   // write, close

#include "AppDelegate.h"
#include "DataTableFiles.h"
#include "NumberText.h"
#include "SaveCipher.h"
#include "SaveDatabase.h"
#include "SaveNotice.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/SaveStorage.h"

// Names the operation and the line of a failed statement in the log.
#define SAVE_OP_STRINGIFY(x) #x
// The extra step lets __LINE__ expand to its number first; used directly, the # operator would
// give the text "__LINE__".
#define SAVE_OP_LINE(x) SAVE_OP_STRINGIFY(x)
#define SAVE_OP(name) name " (" __FILE_NAME__ ":" SAVE_OP_LINE(__LINE__) ")"

namespace {

constexpr const char* kSaveFileName = "game.sqlite";
constexpr size_t kValueBytes = 32;
constexpr size_t kStatBytes = SaveCipher::kBlockBytes;
constexpr int kStatCount = 8;

constexpr const char* kGetValueSql = "SELECT value FROM DATA WHERE key=?;";
constexpr const char* kSetValueSql = "REPLACE INTO DATA (key, value) VALUES (?,?);";
// The result is read by position: column 0 is the id and columns 1 to 8 are the stats in StatBits
// order, so the table's own column order matters.
constexpr const char* kGetCharacterSql = "SELECT * FROM character where id = ?;";
constexpr const char* kSetCharacterSql =
    "REPLACE INTO character (id, level, exp, hp, mp, attack_speed, damage, attack_range, speed) "
    "VALUES (?,?,?,?,?,?,?,?,?);";
constexpr const char* kRemoveCharacterSql = "DELETE FROM character where id=(?);";

using ValueBlock = std::array<uint8_t, kValueBytes>;

DataStore* instance = nullptr;

// Resets a cached statement however the operation leaves it, so no read stays open.
class StatementUse {
 public:
  explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
  ~StatementUse() {
    if (statement_) SaveDatabase::Finish(statement_);
  }
  // A copy would finish the same statement twice.
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

 private:
  sqlite3_stmt* statement_;
};

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the use of
// the statement. A temporary string must not be passed here.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// A stored BLOB as a whole block: a shorter one is zero-filled, a longer one cut to the block.
template <size_t N>
std::array<uint8_t, N> ColumnBlock(sqlite3_stmt* statement, int column, size_t& storedBytes) {
  std::array<uint8_t, N> block{};
  // The blob is asked for before its size, because the first call may convert the column. The
  // pointer holds only until the statement moves on, hence the copy into block.
  const void* data = sqlite3_column_blob(statement, column);
  // The full stored size is reported, even when the block is cut, so the caller can tell a short
  // or long BLOB from a whole one.
  storedBytes = static_cast<size_t>(sqlite3_column_bytes(statement, column));
  if (data) memcpy(block.data(), data, std::min(storedBytes, N));
  return block;
}

// The eight stats in column order, as the 32-bit patterns the row stores.
uint32_t StatBits(const CharacterInfo& info, int stat) {
  switch (stat) {
    case 0: return static_cast<uint32_t>(info.level);
    case 1: return static_cast<uint32_t>(info.exp);
    case 2: return static_cast<uint32_t>(info.hp);
    // The float's exact bit pattern is kept, with no rounding through text: 1.0 is stored as
    // 0x3F800000.
    case 3: return std::bit_cast<uint32_t>(info.mp);
    case 4: return std::bit_cast<uint32_t>(info.attack_speed);
    case 5: return std::bit_cast<uint32_t>(info.damage);
    case 6: return std::bit_cast<uint32_t>(info.attack_range);
    default: return std::bit_cast<uint32_t>(info.speed);
  }
}

// The inverse of StatBits. Both switches, kStatColumns and the column list of kSetCharacterSql
// must keep the same order, or saved stats would come back in the wrong fields.
void SetStatBits(CharacterInfo& info, int stat, uint32_t bits) {
  switch (stat) {
    case 0: info.level = static_cast<int32_t>(bits); break;
    case 1: info.exp = static_cast<int32_t>(bits); break;
    case 2: info.hp = static_cast<int32_t>(bits); break;
    case 3: info.mp = std::bit_cast<float>(bits); break;
    case 4: info.attack_speed = std::bit_cast<float>(bits); break;
    case 5: info.damage = std::bit_cast<float>(bits); break;
    case 6: info.attack_range = std::bit_cast<float>(bits); break;
    default: info.speed = std::bit_cast<float>(bits); break;
  }
}

const char* kStatColumns[kStatCount] = {"level", "exp", "hp", "mp", "attack_speed", "damage", "attack_range", "speed"};

}  // namespace

DataStore* DataStore::GetInstance() {
  if (!instance) instance = new DataStore();
  return instance;
}

// Pointers from an earlier GetInstance are dangling after this. The next GetInstance makes a new
// store, which needs its own Init.
void DataStore::Release() {
  delete instance;
  instance = nullptr;
}

DataStore::DataStore() {
  std::string deviceId = getUniqueID();
  // At most the first kBlockBytes characters of the id are used, and a shorter id is taken whole.
  // Rows sealed under one key do not read back under another, so changing this derivation would
  // make existing saves unreadable.
  cipherKey = deviceId.substr(0, std::min<size_t>(deviceId.size(), SaveCipher::kBlockBytes));
  cipher_ = std::make_unique<SaveCipher>(SaveCipher::KeyFromText(cipherKey), SaveCipher::BuildIV());
  const char* commitLog = getenv("BRIMVALE_COMMIT_LOG");
  // A failed open gives -1, which LogCommit treats as no log. O_APPEND adds to the lines of
  // earlier runs instead of overwriting them.
  if (commitLog && *commitLog) commitLog_ = open(commitLog, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
}

DataStore::~DataStore() {
  // The close switches the journal back; a crash test aims its kill between these lines.
  LogCommit("closing");
  // Reset by hand, since the member would otherwise be destroyed only after this body, when the
  // log is already closed.
  database_.reset();
  LogCommit("closed");
  if (commitLog_ >= 0) close(commitLog_);
}

bool DataStore::Init() {
  // Tables come before the save file because NewCharacterStats takes its numbers from them.
  LoadTables();
  eng::FileUtils* files = eng::FileUtils::getInstance();
  // The save folder holds the key and the progress: the owner's alone.
  files->createPrivateDirectories(files->getWritablePath());
  if (!OpenSaveFile(files->getWritablePath() + kSaveFileName)) return false;
  SetDefaultValue();
  return true;
}

void DataStore::SetValue(const std::string& key, const std::string& value) {
  if (value.size() > kValueBytes) {
    // Cutting it would store a different value without a word; keeping the old one is safer.
    eng::logError("save key '%s': a value of %zu bytes does not fit in %zu; the stored value is kept", key.c_str(),
                  value.size(), kValueBytes);
    return;
  }
  // Once a write of a group has failed, the group will be rolled back, so its remaining writes are
  // not attempted.
  if (!database_ || (writeDepth_ > 0 && writesFailed_)) return;
  ValueBlock plain{};
  ValueBlock sealed{};
  // The rest of the block stays zero, and ReadValue stops at the first zero byte. "250" therefore
  // comes back as "250", and a value must not contain a zero byte itself.
  std::copy(value.begin(), value.end(), plain.begin());
  if (!cipher_->Encrypt(plain.data(), kValueBytes, sealed.data())) {
    eng::logError("save key '%s': the value cipher failed; the stored value is kept", key.c_str());
    return WriteFailed();
  }
  sqlite3_stmt* statement = database_->Statement(kSetValueSql, SAVE_OP("SetValue"));
  if (!statement) return WriteFailed();
  // Declared after the buffers, so the statement is finished before the bytes bound to it go away.
  StatementUse use(statement);
  BindText(statement, 1, key);
  sqlite3_bind_blob(statement, 2, sealed.data(), static_cast<int>(kValueBytes), SQLITE_STATIC);
  // Logged before the step, so a process killed during the write still leaves a record of the
  // attempt.
  LogWrite(key, value);
  if (database_->Step(statement, SAVE_OP("SetValue")) != SQLITE_DONE) return WriteFailed();
  WriteWorked();
}

// A missing key, a failed read and a stored empty text all give "" here; callers that must tell a
// missing key apart use ReadValue.
std::string DataStore::GetValue(const std::string& key) { return ReadValue(key).value_or(""); }

std::optional<std::string> DataStore::ReadValue(const std::string& key) {
  if (!database_) return std::nullopt;
  sqlite3_stmt* statement = database_->Statement(kGetValueSql, SAVE_OP("GetValue"));
  if (!statement) return std::nullopt;
  StatementUse use(statement);
  BindText(statement, 1, key);
  if (database_->Step(statement, SAVE_OP("GetValue")) != SQLITE_ROW) return std::nullopt;
  size_t storedBytes = 0;
  ValueBlock sealed = ColumnBlock<kValueBytes>(statement, 0, storedBytes);
  if (storedBytes != kValueBytes) {
    ReportOnce("save key '" + key + "': stored value is " + std::to_string(storedBytes) + " bytes, not 32");
  }
  ValueBlock plain{};
  // The row exists, so a cipher failure gives an empty text and not nullopt, which stands for no
  // row or no readable file.
  if (!cipher_->Decrypt(sealed.data(), kValueBytes, plain.data())) return std::string();
  // Bytes past the stored ones were only zero-filled before decryption and carry no text. With 16
  // bytes stored, the search covers the first 16; a full 32-byte value has no zero, and all of it
  // is returned.
  size_t length = std::min(storedBytes, kValueBytes);
  auto end = std::find(plain.begin(), plain.begin() + length, 0);
  return std::string(plain.begin(), end);
}

void DataStore::SetValueInt(const std::string& key, int value) { SetValue(key, std::to_string(value)); }

// This read can write: a key with no text is stored as 0. Within a Transaction that write belongs
// to the group like any other.
int DataStore::GetValueInt(const std::string& key) {
  std::string text = GetValue(key);
  if (!text.empty()) return ReadIntText(text);
  SetValueInt(key, 0);
  return 0;
}

void DataStore::SetValueFloat(const std::string& key, float value) { SetValue(key, FloatText(value)); }

float DataStore::GetValueFloat(const std::string& key) { return ReadFloatText(GetValue(key)); }

void DataStore::AddValueInt(const std::string& key, int delta) {
  // Clamped rather than wrapped: a balance never jumps to the other end of the range.
  SetValueInt(key, ClampToInt(static_cast<long long>(ReadIntText(GetValue(key))) + delta));
}

// The level is only recorded and does not scale the stats: level 5 starts with the same hp and
// damage as level 1. The defaults of CharacterInfo serve as fallbacks for the table fields, and
// info.id is left unset.
CharacterInfo DataStore::NewCharacterStats(const std::string& id, int level) {
  const rapidjson::Value& entry = GetChar(id);
  std::string where = std::string(datatable::kCharacter) + ": character '" + id + "'";
  CharacterInfo info;
  info.level = level;
  info.exp = 0;
  info.hp = IntField(entry, "hp", info.hp, where);
  info.mp = 0.0f;
  info.attack_speed = static_cast<float>(NumberField(entry, "attack_speed", info.attack_speed, where));
  info.damage = static_cast<float>(NumberField(entry, "damage", info.damage, where));
  info.attack_range = static_cast<float>(NumberField(entry, "attack_range", info.attack_range, where));
  info.speed = static_cast<float>(NumberField(entry, "speed", info.speed, where));
  return info;
}

void DataStore::AddCharacter(const std::string& id, int level) {
  const CharacterInfo info = NewCharacterStats(id, level);
  if (!database_) {
    eng::logError("%s: the save file is not open; '%s' is not saved", SAVE_OP("AddCharacter"), id.c_str());
    return;
  }
  WriteCharacter(id, info, SAVE_OP("AddCharacter"));
}

// The row is chosen by the id argument; info.id is not looked at.
void DataStore::UpdateCharacter(const std::string& id, CharacterInfo& info) {
  if (database_) WriteCharacter(id, info, SAVE_OP("UpdateCharacter"));
}

void DataStore::WriteCharacter(const std::string& id, const CharacterInfo& info, const char* what) {
  if (writeDepth_ > 0 && writesFailed_) return;
  // All eight stats are sealed before the statement is touched, so a cipher failure leaves the
  // stored row as it was.
  std::array<SaveCipher::Block, kStatCount> sealed{};
  for (int stat = 0; stat < kStatCount; ++stat) {
    uint32_t bits = StatBits(info, stat);
    // Lowest byte first, with the rest of the block zero: level 300 is 0x12C and is stored as
    // 0x2C, 0x01, 0, 0.
    SaveCipher::Block plain{static_cast<uint8_t>(bits), static_cast<uint8_t>(bits >> 8),
                            static_cast<uint8_t>(bits >> 16), static_cast<uint8_t>(bits >> 24)};
    if (!cipher_->Encrypt(plain.data(), kStatBytes, sealed[stat].data())) {
      eng::logError("%s: the value cipher failed; '%s' is not saved", what, id.c_str());
      return WriteFailed();
    }
  }
  sqlite3_stmt* statement = database_->Statement(kSetCharacterSql, what);
  if (!statement) return WriteFailed();
  StatementUse use(statement);
  BindText(statement, 1, id);
  for (int stat = 0; stat < kStatCount; ++stat) {
    // Parameter 1 is the id, so stats 0 to 7 go to parameters 2 to 9.
    sqlite3_bind_blob(statement, stat + 2, sealed[stat].data(), static_cast<int>(kStatBytes), SQLITE_STATIC);
  }
  LogWrite("#character:" + id, std::to_string(info.level) + " " + std::to_string(info.exp));
  if (database_->Step(statement, what) != SQLITE_DONE) return WriteFailed();
  WriteWorked();
}

// A stat that is not one we wrote is logged with its bytes and takes what a new character of
// that id at level 1 has; the sound stats of the row stay.
void DataStore::RepairStrayStats(const std::string& id, const std::vector<std::string>& stored) {
  // Starts from the new character's values, so a stat that is skipped below, or absent from
  // stored, simply keeps them.
  CharacterInfo repaired = NewCharacterStats(id, 1);
  for (int stat = 0; stat < kStatCount && static_cast<size_t>(stat) < stored.size(); ++stat) {
    const std::string& sealed = stored[static_cast<size_t>(stat)];
    SaveCipher::Block plain{};
    // The size must match exactly here, while GetCharacterInfo also accepts a longer BLOB and
    // reads its first block.
    if (sealed.size() == kStatBytes &&
        cipher_->Decrypt(reinterpret_cast<const uint8_t*>(sealed.data()), kStatBytes, plain.data())) {
      // Reverses the packing of WriteCharacter: 0x2C and 0x01 give 44 + 256 = 300. The top byte is
      // made unsigned before its shift, because 128 or more shifted by 24 does not fit in an int.
      SetStatBits(repaired, stat, plain[0] | plain[1] << 8 | plain[2] << 16 | static_cast<uint32_t>(plain[3]) << 24);
    }
  }
  WriteCharacter(id, repaired, SAVE_OP("RepairStrayStats"));
}

// False means the character is not there or could not be read, and info is then untouched. On
// true, single fields may still hold what the caller passed in, so info should arrive with
// sensible values.
bool DataStore::GetCharacterInfo(const std::string& id, CharacterInfo& info) {
  if (!database_) return false;
  sqlite3_stmt* statement = database_->Statement(kGetCharacterSql, SAVE_OP("GetCharacterInfo"));
  if (!statement) return false;
  StatementUse use(statement);
  BindText(statement, 1, id);
  if (database_->Step(statement, SAVE_OP("GetCharacterInfo")) != SQLITE_ROW) return false;
  if (sqlite3_column_count(statement) < 1 + kStatCount) {
    eng::logError("save file: the character table has too few columns; '%s' reads as not owned", id.c_str());
    return false;
  }
  const unsigned char* storedId = sqlite3_column_text(statement, 0);
  info.id = storedId ? reinterpret_cast<const char*>(storedId) : "";
  std::array<SaveCipher::Block, kStatCount> sealed{};
  std::array<size_t, kStatCount> storedBytes{};
  for (int stat = 0; stat < kStatCount; ++stat) sealed[stat] = ColumnBlock<kStatBytes>(statement, stat + 1, storedBytes[stat]);
  // All eight in one cipher call.
  static_assert(sizeof sealed == kStatCount * kStatBytes, "the blocks lie back to back");
  std::array<SaveCipher::Block, kStatCount> plain{};
  const bool opened = cipher_->DecryptEach(sealed[0].data(), kStatCount, plain[0].data());
  for (int stat = 0; stat < kStatCount; ++stat) {
    // A failed cipher call ends here too, and then all eight stats keep the caller's values.
    if (storedBytes[stat] < kStatBytes || !opened) {
      // Too short to hold a block: not a value we wrote, so the field keeps what it had.
      ReportOnce("save file: character '" + id + "' " + kStatColumns[stat] + " is " +
                 std::to_string(storedBytes[stat]) + " bytes, not 16; that field keeps its value");
      continue;
    }
    const SaveCipher::Block& bytes = plain[stat];
    SetStatBits(info, stat, bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  }
  return true;
}

void DataStore::RemoveCharacter(const std::string& id) {
  if (!database_) {
    eng::logError("%s: the save file is not open; '%s' is not removed", SAVE_OP("RemoveCharacter"), id.c_str());
    return;
  }
  if (writeDepth_ > 0 && writesFailed_) return;
  sqlite3_stmt* statement = database_->Statement(kRemoveCharacterSql, SAVE_OP("RemoveCharacter"));
  if (!statement) return WriteFailed();
  StatementUse use(statement);
  BindText(statement, 1, id);
  LogWrite("#character:" + id, "");
  // Deleting an id that has no row also ends in SQLITE_DONE and counts as a write that worked.
  if (database_->Step(statement, SAVE_OP("RemoveCharacter")) != SQLITE_DONE) return WriteFailed();
  WriteWorked();
}

DataStore::Transaction::Transaction() { DataStore::GetInstance()->BeginWrites(); }

// Leaving the scope commits; it does not roll back. An early return keeps the writes made so far,
// unless one of them failed.
DataStore::Transaction::~Transaction() { End(); }

// Only the first call closes the group. Later ones return false without effect, which lets the
// destructor follow an explicit End.
bool DataStore::Transaction::End() {
  if (ended_) return false;
  ended_ = true;
  return DataStore::GetInstance()->EndWrites();
}

void DataStore::BeginWrites() {
  // Only the outermost group opens a database transaction; inner ones just count.
  if (writeDepth_++ > 0) return;
  // If the transaction cannot start, the group counts as failed from the outset: its writes are
  // skipped and EndWrites tells the player.
  writesFailed_ = !database_ || !database_->Begin();
}

bool DataStore::EndWrites() {
  if (writeDepth_ == 0) return false;
  // For an inner group, true means only that nothing has failed so far; the outermost one can
  // still roll it all back.
  if (--writeDepth_ > 0) return !writesFailed_;
  if (!writesFailed_ && database_ && database_->Commit()) {
    LogCommit("C");
    host::saveCommitted();
    toldNotSaved_ = false;
    return true;
  }
  // Reached after a failed write, a failed start or a failed commit.
  if (database_) database_->Rollback();
  LogCommit("R");
  writesFailed_ = false;
  // Each group of writes is something the player was shown as done (a win, a purchase).
  PostSaveNotice(GetLocText("save_not_written"));
  toldNotSaved_ = true;
  return false;
}

// Turns false when the player is told of a lost write, and true again with the next commit that
// succeeds.
bool DataStore::IsSaving() const { return database_ && !toldNotSaved_; }

void DataStore::WriteFailed() {
  if (writeDepth_ > 0) {
    // No notice yet: EndWrites gives one for the whole group, however many writes failed.
    writesFailed_ = true;
    return;
  }
  LogCommit("R");
  // Single writes can fail many times in a row, so one notice stands until a write succeeds again.
  if (toldNotSaved_) return;
  toldNotSaved_ = true;
  PostSaveNotice(GetLocText("save_not_written"));
}

void DataStore::WriteWorked() {
  // Outside a group SQLite commits each statement by itself, so the write is already in the file.
  // Inside one, nothing is settled before EndWrites.
  if (writeDepth_ == 0) {
    LogCommit("C");
    host::saveCommitted();
    toldNotSaved_ = false;
  }
}

void DataStore::LogWrite(const std::string& key, const std::string& value) {
  // Checked here as well, so the line is not put together when there is no log. Key "gold" with
  // value "120" gives V, gold and 120 separated by tabs.
  if (commitLog_ >= 0) LogCommit(("V\t" + key + "\t" + value).c_str());
}

// One write per line, so a process killed at any moment leaves whole lines behind.
void DataStore::LogCommit(const char* line) {
  if (commitLog_ < 0) return;
  std::string text = std::string(line) + "\n";
  // Text and line break go out in one write call; two calls could be split by a kill.
  if (write(commitLog_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    eng::logWarn("commit log: a line could not be written");
  }
}
