// Checked reads of data-table values. RapidJSON asserts (or reads garbage) on a missing member
// or a wrong type; these return "absent" instead, so bad content never takes the game down.
#pragma once

#include <optional>  // absent values
#include <string>    // text values

#include <rapidjson/document.h>  // table values

// The member `key` of `object`, or a null value when `object` is not an object or lacks it.
const rapidjson::Value& TableMember(const rapidjson::Value& object, const std::string& key);
// An empty object, for lookups that must hand back an entry even when there is none.
const rapidjson::Value& EmptyTableEntry();

// An integer, or a number truncated toward zero (clamped to the int range).
std::optional<int> TableInt(const rapidjson::Value& value);
std::optional<double> TableNumber(const rapidjson::Value& value);
std::optional<std::string> TableString(const rapidjson::Value& value);

// Element `index` of an array, or a null value when out of range or not an array.
const rapidjson::Value& TableElement(const rapidjson::Value& array, int index);
// Members of an object or elements of an array; 0 for anything else.
int TableSize(const rapidjson::Value& value);
