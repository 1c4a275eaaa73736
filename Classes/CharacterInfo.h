// One owned character's saved stats: a row of the character table.
#pragma once

#include <string>  // the character id

struct CharacterInfo {
  std::string id = "none";
  int level = 1;
  int exp = 0;
  int hp = 100;
  float mp = 10.0f;
  float attack_speed = 1.0f;
  float damage = 5.0f;
  float attack_range = 1.0f;
  float speed = 1.0f;
};
