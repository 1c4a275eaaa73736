/*
 * Writes a balance record as one JSON object, reads such a line back, and folds many records into
 * table rows. BalanceRecordJson and ParseBalanceRecord share their key names, so a key changed in
 * one must change in the other. Times are written with two decimals, so a round trip keeps them
 * only that exactly. BalanceRows takes records from either source and holds no state between
 * calls.
 */
#include "BalanceRecord.h"

#include <rapidjson/document.h>

#include <algorithm>  // sorting, the worst battle
#include <cstdint>    // JSON integers
#include <cstdio>     // number text
#include <map>        // rows by series and number

namespace {

// Puts a backslash before quotes and backslashes and drops control characters, so a record cannot
// spill onto a second line. The unsigned cast keeps UTF-8 bytes, which would be negative where
// char is signed and be dropped as well.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) >= 0x20) out += c;
  }
  return out + "\"";
}

std::string Seconds(double seconds) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", seconds);
  return text;
}

// Takes a copy because sorting reorders it. An even count averages the two middle values: 4, 1, 3,
// 2 gives 2.5.
double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace

std::string BalanceRecordJson(const BalanceRecord& record) {
  std::string json = "{";
  // The key tells the two kinds apart: the parser looks for "floor" when the dungeon is not empty
  // and for "stage" otherwise.
  json += record.dungeon.empty() ? "\"stage\":" + std::to_string(record.number)
                                 : "\"dungeon\":" + Quoted(record.dungeon) + ",\"floor\":" + std::to_string(record.number);
  json += ",\"hard\":" + std::string(record.hard ? "true" : "false");
  json += ",\"seed\":" + std::to_string(record.seed);
  json += ",\"result\":" + Quoted(record.result);
  json += ",\"tries\":" + std::to_string(record.tries);
  json += ",\"first_try\":" + Quoted(record.firstTry);
  json += ",\"seconds\":" + Seconds(record.seconds);
  json += ",\"farmed\":" + std::to_string(record.farmed);
  json += ",\"battles\":[";
  for (size_t i = 0; i < record.battleSeconds.size(); ++i) json += (i ? "," : "") + Seconds(record.battleSeconds[i]);
  return json + "]}";
}

std::optional<BalanceRecord> ParseBalanceRecord(const std::string& line) {
  rapidjson::Document doc;
  doc.Parse(line.c_str());
  if (doc.HasParseError() || !doc.IsObject()) return std::nullopt;
  auto text = [&](const char* name) { return doc.HasMember(name) && doc[name].IsString() ? doc[name].GetString() : ""; };
  // A missing or non-integer field reads as -1, which the check for values below 1 then rejects
  // for number and tries. A missing seed stays -1.
  auto integer = [&](const char* name) { return doc.HasMember(name) && doc[name].IsInt64() ? doc[name].GetInt64() : -1; };
  BalanceRecord record;
  record.dungeon = text("dungeon");
  record.number = static_cast<int>(integer(record.dungeon.empty() ? "stage" : "floor"));
  record.hard = doc.HasMember("hard") && doc["hard"].IsBool() && doc["hard"].GetBool();
  record.seed = integer("seed");
  record.result = text("result");
  record.tries = static_cast<int>(integer("tries"));
  // Turns the -1 of a missing count into 0, so a line without "farmed" is still accepted.
  record.farmed = static_cast<int>(std::max<int64_t>(0, integer("farmed")));
  record.firstTry = text("first_try");
  if (record.number < 1 || record.tries < 1 || record.result.empty()) return std::nullopt;
  if (doc.HasMember("seconds") && doc["seconds"].IsNumber()) record.seconds = doc["seconds"].GetDouble();
  if (doc.HasMember("battles") && doc["battles"].IsArray()) {
    for (const rapidjson::Value& seconds : doc["battles"].GetArray()) {
      if (seconds.IsNumber()) record.battleSeconds.push_back(seconds.GetDouble());
    }
  }
  // A line without battle times counts its last try as its one battle, so the row's median and
  // worst still include it.
  if (record.battleSeconds.empty()) record.battleSeconds.push_back(record.seconds);
  return record;
}

// The map sorts by series name, so the outer loop walks seriesOrder to restore first appearance.
// Records normal 2, hard 1, normal 1 give rows normal 1, normal 2, hard 1. The grouped pointers
// point into the records argument and are used only within this call.
std::vector<BalanceRow> BalanceRows(const std::vector<BalanceRecord>& records) {
  std::vector<std::string> seriesOrder;
  std::map<std::pair<std::string, int>, std::vector<const BalanceRecord*>> grouped;
  for (const BalanceRecord& record : records) {
    const std::string series = record.Series();
    if (std::find(seriesOrder.begin(), seriesOrder.end(), series) == seriesOrder.end()) seriesOrder.push_back(series);
    grouped[{series, record.number}].push_back(&record);
  }
  std::vector<BalanceRow> rows;
  for (const std::string& series : seriesOrder) {
    for (const auto& [key, group] : grouped) {
      if (key.first != series) continue;
      BalanceRow row;
      row.series = series;
      row.number = key.second;
      std::vector<double> seconds;
      for (const BalanceRecord* record : group) {
        ++row.seeds;
        row.wins += record->result == "win" ? 1 : 0;
        // Whatever is not "win" counts as a loss here, an absent first_try included.
        row.firstTryLosses += record->firstTry == "win" ? 0 : 1;
        row.meanTries += record->tries;
        row.mostTries = std::max(row.mostTries, record->tries);
        seconds.insert(seconds.end(), record->battleSeconds.begin(), record->battleSeconds.end());
      }
      // Until here meanTries holds the sum. A group exists only once a record was added, so seeds
      // is at least 1.
      row.meanTries /= row.seeds;
      row.medianSeconds = Median(seconds);
      row.worstSeconds = seconds.empty() ? 0.0 : *std::max_element(seconds.begin(), seconds.end());
      rows.push_back(row);
    }
  }
  return rows;
}
