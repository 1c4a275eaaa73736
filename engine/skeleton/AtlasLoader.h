// Reads the text texture atlas that comes with a skeleton (pages, regions, rotation, stripping).
#pragma once

#include <memory>  // shared atlas
#include <string>  // text, paths, error

#include "engine/skeleton/AtlasData.h"

namespace eng::skel {

// Parses atlas text into out. atlasPath is the atlas' content path: page images are resolved
// against its folder. On failure returns false and says what was wrong in error (with the line).
bool parseAtlas(const std::string& text, const std::string& atlasPath, Atlas& out,
                std::string& error);

// Reads and parses an atlas content file; null (and error set) when it is missing or malformed.
std::shared_ptr<const Atlas> loadAtlasFile(const std::string& atlasPath, std::string& error);

}  // namespace eng::skel
