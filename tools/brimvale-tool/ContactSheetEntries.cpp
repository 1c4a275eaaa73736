/*
 * Turns the names list into contact sheet entries: a label, a path stem without extension, and the
 * poses to draw. ReadEntries fills the three lists from the parsed JSON, and Filter then drops the
 * entries whose labels match no requested part. The entries hold their own strings, so the
 * document can go once reading ends.
 */
#include "ContactSheetEntries.h"

#include <algorithm>  // none_of, min
#include <map>        // effect groups in name order

#include <rapidjson/document.h>  // the names list

#include "JsonFields.h"
#include "engine/FileUtils.h"

namespace {

using rapidjson::Value;

using json::Member;
using json::Str;
using json::Strings;

// Four moments of the animation an effect of this group plays.
SheetEntry EffectEntry(const std::string& group, const std::string& name) {
  std::string animation = group == "animation_only" ? "animation" : group == "boxes" ? "locked" : "idle";
  SheetEntry entry{name, "effect/" + name + "/" + name, {}};
  for (float at : {0.1f, 0.35f, 0.6f, 0.85f}) entry.poses.push_back({animation, at});
  return entry;
}

// The effect groups by name, so the sheet keeps one order; the files given whole are no effects.
std::map<std::string, const Value*> EffectGroups(const Value& effects) {
  // The values point into the parsed document, so the map must not outlive it.
  std::map<std::string, const Value*> groups;
  if (!effects.IsObject()) return groups;
  for (const auto& group : effects.GetObject()) {
    if (std::string(group.name.GetString()) != "special_files") groups[group.name.GetString()] = &group.value;
  }
  return groups;
}

void ReadEntries(const Value& names, ContactSheetEntries& out) {
  const Value& characters = Member(names, "characters");
  // IsArray is tested before Size, which RapidJSON allows only on arrays.
  for (rapidjson::SizeType i = 0; characters.IsArray() && i < characters.Size(); ++i) {
    std::string id = Str(characters[i], "id");
    // The -1 for "attack" selects the animation's first event instead of a fixed fraction.
    out.characters.push_back(
        {id + " (" + Str(characters[i], "class") + ")", "chars/" + id + "/" + id, {{"idle", 0.25f}, {"attack", -1}, {"walk", 0.25f}}});
  }
  for (const std::string& name : Strings(Member(Member(names, "big_skeletons"), "names"))) {
    out.portraits.push_back({name + "_big", "chars/" + name + "_big/" + name + "_big", {{"idle", 0.3f}, {"sad", 0.5f}}});
  }
  for (const std::string& name : Strings(Member(names, "other_skeletons"))) {
    // A skeleton without one of these animations gets a warning in that slot when drawn.
    out.portraits.push_back({name, "chars/" + name + "/" + name, {{"idle", 0.3f}, {"idle1", 0.3f}, {"idle2", 0.3f}}});
  }
  for (const auto& [group, list] : EffectGroups(Member(names, "effects"))) {
    // A group may be a plain list of names or an object holding them under "names".
    for (const std::string& name : Strings(list->IsObject() ? Member(*list, "names") : *list)) {
      out.effects.push_back(EffectEntry(group, name));
    }
  }
}

void Filter(const std::string& filter, std::vector<SheetEntry>& entries) {
  std::vector<std::string> wanted;
  for (size_t start = 0; start <= filter.size();) {
    // Without a further comma the minimum gives the text's end, and the next start passes it,
    // ending the loop. Empty parts are skipped because they would match each label: "a,,b" gives
    // "a" and "b".
    size_t comma = std::min(filter.find(',', start), filter.size());
    if (comma > start) wanted.push_back(filter.substr(start, comma - start));
    start = comma + 1;
  }
  // A filter with no usable part, such as a lone comma, keeps all entries.
  if (wanted.empty()) return;
  // Matches any part of the label, with case. Character labels include the class, so a class name
  // selects its members too.
  std::erase_if(entries, [&wanted](const SheetEntry& entry) {
    return std::none_of(wanted.begin(), wanted.end(),
                        [&entry](const std::string& part) { return entry.label.find(part) != std::string::npos; });
  });
}

}  // namespace

bool ReadContactSheetEntries(const std::string& namesFile, const std::string& filter, ContactSheetEntries& out,
                             std::string& error) {
  std::string text;
  rapidjson::Document names;
  // The text is parsed only when the file was read; either failure leaves out untouched.
  if (!eng::FileUtils::readFile(namesFile, text) || names.Parse(text.c_str()).HasParseError()) {
    error = namesFile + ": missing or does not parse";
    return false;
  }
  ReadEntries(names, out);
  for (auto* list : {&out.characters, &out.portraits, &out.effects}) Filter(filter, *list);
  return true;
}
