/*
 * Builds a TMXMapInfo from a Tiled map's XML. Both entry points reset the result, store the file
 * name in it, load the XML through a TMXReadContext and hand the tree to MapReader. That reads the
 * map attributes, then the tilesets, then the layers, because layers are checked against the map
 * size and their gids against the tilesets. Groups are not kept as nodes: their offsets, opacity,
 * visibility and tint are folded into a GroupState passed down to the layers inside. The context
 * keeps the first error, so several attributes can be read in a row before failed() is tested.
 */
#include "engine/tmx/TMXParser.h"

#include <pugixml.hpp>  // the XML tree

#include <algorithm>  // clamp
#include <cstring>    // strcmp on element names

#include "engine/tmx/TMXDataDecoder.h"
#include "engine/tmx/TMXObjectReader.h"
#include "engine/tmx/TMXReadContext.h"
#include "engine/tmx/TMXTilesetReader.h"

namespace eng {

namespace {

// Larger maps would only be a memory accident (a stage is ~3 000 cells, the world map ~50 000).
constexpr long long kMaxCells = 1 << 24;
// A group is refused once this many already surround it, so 32 nested groups load and the 33rd
// fails.
constexpr int kMaxGroupDepth = 32;
// Bounds the sum over the tile layers. 1 << 22 is 4,194,304, so a 1000 x 1000 map can have four
// tile layers, and a fifth, bringing the sum to 5,000,000, fails the load.
constexpr long long kMaxMapCells = 1 << 22;

// What the enclosing groups contribute to a layer.
struct GroupState {
  int depth = 0;  // groups around the layer
  float offsetXPx = 0, offsetYPx = 0;
  float opacity = 1;
  bool visible = true;
  TMXColor tint;
};

// Treats 255 as one; adding 127 before the division rounds to nearest. 200 * 200 gives 40,127 /
// 255 = 157, where plain division would give 156. The operands promote to int, so the product does
// not wrap at 8 bits.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

TMXColor multiply(const TMXColor& a, const TMXColor& b) {
  return TMXColor{multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b), multiply(a.a, b.a)};
}

// Serves a single load. It keeps references only, so the context and the result must outlive it.
class MapReader {
 public:
  MapReader(TMXReadContext& ctx, TMXMapInfo& out) : ctx_(ctx), out_(out), file_(out.fileName) {}

  bool readMap(const pugi::xml_node& map);

 private:
  bool readMapAttributes(const pugi::xml_node& map);
  bool readChildren(const pugi::xml_node& parent, const GroupState& group);
  bool readGroup(const pugi::xml_node& node, const GroupState& group);
  // A member rather than part of GroupState, so that layers in different groups add to the same
  // total.
  long long cellsRead_ = 0;
  GroupState compose(const pugi::xml_node& layer, const GroupState& group);
  // Any layer's common attributes, composed with its groups'; returns the composed state.
  GroupState readCommon(const pugi::xml_node& node, const GroupState& group, TMXLayerCommon& out);
  bool readTileLayer(const pugi::xml_node& layer, const GroupState& group);
  bool readLayerData(const pugi::xml_node& data, TMXLayerInfo& layer);
  bool checkGids(const TMXLayerInfo& layer);
  bool readImageLayer(const pugi::xml_node& layer, const GroupState& group);
  bool readObjectGroup(const pugi::xml_node& group, const GroupState& parent);
  std::string layerLabel(const pugi::xml_node& layer) const {
    return std::string("<") + layer.name() + "> \"" + layer.attribute("name").value() + "\"";
  }

  TMXReadContext& ctx_;
  TMXMapInfo& out_;
  // Refers to the name inside out_, so that name must be set before construction and stay in place
  // while reading.
  const std::string& file_;
};

bool MapReader::readMap(const pugi::xml_node& map) {
  // pugixml returns a null node when the document has no such root, and that node tests false.
  if (!map) return ctx_.fail(file_, "the root element is not <map>");
  if (!readMapAttributes(map)) return false;
  ctx_.readProperties(map, file_, out_.properties);
  // Tilesets get a pass of their own before the layers, so gid checks and tile objects find them
  // wherever they stand in the document.
  for (pugi::xml_node node : map.children("tileset")) {
    TMXTilesetInfo tileset;
    if (!TMXTilesetReader::read(ctx_, node, file_, tileset)) return false;
    // Strictly increasing: after a tileset starting at 101, another starting at 101 or at 50 is
    // refused.
    if (!out_.tilesets.empty() && tileset.firstGid <= out_.tilesets.back().firstGid) {
      return ctx_.fail(file_, "tileset \"" + tileset.name + "\": firstgid values must increase");
    }
    out_.tilesets.push_back(std::move(tileset));
  }
  // The last test catches an error recorded while reading the map's properties when no child node
  // follows to notice it.
  return readChildren(map, GroupState{}) && !ctx_.failed();
}

bool MapReader::readMapAttributes(const pugi::xml_node& map) {
  std::string orientation = map.attribute("orientation").as_string("orthogonal");
  if (orientation != "orthogonal") {
    return ctx_.fail(file_, "unsupported orientation \"" + orientation + "\" (only orthogonal)");
  }
  if (ctx_.boolAttr(map, "infinite", false, file_)) {
    return ctx_.fail(file_, "infinite maps are not supported; make the map fixed-size in Tiled");
  }
  out_.version = map.attribute("version").value();
  out_.widthTiles = ctx_.intAttr(map, "width", 0, file_);
  out_.heightTiles = ctx_.intAttr(map, "height", 0, file_);
  out_.tileWidthPx = ctx_.intAttr(map, "tilewidth", 0, file_);
  out_.tileHeightPx = ctx_.intAttr(map, "tileheight", 0, file_);
  // A malformed number has already recorded its own error, so stop before judging the values. A
  // missing attribute is not malformed; it reads as 0 and is refused by the next test.
  if (ctx_.failed()) return false;
  if (out_.widthTiles <= 0 || out_.heightTiles <= 0 || out_.tileWidthPx <= 0 || out_.tileHeightPx <= 0) {
    return ctx_.fail(file_, "<map> needs positive width, height, tilewidth and tileheight");
  }
  // The products are taken in long long because two large int factors would overflow int. The
  // pixel limits also keep the map's width and height in pixels within int.
  if (static_cast<long long>(out_.widthTiles) * out_.heightTiles > kMaxCells ||
      static_cast<long long>(out_.widthTiles) * out_.tileWidthPx > (1 << 24) ||
      static_cast<long long>(out_.heightTiles) * out_.tileHeightPx > (1 << 24)) {
    return ctx_.fail(file_, "map too large");
  }
  std::string order = map.attribute("renderorder").as_string("right-down");
  using Order = TMXMapInfo::RenderOrder;
  if (order == "right-down") out_.renderOrder = Order::RightDown;
  else if (order == "right-up") out_.renderOrder = Order::RightUp;
  else if (order == "left-down") out_.renderOrder = Order::LeftDown;
  else if (order == "left-up") out_.renderOrder = Order::LeftUp;
  else return ctx_.fail(file_, "unknown renderorder \"" + order + "\"");
  out_.hasBackgroundColor = ctx_.colorAttr(map, "backgroundcolor", out_.backgroundColor, file_);
  return !ctx_.failed();
}

// Walks the children in document order, which is the order layers are stored in. Elements with
// other names, such as properties or tileset, leave ok true and are passed over.
bool MapReader::readChildren(const pugi::xml_node& parent, const GroupState& group) {
  for (pugi::xml_node node : parent.children()) {
    const char* name = node.name();
    bool ok = true;
    if (!strcmp(name, "layer")) ok = readTileLayer(node, group);
    else if (!strcmp(name, "imagelayer")) ok = readImageLayer(node, group);
    else if (!strcmp(name, "objectgroup")) ok = readObjectGroup(node, group);
    else if (!strcmp(name, "group")) ok = readGroup(node, group);
    // Some readers record an error yet still return true, for example a group without children
    // whose own attributes are malformed, so the context is tested as well.
    if (!ok || ctx_.failed()) return false;
  }
  return true;
}

// Groups are read by recursion, so their nesting is bounded well below what the stack holds.
bool MapReader::readGroup(const pugi::xml_node& node, const GroupState& group) {
  if (group.depth >= kMaxGroupDepth) {
    return ctx_.fail(file_, "groups nested deeper than " + std::to_string(kMaxGroupDepth) + " levels");
  }
  // An error in the group's own attributes does not stop here; the loop in readChildren notices it
  // after the next node, and the first message is the one kept.
  GroupState inner = compose(node, group);
  inner.depth = group.depth + 1;
  return readChildren(node, inner);
}

// Offsets add up, opacities and tints multiply, and a hidden group hides everything in it. A layer
// at offset 5 and opacity 0.5 in a group at 10 and 0.5 ends at 15 and 0.25. An opacity outside 0
// to 1 is clamped before it multiplies. The function has no failure result, so callers must look
// at the context.
GroupState MapReader::compose(const pugi::xml_node& layer, const GroupState& group) {
  GroupState state = group;
  state.offsetXPx += ctx_.floatAttr(layer, "offsetx", 0, file_);
  state.offsetYPx += ctx_.floatAttr(layer, "offsety", 0, file_);
  state.opacity *= std::clamp(ctx_.floatAttr(layer, "opacity", 1, file_), 0.0f, 1.0f);
  state.visible = state.visible && ctx_.boolAttr(layer, "visible", true, file_);
  TMXColor tint;
  if (ctx_.colorAttr(layer, "tintcolor", tint, file_)) state.tint = multiply(state.tint, tint);
  std::string mode = layer.attribute("mode").as_string("normal");
  if (mode != "normal") ctx_.fail(file_, layerLabel(layer) + ": blend mode \"" + mode + "\" is not supported");
  return state;
}

GroupState MapReader::readCommon(const pugi::xml_node& node, const GroupState& group, TMXLayerCommon& out) {
  GroupState state = compose(node, group);
  out.name = node.attribute("name").value();
  out.id = ctx_.intAttr(node, "id", 0, file_);
  out.opacity = state.opacity;
  out.visible = state.visible;
  out.offsetXPx = state.offsetXPx;
  out.offsetYPx = state.offsetYPx;
  out.tint = state.tint;
  ctx_.readProperties(node, file_, out.properties);
  return state;
}

bool MapReader::readTileLayer(const pugi::xml_node& node, const GroupState& group) {
  TMXLayerInfo layer;
  // The composed state is not needed here, since readCommon has already copied it into the layer.
  readCommon(node, group, layer);
  layer.widthTiles = ctx_.intAttr(node, "width", out_.widthTiles, file_);
  layer.heightTiles = ctx_.intAttr(node, "height", out_.heightTiles, file_);
  if (ctx_.failed()) return false;
  // Width and height default to the map's when absent; when given, they must match it exactly.
  if (layer.widthTiles != out_.widthTiles || layer.heightTiles != out_.heightTiles) {
    return ctx_.fail(file_, layerLabel(node) + ": size differs from the map's");
  }
  pugi::xml_node data = node.child("data");
  if (!data) return ctx_.fail(file_, layerLabel(node) + ": no <data>");
  // Each layer is bounded on its own; many of them together must be too.
  cellsRead_ += static_cast<long long>(layer.widthTiles) * layer.heightTiles;
  // Tested before decoding, so an excessive layer is refused before its cells are allocated.
  if (cellsRead_ > kMaxMapCells) {
    return ctx_.fail(file_, "the tile layers hold more than " + std::to_string(kMaxMapCells) + " cells together");
  }
  if (!readLayerData(data, layer)) return false;
  if (!checkGids(layer)) return false;
  out_.layers.push_back(std::move(layer));
  return true;
}

// Fills layer.gids with exactly one entry per cell or fails. Encoded data goes to the decoder
// along with the expected count; data without an encoding is read from tile child elements.
bool MapReader::readLayerData(const pugi::xml_node& data, TMXLayerInfo& layer) {
  size_t cells = static_cast<size_t>(layer.widthTiles) * static_cast<size_t>(layer.heightTiles);
  std::string encoding = data.attribute("encoding").value();
  if (data.child("chunk")) return ctx_.fail(file_, "layer \"" + layer.name + "\": chunked data (infinite map)");
  if (!encoding.empty()) {
    std::string why;
    if (TMXDataDecoder::decode(encoding, data.attribute("compression").value(), data.text().get(), cells, layer.gids,
                               why)) {
      return true;
    }
    return ctx_.fail(file_, "layer \"" + layer.name + "\": " + why);
  }
  layer.gids.clear();
  layer.gids.reserve(cells);
  // A tile without a gid counts as 0, an empty cell. The value is read as unsigned so that flip
  // flags in the top bits survive.
  for (pugi::xml_node tile : data.children("tile")) layer.gids.push_back(tile.attribute("gid").as_uint(0));
  if (layer.gids.size() == cells) return true;
  return ctx_.fail(file_, "layer \"" + layer.name + "\": corrupt layer data: " + std::to_string(layer.gids.size()) +
                              " of " + std::to_string(cells) + " tiles");
}

// Needs the tilesets loaded. The flip flags are masked off for the check only, and the stored gids
// keep them. The position in the message comes from the row-major index: in a map 10 wide, index
// 23 is column 3, row 2.
bool MapReader::checkGids(const TMXLayerInfo& layer) {
  for (size_t i = 0; i < layer.gids.size(); ++i) {
    uint32_t gid = layer.gids[i] & kTMXFlippedMask;
    if (gid == 0 || out_.tilesetForGid(gid)) continue;
    int col = static_cast<int>(i % static_cast<size_t>(layer.widthTiles));
    int row = static_cast<int>(i / static_cast<size_t>(layer.widthTiles));
    return ctx_.fail(file_, "layer \"" + layer.name + "\": gid " + std::to_string(gid) + " at column " +
                                std::to_string(col) + ", row " + std::to_string(row) + " is beyond every tileset");
  }
  return true;
}

bool MapReader::readImageLayer(const pugi::xml_node& node, const GroupState& group) {
  TMXLayerInfo layer;
  layer.kind = TMXLayerKind::Image;
  readCommon(node, group, layer);
  // x/y are the old spelling of the offsets.
  layer.offsetXPx += ctx_.floatAttr(node, "x", 0, file_);
  layer.offsetYPx += ctx_.floatAttr(node, "y", 0, file_);
  // An image layer without a source is kept with an empty one; the tile atlas then loads nothing
  // for it.
  if (pugi::xml_node image = node.child("image"); image && *image.attribute("source").value()) {
    layer.image.source = ctx_.resolve(file_, image.attribute("source").value());
    layer.image.widthPx = ctx_.intAttr(image, "width", 0, file_);
    layer.image.heightPx = ctx_.intAttr(image, "height", 0, file_);
    if (image.attribute("trans")) {
      layer.image.hasTransparentColor = ctx_.colorAttr(image, "trans", layer.image.transparentColor, file_);
    }
  }
  if (ctx_.failed()) return false;
  out_.layers.push_back(std::move(layer));
  return true;
}

bool MapReader::readObjectGroup(const pugi::xml_node& node, const GroupState& parent) {
  TMXObjectGroupInfo group;
  // The composed offsets are handed to the object reader, so each object is read with the shifts
  // of its layer and the surrounding groups.
  GroupState state = readCommon(node, parent, group);
  if (ctx_.failed()) return false;
  for (pugi::xml_node object : node.children("object")) {
    ValueMap values;
    if (!TMXObjectReader::read(ctx_, object, out_, state.offsetXPx, state.offsetYPx, values)) return false;
    group.objects.push_back(Value(std::move(values)));
  }
  out_.objectGroups.push_back(std::move(group));
  return true;
}

// Copies the context's first error out in either case, so a successful load leaves the error text
// empty.
bool parseDocument(TMXReadContext& ctx, const pugi::xml_document& doc, TMXMapInfo& out, std::string& error) {
  MapReader reader(ctx, out);
  bool ok = reader.readMap(doc.child("map"));
  error = ctx.error();
  return ok && error.empty();
}

}  // namespace

bool TMXParser::parseFile(const std::string& tmxFile, TMXMapInfo& out, std::string& error) {
  out = TMXMapInfo{};
  // Set after the reset, which would clear it, and before MapReader binds to it.
  out.fileName = tmxFile;
  TMXReadContext ctx(tmxFile);
  pugi::xml_document doc;
  if (!ctx.loadXml(tmxFile, doc)) {
    error = ctx.error();
    return false;
  }
  return parseDocument(ctx, doc, out, error);
}

bool TMXParser::parseString(const std::string& xml, const std::string& fileName, TMXMapInfo& out,
                            std::string& error) {
  out = TMXMapInfo{};
  out.fileName = fileName;
  // The name is never opened here, but whether it is relative or absolute decides where the files
  // it refers to are read from.
  TMXReadContext ctx(fileName);
  pugi::xml_document doc;
  if (!ctx.loadXmlString(xml, fileName, doc)) {
    error = ctx.error();
    return false;
  }
  return parseDocument(ctx, doc, out, error);
}

}  // namespace eng
