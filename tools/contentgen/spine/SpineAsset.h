// A skeleton together with the pictures of its parts, written as <dir>/<name>.json, .atlas
// and .png in one go.
#pragma once

#include "tools/contentgen/core/Canvas.h"
#include "tools/contentgen/core/Output.h"
#include "tools/contentgen/spine/SkeletonModel.h"

#include <string>   // folder and names
#include <utility>  // std::pair
#include <vector>   // parts

namespace cg {

class SpineAsset {
 public:
  Skeleton skeleton;

  // Adds a picture as a region attachment of a slot. The picture is drawn at `pixelsPerUnit`
  // pixels per skeleton unit, so the attachment's size is the picture's size divided by it.
  // The region name is the key; a picture already added under that key is reused.
  RegionDef& part(const std::string& slot, const std::string& key, const Canvas& picture, float x, float y,
                  float pixelsPerUnit = 1.0f);
  // Writes "<folder>/<name>.json", ".atlas" and the page "<name>.png".
  bool write(Output& out, const std::string& folder, const std::string& name) const;

 private:
  std::vector<std::pair<std::string, Canvas>> parts_;
};

}  // namespace cg
