// The character classes the battle rules tell apart, read once from a table entry's "class".
#pragma once

#include <array>        // the names
#include <optional>     // text that names no class
#include <string_view>  // table text

enum class CharacterClass { None, Melee, Archer, Wizard, Healer, Flying, Statue };

struct CharacterClassName {
  CharacterClass value;
  const char* text;
};

// Every class a table may name (None is the absence of one), in one list for the game and the
// content checker.
inline constexpr std::array<CharacterClassName, 6> kCharacterClassNames = {{
    {CharacterClass::Melee, "melee"},
    {CharacterClass::Archer, "archer"},
    {CharacterClass::Wizard, "wizard"},
    {CharacterClass::Healer, "healer"},
    {CharacterClass::Flying, "flying"},
    {CharacterClass::Statue, "statue"},
}};

// The save key of the weapon a class wields, or null.
inline const char* WeaponKey(CharacterClass characterClass) {
  switch (characterClass) {
    case CharacterClass::Melee: return "equip_melee";
    case CharacterClass::Archer: return "equip_range";
    case CharacterClass::Wizard: return "equip_wizard";
    default: return nullptr;
  }
}

// The class a table's text names; nullopt for text that names none.
inline std::optional<CharacterClass> ParseCharacterClass(std::string_view text) {
  for (const CharacterClassName& name : kCharacterClassNames) {
    if (text == name.text) return name.value;
  }
  return std::nullopt;
}
