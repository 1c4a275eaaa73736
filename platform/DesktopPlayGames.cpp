/*
 * Keeps scores and achievement progress in a small JSON file and shows them as lines of text in a
 * panel. Nothing is cached: a call that needs the records loads the whole file through records(),
 * and raise() writes it all back through store() only when a value grows. Numbers from callers are
 * checked with known() before they index a name or reach the file. A file that does not parse
 * counts as empty, so the next raise replaces it.
 */
#include "platform/DesktopPlayGames.h"

#include <algorithm>     // clamp
#include <charconv>      // the numbers used as keys
#include <cstdio>        // rename
#include <system_error>  // from_chars results
#include <vector>        // panel lines

#include <rapidjson/document.h>      // reading the record file
#include <rapidjson/stringbuffer.h>  // writing it
#include <rapidjson/writer.h>

#include "engine/FileUtils.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "platform/PlayGamesPanel.h"

namespace host {
namespace {

// The service's own configuration: what the leaderboards and achievements are called.
constexpr const char* kLeaderboardNames[DesktopPlayGames::kLeaderboardCount] = {"Stages won", "Highest stage"};
// The index here is the achievement's number in the record file too, so reordering the names would
// relabel progress already saved.
constexpr const char* kAchievementNames[DesktopPlayGames::kAchievementCount] = {
    "Start the Journey", "Get Used to Winning", "Social Person", "I Don't Give Up", "I Am Rich", "I Like to Gamble"};

bool known(int number, int count, const char* what) {
  if (number >= 0 && number < count) return true;
  eng::logWarn("play games: there is no %s %d", what, number);
  return false;
}

// from_chars stops at the first character it cannot use, so last == end is what turns down "3x".
// Empty text and numbers too big for an int come back as errors.
bool parseNumber(const char* text, int& out) {
  const char* end = text + std::char_traits<char>::length(text);
  auto [last, error] = std::from_chars(text, end, out);
  return error == std::errc() && last == end;
}

// One "number": value section of the file; entries that are not number -> integer are skipped.
void readSection(const rapidjson::Document& doc, const char* name, std::map<int, int>& out, const std::string& path) {
  auto section = doc.FindMember(name);
  if (section == doc.MemberEnd()) return;
  if (!section->value.IsObject()) {
    eng::logWarn("%s: \"%s\" is not an object, ignored", path.c_str(), name);
    return;
  }
  for (const auto& entry : section->value.GetObject()) {
    int number = 0;
    if (parseNumber(entry.name.GetString(), number) && entry.value.IsInt()) {
      // The number is not checked against the counts: an entry "9" is kept and written back by the
      // next store(), though no panel shows it.
      out[number] = entry.value.GetInt();
      continue;
    }
    eng::logWarn("%s: \"%s\" entry \"%s\" is not a number with a whole value, ignored", path.c_str(), name,
                 entry.name.GetString());
  }
}

void writeSection(rapidjson::Writer<rapidjson::StringBuffer>& writer, const char* name, const std::map<int, int>& values) {
  writer.Key(name);
  writer.StartObject();
  for (const auto& [number, value] : values) {
    // JSON keys are strings, so the number is written as text and parseNumber() turns it back on
    // loading.
    writer.Key(std::to_string(number).c_str());
    writer.Int(value);
  }
  writer.EndObject();
}

}  // namespace

std::string DesktopPlayGames::path() const { return eng::FileUtils::getInstance()->getWritablePath() + kFileName; }

PlayGamesRecords DesktopPlayGames::records() const {
  PlayGamesRecords records;
  std::string file = path();
  std::string text;
  // No warning here: before the first value is stored there is no file, and empty records are the
  // right answer.
  if (!eng::FileUtils::readFile(file, text)) return records;
  rapidjson::Document doc;
  std::string error;
  // The IsObject() test has to pass before readSection() runs, since FindMember() needs an object.
  // Text such as "[1]" parses without an error, which is why the warning has its own words for an
  // empty error.
  if (!eng::ParseJsonBounded(doc, text, error) || !doc.IsObject()) {
    eng::logWarn("%s: %s, starting with no scores or achievements", file.c_str(),
                 error.empty() ? "not a JSON object" : error.c_str());
    return records;
  }
  readSection(doc, "leaderboards", records.bestScores, file);
  readSection(doc, "achievements", records.achievementPercent, file);
  return records;
}

// Written beside the old file and renamed over it, so a crash mid-write keeps the old records.
void DesktopPlayGames::store(const PlayGamesRecords& records) const {
  rapidjson::StringBuffer text;
  rapidjson::Writer<rapidjson::StringBuffer> writer(text);
  writer.StartObject();
  writeSection(writer, "leaderboards", records.bestScores);
  writeSection(writer, "achievements", records.achievementPercent);
  writer.EndObject();

  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->createDirectories(files->getWritablePath());
  std::string file = path();
  // The temporary file is in the same directory as the real one, as a rename cannot cross file
  // systems.
  std::string temporary = file + ".tmp";
  if (eng::FileUtils::writeFile(temporary, std::string(text.GetString()) + "\n") &&
      std::rename(temporary.c_str(), file.c_str()) == 0) {
    return;
  }
  eng::logWarn("%s: cannot write the scores and achievements", file.c_str());
}

// The member pointer picks the map, so scores and achievements share one rule. With 40 stored, 30
// and 40 return without writing and 55 replaces it. A number with no entry yet is stored whatever
// its value, even 0.
void DesktopPlayGames::raise(std::map<int, int> PlayGamesRecords::*section, int number, int value) const {
  PlayGamesRecords stored = records();
  std::map<int, int>& values = stored.*section;
  auto current = values.find(number);
  if (current != values.end() && current->second >= value) return;
  values[number] = value;
  store(stored);
}

void DesktopPlayGames::submitScore(int leaderboard, int score) {
  if (known(leaderboard, kLeaderboardCount, "leaderboard")) raise(&PlayGamesRecords::bestScores, leaderboard, score);
}

void DesktopPlayGames::setAchievementProgress(int achievement, int percent) {
  if (!known(achievement, kAchievementCount, "achievement")) return;
  // Clamped before the comparison in raise(), so 150 is stored as 100 and a negative value as 0.
  raise(&PlayGamesRecords::achievementPercent, achievement, std::clamp(percent, 0, 100));
}

void DesktopPlayGames::showLeaderboard(int leaderboard) {
  if (!known(leaderboard, kLeaderboardCount, "leaderboard")) return;
  PlayGamesRecords stored = records();
  auto best = stored.bestScores.find(leaderboard);
  std::string line = best == stored.bestScores.end() ? "No score yet" : "Your best: " + std::to_string(best->second);
  PlayGamesPanel::show(std::string("Leaderboard: ") + kLeaderboardNames[leaderboard], {line});
}

void DesktopPlayGames::showAchievements() {
  PlayGamesRecords stored = records();
  std::vector<std::string> lines;
  for (int number = 0; number < kAchievementCount; ++number) {
    auto found = stored.achievementPercent.find(number);
    // An achievement without an entry counts as 0 and shows as "locked"; 40 shows as "40%". The
    // file is not clamped on loading, so the tests below also cover values under 0 and over 100.
    int percent = found == stored.achievementPercent.end() ? 0 : found->second;
    std::string state = percent >= 100 ? "unlocked" : percent > 0 ? std::to_string(percent) + "%" : "locked";
    lines.push_back(std::string(kAchievementNames[number]) + ": " + state);
  }
  PlayGamesPanel::show("Achievements", lines);
}

}  // namespace host
