/*
 * Maps an entry's "class" text to the enum; missing or unknown text gives None.
 */
#include "CharacterClassField.h"

#include "TableField.h"

CharacterClass ClassField(const rapidjson::Value& entry) {
  const std::optional<std::string> text = TableString(TableMember(entry, "class"));
  return text ? ParseCharacterClass(*text).value_or(CharacterClass::None) : CharacterClass::None;
}
