/*
 * Paints the two pictures behind every landscape: a wide backdrop and a strip of ground tiles.
 * Both take their colours from one palette per look and draw from back to front, so later shapes
 * cover the lower parts of earlier ones. Scatter comes from a fixed hash, which makes the same
 * look and size give the same picture each time.
 */
#include "tools/contentgen/maps/Scenery.h"

#include <cmath>  // waves
#include <map>    // palettes

namespace cg {
namespace {

// The table in paletteOf fills these fields by position, so a change of order here must be made in
// every row there.
struct Palette {
  // From the top band to the bottom one.
  uint32_t sky[4];
  uint32_t far, near, ground, ground2, edge, accent, tree, trunk;
};

const Palette& paletteOf(const std::string& look) {
  static const std::map<std::string, Palette> p = {
      {"meadow", {{0x8fd3ff, 0xa8defa, 0xc4e9f8, 0xdff4f4}, 0xa8d8a0, 0x7cc46a, 0x8ccc5a, 0x7ab84c, 0x5ea83e, 0xffe070, 0x4ea840, 0x8a5a30}},
      {"pond", {{0x8fd3ff, 0xa8defa, 0xc4e9f8, 0xdff4f4}, 0x9fd0c0, 0x6ab8c8, 0x8ccc5a, 0x7ab84c, 0x5ea83e, 0xff9ac8, 0x4ea840, 0x8a5a30}},
      {"forest", {{0x7ac8c0, 0x98d8c8, 0xb8e4d0, 0xd0eed8}, 0x4a9a6a, 0x3a8a50, 0x6aa848, 0x5a9a40, 0x3f8a34, 0xffd0e0, 0x2f7a44, 0x6a4020}},
      {"desert", {{0xffc878, 0xffd890, 0xffe4a8, 0xfff0c8}, 0xe8b070, 0xd89a58, 0xf0cc80, 0xe4bc70, 0xd8a860, 0x7ab84c, 0x5a9a40, 0xa07040}},
      {"snow", {{0xa8c8f0, 0xbcd6f4, 0xd0e4f8, 0xe8f2fc}, 0xdce8f4, 0xc0d4ec, 0xf4f8ff, 0xe4eef8, 0xcfdff0, 0x9fd8ff, 0x4a7a6a, 0x6a5040}},
      {"castle", {{0x6a5a9a, 0x8a6aa8, 0xb07ab0, 0xd89ab0}, 0x5a4a7a, 0x4a3a60, 0x8a8296, 0x7a7288, 0x6a627a, 0xff7a4a, 0x3a3050, 0x4a3a30}},
      {"arena", {{0xf0a070, 0xf4b888, 0xf8d0a8, 0xfce4c8}, 0xb09a80, 0x9a8470, 0xd8c098, 0xc8b088, 0xb89a70, 0xc0302a, 0x8a6a4a, 0x6a4a30}},
      {"mine", {{0x2a2030, 0x3a2c3a, 0x4a3a44, 0x5a4a4e}, 0x4a3a3a, 0x3a2e2e, 0x7a6a5a, 0x6a5a4a, 0x5a4a3a, 0xffc040, 0x5a4a4a, 0x3a2a20}},
      {"home", {{0x9fdcff, 0xb4e4fc, 0xcaeefa, 0xe0f6f6}, 0xa8d8a0, 0x88c870, 0x9cd468, 0x8cc45a, 0x6ab04a, 0xffa0c8, 0x4ea840, 0x8a5a30}},
      {"home_night", {{0x2a3a7a, 0x3a4a8a, 0x5a5a9a, 0x7a6aa0}, 0x3a5a6a, 0x2f4a58, 0x5a8a58, 0x4e7a4c, 0x3f6a3e, 0xfff07a, 0x2a5040, 0x5a4030}},
      {"story", {{0xffe8c8, 0xfff0d8, 0xfff6e8, 0xfffaf2}, 0xe8d8c0, 0xd8c8b0, 0xc8b8a0, 0xbca890, 0xb09a80, 0xff9ac8, 0x8ab870, 0x8a6a4a}},
  };
  // An unknown look gets the meadow colours. The table is static, so the returned reference stays
  // valid.
  auto it = p.find(look);
  return it != p.end() ? it->second : p.at("meadow");
}

// Repeatable scatter from 0 up to but not including 1, since 16 bits are divided by 65536. Callers
// pass a different b for each quantity, which keeps positions and sizes from moving together.
float hash01(int a, int b) {
  uint32_t h = uint32_t(a) * 374761393u + uint32_t(b) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return float((h ^ (h >> 16)) & 0xffff) / 65536.0f;
}

// A band of rolling hills along the width, filled from the crest down to the bottom.
Contour hills(int w, int h, float crest, float amp, float period, float phase) {
  Contour c;
  // A crest point every 16 px, so the width should be a multiple of 16 for the crest to reach the
  // right edge; 1280 is. The smaller second wave runs about 2.4 times as fast and breaks up the
  // regular shape.
  for (int x = 0; x <= w; x += 16)
    c.push_back({float(x), crest + amp * std::sin(float(x) / period * 6.2832f + phase) +
                                amp * 0.4f * std::sin(float(x) / period * 15.1f + phase * 2)});
  // The two bottom corners close the band.
  c.push_back({float(w), float(h)});
  c.push_back({0, float(h)});
  return c;
}

// Draws upwards from the foot at y = base, with all sizes multiplied by s. The look picks the
// shape: tiers for forest and snow, a cactus for desert, a round crown for the rest.
void tree(Canvas& c, const Palette& p, const std::string& look, float x, float base, float s) {
  const Rgba trunk = Rgba::hex(p.trunk), leaf = Rgba::hex(p.tree);
  c.fill(Path::roundRect(x - 6 * s, base - 50 * s, 12 * s, 50 * s, 4 * s), trunk);
  if (look == "forest" || look == "snow") {
    for (int i = 0; i < 3; ++i) {
      // Each tier sits 34 higher than the one below and is 10 narrower on each side: half widths
      // 44, 34 and 24 before scaling.
      const float y = base - 40 * s - i * 34 * s, hw = (44 - i * 10) * s;
      c.fill(Path::polygon({{x - hw, y}, {x + hw, y}, {x, y - 60 * s}}), leaf.shade(-0.05f * i));
      // The cap starts 36 up a tier 60 high, where the tier has narrowed to 0.4 of its half width,
      // so the snow's sides lie exactly on the tier's sides.
      if (look == "snow") c.fill(Path::polygon({{x - hw * 0.4f, y - 36 * s}, {x + hw * 0.4f, y - 36 * s}, {x, y - 60 * s}}), Rgba::hex(0xffffff));
    }
    return;
  }
  if (look == "desert") {
    const Rgba cactus = Rgba::hex(0x5a9a40);
    // At 10 to each side the stem fully covers the trunk already drawn, which reaches only 6.
    c.fill(Path::capsule({x, base}, {x, base - 90 * s}, 10 * s, 10 * s), cactus);
    c.fill(Path::capsule({x - 24 * s, base - 40 * s}, {x - 24 * s, base - 70 * s}, 7 * s, 7 * s), cactus);
    c.fill(Path::capsule({x - 24 * s, base - 40 * s}, {x, base - 40 * s}, 7 * s, 7 * s), cactus);
    return;
  }
  for (int i = 0; i < 3; ++i)
    c.fill(Path::circle(x + (i - 1) * 22 * s, base - 70 * s - (i == 1 ? 18 * s : 0), 32 * s), leaf.shade(i == 1 ? 0.08f : 0));
}

// A wall block with a tower centred on each end. The roofs stick out 6 past the towers on both
// sides, and the lit window goes on last.
void castleSilhouette(Canvas& c, float x, float base, float s, Rgba colour) {
  c.fill(Path::polygon({{x - 80 * s, base}, {x - 80 * s, base - 120 * s}, {x + 80 * s, base - 120 * s}, {x + 80 * s, base}}), colour);
  for (int i = -1; i <= 1; i += 2) {
    c.fill(Path::roundRect(x + i * 80 * s - 24 * s, base - 190 * s, 48 * s, 190 * s, 4 * s), colour);
    c.fill(Path::polygon({{x + i * 80 * s - 30 * s, base - 190 * s}, {x + i * 80 * s + 30 * s, base - 190 * s}, {x + i * 80 * s, base - 250 * s}}),
           colour.shade(-0.15f));
  }
  c.fill(Path::roundRect(x - 10 * s, base - 100 * s, 20 * s, 30 * s, 10 * s), Rgba::hex(0xffd070, 0.9f));
}

}  // namespace

// Each sky band starts a sixth of the height below the one before and reaches past the bottom, so
// the next band covers its lower part: at 720 px they start at 0, 120, 240 and 360. After the sky
// come the look's own details, far hills, near hills, trees and ground, and this order gives the
// depth.
Canvas paintBackdrop(const std::string& look, int w, int h) {
  const Palette& p = paletteOf(look);
  Canvas c(w, h);
  // Sky in flat bands (cartoon look, and it packs small).
  for (int i = 0; i < 4; ++i)
    c.fill(Path::roundRect(0, float(h) * i / 6.0f, float(w), float(h), 0), Rgba::hex(p.sky[i]));
  if (look == "mine") {
    // Rock spikes 70 px wide with gaps of 20, hanging 60 to 180 px down from the top edge.
    for (int x = 0; x < w; x += 90)
      c.fill(Path::polygon({{float(x), 0}, {float(x) + 70, 0}, {float(x) + 35 + 20 * hash01(x, 1), 60 + 120 * hash01(x, 2)}}),
             Rgba::hex(p.far));
  } else if (look == "castle" || look == "arena") {
    c.fill(Path::circle(w * 0.8f, h * 0.18f, 40), Rgba::hex(0xfff0c0, 0.9f));
  } else if (look == "home_night") {
    for (int i = 0; i < 60; ++i) c.fill(Path::circle(hash01(i, 3) * w, hash01(i, 4) * h * 0.45f, 1.5f + hash01(i, 5) * 2), Rgba::hex(0xfff8d0));
    c.fill(Path::circle(w * 0.15f, h * 0.15f, 34), Rgba::hex(0xfff4c0));
  } else {
    c.fill(Path::circle(w * 0.82f, h * 0.14f, 46), Rgba::hex(0xfff8c0, 0.9f));
    for (int i = 0; i < 5; ++i) {
      // Five clouds spaced a fifth of the width apart, each shifted by up to 40 px and kept within
      // the top 18 percent of the height. Each is three overlapping ellipses with the middle one
      // raised.
      const float cx = w * (0.1f + 0.2f * i) + 40 * hash01(i, 7), cy = h * (0.1f + 0.08f * hash01(i, 8));
      for (int k = 0; k < 3; ++k) c.fill(Path::ellipse(cx + (k - 1) * 36, cy - (k == 1 ? 12 : 0), 40, 24), Rgba::hex(0xffffff, 0.85f));
    }
  }
  c.fill(Path::polygon(hills(w, h, h * 0.22f, 30, float(w) / 2, 0.3f)), Rgba::hex(p.far));
  if (look == "castle" || look == "arena")
    for (int i = 0; i < w / 640; ++i) castleSilhouette(c, 320.0f + i * 640, h * 0.3f, 0.6f, Rgba::hex(p.far).shade(-0.25f));
  c.fill(Path::polygon(hills(w, h, h * 0.29f, 18, float(w) / 3, 1.7f)), Rgba::hex(p.near));
  if (look == "pond") {
    c.fill(Path::ellipse(w * 0.5f, h * 0.33f, w * 0.4f, 20), Rgba::hex(0x6ac0f0));
    c.fill(Path::ellipse(w * 0.5f, h * 0.325f, w * 0.3f, 6), Rgba::hex(0xbfe8ff, 0.8f));
  }
  if (look != "mine")
    for (int i = 0; i < w / 160; ++i) tree(c, p, look, 80.0f + i * 160 + 50 * hash01(i, 9), h * 0.37f, 0.6f + 0.3f * hash01(i, 10));
  // Drawn last, from 0.36 of the height, so that it hides the feet of the trees at 0.37 and the
  // lower part of the hills.
  c.fill(Path::roundRect(0, h * 0.36f, float(w), h * 0.64f, 0), Rgba::hex(p.ground));
  return c;
}

// Tile i occupies the square starting at i * T. The same constants are added to the ground
// tileset's first number in landscape, so a tile's place in the strip and its use in maps stay
// tied together.
Canvas paintGroundTiles(const std::string& look) {
  const Palette& p = paletteOf(look);
  Canvas c(kTile * kGroundTileCount, kTile);
  const float T = kTile;
  auto base = [&](int i, uint32_t colour) { c.fill(Path::roundRect(i * T, 0, T, T, 0), Rgba::hex(colour)); };
  base(kGround, p.ground);
  base(kGround2, p.ground);
  base(kGround3, p.ground);
  // Centres stay between 10 and 70, so the spots and stars do not reach the tile's border and are
  // not cut off at a seam.
  for (int k = 0; k < 5; ++k) {
    c.fill(Path::ellipse(kGround2 * T + 10 + 60 * hash01(k, 11), 10 + 60 * hash01(k, 12), 6, 3), Rgba::hex(p.ground2));
    const float fx = kGround3 * T + 10 + 60 * hash01(k, 13), fy = 10 + 60 * hash01(k, 14);
    c.fill(Path::star(fx, fy, 5, 2.5f, 5), Rgba::hex(p.accent));
  }
  // Top edge: ground below a wavy fringe, transparent above so the backdrop shows.
  for (int i : {kEdge, kEdge2}) {
    Contour e;
    // Two or three whole waves across the tile: both kinds start and end at height 34, so they
    // join in any order.
    for (int x = 0; x <= kTile; x += 4) e.push_back({i * T + x, 34 + 6 * std::sin(float(x) / T * 6.2832f * (i == kEdge ? 2 : 3))});
    e.push_back({i * T + T, T});
    e.push_back({i * T, T});
    c.fill(Path::polygon(e), Rgba::hex(p.edge));
    Contour g = e;
    // The same outline 10 px lower in the ground colour leaves a rim of the edge colour on top.
    // The limit keeps the bottom corners on the tile.
    for (auto& v : g) v.y = std::min(T, v.y + 10);
    c.fill(Path::polygon(g), Rgba::hex(p.ground));
  }
  base(kPath, p.ground2);
  // The rock and the bush get no base colour, because they lie in the decor layer and the ground
  // must show around them.
  c.fill(Path::ellipse(kRock * T + 40, 52, 24, 16), Rgba::hex(0x9a9aa6));
  c.fill(Path::ellipse(kRock * T + 34, 46, 10, 6), Rgba::hex(0xc8c8d0));
  for (int k = 0; k < 3; ++k) c.fill(Path::circle(kBush * T + 22 + k * 18, 50 - (k == 1 ? 8 : 0), 18), Rgba::hex(p.tree).shade(0.1f));
  return c;
}

}  // namespace cg
