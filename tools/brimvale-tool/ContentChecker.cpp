/*
 * Checks the game's JSON tables, maps, skeletons and pictures against one another and against the
 * names found in the source code, and returns the problems and the missing files. CheckContent
 * makes one Checker and calls Run, which loads the documents and then walks tables, sources, names
 * list and maps. Along the way these passes record in shared maps and sets which skeletons are
 * wanted, what those must hold, and which maps play which role. CheckMaps and CheckSkeletons read
 * those records, so they come after the passes that fill them. Malformed data is reported as it is
 * found, while absent files gather in missing_ and reach the report at the end.
 */
#include "ContentChecker.h"

#include <algorithm>   // max, find
#include <cstdlib>     // atoi, as the game reads counts
#include <filesystem>  // content files, map folders
#include <map>         // documents by file, missing files by path
#include <regex>       // printf conversions
#include <set>         // id sets

#include <rapidjson/document.h>    // the tables
#include <rapidjson/error/en.h>    // parse error texts

#include "AttackEvents.h"
#include "CharacterClass.h"
#include "ContentSourceScan.h"
#include "JsonFields.h"
#include "MapCheck.h"
#include "SkeletonCheck.h"
#include "SkeletonNeed.h"
#include "engine/FileUtils.h"
#include "engine/tmx/TMXParser.h"

namespace fs = std::filesystem;
using rapidjson::Value;

namespace {

// Used both as member names inside text entries and as suffixes of "name_en" and "name_ko", so a
// language added here becomes required in each text and in the names of characters and items.
const char* const kLanguages[] = {"en", "ko"};
// Also the offset of hard mode in wave.json: stage 1 is key 1, its hard version is key 151, and
// the last key is 300.
const int kNormalStages = 150;

// The maps and figures the game opens by their fixed names.
const char* const kWorldMap = "map/worldmap/worldmap.tmx";
const char* const kGalleryMap = "map/worldmap/show_enemy.tmx";
const char* const kHomeMaps[] = {"map/Zone_character.tmx", "map/Zone_character1.tmx"};
const char* const kLevelUpFigure = "chars/aria_levelup/aria_levelup";

// What every battle figure plays and where the battle reads its bars and shots.
const char* const kFigureAnimations[] = {"idle", "walk", "attack", "attacked", "happy"};
const char* const kFigureBones[] = {"hp", "fire_pos"};
// The hero's looks also channel the laser and brew potions at home.
const char* const kHeroLookAnimations[] = {"laser", "pot"};
// A hero's level cap is its star times this, so a 4-star hero stops at level 60 and a 6-star one
// at 90.
const int kLevelsPerStar = 15;

// The ten tables, in the order the game loads them, with their single top-level member.
const std::pair<const char*, const char*> kTables[] = {
    {"character.json", "character"}, {"levelupgold.json", "levelupgold"}, {"loc.json", "text"},
    {"story.json", "text"},          {"char_story.json", "text"},         {"dlg.json", "text"},
    {"dlg_enemy.json", "text"},      {"wave.json", "wave"},               {"item.json", "item"},
    {"infinite.json", "infinite"},
};

// The shapes a table field may have. Int refuses a value written with a fraction, Number takes
// both forms, and Flag also accepts true and false.
enum class Kind { String, Int, Number, Flag, StringArray };
// One required member of a table entry. CheckFields reports it when it is absent or of another
// kind; optional members such as "skill" stay out of these lists and are checked by hand.
struct Field {
  const char* name;
  Kind kind;
};

// Required of heroes and enemies alike, so a character that cannot be played still has to write
// "playable": 0. Ranges and references are checked afterwards in CheckCharacter.
const Field kCharacterFields[] = {
    {"id", Kind::String},          {"class", Kind::String},       {"hp", Kind::Int},
    {"damage", Kind::Int},         {"attack_speed", Kind::Number}, {"attack_range", Kind::Number},
    {"speed", Kind::Number},       {"knockback", Kind::Number},   {"size", Kind::Number},
    {"width", Kind::Number},       {"height", Kind::Number},      {"sprite", Kind::String},
    {"json", Kind::String},        {"star", Kind::Int},           {"spawn_cost", Kind::Int},
    {"spawn_regen", Kind::Int},    {"price", Kind::Int},          {"gold", Kind::Int},
    {"gacha", Kind::Int},          {"costume", Kind::Int},        {"playable", Kind::Int},
    {"dragon", Kind::Flag},
};
// Required of normal and hard-mode stages alike. The boss fields are kept apart in the next two
// lists because they are asked for only where a boss or final boss is involved.
const Field kStageFields[] = {
    {"chars", Kind::StringArray},        {"mul", Kind::Int},
    {"delay", Kind::Number},             {"tower_hp", Kind::Int},
    {"exp", Kind::Number},               {"enemy_hp", Kind::Number},
    {"enemy_damage", Kind::Number},      {"enemy_knockback", Kind::Number},
    {"enemy_wizard", Kind::String},      {"enemy_wizard_hp", Kind::Number},
    {"enemy_wizard_damage", Kind::Number}, {"reward_gold", Kind::Number},
    {"reward_gem", Kind::Int},           {"ingredient", Kind::String},
    {"story_map", Kind::String},
};
const Field kBossFields[] = {{"boss", Kind::String}, {"boss_hp", Kind::Number},
                             {"boss_damage", Kind::Number}, {"boss_scale", Kind::Number}};
const Field kFinalBossFields[] = {{"final_boss", Kind::String}, {"final_boss_hp", Kind::Number},
                                  {"final_boss_damage", Kind::Number}};
const Field kItemFields[] = {
    {"id", Kind::String},  {"type", Kind::String},  {"show", Kind::Int},  {"slot", Kind::String},
    {"damage", Kind::Int}, {"hp", Kind::Number},    {"speed", Kind::Number}, {"gold", Kind::Int},
    {"ingredient", Kind::StringArray}, {"ratio", Kind::Number},
};
// StringArray accepts an empty array, so these lists prove only the type of "maps", "melee",
// "archer" and "wizard"; CheckDungeon decides which of them must hold something.
const Field kDungeonFields[] = {
    {"id", Kind::String},       {"show", Kind::Int},         {"req", Kind::String},
    {"clear", Kind::Int},       {"spine", Kind::String},     {"world_x", Kind::Number},
    {"world_y", Kind::Number},  {"maps", Kind::StringArray}, {"melee", Kind::StringArray},
    {"archer", Kind::StringArray}, {"wizard", Kind::StringArray}, {"start_level", Kind::Int},
    {"gold", Kind::Int},        {"gold_ratio", Kind::Number}, {"hp", Kind::Number},
    {"hp_ratio", Kind::Number}, {"dam", Kind::Number},       {"dam_ratio", Kind::Number},
    {"exp", Kind::Number},      {"exp_ratio", Kind::Number},
};

const std::set<std::string> kSlots = {"none", "melee", "range", "wizard", "armor", "boots"};

// The endless dungeons' enemy weights by star (rows 1-6) and stage band (columns 0-9).
const int kEndlessWeights[6][10] = {
    {100, 80, 80, 50, 20, 10, 10, 10, 10, 10}, {80, 100, 100, 70, 30, 20, 40, 20, 20, 30},
    {50, 60, 80, 100, 80, 50, 40, 30, 40, 40}, {10, 20, 30, 70, 100, 100, 30, 20, 70, 60},
    {2, 2, 5, 5, 20, 30, 100, 100, 100, 80},   {0, 0, 1, 2, 5, 10, 20, 30, 100, 100},
};
// The gacha's star weights (index = star; anything else weighs 1) and its four kinds.
const int kGachaWeights[7] = {1, 800, 400, 200, 100, 40, 12};

// RapidJSON keeps 3 and 3.0 apart: the first is an int, the second a double, so "hp": 3.0 fails
// Kind::Int but passes Kind::Number.
bool IsKind(const Value& v, Kind kind) {
  switch (kind) {
    case Kind::String: return v.IsString();
    case Kind::Int: return v.IsInt() || v.IsInt64();
    case Kind::Number: return v.IsNumber();
    case Kind::Flag: return v.IsNumber() || v.IsBool();
    case Kind::StringArray:
      if (!v.IsArray()) return false;
      for (const Value& e : v.GetArray()) {
        if (!e.IsString()) return false;
      }
      return true;
  }
  return false;
}

const char* KindName(Kind kind) {
  switch (kind) {
    case Kind::String: return "a string";
    case Kind::Int: return "an integer (no fraction)";
    case Kind::Number: return "a number";
    case Kind::Flag: return "a number or true/false";
    case Kind::StringArray: return "an array of strings";
  }
  return "?";
}

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

using json::Member;
using json::Str;
using json::Strings;

// Reads a value leniently: true counts as 1, and a missing member or one of another type counts as
// 0. Checks built on it therefore treat an absent "playable" or "costume" as off, and CheckFields
// reports the absence itself.
double Num(const Value& object, const std::string& key) {
  const Value& v = Member(object, key);
  return v.IsNumber() ? v.GetDouble() : (v.IsBool() ? v.GetBool() : 0.0);
}
// A member written as null in the JSON counts as absent here, just as CheckFields reports it as
// missing.
bool Has(const Value& object, const std::string& key) { return !Member(object, key).IsNull(); }

// "id:count" as the game splits it: the id before the first colon, atoi of the rest.
std::pair<std::string, int> SplitCount(const std::string& text) {
  // Without a colon the count is 0, and atoi gives 0 for text that is not a number, so callers
  // catch both with one test for a count below 1. "rat:3" gives "rat" and 3; "rat" and "rat:x"
  // both give "rat" and 0.
  size_t colon = text.find(':');
  if (colon == std::string::npos) return {text, 0};
  return {text.substr(0, colon), std::atoi(text.c_str() + colon + 1)};
}

// Lists the printf conversions in the order they stand, with flags, width and precision kept: "%d
// of %5.1f%%" gives "%d", "%5.1f" and "%%". A space is a valid flag, so "50% done" yields "% d",
// which printf would read as a conversion too.
std::vector<std::string> Conversions(const std::string& format) {
  static const std::regex conversion(R"(%[-+ #0]*[0-9*]*(?:\.[0-9*]+)?[hlLqjzt]*[diouxXeEfFgGaAcspn%])");
  std::vector<std::string> found;
  for (std::sregex_iterator it(format.begin(), format.end(), conversion), end; it != end; ++it) {
    found.push_back(it->str());
  }
  return found;
}

// Holds the state of a single run. The report and the lists of needs only grow, so a Checker is
// meant for one call of Run; a second call would repeat the problems already collected.
class Checker {
 public:
  explicit Checker(const ContentCheckOptions& options) : options_(options) {}

  // The order matters. The names list is loaded before the characters because NeedFigure looks up
  // roles and attacks in it. Dungeons, waves, fixed names and the names list all run before the
  // maps, since they supply the portals, the endless maps and the story episodes that decide how a
  // map is checked.
  ContentReport Run() {
    LoadTables();
    LoadNamesList();
    CheckCharacters();
    CheckLevels();
    for (const char* file : {"loc.json", "story.json", "char_story.json"}) CheckTexts(file, false);
    for (const char* file : {"dlg.json", "dlg_enemy.json"}) CheckTexts(file, true);
    CheckStories();
    CheckWaves();
    CheckItems();
    CheckDungeons();
    CheckGacha();
    CheckDataLocKeys();
    CheckLocFormats();
    CheckSources();
    CheckNamesList();
    CheckMaps();
    CheckSkeletons();
    // Copied last because CheckSkeletons can still add page images and projectile files. The map
    // is ordered by path, so the missing files come out sorted and without repeats.
    for (const auto& [path, by] : missing_) report_.missingArt.push_back({path, by});
    return report_;
  }

 private:
  // Builds "file: where: what", leaving out the middle part when the problem concerns the file as
  // a whole.
  void Problem(const std::string& file, const std::string& where, const std::string& what) {
    report_.problems.push_back(file + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // --- files -----------------------------------------------------------------------------
  bool ContentExists(const std::string& path) const {
    // With an error code the test returns false instead of throwing, so an unreadable path counts
    // as absent.
    std::error_code error;
    return fs::is_regular_file(fs::path(options_.resourcesDir) / path, error);
  }
  static bool InsideRoot(const std::string& path) {
    fs::path p(path);
    // Compares whole path components, so "map/../x.png" is refused while a file name that merely
    // contains two dots, such as "a..b.png", passes.
    return !p.is_absolute() && std::find(p.begin(), p.end(), fs::path("..")) == p.end();
  }
  // A name that climbs out of the content root is refused by the game; it is a problem, not art.
  void NeedFile(const std::string& path, const std::string& by) {
    if (!InsideRoot(path)) {
      Problem(path, "", "leaves the content root (named by " + by + ")");
    } else if (!ContentExists(path)) {
      // emplace keeps the entry that is already there, so a file wanted by many is listed once,
      // under the first that asked for it.
      missing_.emplace(path, by);
    }
  }
  // The files must be there, and once they are the skeleton is loaded and checked for what
  // the returned need asks of it.
  SkeletonNeed& NeedSkeleton(const std::string& stem, const std::string& by) {
    NeedFile(stem + ".json", by);
    NeedFile(stem + ".atlas", by);
    // The reference stays valid while other skeletons are added, because std::map does not move
    // its nodes. Callers rely on this when they go on filling the need. Repeated calls for one
    // stem return the same need, so the demands of different roles add up.
    SkeletonNeed& need = skeletons_[stem];
    // An empty stem marks a need that was just created. Later callers do not replace the first
    // "by", so a finding names whoever asked first.
    if (need.stem.empty()) {
      need.stem = stem;
      need.by = by;
    }
    return need;
  }
  // An effect lives in a folder of its own name: "hit" becomes the stem "effect/hit/hit", to which
  // NeedSkeleton adds ".json" and ".atlas".
  SkeletonNeed& NeedEffect(const std::string& name, const std::string& by) {
    return NeedSkeleton("effect/" + name + "/" + name, by);
  }
  // A pooled effect goes back to its pool when its "idle" completes.
  void NeedPooledEffect(const std::string& name, const std::string& by) { NeedEffect(name, by).completing.insert("idle"); }
  // A large portrait: calm on the result panel and in the gallery, sad for the beaten wizard.
  SkeletonNeed& NeedPortrait(const std::string& name, const std::string& by) {
    SkeletonNeed& need = NeedSkeleton("chars/" + name + "_big/" + name + "_big", by);
    need.animations.insert({"idle", "sad"});
    return need;
  }

  // --- tables ----------------------------------------------------------------------------
  void LoadTables() {
    for (const auto& [file, member] : kTables) {
      std::string path = "datatable/" + std::string(file);
      std::string text;
      // Creates the document even when the file turns out to be missing, so later lookups through
      // Table find a null document instead of a table and the passes skip it.
      rapidjson::Document& doc = docs_[file];
      if (!eng::FileUtils::readFile((fs::path(options_.resourcesDir) / path).string(), text)) {
        Problem(path, "", "missing");
        continue;
      }
      doc.Parse(text.c_str());
      if (doc.HasParseError()) {
        Problem(path, "", std::string("does not parse: ") + rapidjson::GetParseError_En(doc.GetParseError()) +
                              " at byte " + std::to_string(doc.GetErrorOffset()));
        // Leaves an empty object in place of the failed parse. Member then finds no table in it,
        // and the passes that test IsObject stay silent after this one problem.
        doc.SetObject();
      } else if (!Member(doc, member).IsObject()) {
        Problem(path, "", "has no object " + Quote(member) + " at the top");
      }
    }
  }
  // Returns the object under the file's single top-level member, so callers see the entries
  // directly. The reference points into docs_, which keeps its documents until the Checker is
  // gone. What comes back may not be an object, so callers test IsObject before they walk it.
  const Value& Table(const std::string& file) {
    for (const auto& [name, member] : kTables) {
      if (file == name) return Member(docs_[name], member);
    }
    return Member(docs_[file], "");
  }
  const Value& Character(const std::string& id) { return Member(Table("character.json"), id); }
  bool IsCharacter(const std::string& id) { return Character(id).IsObject(); }
  const Value& Item(const std::string& id) { return Member(Table("item.json"), id); }

  // Takes the list as a reference to an array so that its length is deduced and a field added to a
  // list is checked without a count to update.
  template <size_t N>
  bool CheckFields(const std::string& file, const std::string& where, const Value& entry, const Field (&fields)[N]) {
    // Goes on after a failure, so one run reports all the bad fields of an entry. The result tells
    // whether the entry had none.
    bool ok = true;
    for (const Field& field : fields) {
      const Value& v = Member(entry, field.name);
      if (v.IsNull()) {
        Problem(file, where, "missing " + Quote(field.name));
        ok = false;
      } else if (!IsKind(v, field.kind)) {
        Problem(file, where, Quote(field.name) + " must be " + KindName(field.kind));
        ok = false;
      }
    }
    return ok;
  }
  void CheckNames(const std::string& file, const std::string& where, const Value& entry) {
    for (const char* lang : kLanguages) {
      if (!Member(entry, std::string("name_") + lang).IsString()) {
        Problem(file, where, "missing the display name " + Quote(std::string("name_") + lang));
      }
    }
  }
  void CheckOwnId(const std::string& file, const std::string& where, const std::string& key, const Value& entry) {
    // Looks only at an "id" that is a string, since CheckFields already reports one that is
    // missing or of another type.
    if (Member(entry, "id").IsString() && Str(entry, "id") != key) {
      Problem(file, where, "\"id\" is " + Quote(Str(entry, "id")) + ", not its own key");
    }
  }
  // References into a table that did not load are not checked: its own problem says enough.
  void NeedCharacter(const std::string& file, const std::string& where, const std::string& id) {
    if (Table("character.json").IsObject() && !IsCharacter(id)) Problem(file, where, "unknown character " + Quote(id));
  }

  // Runs check(file, where, id, entry) on every entry of a table of objects keyed by id.
  template <typename Check>
  void ForEachEntry(const std::string& table, const std::string& label, Check check) {
    const std::string file = "datatable/" + table;
    const Value& entries = Table(table);
    if (!entries.IsObject()) return;
    for (const auto& m : entries.GetObject()) {
      std::string id = m.name.GetString(), where = label + " " + Quote(id);
      if (!m.value.IsObject()) {
        Problem(file, where, "must be an object");
        continue;
      }
      check(file, where, id, m.value);
    }
  }

  // --- characters --------------------------------------------------------------------------
  void CheckCharacters() {
    const std::string file = "datatable/character.json";
    // Without this test a table that failed to load would also be blamed for lacking the two
    // characters below.
    if (!Table("character.json").IsObject()) return;
    for (const char* id : {"rat_soldier", "peter"}) {
      if (!IsCharacter(id)) Problem(file, "", "no character " + Quote(id) + " (the game relies on it)");
    }
    ForEachEntry("character.json", "character",
                 [this](auto& file, auto& where, auto& id, auto& e) { CheckCharacter(file, where, id, e); });
  }
  // Goes from the entry's own form to what it implies elsewhere. Values are read leniently through
  // Num and Str, so a wrongly typed field does not stop the later checks.
  void CheckCharacter(const std::string& file, const std::string& where, const std::string& id, const Value& e) {
    CheckFields(file, where, e, kCharacterFields);
    CheckOwnId(file, where, id, e);
    CheckNames(file, where, e);
    if (Has(e, "skill") && !Member(e, "skill").IsString()) Problem(file, where, "\"skill\" must be a string");
    std::string cls = Str(e, "class");
    // Tests only a class that is present, so a missing one is not reported a second time as
    // unknown.
    if (Has(e, "class") && !ParseCharacterClass(cls)) Problem(file, where, "unknown class " + Quote(cls));
    if (cls == "statue" && Num(e, "speed") != 0) Problem(file, where, "a statue must have speed 0");
    if (Num(e, "playable") != 0 && Num(e, "spawn_regen") < 1) {
      Problem(file, where, "\"spawn_regen\" must be at least 1 (the battle divides by it)");
    }
    CheckReach(file, where, e);
    if (Num(e, "playable") != 0 && (Num(e, "star") < 1 || Num(e, "star") > 6)) {
      Problem(file, where, "\"star\" must be 1 to 6 (it sets the level cap)");
    }
    std::string by = "character " + Quote(id) + " (" + file + ")";
    std::string sprite = Str(e, "sprite"), json = Str(e, "json");
    // The folder comes from "sprite" and the file from "json": sprite "knight" with json
    // "knight_red" gives "chars/knight/knight_red". With either one empty no stem can be built,
    // and the figure is left out.
    if (!sprite.empty() && !json.empty()) NeedFigure(id, e, "chars/" + sprite + "/" + json, by);
    // When "json" differs from "sprite", the skeleton named after the sprite itself is wanted as
    // well, here "chars/knight/knight". It carries no demands on animations from this call.
    if (!sprite.empty() && sprite != json) NeedSkeleton("chars/" + sprite + "/" + sprite, by);
    if (!Str(e, "skill").empty()) NeedFile("ui/skill_icon/" + Str(e, "skill") + ".png", by);
    // Both playable characters and costumes need an icon, and it is named by the character's id,
    // not by its sprite.
    if (Num(e, "playable") != 0 || Num(e, "costume") != 0) NeedFile("ui/icon/" + id + ".png", by);
    if (Num(e, "costume") != 0) NeedPortrait(id, by);
  }
  // The battle figure: its motions, its bars' and shots' bones, and the blow its attack deals,
  // as the names list gives it (or, without the list, any blow its class acts on).
  void NeedFigure(const std::string& id, const Value& e, const std::string& stem, const std::string& by) {
    SkeletonNeed& need = NeedSkeleton(stem, by);
    need.animations.insert(std::begin(kFigureAnimations), std::end(kFigureAnimations));
    need.bones.insert(std::begin(kFigureBones), std::end(kFigureBones));
    const Value& cast = Cast(id);
    // An entry in the names list decides the role. Without one, a non-zero "costume" is enough to
    // make the character a costume, so the laser and potion motions are still asked for.
    std::string role = cast.IsObject() ? Str(cast, "role") : (Num(e, "costume") != 0 ? "costume" : "");
    if (role == "hero_look" || role == "costume") {
      need.animations.insert(std::begin(kHeroLookAnimations), std::end(kHeroLookAnimations));
    }
    std::string cls = Str(e, "class"), attack = Str(cast, "attack");
    // Three cases: an entry that names an event asks for that very event; an entry with "none" or
    // no attack asks for no blow; a character without an entry is held to its class alone,
    // provided it deals damage and is not a statue.
    if (cast.IsObject() && !attack.empty() && attack != "none") {
      need.attackClass = cls;
      need.attackEvent = attack;
    } else if (!cast.IsObject() && cls != "statue" && Num(e, "damage") > 0) {
      need.attackClass = cls;
    }
  }

  // Fighters stop 3 m (96 px) from their target and flyers hover 7 m (224 px) away; a reach
  // shorter than that leaves them standing next to the enemy without ever striking.
  void CheckReach(const std::string& file, const std::string& where, const Value& e) {
    std::string cls = Str(e, "class");
    // A missing range reads as 0 and so falls below whichever limit applies, in addition to the
    // report from CheckFields.
    double reach = Num(e, "attack_range");
    if (cls == "melee" && reach < 100) Problem(file, where, "a fighter needs an \"attack_range\" of 100 or more");
    if (cls == "flying" && Num(e, "damage") > 0 && reach < 230) {
      Problem(file, where, "a flyer needs an \"attack_range\" of 230 or more");
    }
    if (Num(e, "costume") != 0 && reach < 1000) {
      Problem(file, where, "the hero's look fires at up to 1000 px: \"attack_range\" must be 1000 or more");
    }
  }

  // --- level table -------------------------------------------------------------------------
  const Value& LevelArray(const std::string& name) { return Member(Table("levelupgold.json"), name); }

  void CheckLevels() {
    const std::string file = "datatable/levelupgold.json";
    for (const char* name : {"gold", "drop_gold", "exp"}) {
      const Value& array = LevelArray(name);
      if (!array.IsArray()) {
        Problem(file, "", "missing the array " + Quote(name));
        continue;
      }
      for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
        if (!array[i].IsNumber()) Problem(file, std::string(name) + "[" + std::to_string(i) + "]", "must be a number");
      }
    }
    // The first two lengths follow from the characters, waves and dungeons. The third depends on
    // the very array it measures, since the team level is found by spending experience against
    // "exp".
    CheckLevelLength(file, "gold", HighestHeroCap(), "the highest hero level cap");
    CheckLevelLength(file, "drop_gold", HighestEnemyLevel(), "the highest enemy level");
    int team = ReachedTeamLevel();
    // If "exp" is too short, the simulated level stops at the array's own size, and twice that
    // plus one is larger still, so the shortage is reported. With 10 entries the level ends at 10
    // at most; at 10 the check asks for 21.
    CheckLevelLength(file, "exp", 2 * team + 1, "twice the team level that winning every stage once gives (" +
                                                    std::to_string(team) + ")");
    CheckRising(file, "exp");
    CheckRising(file, "gold");
  }
  void CheckLevelLength(const std::string& file, const std::string& name, int needed, const std::string& why) {
    const Value& array = LevelArray(name);
    // An array that is missing was already reported by CheckLevels and is passed over here.
    if (array.IsArray() && static_cast<int>(array.Size()) < needed) {
      Problem(file, Quote(name), "has " + std::to_string(array.Size()) + " entries; " + why + " needs " +
                                     std::to_string(needed));
    }
  }
  void CheckRising(const std::string& file, const std::string& name) {
    const Value& array = LevelArray(name);
    if (!array.IsArray()) return;
    // Entry 0 is not judged, and entry 1 is not compared with it, so [0, 10, 10, 25] passes: equal
    // neighbours are allowed. [0, 10, 8] is reported at index 2. A value that is not a number
    // reads as 0 and fails the lower limit.
    for (rapidjson::SizeType i = 1; i < array.Size(); ++i) {
      double value = array[i].IsNumber() ? array[i].GetDouble() : 0;
      double before = array[i - 1].IsNumber() ? array[i - 1].GetDouble() : 0;
      if (value < 1 || (i > 1 && value < before)) {
        Problem(file, name + "[" + std::to_string(i) + "]", "must be at least 1 and not below the entry before it");
        // Stops at the first break, since one wrong entry would often make its neighbours look
        // wrong as well.
        return;
      }
    }
  }
  // Starts from star 1, so a loaded table with no playable character still asks for 15 entries.
  // Stars above 6 are cut to 6, which keeps the answer at 90 even when an entry has a wrong star.
  int HighestHeroCap() {
    int star = 1;
    const Value& table = Table("character.json");
    if (!table.IsObject()) return 0;
    for (const auto& m : table.GetObject()) {
      if (Num(m.value, "playable") != 0) star = std::max(star, static_cast<int>(Num(m.value, "star")));
    }
    return std::min(star, 6) * kLevelsPerStar;
  }
  // Wave enemies are stage / 2 + 1, bosses 2 × stage, final bosses 3 × stage, the hard-mode
  // wizard stage + 150; endless enemies up to 3 × 1.5 × "start_level".
  int HighestEnemyLevel() {
    int level = 0;
    for (int stage = 1; stage <= kNormalStages; ++stage) {
      const Value& entry = Member(Table("wave.json"), std::to_string(stage));
      // Counts the stage's hard-mode levels whether or not wave.json holds them. For stage 150 the
      // wizard reaches 300 and the wave enemies 300 / 2 + 1 = 151; a boss also reaches 300, and a
      // final boss 450.
      level = std::max({level, stage + kNormalStages, (stage + kNormalStages) / 2 + 1});
      if (Has(entry, "boss")) level = std::max(level, 2 * stage);
      if (Str(entry, "final_boss") != "" && Str(entry, "final_boss") != "none") level = std::max(level, 3 * stage);
    }
    const Value& dungeons = Table("infinite.json");
    if (dungeons.IsObject()) {
      for (const auto& m : dungeons.GetObject()) {
        // The fraction is dropped before the multiplication by 3: "start_level" 101 gives 151.5,
        // then 151, then 453, not 454.
        level = std::max(level, 3 * static_cast<int>(1.5 * Num(m.value, "start_level")));
      }
    }
    return level;
  }
  // The enemies of a stage as the game composes them (wizards and flyers once, the rest "mul" times).
  std::vector<std::string> WaveEnemies(const Value& entry) {
    std::vector<std::string> ids;
    const Value& chars = Member(entry, "chars");
    if (!chars.IsArray()) return ids;
    // A missing "mul" reads as 0 and gives no enemies. With "mul" 3, a melee "rat:2" and a wizard
    // "mage:1" give six rats and one mage, because the later passes skip wizards and flyers.
    for (int pass = 0; pass < Num(entry, "mul"); ++pass) {
      for (const Value& part : chars.GetArray()) {
        auto [id, count] = SplitCount(part.IsString() ? part.GetString() : "");
        std::string cls = Str(Character(id), "class");
        if (pass > 0 && (cls == "wizard" || cls == "flying")) continue;
        // A negative count is raised to 0 first; passed on as it is, it would turn into a huge
        // number of copies.
        ids.insert(ids.end(), std::max(0, count), id);
      }
    }
    return ids;
  }
  // Plays each stage once in normal and once in hard mode and spends the experience level by
  // level, to find how far a team gets. The enemies are counted from the normal stage's entry, the
  // experience from the entry of the key being played.
  int ReachedTeamLevel() {
    const Value& needs = LevelArray("exp");
    double exp = 0;
    int level = 1;
    for (int key = 1; key <= 2 * kNormalStages; ++key) {
      const Value& plain = Member(Table("wave.json"), std::to_string((key - 1) % kNormalStages + 1));
      int stageExp = static_cast<int>(Num(Member(Table("wave.json"), std::to_string(key)), "exp"));
      // Adds the stage's own experience plus a twentieth for each enemy, with at least 1 apiece. A
      // stage worth 100 with 12 enemies gives 100 + 5 × 12 = 160, and a boss adds another 100.
      exp += stageExp + std::max(1, stageExp / 20) * static_cast<double>(WaveEnemies(plain).size());
      if (Has(plain, "boss")) exp += stageExp;
      if (Has(plain, "final_boss")) exp += stageExp / 5;
      // needs[level] is the price of leaving that level, so index 0 is not read. One stage can pay
      // for several levels, and what is left carries over. An entry below 1 or one that is not a
      // number ends the climb.
      while (needs.IsArray() && level < static_cast<int>(needs.Size()) && needs[level].IsNumber() &&
             needs[level].GetDouble() >= 1 && exp >= needs[level].GetDouble()) {
        exp -= needs[level].GetDouble();
        ++level;
      }
    }
    return level;
  }

  // --- texts -------------------------------------------------------------------------------
  const Value& Texts(const std::string& file) { return Table(file); }

  // Serves two sorts of table: texts looked up by a free key, and dialogue lines whose key must
  // equal their English text. The second sort must also hold at least one line.
  void CheckTexts(const std::string& name, bool keyedByEnglish) {
    const std::string file = "datatable/" + name;
    const Value& texts = Texts(name);
    if (!texts.IsObject()) return;
    if (keyedByEnglish && texts.MemberCount() == 0) Problem(file, "", "has no lines");
    for (const auto& m : texts.GetObject()) {
      std::string key = m.name.GetString();
      if (!m.value.IsObject()) {
        Problem(file, Quote(key), "must be an object of languages");
        continue;
      }
      for (const char* lang : kLanguages) {
        if (!Member(m.value, lang).IsString()) Problem(file, Quote(key), std::string("missing ") + Quote(lang));
      }
      if (keyedByEnglish && Str(m.value, "en") != key) {
        Problem(file, Quote(key), "must be keyed by its own English text " + Quote(Str(m.value, "en")));
      }
    }
  }
  void RequireLoc(const std::string& key, const std::string& by) {
    // Records the key while testing it, so a text needed in many places is looked up and reported
    // once, naming the first that needed it.
    if (!Texts("loc.json").IsObject() || !reportedLoc_.insert(key).second) return;
    if (!Member(Texts("loc.json"), key).IsObject()) {
      Problem("datatable/loc.json", "", "no text " + Quote(key) + " (needed by " + by + ")");
    }
  }
  void CheckLocFormats() {
    const Value& texts = Texts("loc.json");
    if (!texts.IsObject()) return;
    for (const auto& m : texts.GetObject()) {
      std::string key = m.name.GetString();
      // Keys without a percent sign are not compared, as the key itself is the pattern the
      // translations are held to.
      if (key.find('%') == std::string::npos) continue;
      for (const char* lang : kLanguages) {
        // The screens hand these texts to printf: a different conversion would read garbage.
        if (Member(m.value, lang).IsString() && Conversions(Str(m.value, lang)) != Conversions(key)) {
          Problem("datatable/loc.json", Quote(key),
                  std::string("the ") + Quote(lang) + " text must hold the same printf conversions as the key");
        }
      }
    }
  }
  void CheckStories() {
    const Value& table = Table("character.json");
    // Needs both tables. If char_story.json did not load, going on would report a missing story
    // for each character.
    if (!table.IsObject() || !Texts("char_story.json").IsObject()) return;
    for (const auto& m : table.GetObject()) {
      if (!Member(Texts("char_story.json"), m.name.GetString()).IsObject()) {
        Problem("datatable/char_story.json", "", "no story for character " + Quote(m.name.GetString()));
      }
    }
  }

  // --- waves -------------------------------------------------------------------------------
  void CheckWaves() {
    const std::string file = "datatable/wave.json";
    if (!Table("wave.json").IsObject()) return;
    // Walks the expected keys, 1 to 300, instead of the entries that exist, so a gap is reported
    // as a missing stage.
    for (int key = 1; key <= 2 * kNormalStages; ++key) {
      std::string where = "stage " + Quote(std::to_string(key));
      const Value& entry = Member(Table("wave.json"), std::to_string(key));
      if (!entry.IsObject()) {
        Problem(file, where, "missing");
        continue;
      }
      CheckFields(file, where, entry, kStageFields);
      // Hard-mode entries hold the values of the boss their normal stage releases.
      const Value& plain = Member(Table("wave.json"), std::to_string((key - 1) % kNormalStages + 1));
      // Either side is enough: the normal stage naming a boss makes its hard-mode entry carry the
      // boss values too, and an entry that names one itself must be complete. Key 160 is measured
      // against stage 10.
      if (Has(plain, "boss") || Has(entry, "boss")) CheckFields(file, where, entry, kBossFields);
      // "none" is a valid way to write that a stage has no final boss, so it does not call for the
      // health and damage fields.
      bool finalBoss = Has(plain, "final_boss") && Str(plain, "final_boss") != "none";
      if (finalBoss || (Has(entry, "final_boss") && Str(entry, "final_boss") != "none")) {
        CheckFields(file, where, entry, kFinalBossFields);
      }
      CheckStageRefs(file, where, entry);
    }
  }
  // Follows the names in a stage entry to characters, items, pictures and stories. Fields that are
  // absent are skipped, since CheckFields has reported them.
  void CheckStageRefs(const std::string& file, const std::string& where, const Value& entry) {
    const Value& chars = Member(entry, "chars");
    for (rapidjson::SizeType i = 0; chars.IsArray() && i < chars.Size(); ++i) {
      if (!chars[i].IsString()) continue;
      auto [id, count] = SplitCount(chars[i].GetString());
      std::string at = where + ": chars[" + std::to_string(i) + "]";
      NeedCharacter(file, at, id);
      if (count < 1) Problem(file, at, Quote(chars[i].GetString()) + " must be an id, a colon and a count of 1 or more");
    }
    if (Has(entry, "mul") && Num(entry, "mul") < 1) Problem(file, where, "\"mul\" must be at least 1");
    if (Has(entry, "delay") && Num(entry, "delay") <= 0) Problem(file, where, "\"delay\" must be above 0");
    for (const char* key : {"boss", "final_boss", "enemy_wizard"}) {
      std::string id = Str(entry, key);
      if (Has(entry, key) && id != "none") NeedCharacter(file, where + ": " + key, id);
    }
    if (Has(entry, "enemy_wizard")) {
      std::string e = Str(entry, "enemy_wizard");
      // The same wizard may stand in many stages, so a reach that is too short is reported for the
      // first one only. The insert comes last in the condition, so it records only wizards that
      // really fall short.
      if (IsCharacter(e) && Num(Character(e), "attack_range") < 800 && reportedWizards_.insert(e).second) {
        Problem(file, where, "the enemy wizard " + Quote(e) + " keeps 800 px away: its \"attack_range\" must be 800 or more");
      }
      NeedPortrait(e, "enemy wizard of " + where + " (" + file + ")");
    }
    std::string ingredient = Str(entry, "ingredient");
    if (Has(entry, "ingredient")) {
      // An unknown item has no type and fails this test just like an item of another type. The
      // check is left out when item.json did not load.
      if (Table("item.json").IsObject() && ingredient != "random" && Str(Item(ingredient), "type") != "ingredient") {
        Problem(file, where, "\"ingredient\" " + Quote(ingredient) + " is neither \"random\" nor an ingredient item");
      }
      // The badge picture is wanted for "random" too, as "ui/craft/random.png".
      NeedFile("ui/craft/" + ingredient + ".png", "world map badge of " + where + " (" + file + ")");
    }
    std::string story = Str(entry, "story_map");
    if (Has(entry, "story_map") && story != "none") NeedStory(story, where + " (" + file + ")");
  }
  // Registers the episode in storyIds_, which StoryOf uses to recognise its maps, so a story must
  // be named before CheckMaps runs. The map without a suffix and the one ending in "_en" are both
  // required.
  void NeedStory(const std::string& id, const std::string& by) {
    storyIds_.insert(id);
    RequireLoc(id, "episode board, " + by);
    NeedFile("map/" + id + ".tmx", "story of " + by);
    NeedFile("map/" + id + "_en.tmx", "story of " + by);
  }

  // --- items -------------------------------------------------------------------------------
  void CheckItems() {
    if (!Table("item.json").IsObject()) return;
    bool dropIngredient = false;
    ForEachEntry("item.json", "item", [&](auto& file, auto& where, auto& id, auto& e) {
      CheckItem(file, where, id, e);
      // Combines the result without skipping any entry: CheckItem has already run for this one,
      // and a single matching ingredient is enough for the whole table.
      dropIngredient |= Str(e, "type") == "ingredient" && Str(e, "slot") == "none";
    });
    if (!dropIngredient) {
      Problem("datatable/item.json", "", "no ingredient (type \"ingredient\", slot \"none\") for enemies to drop");
    }
  }
  void CheckItem(const std::string& file, const std::string& where, const std::string& id, const Value& e) {
    CheckFields(file, where, e, kItemFields);
    CheckOwnId(file, where, id, e);
    CheckNames(file, where, e);
    NeedFile("ui/craft/" + id + ".png", where + " (" + file + ")");
    if (Has(e, "slot") && !kSlots.count(Str(e, "slot"))) Problem(file, where, "unknown slot " + Quote(Str(e, "slot")));
    if (Str(e, "type") == "ingredient" && (Num(e, "ratio") < 0 || Num(e, "ratio") > 1)) {
      Problem(file, where, "\"ratio\" of an ingredient is a chance from 0 to 1");
    }
    const Value& recipe = Member(e, "ingredient");
    for (rapidjson::SizeType i = 0; recipe.IsArray() && i < recipe.Size(); ++i) {
      // This id is the ingredient's and hides the parameter of the same name, which is the item
      // being crafted. For "wood:2" it is "wood" with a count of 2.
      auto [id, count] = SplitCount(recipe[i].IsString() ? recipe[i].GetString() : "");
      std::string at = where + ": ingredient[" + std::to_string(i) + "]";
      // "none" fills an unused place in a recipe, so neither its item nor its count is checked.
      if (id == "none") continue;
      if (!Item(id).IsObject()) Problem(file, at, "unknown item " + Quote(id));
      if (count < 1) Problem(file, at, "the count after the colon must be 1 or more");
    }
  }

  // --- endless dungeons --------------------------------------------------------------------
  void CheckDungeons() {
    ForEachEntry("infinite.json", "dungeon",
                 [this](auto& file, auto& where, auto& id, auto& e) { CheckDungeon(file, where, id, e); });
  }
  void CheckDungeon(const std::string& file, const std::string& where, const std::string& id, const Value& e) {
    CheckFields(file, where, e, kDungeonFields);
    CheckOwnId(file, where, id, e);
    RequireLoc(id, "the home map's portal label and the battle title, " + where);
    std::string req = Str(e, "req");
    if (Has(e, "req") && req != "none" && !Member(Table("infinite.json"), req).IsObject()) {
      Problem(file, where, "\"req\" names no dungeon: " + Quote(req));
    }
    if (Has(e, "clear") && Num(e, "clear") < 1) Problem(file, where, "\"clear\" must be at least 1");
    // "archer" is absent from this list on purpose of the check: it may be empty, though the ids
    // it holds are still looked up below.
    for (const char* list : {"maps", "melee", "wizard"}) {
      // The game picks from these lists at random: an empty one divides by zero.
      if (Member(e, list).IsArray() && Member(e, list).Empty()) Problem(file, where, Quote(list) + " must not be empty");
    }
    for (const char* list : {"melee", "archer", "wizard"}) {
      const Value& ids = Member(e, list);
      for (rapidjson::SizeType i = 0; ids.IsArray() && i < ids.Size(); ++i) {
        if (ids[i].IsString()) NeedCharacter(file, where + ": " + list, ids[i].GetString());
      }
    }
    CheckEndlessPool(file, where, e);
    std::string by = where + " (" + file + ")";
    if (!Str(e, "spine").empty()) NeedEffect(Str(e, "spine"), by).animations.insert({"idle", "lock"});
    // Only dungeons that are shown have a portal. The points are kept for CheckHomeMap, which
    // receives them once the maps are loaded.
    if (Num(e, "show") != 0) portals_.push_back({"the portal of " + where, eng::Vec2(Num(e, "world_x"), Num(e, "world_y"))});
    const Value& maps = Member(e, "maps");
    for (rapidjson::SizeType i = 0; maps.IsArray() && i < maps.Size(); ++i) {
      if (!maps[i].IsString()) continue;
      NeedFile("map/" + std::string(maps[i].GetString()) + ".tmx", by);
      // Marks the map as an endless stage, so that CheckMapKind later checks its contents and not
      // just its presence.
      endlessMaps_.insert("map/" + std::string(maps[i].GetString()) + ".tmx");
    }
  }
  // Every floor draws its enemies from the melee list weighted by star; a pool weighing
  // nothing would leave the draw without a candidate.
  void CheckEndlessPool(const std::string& file, const std::string& where, const Value& e) {
    const Value& melee = Member(e, "melee");
    if (!melee.IsArray()) return;
    int floors = std::max(1, static_cast<int>(Num(e, "clear")));
    // Floors map to bands by floor × 9 / 1000 in whole numbers, at most band 9. "clear" 500 gives
    // 4500 / 1000 = 4, so bands 0 to 4 are checked; "clear" 111 stays in band 0, and 112 reaches
    // band 1.
    for (int column = 0; column <= std::min(9, floors * 9 / 1000); ++column) {
      int weight = 0;
      for (const Value& id : melee.GetArray()) {
        // Unknown characters and ids that are not strings have star 0 and add no weight. A list of
        // 6-star enemies alone weighs 0 in bands 0 and 1, so it is reported from the first floor
        // on.
        int star = id.IsString() ? static_cast<int>(Num(Character(id.GetString()), "star")) : 0;
        if (star >= 1 && star <= 6) weight += kEndlessWeights[star - 1][column];
      }
      if (weight == 0) {
        Problem(file, where, "the melee enemies weigh nothing on floors of band " + std::to_string(column) +
                                 " (give it enemies of 1 to 5 stars)");
      }
    }
  }

  // --- gacha -------------------------------------------------------------------------------
  void CheckGacha() {
    const Value& table = Table("character.json");
    if (!table.IsObject()) return;
    const char* kinds[] = {"pick_all", "pick_3_6_star", "pick_archer", "pick_flying"};
    for (const char* kind : kinds) {
      // Adds up the weights as the draw would see them for this kind. A total of 0 means the draw
      // has nothing to pick from, even if some characters passed the filters.
      int weight = 0;
      for (const auto& m : table.GetObject()) {
        const Value& e = m.value;
        if (Num(e, "gacha") == 0 || Num(e, "costume") == 1) continue;
        int star = static_cast<int>(Num(e, "star"));
        std::string cls = Str(e, "class"), k = kind;
        // Each narrower kind drops what it does not offer; "pick_all" matches none of these tests
        // and keeps the whole pool.
        if ((k == "pick_archer" && cls != "archer") || (k == "pick_flying" && cls != "flying") ||
            (k == "pick_3_6_star" && star <= 2)) {
          continue;
        }
        int w = star >= 1 && star <= 6 ? kGachaWeights[star] : 1;
        // Dragons are ten times rarer, in whole numbers: a 5-star dragon weighs 40 / 10 = 4 and a
        // 6-star one 12 / 10 = 1. A dragon without a valid star weighs 1 / 10 = 0 and cannot fill
        // a kind by itself.
        weight += Num(e, "dragon") != 0 ? w / 10 : w;
      }
      if (weight == 0) Problem("datatable/character.json", "", std::string("the gacha draw ") + Quote(kind) + " has no candidate");
    }
  }

  // --- names built from data, and the ones the game fixes ---------------------------------------
  void CheckDataLocKeys() {
    // Captions are keyed by the bare stage number, "1" to "150"; hard mode asks for none of its
    // own here.
    for (int stage = 1; stage <= kNormalStages; ++stage) RequireLoc(std::to_string(stage), "the world map's stage caption");
    NeedStory("opening", "the first start");
    // The home base's and the world map's level-up panel cheers in one of three ways.
    NeedSkeleton(kLevelUpFigure, "the level-up panel").animations.insert({"idle", "idle1", "idle2"});
  }

  // --- the code ----------------------------------------------------------------------------
  void CheckSources() {
    // Without source folders the names in the code are not looked for, and the rest of the check
    // runs as usual.
    if (options_.sourceDirs.empty()) return;
    SourceNames names = ScanSources(options_.sourceDirs, options_.sourceRoot);
    for (const SourceMention& m : names.locKeys) RequireLoc(m.value, m.where);
    for (const SourceMention& m : names.files) NeedFile(m.value, m.where);
    for (const SourceMention& m : names.skeletons) NeedSkeleton(m.value, m.where);
    // An effect named in the code is taken as pooled, so its "idle" has to complete.
    for (const SourceMention& m : names.effects) NeedPooledEffect(m.value, m.where);
    for (const SourceMention& m : names.characterIds) {
      if (Table("character.json").IsObject() && !IsCharacter(m.value)) {
        Problem("datatable/character.json", "", "no character " + Quote(m.value) + " (named by " + m.where + ")");
      }
    }
  }

  // --- maps --------------------------------------------------------------------------------
  void CheckMaps() {
    fs::path root = fs::path(options_.resourcesDir) / "map";
    std::error_code error;
    std::vector<fs::path> maps;
    // The error code keeps a missing or unreadable folder from throwing; the walk then ends with
    // the maps found so far.
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
      if (it->path().extension() == ".tmx") maps.push_back(it->path());
    }
    // A directory is walked in no particular order, so the paths are sorted to report problems in
    // the same order on each run.
    std::sort(maps.begin(), maps.end());
    std::map<std::string, eng::TMXMapInfo> loaded;
    for (const fs::path& path : maps) {
      // Builds the name relative to the content root with forward slashes on any platform, since
      // it is compared with fixed names such as kWorldMap and with the paths kept in the sets.
      std::string file = "map/" + fs::relative(path, root).generic_string();
      std::string why;
      if (!eng::TMXParser::parseFile(path.string(), loaded[file], why)) {
        Problem(file, "", "does not load: " + why);
        // The parser wrote straight into this slot, so a failed map is taken out again before the
        // loops below could read a partly filled one.
        loaded.erase(file);
      }
    }
    // The world map first: its zones say which maps are campaign stages.
    if (loaded.count(kWorldMap)) Report(CheckWorldMap(kWorldMap, loaded.at(kWorldMap), kNormalStages), kWorldMap);
    for (const auto& [file, info] : loaded) {
      CheckMapObjects(file, info);
      if (file != kWorldMap) CheckMapKind(file, info);
    }
    CheckStoryLanguages();
  }
  void CheckMapObjects(const std::string& file, const eng::TMXMapInfo& info) {
    for (const eng::TMXObjectGroupInfo& group : info.objectGroups) {
      // Objects in other groups are not looked at here.
      if (group.name != "Object Layer 1") continue;
      for (const eng::Value& object : group.objects) {
        if (object.getType() == eng::Value::Type::MAP) CheckMapObject(file, object.asValueMap());
      }
    }
  }
  void Report(const MapFindings& findings, const std::string& file) {
    report_.problems.insert(report_.problems.end(), findings.problems.begin(), findings.problems.end());
    // Fills campaignMaps_ from the zones of the world map. CheckMapKind reads that set, so the
    // world map has to pass through here before the others.
    for (const std::string& stage : findings.stageMaps) campaignMaps_.insert("map/" + stage + ".tmx");
    // Keeps the number of cuts for story maps only, to compare the two languages once the maps
    // have been checked.
    if (StoryOf(file) != "") storyCuts_[file] = findings.cuts;
  }
  // What the scene that opens this map reads from it.
  void CheckMapKind(const std::string& file, const eng::TMXMapInfo& info) {
    // The first match wins, so a map that is both a campaign stage and an endless one is checked
    // as a campaign stage. A map that fits none of the four kinds has only its objects checked.
    if (campaignMaps_.count(file)) return Report(CheckStageMap(file, info, StageKind::Campaign), file);
    if (endlessMaps_.count(file)) return Report(CheckStageMap(file, info, StageKind::Endless), file);
    if (StoryOf(file) != "") return Report(CheckStoryMap(file, info), file);
    if (std::find(std::begin(kHomeMaps), std::end(kHomeMaps), file) != std::end(kHomeMaps)) {
      Report(CheckHomeMap(file, info, portals_), file);
    }
  }
  // The episode a story map tells ("map/opening_en.tmx" -> "opening"), or "".
  std::string StoryOf(const std::string& file) const {
    std::string stem = fs::path(file).stem().string();
    // The length test leaves a file called just "_en" alone, so that cutting the suffix cannot
    // leave an empty name.
    if (stem.size() > 3 && stem.compare(stem.size() - 3, 3, "_en") == 0) stem.resize(stem.size() - 3);
    // Accepts maps directly in "map" whose episode is registered: "map/opening_en.tmx" gives
    // "opening", while the same file in a subfolder gives "".
    return fs::path(file).parent_path() == "map" && storyIds_.count(stem) ? stem : "";
  }
  // Both languages tell the same episode, cut for cut.
  void CheckStoryLanguages() {
    for (const std::string& id : storyIds_) {
      auto korean = storyCuts_.find("map/" + id + ".tmx"), english = storyCuts_.find("map/" + id + "_en.tmx");
      // Compares only when both maps were loaded and counted. An absent file is reported by
      // NeedStory and one that does not parse by CheckMaps.
      if (korean == storyCuts_.end() || english == storyCuts_.end() || korean->second == english->second) continue;
      Problem(english->first, "", "tells " + std::to_string(english->second) + " cuts, but " + korean->first + " tells " +
                                      std::to_string(korean->second));
    }
  }
  static std::string Prop(const eng::ValueMap& object, const std::string& key) {
    auto it = object.find(key);
    return it == object.end() ? "" : it->second.asString();
  }
  // Turns one placed object into needs. The same type can mean different things by map: an "img"
  // is a story picture in a story map but a character in the gallery, so the flags below come
  // first.
  void CheckMapObject(const std::string& file, const eng::ValueMap& object) {
    std::string type = Prop(object, "type"), name = Prop(object, "name");
    std::string where = "object " + Quote(type) + " " + Quote(name), by = file + " " + where;
    bool gallery = file == kGalleryMap;
    bool story = !StoryOf(file).empty();
    if (type == "effect") NeedPooledEffect(name, by);
    if (type == "spine" || (story && type == "character")) {
      SkeletonNeed& need = NeedSkeleton("chars/" + name + "/" + name, by);
      need.animations.insert("idle");
      // A story object may name one more motion in "anim"; it is wanted in addition to "idle".
      if (story && !Prop(object, "anim").empty()) need.animations.insert(Prop(object, "anim"));
    }
    if (story && type == "img") NeedFile("ui/toon/" + name + ".png", by);
    if (type == "zone") {
      // A zone leads to a map of its own name and shows a tower in two pictures, the second with
      // the suffix "_d".
      NeedFile("map/" + name + ".tmx", by);
      NeedFile("ui/tower/" + Prop(object, "img") + ".png", by);
      NeedFile("ui/tower/" + Prop(object, "img") + "_d.png", by);
    }
    if (gallery && (type == "enemy" || type == "img")) {
      NeedCharacter(file, where, name);
      NeedFile("ui/human_icon/" + name + ".png", by);
      // The gallery's portrait follows the character's sprite, not its id as NeedPortrait does, so
      // characters that share a sprite share one portrait here.
      std::string sprite = Str(Character(name), "sprite") + "_big";
      if (type == "enemy") NeedSkeleton("chars/" + sprite + "/" + sprite, by).animations.insert({"idle", "sad"});
    }
    if (!gallery && (type == "npc" || type == "enemy" || type == "statue" || type == "spawn")) {
      NeedCharacter(file, where, name);
    }
    if (type == "statue" && !Prop(object, "boss").empty()) NeedCharacter(file, where + ": boss", Prop(object, "boss"));
    if (type == "particle") {
      if (name != "fire" && name != "smoke" && name != "fireworks") Problem(file, where, "a particle is \"fire\", \"smoke\" or \"fireworks\"");
      if (Prop(object, "texture").empty()) Problem(file, where, "no \"texture\", so the particles have no picture");
      else NeedFile(Prop(object, "texture"), by);
    }
    // Reads "dlg_0" to "dlg_4", where gaps are allowed. "ask_ally" and "enhance_dlg" are not
    // looked up as texts.
    for (int i = 0; type == "npc" && i <= 4; ++i) {
      std::string line = Prop(object, "dlg_" + std::to_string(i));
      if (!line.empty() && line != "ask_ally" && line != "enhance_dlg") RequireLoc(line, by);
    }
  }

  // --- skeletons ---------------------------------------------------------------------------
  // Every skeleton that is there is loaded as the game loads it; what its pages and its "proj"
  // events name must be there too (and a projectile is checked like any pooled effect).
  void CheckSkeletons() {
    // Sets the root on the shared FileUtils instance, since the needs hold stems relative to the
    // content root. It stays set after the check.
    eng::FileUtils::getInstance()->setContentRoot(options_.resourcesDir);
    std::set<std::string> checked;
    // Projectiles found in one pass add new skeletons to the map being walked. std::map allows
    // that, but a new stem that sorts before the current one is missed, so the walk repeats until
    // a pass finds no projectiles.
    for (bool more = true; more;) {
      more = false;
      for (auto& [stem, need] : skeletons_) {
        // The insert makes sure a stem is loaded at most once, which also ends the loop when two
        // effects name each other. Stems with an absent file are skipped, as NeedFile has already
        // recorded them.
        if (!checked.insert(stem).second || !InsideRoot(stem) || !ContentExists(stem + ".json") || !ContentExists(stem + ".atlas")) {
          continue;
        }
        SkeletonFindings found = CheckSkeleton(need);
        report_.problems.insert(report_.problems.end(), found.problems.begin(), found.problems.end());
        for (const std::string& page : found.pageImages) NeedFile(page, stem + ".atlas");
        for (const std::string& shot : found.projectiles) NeedPooledEffect(shot, stem + ".json");
        more = more || !found.projectiles.empty();
      }
    }
  }

  // --- the shared names list -----------------------------------------------------------------
  void LoadNamesList() {
    // The list is optional. Without it Cast finds nobody, and figures are checked by their class
    // alone.
    if (options_.namesFile.empty()) return;
    std::string text;
    if (!eng::FileUtils::readFile(options_.namesFile, text) || names_.Parse(text.c_str()).HasParseError()) {
      Problem(options_.namesFile, "", "missing or does not parse");
      return;
    }
    namesLoaded_ = true;
    const Value& characters = Member(names_, "characters");
    for (rapidjson::SizeType i = 0; characters.IsArray() && i < characters.Size(); ++i) {
      // Keeps pointers into names_, so that document must not be parsed again or changed
      // afterwards. When an id is listed twice, the first entry is kept.
      cast_.emplace(Str(characters[i], "id"), &characters[i]);
    }
  }
  // The names list's entry of a character; null when there is none.
  const Value& Cast(const std::string& id) const {
    // A static value gives callers something to refer to when there is no entry, so they can test
    // IsObject instead of a pointer.
    static const Value null;
    auto it = cast_.find(id);
    return it == cast_.end() ? null : *it->second;
  }

  // Turns the list's groups into the same needs the tables raise, so a name found in both is
  // reported once if its file is missing. It also adds stages and episodes, and must therefore run
  // before CheckMaps.
  void CheckNamesList() {
    if (!namesLoaded_) return;
    const rapidjson::Document& names = names_;
    const std::string by = "the names list";
    CheckNamedCharacters(names);
    const Value& effects = Member(names, "effects");
    if (effects.IsObject()) {
      for (const auto& m : effects.GetObject()) NeedNamedEffects(m.name.GetString(), m.value, by);
    }
    for (const std::string& n : Strings(Member(Member(names, "big_skeletons"), "names"))) {
      SkeletonNeed& need = NeedPortrait(n, by);
      // The title scene shows the hero's look in its "title" pose.
      if (Str(Cast(n), "role") == "hero_look") need.animations.insert("title");
    }
    for (const std::string& n : Strings(Member(names, "other_skeletons"))) NeedSkeleton("chars/" + n + "/" + n, by).animations.insert("idle");
    for (const std::string& n : Strings(Member(Member(names, "items"), "battle_items"))) NeedFile("ui/item/" + n + ".png", by);
    const Value& maps = Member(names, "maps");
    for (const char* group : {"stage", "home", "world"}) {
      for (const std::string& n : Strings(Member(maps, group))) NeedFile("map/" + n + ".tmx", by);
    }
    // Either builder may get a listed stage: it must hold what both read.
    for (const std::string& n : Strings(Member(maps, "stage"))) endlessMaps_.insert("map/" + n + ".tmx");
    for (const std::string& n : Strings(Member(Member(maps, "story"), "ids"))) NeedStory(n, by);
    for (const std::string& n : Strings(Member(Member(maps, "zone_towers"), "names"))) {
      NeedFile("ui/tower/" + n + ".png", by);
      NeedFile("ui/tower/" + n + "_d.png", by);
    }
    for (const char* group : {"ui_pictures", "ui_extra"}) {
      for (const std::string& n : Strings(Member(Member(names, group), "files"))) NeedFile(n, by);
    }
    for (const std::string& n : Strings(Member(names, "sounds"))) NeedFile("sound/" + n + ".mp3", by);
    for (const std::string& n : Strings(Member(names, "music"))) NeedFile("music/" + n + ".mp3", by);
    for (const std::string& n : Strings(Member(names, "fonts"))) NeedFile("fonts/" + n, by);
  }
  // What each group of the names list's effects plays.
  void NeedNamedEffects(const std::string& group, const Value& list, const std::string& by) {
    if (group == "decorations") return;  // optional: maps may place them, and the maps are checked
    if (group == "special_files") {
      for (const std::string& path : Strings(list)) {
        // An entry with an extension is a plain file; one without is the stem of a skeleton that
        // must at least have "idle".
        if (fs::path(path).has_extension()) {
          NeedFile(path, by);
        } else {
          NeedSkeleton(path, by).animations.insert("idle");
        }
      }
      return;
    }
    // A group may be a plain array or an object that holds its array under "names". Groups not
    // named in the tests below are treated as pooled effects.
    for (const std::string& name : Strings(list.IsObject() ? Member(list, "names") : list)) {
      if (group == "animation_only") {
        NeedEffect(name, by).completing.insert("animation");
      } else if (group == "boxes") {
        NeedEffect(name, by).animations.insert({"locked", "idle"});
      } else if (group == "portals") {
        NeedEffect(name, by).animations.insert({"idle", "lock"});
      } else {
        NeedPooledEffect(name, by);
      }
    }
  }
  // The art draws what the list names; a character missing from it would go undrawn, and an
  // attack event its class ignores would leave it harmless.
  void CheckNamedCharacters(const Value& names) {
    std::set<std::string> listed;
    const Value& characters = Member(names, "characters");
    for (rapidjson::SizeType i = 0; characters.IsArray() && i < characters.Size(); ++i) {
      std::string id = Str(characters[i], "id"), role = Str(characters[i], "role"), attack = Str(characters[i], "attack");
      listed.insert(id);
      if (role == "enemy" || role == "wizard" || role == "champion") NeedFile("ui/human_icon/" + id + ".png", "the names list");
      std::string cls = Str(Character(id), "class");
      // An unknown class becomes None here; CheckCharacter reports the class itself.
      const CharacterClass characterClass = ParseCharacterClass(cls).value_or(CharacterClass::None);
      if (IsCharacter(id) && attack != "none" && !ActsOnAttackEvent(characterClass, attack)) {
        Problem(options_.namesFile, "character " + Quote(id),
                "the attack event " + Quote(attack) + " does nothing for a " + cls + " character");
      }
    }
    // Without a loaded table there is nothing to compare the list with, so the second half is
    // skipped.
    const Value& table = Table("character.json");
    if (!table.IsObject()) return;
    for (const auto& m : table.GetObject()) {
      if (!listed.count(m.name.GetString())) {
        Problem(options_.namesFile, "", "does not list the character " + Quote(m.name.GetString()));
      }
    }
  }
  // A reference, not a copy, so the options must outlive the Checker. CheckContent meets this by
  // using it up within one call.
  const ContentCheckOptions& options_;
  ContentReport report_;
  // Owns the values that cast_ points to.
  rapidjson::Document names_;                           // the shared names list
  bool namesLoaded_ = false;
  std::map<std::string, const Value*> cast_;            // its characters by id
  // Must stay a container that keeps references valid on insertion: NeedSkeleton hands them out,
  // and CheckSkeletons adds entries while walking it.
  std::map<std::string, SkeletonNeed> skeletons_;       // stem -> what its roles need
  // Keyed by bare file name such as "wave.json", without the "datatable/" that the problem texts
  // show.
  std::map<std::string, rapidjson::Document> docs_;
  std::map<std::string, std::string> missing_;  // path -> the first who needs it
  std::set<std::string> reportedLoc_;            // loc keys already looked up
  std::set<std::string> reportedWizards_;        // enemy wizards whose reach was reported
  std::set<std::string> storyIds_;               // episodes the tables and the list name
  std::vector<NamedPoint> portals_;              // the home base's dungeon portals
  std::set<std::string> campaignMaps_;           // maps the world map's zones name
  std::set<std::string> endlessMaps_;            // maps the dungeons and the names list call stages
  std::map<std::string, int> storyCuts_;         // story map -> its number of cuts
};

}  // namespace

// The report is returned by value and holds no reference to the loaded documents, so it outlives
// the temporary Checker.
ContentReport CheckContent(const ContentCheckOptions& options) { return Checker(options).Run(); }
