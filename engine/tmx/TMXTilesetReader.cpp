/*
 * Turns a <tileset> element into a TMXTilesetInfo. read() takes the first gid from the map, then
 * goes on with either that element or the root of an external file; readBody() checks the
 * attributes, pictures and tile entries, and computeGrid() fills in missing grid numbers last.
 * Errors gather in ctx, so several attributes are read in a row and failed() is tested once before
 * their values are relied on. The file name passed down is the one that holds the element, for
 * messages and relative paths.
 */
#include "engine/tmx/TMXTilesetReader.h"

#include <algorithm>  // max

#include "engine/Log.h"

namespace eng {

namespace {
constexpr int kMaxTilePx = 4096;
constexpr int kMaxColumns = 65536;
constexpr int kMaxTileCount = 1 << 24;
// Applies to pictures and to the per-tile rectangles inside them.
constexpr int kMaxPicturePx = 16384;
}  // namespace

bool TMXTilesetReader::read(TMXReadContext& ctx, const pugi::xml_node& node, const std::string& mapFile,
                            TMXTilesetInfo& out) {
  int firstGid = ctx.intAttr(node, "firstgid", 0, mapFile);
  if (ctx.failed()) return false;
  // Gid 0 stands for no tile, so numbering starts at 1. Testing the signed value before the cast
  // keeps a negative number from wrapping to a huge gid; an absent attribute reads as 0 and fails
  // here too.
  if (firstGid < 1) return ctx.fail(mapFile, "<tileset> needs a firstgid of 1 or more");
  out.firstGid = static_cast<uint32_t>(firstGid);
  pugi::xml_attribute source = node.attribute("source");
  if (!source) return readBody(ctx, node, mapFile, out);

  out.sourceFile = ctx.resolve(mapFile, source.value());
  if (ctx.failed()) return false;
  // A provisional name: readBody() replaces it when the tileset has a name of its own, and a
  // missing file keeps it.
  out.name = source.value();
  if (!ctx.exists(out.sourceFile)) {
    logError("%s: tileset \"%s\" not found; its tiles draw nothing", mapFile.c_str(), out.sourceFile.c_str());
    out.missing = true;
    // Only firstGid, sourceFile and name are set at this point; tile size and grid keep their
    // defaults, so missing has to be tested before they are used.
    return true;
  }
  pugi::xml_document doc;
  if (!ctx.loadXml(out.sourceFile, doc)) return false;
  pugi::xml_node root = doc.child("tileset");
  if (!root) return ctx.fail(out.sourceFile, "the root element is not <tileset>");
  // From here the tileset's own file is passed, so picture paths resolve against it and not
  // against the map.
  return readBody(ctx, root, out.sourceFile, out);
}

bool TMXTilesetReader::readBody(TMXReadContext& ctx, const pugi::xml_node& node, const std::string& file,
                                TMXTilesetInfo& out) {
  if (node.attribute("name")) out.name = node.attribute("name").value();
  out.tileWidthPx = ctx.intAttr(node, "tilewidth", 0, file);
  out.tileHeightPx = ctx.intAttr(node, "tileheight", 0, file);
  out.spacingPx = ctx.intAttr(node, "spacing", 0, file);
  out.marginPx = ctx.intAttr(node, "margin", 0, file);
  // The default of -1 tells an absent count from a stated 0; computeGrid() works out a count only
  // when it is negative.
  out.tileCount = ctx.intAttr(node, "tilecount", -1, file);
  out.columns = ctx.intAttr(node, "columns", -1, file);
  if (ctx.failed()) return false;
  // Together with the spacing test below, this keeps the divisors in computeGrid() at 1 or more.
  if (out.tileWidthPx <= 0 || out.tileHeightPx <= 0) {
    return ctx.fail(file, "tileset \"" + out.name + "\" needs a positive tilewidth and tileheight");
  }
  if (out.spacingPx < 0 || out.marginPx < 0) return ctx.fail(file, "tileset \"" + out.name + "\": negative spacing or margin");
  // Far beyond any real tileset, and small enough that the grid arithmetic cannot overflow.
  if (out.tileWidthPx > kMaxTilePx || out.tileHeightPx > kMaxTilePx || out.spacingPx > kMaxTilePx ||
      out.marginPx > kMaxTilePx || out.columns > kMaxColumns || out.tileCount > kMaxTileCount) {
    return ctx.fail(file, "tileset \"" + out.name + "\": tile size, spacing or margin above " + std::to_string(kMaxTilePx) +
                              " px, more than " + std::to_string(kMaxColumns) + " columns or more than " +
                              std::to_string(kMaxTileCount) + " tiles");
  }
  std::string alignment = node.attribute("objectalignment").as_string("unspecified");
  if (alignment != "unspecified" && alignment != "bottomleft") {
    return ctx.fail(file, "objectalignment=\"" + alignment + "\" is not supported (only bottomleft)");
  }
  if (std::string(node.attribute("tilerendersize").as_string("tile")) != "tile") {
    return ctx.fail(file, "tilerendersize=\"grid\" is not supported (only tile)");
  }
  // Without a <tileoffset>, pugixml returns an empty node whose attributes are absent as well, so
  // both offsets become 0.
  pugi::xml_node offset = node.child("tileoffset");
  out.tileOffsetXPx = ctx.intAttr(offset, "x", 0, file);
  out.tileOffsetYPx = ctx.intAttr(offset, "y", 0, file);
  ctx.readProperties(node, file, out.properties);
  if (pugi::xml_node image = node.child("image")) {
    out.hasImage = true;
    if (!readImage(ctx, image, file, out.image)) return false;
  }
  for (pugi::xml_node tile : node.children("tile")) {
    if (!readTile(ctx, tile, file, out)) return false;
  }
  // Picks up errors that readProperties() and the offset reads left in ctx, as their calls are not
  // tested where they stand.
  if (ctx.failed()) return false;
  // Has to come last: it needs the picture's size and, for an image collection, the finished list
  // of tiles.
  computeGrid(out);
  return true;
}

bool TMXTilesetReader::readImage(TMXReadContext& ctx, const pugi::xml_node& image, const std::string& file,
                                 TMXImageInfo& out) {
  pugi::xml_attribute source = image.attribute("source");
  if (!source || !*source.value()) return ctx.fail(file, "<image> without a source (embedded images are not supported)");
  out.source = ctx.resolve(file, source.value());
  out.widthPx = ctx.intAttr(image, "width", 0, file);
  out.heightPx = ctx.intAttr(image, "height", 0, file);
  if (image.attribute("trans")) out.hasTransparentColor = ctx.colorAttr(image, "trans", out.transparentColor, file);
  if (ctx.failed()) return false;
  // A size stated in the file wins. The PNG is consulted only when a side is absent or not
  // positive, and then both sides are replaced; if that fails too, the sizes stay as they are and
  // computeGrid() copes.
  if (out.widthPx <= 0 || out.heightPx <= 0) {
    int w = 0, h = 0;
    if (ctx.pngSize(out.source, w, h)) {
      out.widthPx = w;
      out.heightPx = h;
    }
  }
  // Tested after the PNG lookup so that the limit covers sizes from either source.
  if (out.widthPx > kMaxPicturePx || out.heightPx > kMaxPicturePx) {
    return ctx.fail(file, "picture \"" + out.source + "\" is larger than " + std::to_string(kMaxPicturePx) + " px a side");
  }
  return true;
}

bool TMXTilesetReader::readTile(TMXReadContext& ctx, const pugi::xml_node& tile, const std::string& file,
                                TMXTilesetInfo& out) {
  int id = ctx.intAttr(tile, "id", -1, file);
  if (ctx.failed()) return false;
  if (id < 0) return ctx.fail(file, "<tile> without a valid id in tileset \"" + out.name + "\"");
  // A repeated id lands in the same entry, with the later fields written over the earlier ones.
  TMXTileInfo& info = out.tiles[id];
  info.localId = id;
  info.type = tile.attribute("type") ? tile.attribute("type").value() : tile.attribute("class").value();
  ctx.readProperties(tile, file, info.properties);
  pugi::xml_node image = tile.child("image");
  if (!image) return !ctx.failed();
  info.hasImage = true;
  if (!readImage(ctx, image, file, info.image)) return false;
  // The rectangle defaults to the whole picture: a 64x32 image without these attributes gives 0,
  // 0, 64, 32. The width and height defaults depend on readImage() having run first.
  info.imageX = ctx.intAttr(tile, "x", 0, file);
  info.imageY = ctx.intAttr(tile, "y", 0, file);
  info.imageWidthPx = ctx.intAttr(tile, "width", info.image.widthPx, file);
  info.imageHeightPx = ctx.intAttr(tile, "height", info.image.heightPx, file);
  const auto within = [](int v) { return v >= 0 && v <= kMaxPicturePx; };
  if (!ctx.failed() && !(within(info.imageX) && within(info.imageY) && within(info.imageWidthPx) &&
                         within(info.imageHeightPx))) {
    return ctx.fail(file, "tile picture rectangle outside 0-" + std::to_string(kMaxPicturePx) + " px");
  }
  return !ctx.failed();
}

void TMXTilesetReader::computeGrid(TMXTilesetInfo& out) {
  // An image collection has no grid, so its count falls back to the number of <tile> entries and
  // columns is left alone.
  if (!out.hasImage) {
    if (out.tileCount < 0) out.tileCount = static_cast<int>(out.tiles.size());
    return;
  }
  const TMXImageInfo& image = out.image;
  if (out.columns <= 0 && image.widthPx > 0) {
    // The last tile has no spacing after it, so one spacing is added to make the division come out
    // even. For a 272 px picture with 32 px tiles, spacing 2 and margin 1, (272 - 2 + 2) / 34
    // gives 8 columns.
    out.columns = (image.widthPx - 2 * out.marginPx + out.spacingPx) / (out.tileWidthPx + out.spacingPx);
  }
  if (out.tileCount < 0 && image.heightPx > 0 && out.columns > 0) {
    int rows = (image.heightPx - 2 * out.marginPx + out.spacingPx) / (out.tileHeightPx + out.spacingPx);
    // Margins larger than the picture make rows negative, which counts as 0. The largest product,
    // 65536 columns by 16384 rows, is 2^30 and still fits an int.
    out.tileCount = out.columns * std::max(rows, 0);
  }
  // Also reached when the picture is narrower than one tile, since columns then comes out as 0.
  if (out.tileCount < 0 || out.columns <= 0) {
    // Neither the file nor the picture tells how many tiles there are: nothing can be drawn.
    logError("tileset \"%s\": cannot tell its tile grid (picture \"%s\" missing?); its tiles draw nothing",
             out.name.c_str(), image.source.c_str());
    out.missing = true;
  }
}

}  // namespace eng
