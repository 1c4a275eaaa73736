// Reads a Tiled .tmx map (and its .tsx tilesets) into TMXMapInfo.
#pragma once

#include <string>  // paths and the error text

#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class TMXParser {
 public:
  // Parses a content path (through FileUtils) or an absolute path. On failure returns false and
  // sets `error` to one line naming the file and what is wrong; `out` is then unusable.
  // Missing pictures are not a failure (they are checked when drawn).
  static bool parseFile(const std::string& tmxFile, TMXMapInfo& out, std::string& error);
  // Parses map XML held in memory as if it were the file `fileName` (paths resolve against it).
  static bool parseString(const std::string& xml, const std::string& fileName, TMXMapInfo& out, std::string& error);
};

}  // namespace eng
