// What each kind of map must hold for the scene that builds from it: a stage its spawner and
// tower with room for both sides, the world map a zone for every stage in order, a story one
// picture per cut from 0 up, a home map room for the dungeon portals.
#pragma once

#include <string>   // files and messages
#include <utility>  // named points
#include <vector>   // the findings

#include "engine/Types.h"
#include "engine/tmx/TMXMapInfo.h"

struct MapFindings {
  std::vector<std::string> problems;   // "map/x.tmx: where: what"
  std::vector<std::string> stageMaps;  // world map: the map each zone names, in stage order
  int cuts = 0;                        // story map: how many cuts it tells
};

// A campaign stage has an enemy tower; an endless dungeon's stage may do without one.
enum class StageKind { Campaign, Endless };

using NamedPoint = std::pair<std::string, eng::Vec2>;  // "dungeon \"pond\"", map pixels, y up

MapFindings CheckStageMap(const std::string& file, const eng::TMXMapInfo& map, StageKind kind);
MapFindings CheckWorldMap(const std::string& file, const eng::TMXMapInfo& map, int stages);
MapFindings CheckStoryMap(const std::string& file, const eng::TMXMapInfo& map);
MapFindings CheckHomeMap(const std::string& file, const eng::TMXMapInfo& map, const std::vector<NamedPoint>& portals);
