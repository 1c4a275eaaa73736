/*
 * Turns one XML object element into a ValueMap, changing Tiled's y-down coordinates to y up on the
 * way. Attributes and shape data are stored first, then the object's own properties, then those of
 * its tile; since a later value never replaces an earlier one, this order decides which wins.
 * Errors are reported through the read context and end the read with false, possibly leaving the
 * output half filled.
 */
#include "engine/tmx/TMXObjectReader.h"

#include <charconv>  // locale-free point lists
#include <cmath>     // isfinite

#include "engine/Log.h"

namespace eng {

namespace {

// Adds a key unless the object already has it; a property must not move or resize an object.
void addProperty(ValueMap& out, const std::string& key, const Value& value, const std::string& file, bool warn) {
  // emplace leaves an existing key untouched and reports that in `second`, so one call both tests
  // and stores.
  if (out.emplace(key, value).second || !warn) return;
  std::string name = out.count("name") ? out.at("name").asString() : "";
  logWarn("%s: object \"%s\": property \"%s\" clashes with an object attribute and is ignored", file.c_str(),
          name.c_str(), key.c_str());
}

}  // namespace

bool TMXObjectReader::read(TMXReadContext& ctx, const pugi::xml_node& object, const TMXMapInfo& map,
                           float offsetXPx, float offsetYPx, ValueMap& out) {
  const std::string& file = map.fileName;
  if (object.attribute("template")) {
    return ctx.fail(file, std::string("object template \"") + object.attribute("template").value() +
                              "\": templates not supported; export with tiled --export-map --detach-templates");
  }
  float x = ctx.floatAttr(object, "x", 0, file) + offsetXPx;
  float yDown = ctx.floatAttr(object, "y", 0, file) + offsetYPx;
  float width = ctx.floatAttr(object, "width", 0, file);
  float height = ctx.floatAttr(object, "height", 0, file);
  out["id"] = ctx.intAttr(object, "id", 0, file);
  out["rotation"] = ctx.floatAttr(object, "rotation", 0, file);
  // One check covers all the number reads above.
  if (ctx.failed()) return false;
  if (object.attribute("name")) out["name"] = object.attribute("name").value();
  if (object.attribute("type")) {
    out["type"] = object.attribute("type").value();
  } else if (object.attribute("class")) {
    out["type"] = object.attribute("class").value();
  }
  if (object.attribute("visible")) out["visible"] = ctx.boolAttr(object, "visible", true, file);

  ValueMap tileDefaults;  // a tile object's tile properties, under its own
  float heightPx = static_cast<float>(map.pixelHeight());
  // For a map 320 px high, y 50 and height 30 give 320 - 50 - 30 = 240, the bottom edge.
  float yUp = heightPx - yDown - height;  // shapes: y is the top edge in the file
  if (pugi::xml_attribute gidAttr = object.attribute("gid")) {
    uint32_t raw = gidAttr.as_uint();
    // Checked before readTileObject, which uses the tileset it finds without a null test.
    if (!map.tilesetForGid(raw)) {
      return ctx.fail(file, "object \"" + std::string(object.attribute("name").value()) + "\": gid " +
                                std::to_string(raw & kTMXFlippedMask) + " is beyond every tileset");
    }
    // Presence decides, not the value: a written width of 0 is kept, and only a missing one takes
    // the tile's size.
    bool explicitWidth = object.attribute("width"), explicitHeight = object.attribute("height");
    float tileWidth = 0, tileHeight = 0;
    readTileObject(raw, map, tileWidth, tileHeight, out, tileDefaults);
    if (!explicitWidth) width = tileWidth;
    if (!explicitHeight) height = tileHeight;
    yUp = heightPx - yDown;  // tile objects: y is already the bottom edge
  } else if (!readShape(ctx, object, file, out)) {
    return false;
  }
  // Stored before the properties are merged, so that a custom "x" or "width" finds its key taken.
  out["x"] = x;
  out["y"] = yUp;
  out["width"] = width;
  out["height"] = height;

  ValueMap properties;
  ctx.readProperties(object, file, properties);
  if (ctx.failed()) return false;
  for (const auto& [key, value] : properties) addProperty(out, key, value, file, true);
  // The object's own values are in by now: a tile's "hp" of 5 gives way to the object's 9. No
  // warning, since overriding a default is normal use.
  for (const auto& [key, value] : tileDefaults) addProperty(out, key, value, file, false);
  return true;
}

void TMXObjectReader::readTileObject(uint32_t rawGid, const TMXMapInfo& map, float& width, float& height,
                                     ValueMap& out, ValueMap& tileDefaults) {
  // The mask leaves 28 bits, so the gid fits a signed int; the flips survive as separate keys.
  uint32_t gid = rawGid & kTMXFlippedMask;
  out["gid"] = static_cast<int>(gid);
  if (rawGid & kTMXTileHorizontalFlag) out["flipX"] = true;
  if (rawGid & kTMXTileVerticalFlag) out["flipY"] = true;
  if (rawGid & kTMXTileDiagonalFlag) out["flipDiagonal"] = true;
  const TMXTilesetInfo* tileset = map.tilesetForGid(gid);
  int localId = static_cast<int>(gid - tileset->firstGid);
  width = static_cast<float>(tileset->tileWidthPx);
  height = static_cast<float>(tileset->tileHeightPx);
  auto tile = tileset->tiles.find(localId);
  if (tile == tileset->tiles.end()) return;
  // A tile with its own picture has its own size, which replaces the tileset's common one.
  if (tile->second.hasImage) {
    width = static_cast<float>(tile->second.imageWidthPx);
    height = static_cast<float>(tile->second.imageHeightPx);
  }
  // The tile's class and properties are the object's defaults.
  if (!out.count("type") && !tile->second.type.empty()) out["type"] = tile->second.type;
  // Handed back instead of merged here, because the object's own properties have not been read
  // yet.
  tileDefaults = tile->second.properties;
}

bool TMXObjectReader::readShape(TMXReadContext& ctx, const pugi::xml_node& object, const std::string& file,
                                ValueMap& out) {
  // A plain rectangle has none of these child elements and gets no shape key; that absence is what
  // marks it.
  if (object.child("ellipse")) out["ellipse"] = true;
  if (object.child("point")) out["point"] = true;
  if (pugi::xml_node text = object.child("text")) out["text"] = text.text().get();
  for (const char* kind : {"polygon", "polyline"}) {
    pugi::xml_node shape = object.child(kind);
    if (!shape) continue;
    ValueVector points;
    if (!readPoints(shape.attribute("points").value(), points)) {
      return ctx.fail(file, std::string("object \"") + object.attribute("name").value() + "\": bad <" + kind +
                                "> points");
    }
    out[kind == std::string("polygon") ? "points" : "polylinePoints"] = std::move(points);
  }
  return true;
}

bool TMXObjectReader::readPoints(const std::string& text, ValueVector& out) {
  // "x,y x,y ..." relative to the object; handed out y up like everything else.
  const char* p = text.data();
  const char* end = p + text.size();
  // Spaces before, between and after pairs are skipped; a tab or line break makes the list fail.
  while (p < end) {
    while (p < end && *p == ' ') ++p;
    if (p == end) break;
    float px = 0, py = 0;
    auto first = std::from_chars(p, end, px);
    // The end test must come before the comma is read. "1" and "1 2" are refused here.
    if (first.ec != std::errc() || first.ptr == end || *first.ptr != ',') return false;
    auto second = std::from_chars(first.ptr + 1, end, py);
    // from_chars also accepts "inf" and "nan", which would spoil all later geometry.
    if (second.ec != std::errc() || !std::isfinite(px) || !std::isfinite(py)) return false;
    // "10,20 30,-5" becomes (10, -20) and (30, 5).
    out.push_back(Value(ValueMap{{"x", Value(px)}, {"y", Value(-py)}}));
    p = second.ptr;
    // A pair must end at a space or the end of the text, so "1,2,3" is refused.
    if (p < end && *p != ' ') return false;
  }
  // An empty or blank list counts as a failure, so a stored shape has at least one point.
  return !out.empty();
}

}  // namespace eng
