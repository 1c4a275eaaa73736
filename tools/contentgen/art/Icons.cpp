/*
 * Paints the icons for potions, coins, gems, fruit, items, skills and chests. The drawing
 * functions work on a Sketch the caller has made, around its origin, and give positions and sizes
 * as fractions of r, so one drawing serves any icon size; most outline widths are fixed numbers
 * and do not scale with r. Names pick the picture through maps and chains of tests that end in a
 * default, so an unknown name still gives an icon. drawItem and drawSkill share the local sword,
 * bow, staff, armour, boot and leaf helpers, and gems are reused inside items and chests.
 */
#include "tools/contentgen/art/Icons.h"

#include <map>    // colour tables

namespace cg {
namespace {

const Rgba kInk = Rgba::hex(0x2a2233);
const Rgba kGold = Rgba::hex(0xf2c640);
const Rgba kSteel = Rgba::hex(0xc9ced6);
const Rgba kWood = Rgba::hex(0x9a6a3a);
const Rgba kLeaf = Rgba::hex(0x58b947);

// The path is already in pixels when it is rotated, so the pivot goes through px() too. Turning
// about the leaf's own centre keeps it at (x, y).
void leafAt(Sketch& s, float x, float y, float r, float turn) {
  s.shape(s.ellipsePath(x, y, r, r * 0.5f).rotated(turn, s.px(x, y)), kLeaf, 1.4f);
}

// Painted from tip to grip: the blade runs from the upper left to the middle, then the guard
// crosses it and the handle covers the joint. A glow with zero alpha is skipped, which is how
// callers ask for a plain sword.
void sword(Sketch& s, float r, Rgba blade, Rgba glow) {
  if (glow.a > 0) s.glow(0, 0, r, glow);
  s.shape(s.polyPath({{-r * 0.55f, r * 0.75f}, {-r * 0.7f, r * 0.9f}, {-r * 0.52f, r * 0.85f}, {r * 0.25f, -r * 0.15f},
                      {r * 0.1f, -r * 0.3f}}), blade);
  s.shape(s.capsulePath({r * 0.02f, -r * 0.45f}, {r * 0.42f, -r * 0.05f}, r * 0.07f, r * 0.07f), kGold);
  s.shape(s.capsulePath({r * 0.28f, -r * 0.35f}, {r * 0.62f, -r * 0.7f}, r * 0.09f, r * 0.09f), kWood);
}

void bow(Sketch& s, float r, Rgba wood) {
  // The curve is built in pixels, so widths are multiplied by k(). Stroking it at 0.2 r and then
  // at 0.13 r leaves an outline of 0.035 r along both edges.
  Contour arc = Path::bezier(s.px(-r * 0.6f, r * 0.8f), s.px(r * 0.7f, r * 0.6f), s.px(r * 0.6f, -r * 0.8f), 20);
  s.canvas().fill(Path::stroke(arc, r * 0.2f * s.k(), false), Sketch::outlineOf(wood));
  s.canvas().fill(Path::stroke(arc, r * 0.13f * s.k(), false), wood);
  s.strokeLine({{-r * 0.6f, r * 0.8f}, {r * 0.6f, -r * 0.8f}}, r * 0.04f, Rgba::hex(0xf5f0e0));
}

void staff(Sketch& s, float r, Rgba orb) {
  s.shape(s.capsulePath({r * 0.55f, -r * 0.8f}, {-r * 0.35f, r * 0.45f}, r * 0.09f, r * 0.1f), kWood);
  // The halo goes between the shaft and the orb: it lights the end of the shaft while the orb
  // keeps a clear edge.
  s.glow(-r * 0.45f, r * 0.58f, r * 0.6f, orb.withAlpha(0.6f));
  s.shape(s.ellipsePath(-r * 0.45f, r * 0.58f, r * 0.26f, r * 0.26f), orb);
}

void armour(Sketch& s, float r, Rgba c) {
  s.shape(s.polyPath({{-r * 0.8f, r * 0.55f}, {-r * 0.35f, r * 0.8f}, {0, r * 0.6f}, {r * 0.35f, r * 0.8f},
                      {r * 0.8f, r * 0.55f}, {r * 0.55f, r * 0.1f}, {r * 0.55f, -r * 0.8f}, {-r * 0.55f, -r * 0.8f},
                      {-r * 0.55f, r * 0.1f}}), c);
  s.plain(s.boxPath(-r * 0.5f, -r * 0.15f, r, r * 0.14f, r * 0.05f), kGold);
}

void boot(Sketch& s, float r, Rgba c, bool wings) {
  s.shape(s.polyPath({{-r * 0.3f, r * 0.8f}, {r * 0.3f, r * 0.8f}, {r * 0.3f, -r * 0.3f}, {r * 0.75f, -r * 0.45f},
                      {r * 0.75f, -r * 0.8f}, {-r * 0.45f, -r * 0.8f}, {-r * 0.3f, -r * 0.2f}}), c);
  if (wings)
    s.shape(s.polyPath({{-r * 0.3f, r * 0.5f}, {-r * 0.9f, r * 0.9f}, {-r * 0.75f, r * 0.45f}, {-r * 0.95f, r * 0.35f},
                        {-r * 0.3f, r * 0.2f}}), Rgba::hex(0xffffff));
}

}  // namespace

// Looks for parts of the name, and the first match wins, so the order of the tests is a rule: a
// name with both "blue" and "speed" is blue. A name that matches nothing is red.
Rgba potionColour(const std::string& name) {
  if (name.find("mp") != std::string::npos || name.find("blue") != std::string::npos) return Rgba::hex(0x3f8cff);
  if (name.find("speed") != std::string::npos || name.find("green") != std::string::npos) return Rgba::hex(0x4fd04a);
  if (name.find("purple") != std::string::npos) return Rgba::hex(0xa65cff);
  return Rgba::hex(0xff4a5a);
}

void drawPotion(Sketch& s, float r, Rgba liquid) {
  s.shape(s.ellipsePath(0, -r * 0.25f, r * 0.68f, r * 0.62f), Rgba::hex(0xe8f4ff, 0.9f));
  // The liquid is smaller than the glass and set a little lower. Its top is at 0.16 r against 0.37
  // r for the bulb, but its bottom is just 0.07 r above the glass, so the bottle looks not quite
  // full. Neck and cork follow, covering the top of the bulb.
  s.shape(s.ellipsePath(0, -r * 0.32f, r * 0.56f, r * 0.48f), liquid, 0, true);
  s.shape(s.boxPath(-r * 0.22f, r * 0.25f, r * 0.44f, r * 0.42f, r * 0.08f), Rgba::hex(0xe8f4ff, 0.9f));
  s.shape(s.boxPath(-r * 0.27f, r * 0.6f, r * 0.54f, r * 0.3f, r * 0.1f), kWood);
  s.plain(s.ellipsePath(-r * 0.25f, -r * 0.1f, r * 0.12f, r * 0.2f), Rgba{1, 1, 1, 0.7f});
}

void drawCoin(Sketch& s, float r) {
  s.shape(s.ellipsePath(0, 0, r * 0.85f, r * 0.85f), kGold, 2.4f);
  s.shape(s.ellipsePath(0, 0, r * 0.6f, r * 0.6f), kGold.shade(0.15f), 1.6f);
  s.plain(s.boxPath(-r * 0.09f, -r * 0.35f, r * 0.18f, r * 0.7f, r * 0.08f), kGold.shade(-0.35f));
}

void drawGem(Sketch& s, float r, Rgba c) {
  s.shape(s.polyPath({{-r * 0.8f, r * 0.3f}, {-r * 0.45f, r * 0.75f}, {r * 0.45f, r * 0.75f}, {r * 0.8f, r * 0.3f},
                      {0, -r * 0.85f}}), c, 2.2f);
  // A lighter inner facet without an outline, kept inside the stone's silhouette so that the dark
  // edge stays whole.
  s.plain(s.polyPath({{-r * 0.45f, r * 0.3f}, {0, r * 0.7f}, {r * 0.45f, r * 0.3f}, {0, -r * 0.6f}}), c.shade(0.3f));
}

// Names are matched exactly. Orange, lemon and the fallback share the last branch, so an unknown
// fruit becomes a round red one with a stem and a leaf.
void drawFruit(Sketch& s, float r, const std::string& n) {
  if (n == "grape") {
    // Rows of 3, 2 and 1 berries form a triangle pointing down. Subtracting half of the row's last
    // index centres it: row 0 has offsets -1, 0 and 1, row 1 has -0.5 and 0.5, and row 2 has 0,
    // each times 0.42 r.
    for (int row = 0; row < 3; ++row)
      for (int i = 0; i <= 2 - row; ++i)
        s.shape(s.ellipsePath((i - (2 - row) * 0.5f) * r * 0.42f, r * 0.3f - row * r * 0.38f, r * 0.24f, r * 0.24f),
                Rgba::hex(0x8a4ac8), 1.6f);
    leafAt(s, r * 0.2f, r * 0.7f, r * 0.3f, -20);
  } else if (n == "cherry") {
    s.strokeLine({{-r * 0.35f, -r * 0.2f}, {0, r * 0.7f}, {r * 0.35f, -r * 0.1f}}, r * 0.07f, kWood);
    s.shape(s.ellipsePath(-r * 0.38f, -r * 0.4f, r * 0.33f, r * 0.33f), Rgba::hex(0xe0203a));
    s.shape(s.ellipsePath(r * 0.38f, -r * 0.3f, r * 0.33f, r * 0.33f), Rgba::hex(0xe0203a));
  } else if (n == "strawberry") {
    s.shape(s.polyPath({{-r * 0.65f, r * 0.4f}, {r * 0.65f, r * 0.4f}, {r * 0.4f, -r * 0.4f}, {0, -r * 0.8f},
                        {-r * 0.4f, -r * 0.4f}}), Rgba::hex(0xf0304a));
    // i % 3 gives the column and the integer division i / 3 the row: seeds 0 to 2 lie at height 0,
    // seeds 3 to 5 at -0.35 r.
    for (int i = 0; i < 6; ++i) s.plain(s.ellipsePath(-r * 0.3f + (i % 3) * r * 0.3f, (i / 3) * -r * 0.35f, r * 0.05f, r * 0.07f), Rgba::hex(0xfff07a));
    leafAt(s, -r * 0.25f, r * 0.5f, r * 0.28f, 20);
    leafAt(s, r * 0.25f, r * 0.5f, r * 0.28f, -20);
  } else if (n == "dragon_fruit") {
    s.shape(s.ellipsePath(0, -r * 0.05f, r * 0.6f, r * 0.72f), Rgba::hex(0xff3fa0));
    // Four scales spread evenly from -0.525 r to 0.525 r; every second one is slightly higher, and
    // each is turned 30 more than the one before.
    for (int i = 0; i < 4; ++i) leafAt(s, (i - 1.5f) * r * 0.35f, r * 0.05f * (i % 2) - r * 0.1f, r * 0.2f, 30.0f * i);
  } else if (n == "avocado") {
    s.shape(s.ellipsePath(0, -r * 0.1f, r * 0.55f, r * 0.75f), Rgba::hex(0x4a7a2a));
    s.shape(s.ellipsePath(0, -r * 0.15f, r * 0.4f, r * 0.55f), Rgba::hex(0xd8e88a), 1.4f);
    s.shape(s.ellipsePath(0, -r * 0.3f, r * 0.2f, r * 0.22f), Rgba::hex(0x8a5a2a), 1.4f);
  } else {
    const Rgba c = n == "orange" ? Rgba::hex(0xff9a20) : n == "lemon" ? Rgba::hex(0xffe040) : Rgba::hex(0xe8303a);
    if (n == "lemon")
      s.shape(s.ellipsePath(0, 0, r * 0.78f, r * 0.58f), c);
    else
      s.shape(s.ellipsePath(0, -r * 0.05f, r * 0.72f, r * 0.68f), c);
    s.strokeLine({{0, r * 0.5f}, {r * 0.1f, r * 0.85f}}, r * 0.08f, kWood);
    leafAt(s, r * 0.3f, r * 0.7f, r * 0.25f, -25);
  }
}

// Goes from exact to loose: first the gem-like ids in the map, then whole ids, then parts of ids
// such as "sword" or "boots", and finally a parcel with a ribbon. "crystal" is found in the map,
// while "crystal_staff" is not and goes on to the staff test. Give an id that contains one of
// those words but needs its own picture a branch before the loose tests.
void drawItem(Sketch& s, float r, const std::string& id) {
  // Static, so the table is built on the first call and then reused.
  static const std::map<std::string, Rgba> stone = {{"crystal", Rgba::hex(0x9fe8ff)}, {"fire_stone", Rgba::hex(0xff6a3a)},
                                                    {"frost_stone", Rgba::hex(0xbfe0ff)}, {"dragon_scale", Rgba::hex(0x40c080)}};
  if (auto it = stone.find(id); it != stone.end()) return drawGem(s, r, it->second);
  if (id == "wood") {
    s.shape(s.capsulePath({-r * 0.6f, -r * 0.3f}, {r * 0.6f, r * 0.3f}, r * 0.3f, r * 0.3f), kWood);
    s.shape(s.ellipsePath(r * 0.6f, r * 0.3f, r * 0.22f, r * 0.26f), Rgba::hex(0xe8c48a), 1.6f);
  } else if (id == "iron_ore") {
    s.shape(s.polyPath({{-r * 0.7f, -r * 0.5f}, {-r * 0.5f, r * 0.4f}, {0, r * 0.7f}, {r * 0.6f, r * 0.35f}, {r * 0.75f, -r * 0.5f}}),
            Rgba::hex(0x8a8a96));
    s.plain(s.ellipsePath(-r * 0.15f, 0, r * 0.15f, r * 0.12f), kSteel.shade(0.4f));
  } else if (id == "leather") {
    s.shape(s.boxPath(-r * 0.7f, -r * 0.55f, r * 1.4f, r * 1.1f, r * 0.35f), Rgba::hex(0xa0683a));
    s.strokeLine({{-r * 0.5f, -r * 0.35f}, {r * 0.5f, -r * 0.35f}}, r * 0.05f, Rgba::hex(0xf0d8b0));
  } else if (id == "feather") {
    s.shape(s.ellipsePath(0, 0, r * 0.3f, r * 0.8f).rotated(35, s.px(0, 0)), Rgba::hex(0xf4f4ff));
    s.strokeLine({{r * 0.45f, -r * 0.65f}, {-r * 0.4f, r * 0.6f}}, r * 0.05f, Rgba::hex(0x8a8aa0));
  } else if (id == "slime_jelly") {
    s.shape(s.polyPath({{-r * 0.75f, -r * 0.55f}, {-r * 0.6f, r * 0.2f}, {0, r * 0.7f}, {r * 0.6f, r * 0.2f}, {r * 0.75f, -r * 0.55f}}),
            Rgba::hex(0x6ad05a, 0.95f));
  } else if (id == "bone_dust") {
    s.shape(s.capsulePath({-r * 0.55f, -r * 0.4f}, {r * 0.55f, r * 0.4f}, r * 0.14f, r * 0.14f), Rgba::hex(0xf0ecdc));
    // Puts two knobs on each end of the bone. i takes the values -1 and 1, and the opposite signs
    // in x and y place the knobs on either side of the shaft.
    for (const Vec e : {Vec{-r * 0.55f, -r * 0.4f}, Vec{r * 0.55f, r * 0.4f}})
      for (int i = -1; i <= 1; i += 2) s.shape(s.ellipsePath(e.x + i * r * 0.12f, e.y - i * r * 0.12f, r * 0.17f, r * 0.17f), Rgba::hex(0xf0ecdc));
  } else if (id.find("sword") != std::string::npos || id == "flame_blade") {
    // "flame_blade" has to be named in this condition because it does not contain "sword". It is
    // also the one id that passes a glow with some alpha.
    sword(s, r, id == "wooden_sword" ? kWood : kSteel, id == "flame_blade" ? Rgba::hex(0xff6a3a, 0.6f) : Rgba{0, 0, 0, 0});
  } else if (id.find("bow") != std::string::npos) {
    bow(s, r, id == "storm_bow" ? Rgba::hex(0x6ab0ff) : id == "long_bow" ? Rgba::hex(0x7a4a2a) : kWood);
  } else if (id.find("staff") != std::string::npos) {
    staff(s, r, id == "dragon_staff" ? Rgba::hex(0xff5a3a) : id == "crystal_staff" ? Rgba::hex(0x9fe8ff) : Rgba::hex(0xffe27a));
  } else if (id.find("armor") != std::string::npos) {
    armour(s, r, id == "dragon_armor" ? Rgba::hex(0x40a070) : id == "iron_armor" ? kSteel : Rgba::hex(0xa0683a));
  } else if (id.find("boots") != std::string::npos) {
    boot(s, r, id == "wind_boots" ? Rgba::hex(0x6ac0e0) : id == "swift_boots" ? Rgba::hex(0x4a7ad0) : Rgba::hex(0xa0683a),
         id != "leather_boots");
  } else {
    s.shape(s.boxPath(-r * 0.65f, -r * 0.65f, r * 1.3f, r * 1.3f, r * 0.2f), Rgba::hex(0xc89a5a));
    s.plain(s.boxPath(-r * 0.1f, -r * 0.65f, r * 0.2f, r * 1.3f, 0), Rgba::hex(0xc0392b));
  }
}

// Two independent choices are made from the same key: a tint for the disc and a white or pale
// symbol on it. A skill can have one without the other. "holy_blade" has a tint but no symbol
// test, so it shows the default sword, and a key in neither gets the default tint and the sword.
void drawSkill(Sketch& s, float r, const std::string& k) {
  static const std::map<std::string, uint32_t> tint = {
      {"fireball", 0xff6a2a}, {"flame", 0xff6a2a}, {"flame_blade", 0xff6a2a}, {"frost", 0x6ac0ff}, {"water", 0x3f8cff},
      {"spark", 0xffe040},    {"thunder", 0xffe040}, {"vines", 0x58b947},     {"herbs", 0x58b947}, {"heal", 0x6ae08a},
      {"heal_all", 0x6ae08a}, {"wind", 0x9fe8e0},   {"violet", 0xa65cff},    {"laser", 0xff5ad0}, {"holy_blade", 0xfff07a}};
  const auto it = tint.find(k);
  const Rgba c = it != tint.end() ? Rgba::hex(it->second) : Rgba::hex(0x8aa0c8);
  // The gradient's centre is 0.3 r above the middle, so the disc looks lit from above. Its radius
  // is given in pixels, hence the factor k().
  s.shape(s.ellipsePath(0, 0, r * 0.92f, r * 0.92f), Paint::radial(s.px(0, r * 0.3f), r * s.k(), c.shade(0.45f), c.shade(-0.25f)),
          Sketch::outlineOf(c), 2.4f);
  // Symbols are sized by q instead of r, which keeps them inside the disc: the tallest reach q =
  // 0.55 r against the disc's 0.92 r.
  const float q = r * 0.55f;
  if (k == "heal" || k == "heal_all" || k == "herbs") {
    s.shape(s.boxPath(-q * 0.25f, -q * 0.8f, q * 0.5f, q * 1.6f, q * 0.1f), Rgba::hex(0xffffff), 1.6f, false);
    // The crossbar has no outline, so it covers the upright's outline where they meet and the two
    // boxes read as one cross.
    s.shape(s.boxPath(-q * 0.8f, -q * 0.25f, q * 1.6f, q * 0.5f, q * 0.1f), Rgba::hex(0xffffff), 0, false);
  } else if (k == "spark" || k == "thunder") {
    s.shape(s.polyPath({{q * 0.2f, q}, {-q * 0.5f, -q * 0.05f}, {0, -q * 0.05f}, {-q * 0.25f, -q}, {q * 0.55f, q * 0.15f},
                        {0, q * 0.15f}}), Rgba::hex(0xfff8c0));
  } else if (k == "frost" || k == "water") {
    s.shape(s.polyPath({{0, q}, {q * 0.6f, -q * 0.2f}, {0, -q * 0.8f}, {-q * 0.6f, -q * 0.2f}}), Rgba::hex(0xe8f8ff));
  } else if (k.find("arrow") != std::string::npos || k == "longbow" || k == "crossbow" || k == "multi_shot") {
    const int n = k == "multi_shot" ? 3 : 1;
    for (int i = 0; i < n; ++i) {
      // Centres the arrows around height 0: three give dy = -0.5 q, 0 and 0.5 q, and a single one
      // gives 0.
      const float dy = (i - (n - 1) * 0.5f) * q * 0.5f;
      s.strokeLine({{-q, dy - q * 0.5f}, {q * 0.8f, dy + q * 0.4f}}, q * 0.12f, Rgba::hex(0xffffff));
      s.plain(s.polyPath({{q, dy + q * 0.5f}, {q * 0.5f, dy + q * 0.5f}, {q * 0.8f, dy + q * 0.1f}}), Rgba::hex(0xffffff));
    }
  } else if (k == "vines" || k == "wind" || k == "peck") {
    leafAt(s, 0, 0, q * 0.9f, 35);
  } else if (k == "fireball" || k == "flame" || k == "violet" || k == "laser") {
    s.glow(0, 0, q * 1.2f, Rgba::hex(0xffffff, 0.7f));
    s.shape(s.ellipsePath(0, 0, q * 0.55f, q * 0.55f), Rgba::hex(0xffffff), 0, false);
  } else {
    // A factor of 1.4 makes the sword's r 0.77 of the icon's, as its shape leaves more of its
    // square empty than the other symbols do.
    sword(s, q * 1.4f, kSteel, Rgba{0, 0, 0, 0});
  }
}

// gem changes the wood and light colours and adds a stone; open changes the lid. The body and gold
// band are common to all four combinations.
void drawChest(Sketch& s, float r, bool gem, bool open) {
  const Rgba wood = gem ? Rgba::hex(0x6a4ab0) : Rgba::hex(0xb0703a);
  s.shape(s.boxPath(-r * 0.85f, -r * 0.7f, r * 1.7f, r * 0.9f, r * 0.1f), wood);
  s.plain(s.boxPath(-r * 0.85f, -r * 0.05f, r * 1.7f, r * 0.12f, 0), kGold);
  if (open) {
    // The light is painted before the lid so that it appears to come from behind and below it. The
    // open lid is a slab 0.25 r high, while the closed one is 0.55 r and overlaps the body.
    s.glow(0, r * 0.3f, r * 0.9f, (gem ? Rgba::hex(0x9fe8ff) : kGold).withAlpha(0.8f));
    s.shape(s.boxPath(-r * 0.85f, r * 0.25f, r * 1.7f, r * 0.25f, r * 0.1f), wood.shade(0.1f));
  } else {
    s.shape(s.boxPath(-r * 0.9f, r * 0.15f, r * 1.8f, r * 0.55f, r * 0.25f), wood.shade(0.1f));
    s.shape(s.boxPath(-r * 0.15f, -r * 0.15f, r * 0.3f, r * 0.4f, r * 0.06f), kGold);
  }
  // Comes last because it sits at the origin, where it partly covers the clasp of a closed chest.
  if (gem) drawGem(s, r * 0.25f, Rgba::hex(0x9fe8ff));
}

}  // namespace cg
