// The values of one character-table entry that the battle reads, read once per object.
#pragma once

#include <string>  // art names

#include "CharacterClass.h"

struct CharacterEntry {
  CharacterClass characterClass = CharacterClass::None;
  float hp = 0.f;
  float damage = 0.f;
  float attackSpeed = 1.f;
  float attackRange = 0.f;  // px
  float speed = 0.f;
  float knockback = 0.f;
  float size = 0.f;
  std::string sprite;
  std::string json;
};
