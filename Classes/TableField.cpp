/*
 * Looks up and converts table values so that lookups can be nested: a failed step yields a shared
 * null value, the next lookup accepts that null, and absence shows up only in the final
 * conversion.
 */
#include "TableField.h"

#include "NumberText.h"

namespace {

const rapidjson::Value& NullValue() {
  // Static, because callers receive a reference that must outlive this call.
  static const rapidjson::Value none;
  return none;
}

}  // namespace

const rapidjson::Value& TableMember(const rapidjson::Value& object, const std::string& key) {
  if (!object.IsObject()) return NullValue();
  auto found = object.FindMember(rapidjson::StringRef(key.data(), key.size()));
  return found == object.MemberEnd() ? NullValue() : found->value;
}

const rapidjson::Value& EmptyTableEntry() {
  static const rapidjson::Value empty(rapidjson::kObjectType);
  return empty;
}

std::optional<int> TableInt(const rapidjson::Value& value) {
  // Whole numbers take the direct path; 2.9 goes through the double and gives 2.
  if (value.IsInt()) return value.GetInt();
  if (!value.IsNumber()) return std::nullopt;
  return TruncToInt(value.GetDouble());
}

std::optional<double> TableNumber(const rapidjson::Value& value) {
  if (!value.IsNumber()) return std::nullopt;
  return value.GetDouble();
}

std::optional<std::string> TableString(const rapidjson::Value& value) {
  if (!value.IsString()) return std::nullopt;
  return std::string(value.GetString(), value.GetStringLength());
}

const rapidjson::Value& TableElement(const rapidjson::Value& array, int index) {
  // The array test comes first because Size() may only be asked of an array.
  if (!array.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= array.Size()) return NullValue();
  return array[static_cast<rapidjson::SizeType>(index)];
}

int TableSize(const rapidjson::Value& value) {
  if (value.IsObject()) return static_cast<int>(value.MemberCount());
  if (value.IsArray()) return static_cast<int>(value.Size());
  return 0;
}
