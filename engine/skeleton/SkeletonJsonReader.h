// Checked reads from a parsed skeleton document: defaults for absent keys, an error for wrong types.
#pragma once

#include <rapidjson/document.h>  // the parsed document

#include <string>  // context and messages

#include "engine/skeleton/AnimationData.h"
#include "engine/skeleton/SkeletonColor.h"

namespace eng::skel {

// "rrggbbaa" or "rrggbb" (alpha ff) into out; false when the text is not such a colour.
bool parseHexColor(const std::string& hex, Rgba& out);

class JsonReader {
 public:
  // Names the thing being read in error messages, e.g. "bone \"arm\"".
  void setContext(std::string context) { context_ = std::move(context); }

  float number(const rapidjson::Value& obj, const char* key, float def);
  int integer(const rapidjson::Value& obj, const char* key, int def);
  // Absent or null gives def.
  std::string string(const rapidjson::Value& obj, const char* key, const std::string& def = "");
  bool boolean(const rapidjson::Value& obj, const char* key, bool def);
  Rgba color(const rapidjson::Value& obj, const char* key, Rgba def = {});
  // The easing stored on a timeline key (absent = linear).
  Curve curve(const rapidjson::Value& key);
  // The member when it is an object / array; null when absent; an error when of another type.
  const rapidjson::Value* object(const rapidjson::Value& obj, const char* key);
  const rapidjson::Value* array(const rapidjson::Value& obj, const char* key);

  // Records a problem; the first one is kept. Always returns false, for `return fail(...)`.
  bool fail(const std::string& what);
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  const rapidjson::Value* member(const rapidjson::Value& obj, const char* key);
  template <class T, class Ok, class Get>
  T read(const rapidjson::Value& obj, const char* key, T def, const char* expected, Ok ok, Get get);
  const rapidjson::Value* typed(const rapidjson::Value& obj, const char* key, rapidjson::Type type,
                                const char* kind);

  std::string context_;
  std::string error_;
};

}  // namespace eng::skel
