// Packs named part pictures into one atlas page and writes the text atlas that indexes it.
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include <string>   // names, atlas text
#include <utility>  // std::pair
#include <vector>   // the parts

namespace cg {

struct PackedAtlas {
  std::string atlasText;
  Canvas page{1, 1};
};

// Shelf packing, tallest parts first, 2 px apart; regions keep their full size (no stripping).
PackedAtlas packAtlas(const std::string& pageFileName, const std::vector<std::pair<std::string, Canvas>>& parts);

}  // namespace cg
