// Turns a Tiled <object> into the ValueMap the game reads (see TMXObjectGroup.h).
#pragma once

#include <pugixml.hpp>  // the XML tree

#include <string>  // file names

#include "engine/Value.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXReadContext.h"

namespace eng {

class TMXObjectReader {
 public:
  // `map` supplies the map height (for y up) and the tilesets (for tile objects); the offsets
  // are those of the object layer and its groups, +y down. False (error in `ctx`) on bad content.
  static bool read(TMXReadContext& ctx, const pugi::xml_node& object, const TMXMapInfo& map, float offsetXPx,
                   float offsetYPx, ValueMap& out);

 private:
  static void readTileObject(uint32_t rawGid, const TMXMapInfo& map, float& width, float& height, ValueMap& out,
                             ValueMap& tileDefaults);
  static bool readShape(TMXReadContext& ctx, const pugi::xml_node& object, const std::string& file, ValueMap& out);
  static bool readPoints(const std::string& text, ValueVector& out);
};

}  // namespace eng
