// Shared set-up for the save store tests: a fresh writable directory per test, the fixture
// tables as the content root, a known device identifier, and an independent reader of the
// save file (SQLite and OpenSSL directly) to check what DataStore wrote.
#pragma once

#include <gtest/gtest.h>      // the fixture base
#include <openssl/evp.h>      // the independent AES-128-CBC decoder
#include <sqlite3.h>          // the independent file reader

#include <cstdint>     // bytes
#include <cstdlib>     // mkdtemp
#include <filesystem>  // temp directories
#include <map>         // rows by key
#include <string>      // paths and values
#include <vector>      // blobs

#include "DataStore.h"
#include "GameProcessReset.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/HostActivity.h"

namespace savetest {

inline const std::string kDeviceId = "device-0123456789abcdef";  // 23 characters: the key is its first 16
inline const std::string kTablesRoot = std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/datastore/tables";
inline const std::string kBrokenRoot = std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/datastore/broken";

inline std::string MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-save-XXXXXX").string();
  if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
  return pattern + "/";
}

// The IV this build enciphers with, from the same build setting the game reads.
inline std::vector<uint8_t> BuildIV() {
  std::string hex = BRIMVALE_SAVE_IV;
  std::vector<uint8_t> iv;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) iv.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return iv;
}

// AES-128-CBC without padding, written against OpenSSL here so a fault in the game's cipher
// cannot hide behind the same fault in the check.
inline std::vector<uint8_t> Cbc(bool encrypt, const std::string& keyText, const std::vector<uint8_t>& iv,
                                const std::vector<uint8_t>& in) {
  uint8_t key[16] = {};
  for (size_t i = 0; i < keyText.size() && i < 16; ++i) key[i] = static_cast<uint8_t>(keyText[i]);
  std::vector<uint8_t> out(in.size() + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  int n = 0;
  int tail = 0;
  EVP_CipherInit_ex(ctx, EVP_aes_128_cbc(), nullptr, key, iv.data(), encrypt ? 1 : 0);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  EVP_CipherUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(in.size()));
  EVP_CipherFinal_ex(ctx, out.data() + n, &tail);
  EVP_CIPHER_CTX_free(ctx);
  out.resize(static_cast<size_t>(n + tail));
  return out;
}

// Direct access to a save file.
class RawSave {
 public:
  explicit RawSave(const std::string& path) {
    sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  }
  ~RawSave() { sqlite3_close(db_); }
  RawSave(const RawSave&) = delete;
  RawSave& operator=(const RawSave&) = delete;

  sqlite3* db() const { return db_; }

  bool Exec(const std::string& sql) { return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

  // Every (key, raw BLOB) of the data table, in the order the rows were written.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> DataRows() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> rows;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, "SELECT key, value FROM data ORDER BY rowid;", -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(st, 1));
      int bytes = sqlite3_column_bytes(st, 1);
      rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                        std::vector<uint8_t>(blob, blob + bytes));
    }
    sqlite3_finalize(st);
    return rows;
  }

  std::vector<uint8_t> Blob(const std::string& sql, const std::string& key, int column = 0) {
    std::vector<uint8_t> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (st && sqlite3_step(st) == SQLITE_ROW) {
      const auto* blob = static_cast<const uint8_t*>(sqlite3_column_blob(st, column));
      out.assign(blob, blob + sqlite3_column_bytes(st, column));
    }
    sqlite3_finalize(st);
    return out;
  }

  void SetBlob(const std::string& sql, const std::string& key, const std::vector<uint8_t>& blob) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr);
    sqlite3_bind_blob(st, 1, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
  }

 private:
  sqlite3* db_ = nullptr;
};

// A deciphered DATA value: the block's text up to its first zero byte.
inline std::string OpenValue(const std::vector<uint8_t>& sealed, const std::string& keyText = kDeviceId) {
  std::vector<uint8_t> plain = Cbc(false, keyText, BuildIV(), sealed);
  std::string text;
  for (uint8_t byte : plain) {
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

inline std::vector<uint8_t> SealValue(const std::string& value, const std::string& keyText = kDeviceId) {
  std::vector<uint8_t> plain(32, 0);
  std::copy(value.begin(), value.end(), plain.begin());
  return Cbc(true, keyText, BuildIV(), plain);
}

// The first four bytes of a deciphered stat block, little-endian.
inline uint32_t OpenStat(const std::vector<uint8_t>& sealed, const std::string& keyText = kDeviceId) {
  std::vector<uint8_t> plain = Cbc(false, keyText, BuildIV(), sealed);
  return plain[0] | plain[1] << 8 | plain[2] << 16 | static_cast<uint32_t>(plain[3]) << 24;
}

enum class Kind { Int, Float, Text };

struct DefaultCase {
  std::string key;
  Kind kind;
  std::string value;
};

// A fresh save holds exactly these, in this order.
inline const DefaultCase kFreshSave[] = {
    {"recv_default_char", Kind::Int, "1"},
    {"gold", Kind::Int, "0"},
    {"spawn_regen_scale", Kind::Float, "1"},
    {"max_spawn_power_scale", Kind::Float, "1"},
    {"gem", Kind::Int, "0"},
    {"cur_zone", Kind::Int, "1"},
    {"hard_mode", Kind::Int, "0"},
    {"1", Kind::Text, "unlocked"},
    {"spawn_regen_level", Kind::Int, "1"},
    {"max_spawn_power_level", Kind::Int, "1"},
    {"player_tower_hp_level", Kind::Int, "1"},
    {"player_tower_hp", Kind::Float, "100"},
    {"meteo_level", Kind::Int, "1"},
    {"lightning_level", Kind::Int, "1"},
    {"beam_level", Kind::Int, "1"},
    {"heal_level", Kind::Int, "1"},
    {"sns_gem", Kind::Int, "5"},
    {"last_stage", Kind::Int, "1"},
    {"num_level_clear", Kind::Int, "0"},
    {"team_exp", Kind::Int, "0"},
    {"team_level", Kind::Int, "1"},
    {"defend_level", Kind::Int, "1"},
    {"num_defend_lost", Kind::Int, "0"},
    {"hero_evolve_level", Kind::Int, "1"},
    {"costume", Kind::Text, ""},
    {"use_costume", Kind::Int, "0"},
    {"camp_day", Kind::Int, "1"},
    {"num_speed_potion", Kind::Int, "1"},
    {"num_hp_potion", Kind::Int, "1"},
    {"num_mp_potion", Kind::Int, "1"},
    {"is_first_time", Kind::Int, "1"},
    {"max_level", Kind::Int, "1"},
    {"bgm_on", Kind::Int, "1"},
    {"effect_on", Kind::Int, "1"},
    {"asked_review", Kind::Int, "0"},
    {"num_play_game", Kind::Int, "0"},
    {"dp_stage_slime_forest", Kind::Int, "1"},
    {"dp_stage_goblin_castle", Kind::Int, "1"},
    {"dp_stage_iceland", Kind::Int, "1"},
    {"dp_stage_mine", Kind::Int, "1"},
    {"dp_stage_desert", Kind::Int, "1"},
    {"dp_stage_pond", Kind::Int, "1"},
    {"dp_stage_silent_forest", Kind::Int, "1"},
    {"dp_stage_forest", Kind::Int, "1"},
    {"dp_stage_arena", Kind::Int, "1"},
    {"char_0", Kind::Text, "peter"},
    {"given_default_char", Kind::Text, "yes"},
    {"player_tower", Kind::Text, "tower_30"},
};

// Every test starts with no DataStore, its own writable directory and the fixture tables.
class SaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataStore::Release();
    dir_ = MakeTempDir();
    eng::FileUtils::getInstance()->setWritablePath(dir_);
    eng::FileUtils::getInstance()->setContentRoot(kTablesRoot);
    host::setDeviceIdOverride(kDeviceId);
  }

  void TearDown() override {
    ResetGameProcess();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // A launch: a new instance over the same directory.
  DataStore* Launch() {
    DataStore::Release();
    DataStore* store = DataStore::GetInstance();
    launched_ = store->Init();
    return store;
  }

  std::string SavePath() const { return dir_ + "game.sqlite"; }

  // The whole data table deciphered: key -> value.
  std::map<std::string, std::string> SavedValues() { return SavedValuesOf(SavePath()); }
  static std::map<std::string, std::string> SavedValuesOf(const std::string& path) {
    std::map<std::string, std::string> values;
    RawSave raw(path);
    for (const auto& [key, blob] : raw.DataRows()) values[key] = OpenValue(blob);
    return values;
  }

  std::string dir_;
  bool launched_ = false;
};

// A test that starts on a store already launched over a fresh save.
class LaunchedSaveTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    store_ = Launch();
    ASSERT_TRUE(launched_);
  }
  DataStore* store_ = nullptr;
};

}  // namespace savetest
