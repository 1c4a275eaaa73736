// The player's standing with the local Play Games service: best score per leaderboard and
// progress per achievement (percent, 100 = unlocked), both by number.
#pragma once

#include <map>  // by number

namespace host {

struct PlayGamesRecords {
  std::map<int, int> bestScores;
  std::map<int, int> achievementPercent;
};

}  // namespace host
