// Which 16x16-pixel tiles of a frame were drawn over since it was last reset: a picture copied
// under everything needs copying again only there when the next frame puts it back unchanged.
#pragma once

#include <cstdint>     // marks
#include <functional>  // the copy of each run
#include <vector>      // the grid

namespace eng {

class DirtyTiles {
 public:
  static constexpr int kTilePixels = 16;

  // A frame of this size, nothing drawn over.
  void reset(int widthPixels, int heightPixels);
  void markAll();
  // Pixel bounds (y down, may reach outside the frame); every tile they touch.
  void mark(float minX, float minY, float maxX, float maxY);
  // Each run of marked tiles along a tile row, as a pixel rectangle inside the frame.
  void forEachRun(const std::function<void(int x, int y, int w, int h)>& visit) const;

 private:
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marked_;
};

}  // namespace eng
