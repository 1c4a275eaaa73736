/*
 * Builds the tile side of a map: it makes sure that a look's pictures exist, registers them as
 * tilesets and fills the layers with tile numbers. landscape starts a map and paints its first
 * look, and paintColumns can then lay other looks over parts of the backdrop. Both go through
 * addTilesets, which may be called repeatedly for a look because it reuses what is already there.
 */
#include "tools/contentgen/maps/MapKit.h"

#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/maps/Scenery.h"

namespace cg {
namespace {

constexpr int kRows = 9;
constexpr int kBackdropCols = 16;  // the painting is 1280 px wide

// Writes the look's pictures (once) and returns the tilesets' first gids.
int addTilesets(Context& ctx, TmxMap& map, const std::string& look, const std::string& tilesDir, int& groundGid) {
  // Pictures go to map/tiles/ whatever tilesDir is; tilesDir only shapes the reference stored in
  // the map.
  const std::string backdrop = "map/tiles/" + look + "_backdrop.png", ground = "map/tiles/" + look + "_ground.png";
  if (!ctx.out.has(backdrop)) ctx.out.write(backdrop, encodePng(paintBackdrop(look, kBackdropCols * kTile, kRows * kTile)));
  if (!ctx.out.has(ground)) ctx.out.write(ground, encodePng(paintGroundTiles(look)));
  for (const auto& t : map.tilesets)
    if (t.name == look + "_backdrop") {
      groundGid = t.firstGid + kBackdropCols * kRows;
      return t.firstGid;
    }
  int first = 1;
  // Numbers continue after the last tileset so that ranges never overlap. In a new map the
  // backdrop takes 1 to 144 (16 x 9) and the ground starts at 145; 0 is an empty cell.
  if (!map.tilesets.empty()) first = map.tilesets.back().firstGid + map.tilesets.back().tileCount();
  map.tilesets.push_back({look + "_backdrop", tilesDir + look + "_backdrop.png", first, kTile, kTile, kBackdropCols * kTile, kRows * kTile});
  groundGid = first + kBackdropCols * kRows;
  map.tilesets.push_back({look + "_ground", tilesDir + look + "_ground.png", groundGid, kTile, kTile, kGroundTileCount * kTile, kTile});
  return first;
}

// A fixed hash instead of a random generator, so a cell gets the same tile on every run.
uint32_t mix(int a, int b, int seed) {
  uint32_t h = uint32_t(a * 73856093) ^ uint32_t(b * 19349663) ^ uint32_t(seed * 83492791);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return h ^ (h >> 15);
}

}  // namespace

TmxMap landscape(Context& ctx, const std::string& look, int widthTiles, const std::string& tilesDir, int seed, bool ground) {
  TmxMap m;
  m.width = widthTiles;
  m.height = kRows;
  m.tileWidth = m.tileHeight = kTile;
  m.layers.push_back({"background", std::vector<uint32_t>(size_t(widthTiles) * kRows, 0)});
  if (ground) {
    m.layers.push_back({"ground", std::vector<uint32_t>(size_t(widthTiles) * kRows, 0)});
    m.layers.push_back({"decor", std::vector<uint32_t>(size_t(widthTiles) * kRows, 0)});
  }
  paintColumns(ctx, m, look, 0, widthTiles, tilesDir);
  if (!ground) return m;
  int groundGid = 0;
  // The tilesets were added by paintColumns; this call only fetches groundGid.
  addTilesets(ctx, m, look, tilesDir, groundGid);
  for (int row = 3; row < kRows; ++row)
    for (int col = 0; col < widthTiles; ++col) {
      const uint32_t h = mix(row, col, seed);
      const size_t i = size_t(row) * widthTiles + col;
      // Row 3 is the surface, and the rows above stay empty so that the backdrop shows. The tests
      // run in order: below the surface, h = 35 gives kGround2 and h = 14 gives kGround3.
      m.layers[1].gids[i] = groundGid + (row == 3 ? (h % 2 ? kEdge : kEdge2) : (h % 5 == 0 ? kGround2 : h % 7 == 0 ? kGround3 : kGround));
      if (row >= 4 && h % 23 == 0) m.layers[2].gids[i] = groundGid + (h % 2 ? kRock : kBush);
    }
  return m;
}

// The picture column follows the map column, not fromCol: a region starting at column 50 begins
// with column 2 of its painting. Columns past the map's width are ignored.
void paintColumns(Context& ctx, TmxMap& map, const std::string& look, int fromCol, int toCol, const std::string& tilesDir) {
  int groundGid = 0;
  const int first = addTilesets(ctx, map, look, tilesDir, groundGid);
  for (int row = 0; row < kRows; ++row)
    for (int col = fromCol; col < toCol && col < map.width; ++col)
      map.layers[0].gids[size_t(row) * map.width + col] = first + row * kBackdropCols + col % kBackdropCols;
}

// The reference holds only until another group is added to the map.
TmxObjectGroup& objectLayer(TmxMap& map) {
  for (auto& g : map.groups)
    if (g.name == "Object Layer 1") return g;
  map.groups.push_back({"Object Layer 1", {}});
  return map.groups.back();
}

void writeMap(Context& ctx, const std::string& contentPath, const TmxMap& map) { ctx.out.write(contentPath, writeTmx(map)); }

}  // namespace cg
