// A texture atlas: pages (images) and the regions packed into them.
#pragma once

#include <string>         // names and paths
#include <unordered_map>  // region lookup by name
#include <vector>         // pages and regions

namespace eng::skel {

struct AtlasPage {
  std::string imagePath;  // content path of the page image
  int widthPx = 0, heightPx = 0;
  bool premultipliedAlpha = false;
};

struct AtlasRegion {
  std::string name;
  int page = 0;  // index into Atlas::pages
  int xPx = 0, yPx = 0;  // top-left corner in the page, y down
  int widthPx = 0, heightPx = 0;  // packed size in the image's own (unrotated) orientation
  int origWidthPx = 0, origHeightPx = 0;  // size before whitespace stripping
  int offsetXPx = 0, offsetYPx = 0;  // whitespace stripped from the left and bottom
  bool rotated = false;  // stored turned 90 degrees counter-clockwise
  // Page texture coordinates (0..1, v down) of the stored rectangle.
  float u = 0, v = 0, u2 = 0, v2 = 0;
};

struct Atlas {
  std::vector<AtlasPage> pages;
  std::vector<AtlasRegion> regions;
  std::unordered_map<std::string, int> regionIndex;  // first region of each name

  const AtlasRegion* findRegion(const std::string& name) const {
    auto it = regionIndex.find(name);
    return it == regionIndex.end() ? nullptr : &regions[it->second];
  }
};

}  // namespace eng::skel
