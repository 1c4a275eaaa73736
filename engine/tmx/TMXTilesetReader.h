// Reads one <tileset> of a map: embedded, or from its .tsx file.
#pragma once

#include <pugixml.hpp>  // the XML tree

#include <string>  // file names

#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXReadContext.h"

namespace eng {

class TMXTilesetReader {
 public:
  // False (error in `ctx`) on bad content. A .tsx that does not exist is not a failure: the
  // tileset is marked missing, logged, and its tiles draw nothing.
  static bool read(TMXReadContext& ctx, const pugi::xml_node& node, const std::string& mapFile, TMXTilesetInfo& out);

 private:
  static bool readBody(TMXReadContext& ctx, const pugi::xml_node& node, const std::string& file, TMXTilesetInfo& out);
  static bool readImage(TMXReadContext& ctx, const pugi::xml_node& image, const std::string& file, TMXImageInfo& out);
  static bool readTile(TMXReadContext& ctx, const pugi::xml_node& tile, const std::string& file, TMXTilesetInfo& out);
  static void computeGrid(TMXTilesetInfo& out);
};

}  // namespace eng
