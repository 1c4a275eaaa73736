// DataStore: the data tables, their shared lookups and the checked reads behind them.

#include <algorithm>  // the wave list's cap
#include <cstdlib>    // lrand48

#include "CharacterClassField.h"
#include "DataStore.h"
#include "DataTableFiles.h"
#include "NumberText.h"
#include "TableField.h"
#include "engine/FileUtils.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"

namespace {

// Loads the game's JSON tables into DataStore's documents and answers lookups in them: characters,
// texts, waves, recipes and the hero's current id. LoadTables has to run before the lookups can
// find anything. They go through checked reads that replace a missing or mistyped value with a
// fallback, so callers get something usable from bad content. Problems are logged through
// ReportOnce, which keeps a set of messages already written. Several lookups return references
// into the loaded documents, so loading again invalidates references handed out earlier.
struct TableFile {
  const char* path;
  const char* top;
  rapidjson::Document DataStore::*doc;
};

// In load order.
const TableFile kTableFiles[] = {
    {datatable::kCharacter, "character", &DataStore::characterDoc},
    {datatable::kLevelUpGold, "levelupgold", &DataStore::levelupgoldDoc},
    {datatable::kLoc, "text", &DataStore::locDoc},
    {datatable::kStory, "text", &DataStore::storyDoc},
    {datatable::kCharStory, "text", &DataStore::charStoryDoc},
    {datatable::kDlg, "text", &DataStore::dlgDoc},
    {datatable::kDlgEnemy, "text", &DataStore::dlgEnemyDoc},
    {datatable::kWave, "wave", &DataStore::waveDoc},
    {datatable::kItem, "item", &DataStore::itemDoc},
    {datatable::kInfinite, "infinite", &DataStore::infiniteDoc},
};

// GetChar's log message spells this id out in its own text, so the two have to change together.
constexpr const char* kFallbackCharacter = "rat_soldier";

// Content mistakes must not turn into a stall or an out-of-memory: a wave lists at most this
// many of one enemy, repeated at most this many times.
constexpr int kMaxEnemyCount = 1000;
constexpr int kMaxWaveRepeats = 100;
// Caps per entry do not bound the list: many entries, repeated, would still build millions.
constexpr size_t kMaxWaveEnemies = 5000;

}  // namespace

// Returns a null document when the file is missing or does not parse, and logs the reason here.
// LoadTables relies on that null to tell a failure already logged from a table with the wrong
// shape.
rapidjson::Document DataStore::ReadJsonTable(const std::string& path) {
  rapidjson::Document doc;
  eng::FileUtils* files = eng::FileUtils::getInstance();
  if (!files->isFileExist(path)) {
    eng::logError("%s: data table missing", path.c_str());
    return doc;
  }
  std::string text = files->getStringFromFile(path);
  std::string error;
  if (eng::ParseJsonBounded(doc, text, error)) return doc;
  eng::logError("%s: %s; the table reads as empty", path.c_str(), error.c_str());
  // Returns a fresh document rather than doc, so nothing a failed parse may have left there
  // reaches the lookups.
  return rapidjson::Document();
}

void DataStore::LoadTables() {
  for (const TableFile& file : kTableFiles) {
    rapidjson::Document& doc = this->*file.doc;
    doc = ReadJsonTable(file.path);
    // A null document was already logged by ReadJsonTable; checking it again would log the same
    // file twice.
    if (!doc.IsNull() && !TableMember(doc, file.top).IsObject()) {
      eng::logError("%s: has no \"%s\" object; the table reads as empty", file.path, file.top);
    }
  }
}

// The whole message is the key: insert reports true just for a text not seen before. Messages
// should therefore name the table and entry, or two different problems would share one log line.
void DataStore::ReportOnce(const std::string& problem) {
  if (reported_.insert(problem).second) eng::logWarn("%s", problem.c_str());
}

// Finds top, then key, and hands back a shared empty entry on a miss, so field reads on the result
// fall through to their own fallbacks. The reference points into doc or to that shared entry; the
// caller does not own it.
const rapidjson::Value& DataStore::Entry(const rapidjson::Document& doc, const char* top, const std::string& key,
                                         const char* table) {
  const rapidjson::Value& entry = TableMember(TableMember(doc, top), key);
  if (entry.IsObject()) return entry;
  ReportOnce(std::string(table) + ": no entry '" + key + "'");
  return EmptyTableEntry();
}

// The where text goes into the report, which keeps the same missing field in two entries apart.
int DataStore::IntField(const rapidjson::Value& entry, const char* field, int fallback, const std::string& where) {
  if (std::optional<int> value = TableInt(TableMember(entry, field))) return *value;
  ReportOnce(where + ": no integer \"" + field + "\", using " + std::to_string(fallback));
  return fallback;
}

double DataStore::NumberField(const rapidjson::Value& entry, const char* field, double fallback,
                              const std::string& where) {
  if (std::optional<double> value = TableNumber(TableMember(entry, field))) return *value;
  ReportOnce(where + ": no number \"" + field + "\", using " + FloatText(static_cast<float>(fallback)));
  return fallback;
}

const rapidjson::Value& DataStore::GetChar(const std::string& id, bool* found) {
  const rapidjson::Value& table = TableMember(characterDoc, "character");
  const rapidjson::Value& entry = TableMember(table, id);
  if (found) *found = entry.IsObject();
  if (entry.IsObject()) return entry;
  const rapidjson::Value& fallback = TableMember(table, kFallbackCharacter);
  if (fallback.IsObject()) return fallback;
  ReportOnce(std::string(datatable::kCharacter) + ": no \"rat_soldier\" entry to stand in for '" + id + "'");
  return EmptyTableEntry();
}

// Tries the current language, then English. With neither it returns nullopt, leaving the last
// resort to the caller: GetLocText shows the key, GetCharStoryText an empty string, RandomLine the
// English text it already holds.
std::optional<std::string> DataStore::LanguageText(const rapidjson::Value& languages, const std::string& key,
                                                   const char* table) {
  if (std::optional<std::string> text = TableString(TableMember(languages, language))) return text;
  if (std::optional<std::string> text = TableString(TableMember(languages, "en"))) return text;
  ReportOnce(std::string(table) + ": '" + key + "' has no \"en\" text");
  return std::nullopt;
}

std::string DataStore::GetLocText(const std::string& key) {
  const rapidjson::Value& languages = TableMember(TableMember(locDoc, "text"), key);
  // An unknown key is its own text and is not reported, so plain words can be passed through as
  // keys.
  if (!languages.IsObject()) return key;
  std::string text = LanguageText(languages, key, datatable::kLoc).value_or(key);
  // The table text may hold a backslash followed by the letter n; the first such pair becomes one
  // real line feed.
  size_t lineBreak = text.find("\\n");
  if (lineBreak != std::string::npos) text.replace(lineBreak, 2, "\n");
  return text;
}

std::string DataStore::GetCharStoryText(const std::string& key) {
  const rapidjson::Value& languages = TableMember(TableMember(charStoryDoc, "text"), key);
  if (!languages.IsObject()) return "";
  return LanguageText(languages, key, datatable::kCharStory).value_or("");
}

std::string DataStore::GetRandomDlg() { return RandomLine(dlgDoc, datatable::kDlg); }

std::string DataStore::GetRandomDlgEnemy() { return RandomLine(dlgEnemyDoc, datatable::kDlgEnemy); }

// Lines are keyed by their English text; the line's own map gives the current language.
std::string DataStore::RandomLine(const rapidjson::Document& doc, const char* table) {
  const rapidjson::Value& lines = TableMember(doc, "text");
  int count = TableSize(lines);
  // An empty table has to leave here, since the modulo below would divide by zero.
  if (count == 0 || !lines.IsObject()) return "";
  auto line = lines.MemberBegin() + static_cast<long>(lrand48() % count);
  std::optional<std::string> english = TableString(TableMember(line->value, "en"));
  if (!english) {
    ReportOnce(std::string(table) + ": line '" + line->name.GetString() + "' has no \"en\" text");
    return "";
  }
  // The picked line is looked up again under its English text, and that entry supplies the
  // translation. If no entry has that key, the English text itself is returned.
  const rapidjson::Value& languages = TableMember(lines, *english);
  if (!languages.IsObject()) {
    ReportOnce(std::string(table) + ": line '" + line->name.GetString() + "' is not keyed by its English text");
    return *english;
  }
  return LanguageText(languages, *english, table).value_or(*english);
}

const rapidjson::Value& DataStore::GetWaveInfo(const std::string& stage) { return Entry(waveDoc, "wave", stage, datatable::kWave); }

int DataStore::GetNumWave(const std::string& stage) { return 1; }

// An unknown stage also ends at 100, because GetWaveInfo then returns the empty entry.
int DataStore::GetWaveTowerHp(const std::string& stage) {
  return IntField(GetWaveInfo(stage), "tower_hp", 100, std::string(datatable::kWave) + ": stage '" + stage + "'");
}

// Entries like "slime:3": the name before the first colon, the count after it as atoi reads it.
void DataStore::ForEachCountedName(const rapidjson::Value& list, const std::string& where,
                                   const std::function<void(const std::string& name, int count)>& visit) {
  if (!list.IsArray()) {
    ReportOnce(where + ": not a list of \"name:count\" entries");
    return;
  }
  for (const rapidjson::Value& item : list.GetArray()) {
    std::optional<std::string> text = TableString(item);
    if (!text) {
      ReportOnce(where + ": an entry is not a \"name:count\" text");
      continue;
    }
    size_t colon = text->find(':');
    // An entry without a colon counts as 0: "slime" is visited as name "slime", count 0. Zero and
    // negative counts are passed on, so the visitor decides what they mean.
    int count = colon == std::string::npos ? 0 : ReadIntText(text->substr(colon + 1));
    visit(text->substr(0, colon), count);
  }
}

// Expands a stage's "chars" list into one id per enemy, in table order, and goes through the list
// "mul" times. With "mul" 2, "slime:3" gives six slimes if they are foot soldiers, while a flyer
// listed with count 1 still appears once. A "mul" of 0 or less gives an empty list.
std::vector<std::string> DataStore::GetWaveArray(const std::string& stage, int waveNumber) {
  std::string where = std::string(datatable::kWave) + ": stage '" + stage + "'";
  const rapidjson::Value& info = GetWaveInfo(stage);
  int repeats = IntField(info, "mul", 1, where);
  if (repeats > kMaxWaveRepeats) {
    ReportOnce(where + ": \"mul\" " + std::to_string(repeats) + " cut to " + std::to_string(kMaxWaveRepeats));
    repeats = kMaxWaveRepeats;
  }
  std::vector<std::string> ids;
  const std::string tooMany = where + ": more than " + std::to_string(kMaxWaveEnemies) +
                              " enemies in one wave; the rest are left out";
  for (int pass = 0; pass < repeats; ++pass) {
    // Once the list is full, further passes could add nothing, so the loop stops instead of
    // walking the entries again.
    if (ids.size() >= kMaxWaveEnemies) {
      ReportOnce(tooMany);
      break;
    }
    ForEachCountedName(TableMember(info, "chars"), where + " \"chars\"", [&](const std::string& id, int count) {
      if (pass > 0) {
        const CharacterClass kind = ClassField(GetChar(id));
        // Wizards and flyers come once per entry; the repeats are foot soldiers.
        if (kind == CharacterClass::Wizard || kind == CharacterClass::Flying) return;
      }
      if (count > kMaxEnemyCount) {
        ReportOnce(where + ": " + std::to_string(count) + " of '" + id + "' cut to " + std::to_string(kMaxEnemyCount));
        count = kMaxEnemyCount;
      }
      // Must come before the casts to size_t below, where a negative count would turn into a huge
      // one.
      if (count <= 0) return;
      // The min keeps the unsigned subtraction from wrapping. With 4900 ids listed and a count of
      // 1000, room is 100 and the count is cut to 100.
      const size_t room = kMaxWaveEnemies - std::min(ids.size(), kMaxWaveEnemies);
      if (static_cast<size_t>(count) > room) {
        ReportOnce(tooMany);
        count = static_cast<int>(room);
      }
      ids.insert(ids.end(), static_cast<size_t>(count), id);
    });
  }
  return ids;
}

// Appends to both vectors without clearing them; names and counts grow together, so the same index
// belongs to the same ingredient if they start at equal length.
void DataStore::GetIngredientsArray(const std::string& itemId, std::vector<std::string>& names,
                                    std::vector<int>& counts) {
  const rapidjson::Value& recipe = TableMember(Entry(itemDoc, "item", itemId, datatable::kItem), "ingredient");
  // A null recipe returns quietly; passed on, it would be logged as a malformed list.
  if (recipe.IsNull()) return;
  ForEachCountedName(recipe, std::string(datatable::kItem) + ": item '" + itemId + "' \"ingredient\"",
                     [&](const std::string& name, int count) {
                       names.push_back(name);
                       counts.push_back(count);
                     });
}

// Ids other than heroId come back unchanged. For the hero, a costume that is switched on and not
// empty wins over the evolve level; otherwise level 2, for example, gives "katie", and a level
// outside 1 to 3 gives an empty string.
std::string DataStore::GetHeroActualId(const std::string& id) {
  if (id != heroId) return id;
  std::string costume = GetValue("costume");
  if (GetValueInt("use_costume") != 0 && !costume.empty()) return costume;
  switch (GetValueInt("hero_evolve_level")) {
    case 1: return "aria";
    case 2: return "katie";
    case 3: return "ava";
    default: return "";
  }
}
