/*
 * Reads typed values from JSON so that a caller can read many fields and check for errors once.
 * Lookups go through member(), then read() or typed() checks the type, and a mismatch is passed to
 * fail() while the caller gets the default or null and carries on. The first error stays for the
 * reader's lifetime, prefixed with the context set at that moment, so use a fresh reader for each
 * document.
 */
#include "engine/skeleton/SkeletonJsonReader.h"

#include <algorithm>  // std::clamp for Bezier control points
#include <charconv>   // hex colour digits
#include <cmath>      // std::fabs for the range check

namespace eng::skel {

namespace {

// Far beyond any real value, and keeps the conversion to float defined.
bool usableNumber(const rapidjson::Value& v) { return v.IsNumber() && std::fabs(v.GetDouble()) <= 1e30; }

// The older curve form [cx1, cy1, cx2, cy2]; false (out untouched) when it is not that.
bool bezierFromList(const rapidjson::Value& list, Curve& out) {
  if (!list.IsArray() || list.Size() != 4) return false;
  float p[4];
  for (rapidjson::SizeType i = 0; i < 4; ++i) {
    if (!usableNumber(list[i])) return false;
    p[i] = float(list[i].GetDouble());
  }
  out = {CurveType::Bezier, p[0], p[1], p[2], p[3]};
  return true;
}

}  // namespace

bool parseHexColor(const std::string& hex, Rgba& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  float channels[4] = {1, 1, 1, 1};
  // Two digits per channel: "ff8000" gives 1, 128 / 255 (about 0.502) and 0, and alpha keeps its
  // initial 1.
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned byte = 0;
    auto [end, ec] = std::from_chars(hex.data() + i, hex.data() + i + 2, byte, 16);
    // from_chars reports no error when it stops early: "1g" parses as 1. Comparing end makes sure
    // both digits were used.
    if (ec != std::errc() || end != hex.data() + i + 2) return false;
    channels[i / 2] = float(byte) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

const rapidjson::Value* JsonReader::member(const rapidjson::Value& obj, const char* key) {
  // FindMember may only be called on an object. This test lets callers pass any value and get
  // their default.
  if (!obj.IsObject()) return nullptr;
  auto it = obj.FindMember(key);
  return it == obj.MemberEnd() ? nullptr : &it->value;
}

bool JsonReader::fail(const std::string& what) {
  if (error_.empty()) error_ = context_.empty() ? what : context_ + ": " + what;
  return false;
}

// The member converted by get, def when absent; an error (and def) when ok rejects it.
template <class T, class Ok, class Get>
T JsonReader::read(const rapidjson::Value& obj, const char* key, T def, const char* expected, Ok ok,
                   Get get) {
  const rapidjson::Value* v = member(obj, key);
  if (!v) return def;
  if (!ok(*v)) {
    fail(std::string("\"") + key + "\" is not " + expected);
    return def;
  }
  return get(*v);
}

float JsonReader::number(const rapidjson::Value& obj, const char* key, float def) {
  return read(obj, key, def, "a usable number", usableNumber,
              [](const rapidjson::Value& v) { return float(v.GetDouble()); });
}

int JsonReader::integer(const rapidjson::Value& obj, const char* key, int def) {
  // IsInt refuses a number written as 2.0 as well as one outside the range of int.
  return read(obj, key, def, "an integer", [](const rapidjson::Value& v) { return v.IsInt(); },
              [](const rapidjson::Value& v) { return v.GetInt(); });
}

std::string JsonReader::string(const rapidjson::Value& obj, const char* key,
                               const std::string& def) {
  auto text = [&def](const rapidjson::Value& v) {
    // The explicit length keeps text after an embedded zero character.
    return v.IsNull() ? def : std::string(v.GetString(), v.GetStringLength());
  };
  return read(obj, key, def, "a string",
              [](const rapidjson::Value& v) { return v.IsString() || v.IsNull(); }, text);
}

bool JsonReader::boolean(const rapidjson::Value& obj, const char* key, bool def) {
  return read(obj, key, def, "true or false", [](const rapidjson::Value& v) { return v.IsBool(); },
              [](const rapidjson::Value& v) { return v.GetBool(); });
}

Rgba JsonReader::color(const rapidjson::Value& obj, const char* key, Rgba def) {
  Rgba out;
  // The check itself parses the colour into out. read() runs it before the getter, so out is
  // filled by the time the getter returns it.
  auto parsed = [&out](const rapidjson::Value& v) { return v.IsString() && parseHexColor(v.GetString(), out); };
  return read(obj, key, def, "an RGBA hex colour", parsed, [&out](const rapidjson::Value&) { return out; });
}

Curve JsonReader::curve(const rapidjson::Value& key) {
  Curve c;
  const rapidjson::Value* v = member(key, "curve");
  if (!v) return c;
  if (v->IsString()) {
    // Any other string leaves the default curve and is not an error.
    if (std::string(v->GetString()) == "stepped") c.type = CurveType::Stepped;
    return c;
  }
  if (v->IsNumber()) {  // the newer form: curve, c2, c3, c4
    // Absent handles get 0, 1 and 1: "curve" 0.25 with "c3" 0.75 gives the control points (0.25,
    // 0) and (0.75, 1).
    c = {CurveType::Bezier, number(key, "curve", 0), number(key, "c2", 0), number(key, "c3", 1), number(key, "c4", 1)};
  } else if (!bezierFromList(*v, c)) {
    fail("unreadable \"curve\"");
    return c;
  }
  // Time must run forwards along the curve.
  c.cx1 = std::clamp(c.cx1, 0.0f, 1.0f);
  // The y values are not clamped, so a curve may overshoot its end values.
  c.cx2 = std::clamp(c.cx2, 0.0f, 1.0f);
  return c;
}

// Null means either absent or of the wrong type, and only the second records an error. Callers ask
// ok() to tell which it was.
const rapidjson::Value* JsonReader::typed(const rapidjson::Value& obj, const char* key,
                                          rapidjson::Type type, const char* kind) {
  const rapidjson::Value* v = member(obj, key);
  if (v && v->GetType() != type) {
    fail(std::string("\"") + key + "\" is not " + kind);
    return nullptr;
  }
  return v;
}

const rapidjson::Value* JsonReader::object(const rapidjson::Value& obj, const char* key) {
  return typed(obj, key, rapidjson::kObjectType, "an object");
}

const rapidjson::Value* JsonReader::array(const rapidjson::Value& obj, const char* key) {
  return typed(obj, key, rapidjson::kArrayType, "an array");
}

}  // namespace eng::skel
