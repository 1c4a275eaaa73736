/*
 * Turns gids into tilesets, and local ids into picture rectangles.
 */
#include "engine/tmx/TMXMapInfo.h"

namespace eng {

bool TMXTilesetInfo::hasLocalId(int localId) const {
  if (localId < 0) return false;
  if (missing) return true;  // unknown contents: every id in its gid range belongs to it
  if (!hasImage) {
    auto it = tiles.find(localId);
    return it != tiles.end() && it->second.hasImage;
  }
  return localId < tileCount;
}

bool TMXTilesetInfo::sourceRect(int localId, int& x, int& y, int& w, int& h) const {
  if (!hasImage || localId < 0 || localId >= tileCount || columns <= 0) return false;
  // With margin 1, spacing 2, 16 px tiles and 8 columns, id 10 is column 2, row 1: x = 1 + 2 * 18
  // = 37, y = 19.
  x = marginPx + (localId % columns) * (tileWidthPx + spacingPx);
  y = marginPx + (localId / columns) * (tileHeightPx + spacingPx);
  w = tileWidthPx;
  h = tileHeightPx;
  return true;
}

const TMXTilesetInfo* TMXMapInfo::tilesetForGid(uint32_t gid) const {
  gid &= kTMXFlippedMask;
  if (gid == 0) return nullptr;
  const TMXTilesetInfo* found = nullptr;
  for (const TMXTilesetInfo& tileset : tilesets) {
    // Relies on increasing firstGid. With sets starting at 1 and 101, gid 150 stays with the
    // second as local id 49.
    if (tileset.firstGid > gid) break;
    found = &tileset;
  }
  if (!found || !found->hasLocalId(static_cast<int>(gid - found->firstGid))) return nullptr;
  return found;
}

}  // namespace eng
