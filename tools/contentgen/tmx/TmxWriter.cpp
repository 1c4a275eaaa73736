/*
 * Fills in map objects and serialises a whole map as TMX text through a pugixml document. place
 * and propFloat add data with coordinates and numbers already converted; writeTmx then only reads
 * the map and writes properties, tilesets, tile layers and object groups in that order. Ids are
 * not stored in the model but handed out while writing, so they follow the order of the lists.
 */
#include "tools/contentgen/tmx/TmxModel.h"

#include <pugixml.hpp>  // XML output with proper escaping

#include <cmath>    // rounding
#include <cstdio>   // number formatting
#include <sstream>  // the document text

namespace cg {
namespace {

// Rounds to two decimals and drops the fraction from whole values: 12.0 gives 12 and 3.14159 gives
// 3.14.
std::string number(float v) {
  char buf[32];
  const double r = std::round(double(v) * 100.0) / 100.0;
  if (r == std::floor(r))
    std::snprintf(buf, sizeof buf, "%lld", (long long)r);
  else
    std::snprintf(buf, sizeof buf, "%g", r);
  return buf;
}

void properties(pugi::xml_node parent, const std::vector<TmxProperty>& props) {
  if (props.empty()) return;
  pugi::xml_node ps = parent.append_child("properties");
  for (const auto& p : props) {
    pugi::xml_node n = ps.append_child("property");
    n.append_attribute("name") = p.name.c_str();
    // Tiled reads a property without a type as a string, so the empty type is left out.
    if (!p.type.empty()) n.append_attribute("type") = p.type.c_str();
    n.append_attribute("value") = p.value.c_str();
  }
}

}  // namespace

TmxObject& TmxObject::propFloat(const std::string& n, float v) {
  properties.push_back({n, "float", number(v)});
  return *this;
}

TmxObject& TmxMap::place(TmxObjectGroup& group, const std::string& type, const std::string& name, float left,
                         float bottom, float w, float h) {
  TmxObject o;
  o.type = type;
  o.name = name;
  o.x = left;
  // Turns a bottom edge measured upwards into a top edge measured downwards: on a map 160 pixels
  // high, bottom 32 and height 16 give y = 112. The map's height and tile height must be set
  // before this call.
  o.y = float(pixelHeight()) - bottom - h;
  o.width = w;
  o.height = h;
  group.objects.push_back(o);
  // Valid until the group gets another object, so add properties to it straight away.
  return group.objects.back();
}

std::string writeTmx(const TmxMap& m) {
  pugi::xml_document doc;
  pugi::xml_node decl = doc.append_child(pugi::node_declaration);
  decl.append_attribute("version") = "1.0";
  decl.append_attribute("encoding") = "UTF-8";
  pugi::xml_node map = doc.append_child("map");
  int nextObject = 1;
  // Ends one above the highest object id used below, which is the next free id Tiled expects.
  for (const auto& g : m.groups) nextObject += int(g.objects.size());
  map.append_attribute("version") = "1.8";
  map.append_attribute("tiledversion") = "1.8.2";
  map.append_attribute("orientation") = "orthogonal";
  map.append_attribute("renderorder") = "right-down";
  map.append_attribute("width") = m.width;
  map.append_attribute("height") = m.height;
  map.append_attribute("tilewidth") = m.tileWidth;
  map.append_attribute("tileheight") = m.tileHeight;
  map.append_attribute("infinite") = 0;
  // Tile layers and groups share one run of ids, so two layers and one group use 1 to 3 and leave
  // 4 as the next.
  map.append_attribute("nextlayerid") = int(m.layers.size() + m.groups.size() + 1);
  map.append_attribute("nextobjectid") = nextObject;
  properties(map, m.properties);
  for (const auto& t : m.tilesets) {
    pugi::xml_node ts = map.append_child("tileset");
    ts.append_attribute("firstgid") = t.firstGid;
    ts.append_attribute("name") = t.name.c_str();
    ts.append_attribute("tilewidth") = t.tileWidth;
    ts.append_attribute("tileheight") = t.tileHeight;
    ts.append_attribute("tilecount") = t.tileCount();
    ts.append_attribute("columns") = t.columns();
    pugi::xml_node img = ts.append_child("image");
    img.append_attribute("source") = t.image.c_str();
    img.append_attribute("width") = t.imageWidth;
    img.append_attribute("height") = t.imageHeight;
  }
  // Both counters run through the whole map without restarting per group, which keeps ids unique.
  int layerId = 1, objectId = 1;
  for (const auto& l : m.layers) {
    pugi::xml_node ln = map.append_child("layer");
    ln.append_attribute("id") = layerId++;
    ln.append_attribute("name") = l.name.c_str();
    ln.append_attribute("width") = m.width;
    ln.append_attribute("height") = m.height;
    std::ostringstream csv;
    csv << "\n";
    for (int row = 0; row < m.height; ++row) {
      for (int col = 0; col < m.width; ++col) {
        const size_t i = size_t(row) * m.width + col;
        // A list shorter than the map is filled up with 0, the empty tile; surplus entries are
        // ignored.
        csv << (i < l.gids.size() ? l.gids[i] : 0u);
        // Every cell but the very last takes a comma, even at the end of a row: a 2 by 2 map gives
        // 1,2, and then 3,4.
        if (row + 1 < m.height || col + 1 < m.width) csv << ",";
      }
      csv << "\n";
    }
    pugi::xml_node data = ln.append_child("data");
    data.append_attribute("encoding") = "csv";
    data.append_child(pugi::node_pcdata).set_value(csv.str().c_str());
  }
  for (const auto& g : m.groups) {
    pugi::xml_node gn = map.append_child("objectgroup");
    gn.append_attribute("id") = layerId++;
    gn.append_attribute("name") = g.name.c_str();
    for (const auto& o : g.objects) {
      pugi::xml_node on = gn.append_child("object");
      on.append_attribute("id") = objectId++;
      if (!o.name.empty()) on.append_attribute("name") = o.name.c_str();
      if (!o.type.empty()) on.append_attribute("type") = o.type.c_str();
      // The temporary string lives until the end of the statement, which is enough because pugixml
      // copies the text.
      on.append_attribute("x") = number(o.x).c_str();
      on.append_attribute("y") = number(o.y).c_str();
      on.append_attribute("width") = number(o.width).c_str();
      on.append_attribute("height") = number(o.height).c_str();
      properties(on, o.properties);
    }
  }
  std::ostringstream out;
  // Indents by one space; the encoding has to agree with the one named in the declaration above.
  doc.save(out, " ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

}  // namespace cg
