// Serialises a skeleton as skeleton JSON (3.8 layout: skins as an array, curves as numbers).
#pragma once

#include "tools/contentgen/spine/SkeletonModel.h"

#include <string>  // the JSON text

namespace cg {

std::string writeSkeletonJson(const Skeleton& skeleton);

// Setup-pose box around every region attachment (x, y = bottom-left), in skeleton units.
struct SkeletonBox {
  float x = 0, y = 0, width = 0, height = 0;
};
SkeletonBox setupBounds(const Skeleton& skeleton);

}  // namespace cg
