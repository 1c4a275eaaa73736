// What one battle came to: kept by the battle scene for the headless runs and the balance table.
#pragma once

#include <string>  // the dungeon id

struct BattleReport {
  int stage = 0;          // the campaign stage fought, or 0
  std::string dungeon;    // the endless dungeon fought, or ""
  int floor = 0;          // its floor
  bool finished = false;  // an outcome was reached
  bool stageRefused = false;  // the stage's map could not be built, so there was no battle
  bool won = false;
  int enemiesKilled = 0;  // every enemy death, towers and bosses included
  int heroesSent = 0;     // heroes put on the field after the start (buttons, auto battle, summon)
  int goldPaid = 0;       // the victory's gold
  int gemsPaid = 0;       // the victory's gems
  int expPaid = 0;        // the victory's experience
  int goldAtStart = 0;    // the save's gold when the battle was built
  float battleSeconds = 0.f;  // the battle clock at the outcome
};
