// The shared list of content names (tools/content-names/names.json): every character, effect,
// skill, item, dungeon, map, sound and music piece the tables and the code refer to.
#pragma once

#include <map>     // groups by key
#include <string>  // names
#include <vector>  // ordered lists

namespace cg {

struct CastEntry {
  std::string id, role, cls, attack, region;
};

struct DungeonEntry {
  std::string id, spine;
  std::vector<std::string> maps;
};

struct Names {
  std::vector<CastEntry> characters;
  std::vector<std::string> regions;
  std::vector<std::string> bigSkeletons, otherSkeletons;
  std::map<std::string, std::vector<std::string>> effects;  // group -> names (hits, drops, ...)
  std::vector<std::string> specialEffectFiles;
  std::vector<std::string> skills, ingredients, equipment, battleItems;
  std::vector<DungeonEntry> dungeons;
  std::vector<std::string> stageMaps, homeMaps, storyIds, zoneTowers;
  std::map<std::string, std::vector<std::string>> npcDialogue;
  std::vector<std::string> extraUi, sounds, music;

  const CastEntry* character(const std::string& id) const;
};

// False (logged) when the file is missing or malformed.
bool loadNames(const std::string& path, Names& out);

}  // namespace cg
