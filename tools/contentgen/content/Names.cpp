/*
 * Parses one JSON object into a Names struct and finds characters in it by id. The helpers turn a
 * missing or wrongly typed member into an empty string or list, so only an unreadable file, a
 * parse error or a root that is not an object makes loadNames return false. An incomplete file
 * therefore loads with gaps, and callers see those as empty values.
 */
#include "tools/contentgen/content/Names.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <rapidjson/document.h>  // the names file

namespace cg {
namespace {

using Json = rapidjson::Value;

std::string text(const Json& o, const char* key) {
  return o.IsObject() && o.HasMember(key) && o[key].IsString() ? o[key].GetString() : "";
}

std::vector<std::string> list(const Json& v) {
  std::vector<std::string> out;
  if (!v.IsArray()) return out;
  // Entries that are not strings are dropped without a log: ["a", 3, "b"] gives two names.
  for (const auto& e : v.GetArray())
    if (e.IsString()) out.push_back(e.GetString());
  return out;
}

// A member that is a list, or an object holding the list under "names".
std::vector<std::string> listAt(const Json& o, const char* key) {
  if (!o.IsObject() || !o.HasMember(key)) return {};
  const Json& v = o[key];
  // "names" wins over "ids" when both exist. An object with neither falls through to list, which
  // returns nothing for a non-array.
  if (v.IsObject() && v.HasMember("names")) return list(v["names"]);
  if (v.IsObject() && v.HasMember("ids")) return list(v["ids"]);
  return list(v);
}

}  // namespace

// The first match wins if ids repeat. The pointer refers into characters, so adding entries may
// leave it dangling.
const CastEntry* Names::character(const std::string& id) const {
  for (const auto& c : characters)
    if (c.id == id) return &c;
  return nullptr;
}

bool loadNames(const std::string& path, Names& n) {
  std::string raw;
  if (!eng::FileUtils::readFile(path, raw)) {
    eng::logError("names: cannot read %s", path.c_str());
    return false;
  }
  rapidjson::Document d;
  d.Parse(raw.c_str(), raw.size());
  if (d.HasParseError() || !d.IsObject()) {
    eng::logError("names: %s is not a JSON object", path.c_str());
    return false;
  }
  // Characters and dungeons are appended, while the plain lists are assigned, so loading twice
  // into one Names doubles these two.
  if (d.HasMember("characters") && d["characters"].IsArray())
    for (const auto& c : d["characters"].GetArray())
      n.characters.push_back({text(c, "id"), text(c, "role"), text(c, "class"), text(c, "attack"), text(c, "region")});
  n.regions = listAt(d, "regions");
  n.bigSkeletons = listAt(d, "big_skeletons");
  n.otherSkeletons = listAt(d, "other_skeletons");
  if (d.HasMember("effects") && d["effects"].IsObject()) {
    const Json& e = d["effects"];
    // Each key becomes its own effect group, except "special_files", which has a separate list,
    // and "about", which is skipped.
    for (auto it = e.MemberBegin(); it != e.MemberEnd(); ++it) {
      const std::string group = it->name.GetString();
      if (group == "special_files")
        n.specialEffectFiles = list(it->value);
      else if (group != "about")
        n.effects[group] = listAt(e, group.c_str());
    }
  }
  n.skills = listAt(d, "skills");
  if (d.HasMember("items")) {
    n.ingredients = listAt(d["items"], "ingredients");
    n.equipment = listAt(d["items"], "equipment");
    n.battleItems = listAt(d["items"], "battle_items");
  }
  if (d.HasMember("dungeons") && d["dungeons"].IsArray())
    for (const auto& g : d["dungeons"].GetArray())
      n.dungeons.push_back({text(g, "id"), text(g, "spine"), g.HasMember("maps") ? list(g["maps"]) : std::vector<std::string>{}});
  if (d.HasMember("maps")) {
    const Json& m = d["maps"];
    n.stageMaps = listAt(m, "stage");
    n.homeMaps = listAt(m, "home");
    n.storyIds = listAt(m, "story");
    n.zoneTowers = listAt(m, "zone_towers");
  }
  if (d.HasMember("npc_dialogue") && d["npc_dialogue"].IsObject())
    for (auto it = d["npc_dialogue"].MemberBegin(); it != d["npc_dialogue"].MemberEnd(); ++it)
      if (std::string(it->name.GetString()) != "about") n.npcDialogue[it->name.GetString()] = list(it->value);
  if (d.HasMember("ui_extra")) n.extraUi = listAt(d, "ui_extra");
  // A "files" list replaces what the line above stored: with names ["a"] and files ["b"], extraUi
  // ends as ["b"].
  if (d.HasMember("ui_extra") && d["ui_extra"].IsObject() && d["ui_extra"].HasMember("files"))
    n.extraUi = list(d["ui_extra"]["files"]);
  n.sounds = listAt(d, "sounds");
  n.music = listAt(d, "music");
  return true;
}

}  // namespace cg
