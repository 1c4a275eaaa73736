/*
 * Lays pictures out in rows on a page with power-of-two sides, draws them and writes the text that
 * locates each one. The layout runs before the page exists, because it yields the page height.
 * Positions are stored by original index, so sorting changes the layout but not the order of the
 * atlas entries.
 */
#include "tools/contentgen/spine/AtlasPacker.h"

#include <algorithm>  // sort, max
#include <cmath>      // sqrt, ceil
#include <numeric>    // iota

namespace cg {
namespace {

constexpr int kGap = 2;

struct Place {
  int x, y;
};

// Tries a page width; returns the height needed, filling the positions.
int shelfPack(const std::vector<std::pair<std::string, Canvas>>& parts, const std::vector<size_t>& order,
              int pageWidth, std::vector<Place>& at) {
  int x = kGap, y = kGap, shelf = 0;
  for (size_t i : order) {
    const Canvas& c = parts[i].second;
    // The second test keeps a picture from opening a new row when the current one is still empty.
    if (x + c.width() + kGap > pageWidth && x > kGap) {
      y += shelf + kGap;
      x = kGap;
      shelf = 0;
    }
    at[i] = {x, y};
    x += c.width() + kGap;
    shelf = std::max(shelf, c.height());
  }
  // The last row was never added to y, so its height and the bottom gap are added here.
  return y + shelf + kGap;
}

int nextPow2(int v) {
  int p = 16;
  while (p < v) p *= 2;
  return p;
}

}  // namespace

PackedAtlas packAtlas(const std::string& pageFileName, const std::vector<std::pair<std::string, Canvas>>& parts) {
  std::vector<size_t> order(parts.size());
  std::iota(order.begin(), order.end(), 0);
  // A stable sort keeps equal heights in input order, so the same parts give the same page.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return parts[a].second.height() > parts[b].second.height();
  });
  long area = 0;
  int widest = 0;
  for (const auto& [name, c] : parts) {
    area += long(c.width() + kGap) * (c.height() + kGap);
    widest = std::max(widest, c.width() + 2 * kGap);
  }
  // Aims at a square with 15% spare for uneven rows: an area of 10000 gives 108, rounded up to
  // 128. The widest picture with a gap on both sides sets the minimum.
  const int pageWidth = nextPow2(std::max(widest, int(std::ceil(std::sqrt(double(area) * 1.15)))));
  std::vector<Place> at(parts.size());
  const int pageHeight = nextPow2(shelfPack(parts, order, pageWidth, at));

  PackedAtlas out;
  out.page = Canvas(pageWidth, pageHeight);
  std::string t = "\n" + pageFileName + "\nsize: " + std::to_string(pageWidth) + "," + std::to_string(pageHeight) +
                  "\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
  for (size_t i = 0; i < parts.size(); ++i) {
    const auto& [name, c] = parts[i];
    out.page.draw(c, at[i].x, at[i].y);
    const std::string w = std::to_string(c.width()), h = std::to_string(c.height());
    t += name + "\n  rotate: false\n  xy: " + std::to_string(at[i].x) + ", " + std::to_string(at[i].y) +
         "\n  size: " + w + ", " + h + "\n  orig: " + w + ", " + h + "\n  offset: 0, 0\n  index: -1\n";
  }
  out.atlasText = t;
  return out;
}

}  // namespace cg
