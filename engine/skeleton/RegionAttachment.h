// A region attachment: one textured quad in its slot bone's space, ready to draw.
#pragma once

#include <array>   // corner tables
#include <string>  // names

#include "engine/skeleton/SkeletonColor.h"

namespace eng::skel {

struct RegionAttachment {
  std::string name;  // the skin key
  std::string regionName;
  int page = 0;  // atlas page index
  // Corners BL, UL, UR, BR as x,y pairs in bone space (skeleton units), attachment transform applied.
  std::array<float, 8> corners{};
  // Page texture coordinates of the same corners, u,v pairs (v down).
  std::array<float, 8> uvs{};
  Rgba color;
};

}  // namespace eng::skel
