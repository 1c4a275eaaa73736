// Draws a posed skeleton into a canvas by sampling its atlas pages (software, bilinear).
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include "engine/skeleton/SkeletonPose.h"

#include <map>     // page pixels by path
#include <string>  // paths
#include <vector>  // page pixels

namespace cg {

class SkeletonPainter {
 public:
  // Skeleton point (x, y) lands at pixel (originX + x * scale, originY - y * scale).
  void paint(const eng::skel::SkeletonPose& pose, Canvas& into, float originX, float originY, float scale);

 private:
  struct Page {
    int w = 0, h = 0;
    std::vector<float> rgba;  // premultiplied
  };
  const Page* page(const std::string& contentPath);
  std::map<std::string, Page> pages_;
};

}  // namespace cg
