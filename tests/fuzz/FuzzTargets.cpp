/*
 * Feeds arbitrary bytes to the game's parsers and data readers, one entry point per format. Each
 * entry returns 0 whether the input was accepted or refused, so only a crash, a hang or a
 * sanitizer report marks a failure. Entries that need content, files or the data store call
 * Scratch() first, which sets up the process-wide paths and device id once. Table and Save work on
 * the DataStore singleton and release it when done, so that one input does not carry over into the
 * next.
 */
#include "FuzzTargets.h"

#include <sqlite3.h>  // building a save from the input

#include <algorithm>   // min
#include <cstdlib>     // mkdtemp
#include <filesystem>  // the scratch folder
#include <memory>      // the atlas
#include <string>      // inputs as text

#include "DataStore.h"
#include "SaveCipher.h"
#include "engine/FileUtils.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXParser.h"
#include "platform/DesktopPlayGames.h"
#include "platform/DesktopScript.h"
#include "platform/HostActivity.h"

namespace fuzz {
namespace {

// Shipped content as the root (maps find their tilesets, skeletons their atlas) and a scratch
// folder for files the readers open themselves.
const std::string& Scratch() {
  // The static initializer runs on the first call only, and later calls return the same folder.
  // The returned path ends in a slash so that callers can append a file name directly.
  static const std::string dir = [] {
    eng::setLogQuiet(true);
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. If it
    // fails, the system's temporary folder is used instead.
    if (!mkdtemp(pattern.data())) pattern = std::filesystem::temp_directory_path().string();
    eng::FileUtils::getInstance()->setContentRoot(std::string(BRIMVALE_SOURCE_DIR) + "/Resources");
    eng::FileUtils::getInstance()->setWritablePath(pattern);
    // Save() derives its key from this same text. If the two differed, its sealed rows would no
    // longer match the store's key.
    host::setDeviceIdOverride("fuzz-device");
    return pattern + "/";
  }();
  return dir;
}

// The explicit length keeps zero bytes inside the input, where a plain C string would end at the
// first one.
std::string Text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace

int Map(const uint8_t* data, size_t size) {
  Scratch();
  eng::TMXMapInfo info;
  std::string error;
  eng::TMXParser::parseString(Text(data, size), "map/fuzz.tmx", info, error);
  return 0;
}

int Skeleton(const uint8_t* data, size_t size) {
  Scratch();
  // Loaded once and shared by later inputs, because only the skeleton varies. Scratch() has to
  // come first, since the relative path is found under the content root it sets.
  static const std::shared_ptr<const eng::skel::Atlas> atlas = [] {
    std::string error;
    return eng::skel::loadAtlasFile("chars/aria/aria.atlas", error);
  }();
  if (!atlas) return 0;
  eng::skel::SkeletonData skeleton;
  std::string error;
  eng::skel::parseSkeletonJson(Text(data, size), "fuzz", atlas, 1.0f, skeleton, error);
  return 0;
}

int Atlas(const uint8_t* data, size_t size) {
  Scratch();
  eng::skel::Atlas atlas;
  std::string error;
  eng::skel::parseAtlas(Text(data, size), "chars/aria/fuzz.atlas", atlas, error);
  return 0;
}

// The first byte picks the table; the lookups are the ones the game makes over it.
int Table(const uint8_t* data, size_t size) {
  // Protects both data[0] and size - 1, which would wrap around to a huge length for an empty
  // input.
  if (size == 0) return 0;
  Scratch();
  DataStore* store = DataStore::GetInstance();
  rapidjson::Document doc;
  std::string error;
  if (!eng::ParseJsonBounded(doc, Text(data + 1, size - 1), error)) return 0;
  // Any byte picks a table: 0 to 3 are the named cases and 4 is the default, so a first byte of 7
  // gives 7 % 5 = 2, locDoc. The corpus in InputFuzzTest.cpp relies on this order.
  switch (data[0] % 5) {
    case 0:
      // Copied with the store's own allocator, because doc and its memory are gone when this call
      // returns.
      store->waveDoc.CopyFrom(doc, store->waveDoc.GetAllocator());
      for (const char* stage : {"1", "2", "5", "150", "H1"}) {
        store->GetWaveArray(stage, 0);
        store->GetNumWave(stage);
        store->GetWaveTowerHp(stage);
        store->GetRewardGold4Map(stage);
        store->GetRewardGem4Map(stage);
      }
      break;
    case 1:
      store->characterDoc.CopyFrom(doc, store->characterDoc.GetAllocator());
      // The ids are fixed while the input varies, so the lookups also meet missing entries and
      // values of the wrong type.
      for (const char* id : {"aria", "peter", "rat_soldier", "slime", "nobody"}) store->GetChar(id);
      break;
    case 2:
      store->locDoc.CopyFrom(doc, store->locDoc.GetAllocator());
      for (const char* key : {"coming_soon", "Defeat", "save_damaged", "1"}) store->GetLocText(key);
      break;
    case 3: {
      store->itemDoc.CopyFrom(doc, store->itemDoc.GetAllocator());
      std::vector<std::string> names;
      std::vector<int> counts;
      for (const char* id : {"sword_1", "herb", "nobody"}) store->GetIngredientsArray(id, names, counts);
      break;
    }
    default:
      // One input fills both documents, so each set of lookups runs over whatever shape it has.
      store->dlgDoc.CopyFrom(doc, store->dlgDoc.GetAllocator());
      store->infiniteDoc.CopyFrom(doc, store->infiniteDoc.GetAllocator());
      store->GetRandomDlg();
      for (const char* dungeon : {"slime_forest", "arena", "nobody"}) {
        store->GetDPDropGold(dungeon, 3);
        store->GetDPEnemyHP(dungeon, 3);
      }
      break;
  }
  // The early returns above need no release for the tables' sake, as nothing has been copied into
  // the store by then.
  DataStore::Release();
  return 0;
}

int PlayGames(const uint8_t* data, size_t size) {
  // The service finds its records by file name, so the input has to be on disk before the service
  // is used. The two updates then run on top of whatever records it gave.
  const std::string path = Scratch() + host::DesktopPlayGames::kFileName;
  eng::FileUtils::writeFile(path, Text(data, size));
  host::DesktopPlayGames service;
  service.records();
  service.submitScore(0, 10);
  service.setAchievementProgress(1, 50);
  return 0;
}

int Script(const uint8_t* data, size_t size) {
  host::InputScript script;
  std::string error;
  script.parse(Text(data, size), "fuzz.txt", error);
  // Also runs after a failed parse, so handing out events is tried on whatever state the parser
  // left.
  script.takeDue(1e9);
  return 0;
}

// The input as rows: a byte picks the table, then a key and a value each prefixed by its length.
// Some rows carry values sealed under the right key, so the readers get past the key check.
int Save(const uint8_t* data, size_t size) {
  const std::string path = Scratch() + "game.sqlite";
  // Done before the files are deleted, so that no store from an earlier input is still in use
  // while its database is replaced.
  DataStore::Release();
  for (const auto& entry : std::filesystem::directory_iterator(Scratch())) {
    // rfind at position 0 is a prefix test. It also matches side files such as
    // game.sqlite-journal, which SQLite could otherwise apply to the new database.
    if (entry.path().filename().string().rfind("game.sqlite", 0) == 0) std::filesystem::remove(entry.path());
  }
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
    // A failed open usually still yields a handle, and that handle has to be closed as well.
    sqlite3_close(db);
    return 0;
  }
  sqlite3_exec(db,
               "CREATE TABLE data(key TEXT PRIMARY KEY,value BLOB);"
               "CREATE TABLE character(id TEXT PRIMARY KEY, level BLOB, exp int, hp BLOB, mp BLOB, attack_speed "
               "BLOB, damage BLOB, attack_range BLOB, speed BLOB);",
               nullptr, nullptr, nullptr);
  size_t at = 0;
  // Returns at most the bytes that are left, so at never passes size and a cut-off input gives a
  // shorter part.
  auto take = [&](size_t wanted) {
    const size_t n = std::min(wanted, size - at);
    std::string part(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return part;
  };
  SaveCipher cipher(SaveCipher::KeyFromText("fuzz-device"), SaveCipher::BuildIV());
  // A row needs a kind, a key length and at least one byte more. The bytes 04 04 "gold" 03 "123"
  // give kind 4, key gold and value 123. If the key uses up the input, the value is empty.
  while (at + 3 <= size) {
    const uint8_t kind = data[at++];
    const std::string key = take(data[at++] % 24);
    std::string value = at < size ? take(data[at++] % 40) : "";
    // Sealing and the choice of statement are separate: kind 4 is a sealed character row (4 % 3 =
    // 1), kind 6 a sealed data row and kind 0 a raw data row.
    if (kind & 4) {
      // Sealed under the save's own key, as the game writes a value.
      std::string plain = value.substr(0, std::min<size_t>(value.size(), 32));
      // Encrypt is given exactly 32 bytes. A value can have up to 39, hence the cut above, and a
      // shorter one is filled with zero bytes.
      plain.resize(32, '\0');
      std::string sealed(32, '\0');
      cipher.Encrypt(reinterpret_cast<const uint8_t*>(plain.data()), 32, reinterpret_cast<uint8_t*>(sealed.data()));
      value = sealed;
    }
    const char* sql = kind % 3 == 0 ? "REPLACE INTO data(key, value) VALUES (?, ?);"
                      : kind % 3 == 1
                          ? "REPLACE INTO character(id, level, exp, hp, mp, attack_speed, damage, attack_range, "
                            "speed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);"
                          : "REPLACE INTO data(key, value) VALUES (?, NULL);";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
      // Every parameter after the key gets the same value: one for data, eight for character, none
      // for the NULL statement. SQLite keeps a blob as it is even in the int column exp.
      for (int column = 2; column <= sqlite3_bind_parameter_count(st); ++column) {
        sqlite3_bind_blob(st, column, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
      }
      sqlite3_step(st);
    }
    // A no-op on the null statement of a failed prepare. A statement left open would keep
    // sqlite3_close from closing the database.
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  DataStore* store = DataStore::GetInstance();
  store->Init();
  store->GetValueInt("gold");
  store->AddValueInt("gem", 1);
  CharacterInfo info;
  store->GetCharacterInfo("aria", info);
  store->GetHeroHealth(true);
  DataStore::Release();
  return 0;
}

}  // namespace fuzz
