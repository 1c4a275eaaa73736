// Lenient reads of JSON content: a missing member or a value of another type reads as empty,
// so a checker can go on and report it where it matters.
#pragma once

#include <string>  // keys and texts
#include <vector>  // string lists

#include <rapidjson/document.h>  // the values read

namespace json {

inline const rapidjson::Value& Member(const rapidjson::Value& object, const std::string& key) {
  static const rapidjson::Value null;
  if (!object.IsObject()) return null;
  auto it = object.FindMember(key.c_str());
  return it == object.MemberEnd() ? null : it->value;
}

// The string member, or "".
inline std::string Str(const rapidjson::Value& object, const std::string& key) {
  const rapidjson::Value& v = Member(object, key);
  return v.IsString() ? v.GetString() : "";
}

// The strings of an array, skipping anything else.
inline std::vector<std::string> Strings(const rapidjson::Value& array) {
  std::vector<std::string> out;
  for (rapidjson::SizeType i = 0; array.IsArray() && i < array.Size(); ++i) {
    if (array[i].IsString()) out.push_back(array[i].GetString());
  }
  return out;
}

}  // namespace json
