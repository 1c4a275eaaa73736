// Landscape pictures for the maps: a backdrop painting per look (sky, far hills, trees or
// walls) and a ground tileset (ground, its grassy top edge, and loose decorations).
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include <string>  // look names

namespace cg {

constexpr int kTile = 80;  // every map's tile size in pixels

// Looks: meadow, forest, desert, snow, castle, pond, mine, arena, home, home_night, story.
Canvas paintBackdrop(const std::string& look, int width, int height);
// 8 columns x 1 row of kTile tiles: ground, ground2, ground3, edge, edge2, path, rock, bush.
Canvas paintGroundTiles(const std::string& look);
constexpr int kGround = 0, kGround2 = 1, kGround3 = 2, kEdge = 3, kEdge2 = 4, kPath = 5, kRock = 6, kBush = 7;
constexpr int kGroundTileCount = 8;

}  // namespace cg
