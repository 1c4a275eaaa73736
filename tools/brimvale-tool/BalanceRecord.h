// What the balance tool keeps of one stage (or dungeon floor) played by one seed, its JSON line,
// and the rows of the table: the seeds of one stage together.
#pragma once

#include <optional>  // a line that does not parse
#include <string>    // ids, results
#include <vector>    // battle seconds, rows

struct BalanceRecord {
  std::string dungeon;  // "" for a campaign stage
  int number = 0;       // the stage, or the dungeon floor
  bool hard = false;
  long seed = 0;
  std::string result;    // of the last try: "win", "loss" or "unfinished"
  int tries = 0;
  int farmed = 0;        // earlier stages replayed between the tries
  std::string firstTry;  // "win" or "loss"
  double seconds = 0.0;  // of the last try
  std::vector<double> battleSeconds;  // every try, in order

  // "normal", "hard" or the dungeon id: the curve this record belongs to.
  std::string Series() const { return !dungeon.empty() ? dungeon : hard ? "hard" : "normal"; }
};

std::string BalanceRecordJson(const BalanceRecord& record);
std::optional<BalanceRecord> ParseBalanceRecord(const std::string& line);

struct BalanceRow {
  std::string series;
  int number = 0;
  int seeds = 0;
  int wins = 0;
  int firstTryLosses = 0;
  double meanTries = 0.0;
  int mostTries = 0;
  double medianSeconds = 0.0;  // of every battle of the row
  double worstSeconds = 0.0;
  double WinRate() const { return seeds > 0 ? static_cast<double>(wins) / seeds : 0.0; }
};

// One row per series and number, in the order the series first appear, numbers ascending.
std::vector<BalanceRow> BalanceRows(const std::vector<BalanceRecord>& records);
