/*
 * Builds a map of Look values from the "looks" object of a JSON cast file. loadLooks starts each
 * entry from the struct's defaults, then small readers overwrite single fields, so a missing or
 * mistyped field keeps its default. A file that can't be read or parsed logs an error and gives an
 * empty map. The fields cls, attack and role are not read here.
 */
#include "tools/contentgen/art/Look.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

#include <rapidjson/document.h>  // the cast file

#include <cstdlib>  // strtoul

namespace cg {
namespace {

// "#rrggbb" or "#rrggbbaa".
bool parseColour(const std::string& text, Rgba& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Eight hex digits still fit a 32-bit unsigned long. "#ff000080" gives v = 0xff000080: the top
  // three bytes are the colour and the low byte is alpha, 128 / 255, about 0.5.
  const unsigned long v = std::strtoul(text.c_str() + 1, nullptr, 16);
  if (text.size() == 7) {
    out = Rgba::hex(uint32_t(v));
  } else {
    out = Rgba::hex(uint32_t(v >> 8), float(v & 0xff) / 255.0f);
  }
  return true;
}

// A bad colour is logged and leaves out as it was; readText and readNumber skip a wrong type
// silently.
void readColour(const rapidjson::Value& o, const char* key, Rgba& out, const std::string& id) {
  if (!o.HasMember(key)) return;
  if (!o[key].IsString() || !parseColour(o[key].GetString(), out))
    eng::logWarn("cast: %s.%s is not a #rrggbb colour", id.c_str(), key);
}

void readText(const rapidjson::Value& o, const char* key, std::string& out) {
  if (o.HasMember(key) && o[key].IsString()) out = o[key].GetString();
}

void readNumber(const rapidjson::Value& o, const char* key, float& out) {
  if (o.HasMember(key) && o[key].IsNumber()) out = o[key].GetFloat();
}

}  // namespace

std::map<std::string, Look> loadLooks(const std::string& castFile) {
  std::map<std::string, Look> looks;
  std::string text;
  if (!eng::FileUtils::readFile(castFile, text)) {
    eng::logError("cast: cannot read %s", castFile.c_str());
    return looks;
  }
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("looks") || !doc["looks"].IsObject()) {
    eng::logError("cast: %s has no \"looks\" object", castFile.c_str());
    return looks;
  }
  for (auto it = doc["looks"].MemberBegin(); it != doc["looks"].MemberEnd(); ++it) {
    const std::string id = it->name.GetString();
    const rapidjson::Value& o = it->value;
    if (!o.IsObject()) {
      eng::logWarn("cast: %s is not an object", id.c_str());
      continue;
    }
    // A fresh Look for each entry, so nothing carries over from the one before.
    Look l;
    l.id = id;
    readText(o, "kind", l.kind);
    readNumber(o, "size", l.size);
    readNumber(o, "build", l.build);
    readColour(o, "skin", l.skin, id);
    readColour(o, "hair", l.hair, id);
    readColour(o, "top", l.top, id);
    readColour(o, "bottom", l.bottom, id);
    readColour(o, "trim", l.trim, id);
    readColour(o, "hatColor", l.hatColor, id);
    readColour(o, "weaponColor", l.weaponColor, id);
    readColour(o, "glow", l.glow, id);
    readColour(o, "eyes", l.eyes, id);
    readColour(o, "cape", l.cape, id);
    readColour(o, "shield", l.shield, id);
    readColour(o, "beard", l.beard, id);
    readColour(o, "wings", l.wings, id);
    readText(o, "hairStyle", l.hairStyle);
    readText(o, "hat", l.hat);
    readText(o, "weapon", l.weapon);
    readText(o, "ears", l.ears);
    readText(o, "tail", l.tail);
    readText(o, "face", l.face);
    readText(o, "wingStyle", l.wingStyle);
    if (o.HasMember("robe") && o["robe"].IsBool()) l.robe = o["robe"].GetBool();
    // Assignment, not insert: if the file repeats an id, the last entry wins.
    looks[id] = l;
  }
  return looks;
}

}  // namespace cg
