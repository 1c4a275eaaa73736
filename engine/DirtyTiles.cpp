/*
 * Keeps one byte per tile of a frame and gives the marked ones back as rectangles. reset sizes the
 * grid and has to come before any marking; mark widens its bounds by a pixel, and forEachRun joins
 * neighbours in a row to make fewer, wider copies.
 */
#include "engine/DirtyTiles.h"

#include <algorithm>  // clamp, fill
#include <cmath>      // floor of pixel bounds

namespace eng {

void DirtyTiles::reset(int widthPixels, int heightPixels) {
  width_ = std::max(0, widthPixels);
  height_ = std::max(0, heightPixels);
  // Rounds up, so a part tile at the edge counts: 730 pixels give 745 / 16 = 46 tiles.
  columns_ = (width_ + kTilePixels - 1) / kTilePixels;
  rows_ = (height_ + kTilePixels - 1) / kTilePixels;
  marked_.assign(size_t(columns_) * size_t(rows_), 0);
}

void DirtyTiles::markAll() { std::fill(marked_.begin(), marked_.end(), uint8_t(1)); }

void DirtyTiles::mark(float minX, float minY, float maxX, float maxY) {
  // Written as a negation so that NaN bounds are turned away along with reversed ones.
  if (!(minX <= maxX && minY <= maxY) || columns_ == 0 || rows_ == 0) return;
  // A pixel is touched from one below its bound on (edge rounding of blits and fills).
  auto tile = [](float pixel, int count) {
    return int(std::clamp(std::floor(pixel / float(kTilePixels)), 0.f, float(count - 1)));
  };
  const int col0 = tile(minX - 1.f, columns_), col1 = tile(maxX + 1.f, columns_);
  const int row0 = tile(minY - 1.f, rows_), row1 = tile(maxY + 1.f, rows_);
  // Clamping has moved outside bounds onto edge tiles, so a rectangle wholly outside must be
  // dropped here.
  if (maxX + 1.f < 0.f || maxY + 1.f < 0.f || minX - 1.f >= float(width_) || minY - 1.f >= float(height_)) return;
  for (int row = row0; row <= row1; ++row) {
    std::fill(marked_.begin() + long(row * columns_ + col0), marked_.begin() + long(row * columns_ + col1 + 1), uint8_t(1));
  }
}

void DirtyTiles::forEachRun(const std::function<void(int x, int y, int w, int h)>& visit) const {
  for (int row = 0; row < rows_; ++row) {
    const int y = row * kTilePixels, h = std::min(kTilePixels, height_ - y);
    for (int col = 0; col < columns_;) {
      if (!marked_[size_t(row * columns_ + col)]) {
        ++col;
        continue;
      }
      const int first = col;
      while (col < columns_ && marked_[size_t(row * columns_ + col)]) ++col;
      const int x = first * kTilePixels;
      // The last tile is cut to the frame: at width 730 it starts at 720 and is 10 wide.
      visit(x, y, std::min(col * kTilePixels, width_) - x, h);
    }
  }
}

}  // namespace eng
