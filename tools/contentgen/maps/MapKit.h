// Shared map building: the tilesets and tile layers of a landscape, written with its pictures.
#pragma once

#include "tools/contentgen/Context.h"
#include "tools/contentgen/tmx/TmxModel.h"

#include <string>  // looks and paths

namespace cg {

// A map `widthTiles` wide and 9 tiles (720 px) high, its backdrop tiled from the look's
// painting and its ground from the look's tileset. `tilesDir` is the tiles folder as seen
// from the map file ("tiles/" or "../tiles/"). Tile pictures are written once per look.
TmxMap landscape(Context& ctx, const std::string& look, int widthTiles, const std::string& tilesDir, int seed,
                 bool ground = true);
// Adds another look's backdrop over a column range (world map regions).
void paintColumns(Context& ctx, TmxMap& map, const std::string& look, int fromCol, int toCol, const std::string& tilesDir);
// The group every game map reads.
TmxObjectGroup& objectLayer(TmxMap& map);
void writeMap(Context& ctx, const std::string& contentPath, const TmxMap& map);

}  // namespace cg
