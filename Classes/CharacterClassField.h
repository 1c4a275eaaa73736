// The class a character-table entry names, read into the enum.
#pragma once

#include <rapidjson/document.h>  // table entries

#include "CharacterClass.h"

// None when the entry names no class the battle knows (the content checker reports those).
CharacterClass ClassField(const rapidjson::Value& entry);
