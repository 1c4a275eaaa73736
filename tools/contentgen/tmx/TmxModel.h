// A tiled map as Tiled saves it: orthogonal, embedded single-image tilesets, CSV tile layers
// and object groups of rectangles with typed properties.
#pragma once

#include <cstdint>  // gids
#include <string>   // names and values
#include <vector>   // layers, objects

namespace cg {

struct TmxProperty {
  std::string name, type, value;  // type: "" (string), "int", "float", "bool"
};

struct TmxTileset {
  std::string name, image;  // image relative to the map file
  int firstGid = 1, tileWidth = 0, tileHeight = 0, imageWidth = 0, imageHeight = 0;
  int columns() const { return tileWidth > 0 ? imageWidth / tileWidth : 0; }
  int tileCount() const { return tileHeight > 0 ? columns() * (imageHeight / tileHeight) : 0; }
};

struct TmxTileLayer {
  std::string name;
  std::vector<uint32_t> gids;  // row by row from the top-left; 0 = empty
};

struct TmxObject {
  std::string name, type;
  float x = 0, y = 0, width = 0, height = 0;  // y down from the map's top, Tiled's own units
  std::vector<TmxProperty> properties;

  TmxObject& prop(const std::string& n, const std::string& v) { return properties.push_back({n, "", v}), *this; }
  TmxObject& prop(const std::string& n, int v) { return properties.push_back({n, "int", std::to_string(v)}), *this; }
  TmxObject& propFloat(const std::string& n, float v);
  TmxObject& flag(const std::string& n) { return properties.push_back({n, "bool", "true"}), *this; }
};

struct TmxObjectGroup {
  std::string name;
  std::vector<TmxObject> objects;
};

struct TmxMap {
  int width = 0, height = 0, tileWidth = 0, tileHeight = 0;  // tiles, pixels
  std::vector<TmxProperty> properties;
  std::vector<TmxTileset> tilesets;
  std::vector<TmxTileLayer> layers;
  std::vector<TmxObjectGroup> groups;

  int pixelWidth() const { return width * tileWidth; }
  int pixelHeight() const { return height * tileHeight; }
  // Object placed by its bottom-left corner in y-up map pixels, as the game reads it.
  TmxObject& place(TmxObjectGroup& group, const std::string& type, const std::string& name, float left, float bottom,
                   float w, float h);
};

std::string writeTmx(const TmxMap& map);

}  // namespace cg
