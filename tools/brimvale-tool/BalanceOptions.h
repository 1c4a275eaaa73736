// The balance command's options, and its usage text (the one list of them).
#pragma once

#include <string>  // paths, ids
#include <vector>  // arguments, input files

enum class BalancePolicy { None, Spend };

struct BalanceOptions {
  int first = 1;  // stages, or floors with a dungeon
  int last = 1;
  std::string dungeon;
  bool hard = false;
  BalancePolicy policy = BalancePolicy::None;
  long seed = 1;
  int seeds = 1;
  int jobs = 0;      // 0: the machine's cores
  int retries = -1;  // -1: 2, or 4 in hard mode
  int farm = -1;     // -1: 2 for the steady spender on campaign stages, else 0
  double maxSeconds = 1200.0;
  std::string saveDir;
  std::string resources;
  int drawWidth = 320;  // the offscreen target; 1280 draws the full frame a player sees
  bool json = false;
  std::string plot;
  std::vector<std::string> from;  // earlier --json output to show instead of playing
  bool help = false;

  int Retries() const { return retries >= 0 ? retries : hard ? 4 : 2; }
  int Farm() const {
    if (!dungeon.empty()) return 0;
    return farm >= 0 ? farm : policy == BalancePolicy::Spend ? 2 : 0;
  }
};

extern const char* const kBalanceUsage;

// False (the fault on stderr) for a bad or missing option.
bool ParseBalanceOptions(const std::vector<std::string>& args, BalanceOptions& options);
