// Every effect and projectile: effect/<name>/<name>.json with an "idle" that completes
// (bursts for hits and explosions, loops for shots, drops and decorations), plus the few
// effects with other animations (boxes, portals, egg, illustration, title).
#include "tools/contentgen/Context.h"
#include "tools/contentgen/art/EffectKit.h"
#include "tools/contentgen/art/Icons.h"
#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/core/Text.h"

#include "engine/Log.h"

#include <map>  // recipes by name

namespace cg {
namespace {

using R = EffectRecipe;

// Leaves the position and the draw function at their defaults, for at and custom to set. Additive
// layers add their light to what lies behind; callers pass false where the picture should cover it
// instead, as with the dust puffs.
Layer L(const std::string& pic, uint32_t colour, Motion m, int count, float size, float reach, float start, float length,
        bool additive = true) {
  Layer l;
  l.picture = pic;
  l.colour = Rgba::hex(colour);
  l.motion = m;
  l.count = count;
  l.size = size;
  l.reach = reach;
  l.start = start;
  l.length = length;
  l.additive = additive;
  return l;
}

// Takes and returns the layer by value, so it can wrap L or custom right inside a recipe's braces.
Layer at(Layer l, float x, float y) {
  l.x = x;
  l.y = y;
  return l;
}

// For pictures drawn by a function rather than taken by name. The colour is white because the
// function brings its own colours, and there is one copy of it; a recipe that needs more copies
// uses L and sets draw afterwards, as "ghost" does.
Layer custom(std::function<void(Sketch&, float)> draw, Motion m, float size, float reach, float start, float length,
             bool additive = false) {
  Layer l = L("custom", 0xffffff, m, 1, size, reach, start, length, additive);
  l.draw = std::move(draw);
  return l;
}

// A hit or explosion: a flash, a ring and a spray of particles in one colour family.
R blast(uint32_t core, uint32_t spray, const std::string& bit, float size, float duration = 0.55f) {
  // For size 40 and duration 0.4 the flash is 40 wide in the recipe's units and lasts 0.28 s, the
  // ring is 32 and ends at 0.26 s, and eight bits of size 12 reach 52 and end at 0.39 s. The
  // spray's late start fits inside the duration only from 0.3 s up, so shorter blasts need other
  // factors.
  return {{L("glow", core, Motion::Flash, 1, size, 0, 0, duration * 0.7f), L("ring", spray, Motion::Ring, 1, size * 0.8f, 0, 0.02f, duration * 0.6f),
           L(bit, spray, Motion::Burst, 8, size * 0.3f, size * 1.3f, 0.03f, duration * 0.9f)},
          duration};
}

// A shot in flight: a glowing core, a pulsing halo and a short trail behind it (towards +x).
R shot(uint32_t core, uint32_t halo, float size) {
  // Each layer runs from 0 through the full 0.4 s, so no part drops out before the loop starts
  // again. With size 26 the halo measures 36.4 and sits 13 behind the core.
  return {{at(L("glow", halo, Motion::Pulse, 1, size * 1.4f, 0, 0, 0.4f), size * 0.5f, 0),
           L("orb", core, Motion::Pulse, 1, size, 0, 0, 0.4f), L("spark", halo, Motion::Spin, 1, size * 0.9f, 0, 0, 0.4f)},
          0.4f};
}

// The glow, the picture and the sparks share one length of 1.2 s, so they come round together when
// the loop repeats.
R drop(std::function<void(Sketch&, float)> draw) {
  return {{L("glow", 0xfff3b0, Motion::Pulse, 1, 40, 0, 0, 1.2f), custom(std::move(draw), Motion::Bob, 30, 40, 0, 1.2f),
           L("spark", 0xffffff, Motion::Rise, 2, 8, 40, 0, 1.2f)},
          1.2f};
}

// The tip lies at -r and the feathers at +r, since shots trail towards +x and so fly towards -x.
// All picture functions here measure from the centre in shares of r, with y up.
void arrowPicture(Sketch& s, float r) {
  s.shape(s.boxPath(-r * 0.8f, -r * 0.06f, r * 1.6f, r * 0.12f, r * 0.05f), Rgba::hex(0x9a6a3a), 1.2f);
  s.shape(s.polyPath({{-r, 0}, {-r * 0.7f, r * 0.18f}, {-r * 0.7f, -r * 0.18f}}), Rgba::hex(0xc9ced6), 1.2f);
  s.shape(s.polyPath({{r * 0.55f, 0}, {r * 0.95f, r * 0.22f}, {r * 0.8f, 0}, {r * 0.95f, -r * 0.22f}}), Rgba::hex(0xf4f4ff), 1.2f);
}

void bonePicture(Sketch& s, float r) {
  s.shape(s.capsulePath({-r * 0.6f, 0}, {r * 0.6f, 0}, r * 0.14f, r * 0.14f), Rgba::hex(0xf0ecdc));
  // Two knobs at each end, 0.15r above and below the axis; with a radius of 0.18r they overlap
  // each other and the shaft, leaving no gap.
  for (float x : {-r * 0.62f, r * 0.62f})
    for (float y : {-r * 0.15f, r * 0.15f}) s.shape(s.ellipsePath(x, y, r * 0.18f, r * 0.18f), Rgba::hex(0xf0ecdc));
}

void bombPicture(Sketch& s, float r) {
  s.shape(s.ellipsePath(0, -r * 0.1f, r * 0.7f, r * 0.7f), Rgba::hex(0x3a3a4a));
  // The fuse starts about 0.67r from the body's centre, just inside its radius of 0.7r, and ends
  // where the glow is centred.
  s.strokeLine({{r * 0.3f, r * 0.5f}, {r * 0.55f, r * 0.85f}}, r * 0.1f, Rgba::hex(0x9a6a3a));
  s.glow(r * 0.55f, r * 0.85f, r * 0.3f, Rgba::hex(0xffc040));
}

void beanPicture(Sketch& s, float r) { s.shape(s.ellipsePath(0, 0, r * 0.6f, r * 0.4f), Rgba::hex(0x7ac04a)); }

void flagPicture(Sketch& s, float r) {
  s.shape(s.boxPath(-r * 0.05f, -r, r * 0.1f, r * 1.9f, r * 0.05f), Rgba::hex(0x8a6a4a));
  // The cloth starts at x = 0, the middle of the pole, so that the two join without a gap.
  s.shape(s.polyPath({{0, r * 0.9f}, {r * 0.9f, r * 0.6f}, {0, r * 0.25f}}), Rgba::hex(0xff4a5a));
}

void cauldron(Sketch& s, float r, Rgba brew) {
  s.shape(s.ellipsePath(0, -r * 0.2f, r * 0.85f, r * 0.65f), Rgba::hex(0x3a3a4a));
  // At this height the body is only about 0.54r to each side, so the brew's 0.8r stands out over
  // it and reads as the brim. It has to be drawn after the body.
  s.shape(s.ellipsePath(0, r * 0.3f, r * 0.8f, r * 0.22f), brew.shade(-0.1f), 2);
  s.plain(s.ellipsePath(-r * 0.2f, r * 0.32f, r * 0.3f, r * 0.08f), brew.shade(0.4f));
}

void portalPicture(Sketch& s, float r, Rgba c, bool locked) {
  s.shape(s.ellipsePath(0, 0, r * 0.7f, r * 0.95f), Rgba::hex(0x8a8070));
  // A Paint works in canvas pixels while the paths take sketch units, hence px for the centre and
  // k for the radius. The locked portal swaps both gradient colours for dark ones.
  s.shape(s.ellipsePath(0, 0, r * 0.55f, r * 0.8f), Paint::radial(s.px(0, 0), r * 0.8f * s.k(), locked ? c.shade(-0.6f) : c.shade(0.5f),
                                                                     locked ? Rgba::hex(0x2a2233) : c.shade(-0.3f)),
          Rgba::hex(0x4a4438), 2);
  if (locked) {
    // The padlock's body reaches up to 0.11r and the shackle's feet come down to 0.1r, so they
    // touch.
    s.shape(s.boxPath(-r * 0.22f, -r * 0.25f, r * 0.44f, r * 0.36f, r * 0.06f), Rgba::hex(0xf2c640));
    s.strokeLine({{-r * 0.14f, r * 0.1f}, {-r * 0.14f, r * 0.3f}, {r * 0.14f, r * 0.3f}, {r * 0.14f, r * 0.1f}}, r * 0.06f,
                 Rgba::hex(0xc9ced6));
  }
}

void eggPicture(Sketch& s, float r, bool cracked) {
  s.shape(s.ellipsePath(0, 0, r * 0.62f, r * 0.82f), Rgba::hex(0xfff4dc));
  // Puts the spots on a falling diagonal: (-0.25r, 0.2r), (0, 0) and (0.25r, -0.2r).
  for (int i = 0; i < 3; ++i) s.plain(s.ellipsePath(-r * 0.25f + i * r * 0.25f, r * 0.2f - i * r * 0.2f, r * 0.09f, r * 0.09f), Rgba::hex(0x8ad0ff));
  // The crack runs from -0.6r to 0.6r, just within the shell's 0.62r. The shell beneath is the
  // same in both states, so the cracked picture lies exactly over the whole one.
  if (cracked)
    s.strokeLine({{-r * 0.6f, 0}, {-r * 0.3f, r * 0.15f}, {-r * 0.1f, -r * 0.1f}, {r * 0.2f, r * 0.15f}, {r * 0.6f, 0}}, r * 0.05f,
                 Rgba::hex(0x6a5030));
}

void illustration(Sketch& s, float r) {
  s.shape(s.boxPath(-r * 0.8f, -r, r * 1.6f, r * 2, r * 0.15f), Rgba::hex(0xfff6e0), 2.4f);
  // Order matters from here on: the hair must come before the face, which is smaller and covers
  // its middle, and the eyes after both.
  s.shape(s.ellipsePath(0, r * 0.25f, r * 0.45f, r * 0.45f), Rgba::hex(0xb79ce8));
  s.shape(s.ellipsePath(-r * 0.05f, r * 0.2f, r * 0.32f, r * 0.3f), Rgba::hex(0xf4cda5));
  s.plain(s.ellipsePath(-r * 0.15f, r * 0.25f, r * 0.05f, r * 0.07f), Rgba::hex(0x2b2b3a));
  s.plain(s.ellipsePath(r * 0.08f, r * 0.25f, r * 0.05f, r * 0.07f), Rgba::hex(0x2b2b3a));
  s.shape(s.polyPath({{-r * 0.45f, -r * 0.2f}, {r * 0.45f, -r * 0.2f}, {r * 0.6f, -r * 0.85f}, {-r * 0.6f, -r * 0.85f}}),
          Rgba::hex(0x9c7fd8));
}

// Maps an effect's name to its recipe, a list of layers and a total duration in seconds. Each
// layer's start plus length stays within that duration. An entry is built only if the names list
// asks for it, and some are changed after their assignment by layer index, so reordering the
// layers of "ghost", "ice_rocket" or the coloured pots means changing those indices too.
std::map<std::string, R> recipes() {
  std::map<std::string, R> m;
  // Hits and instant attacks.
  m["hit"] = {{L("spark", 0xfff6c0, Motion::Flash, 1, 40, 0, 0, 0.25f), L("spark", 0xffe070, Motion::Burst, 5, 10, 50, 0, 0.3f)}, 0.35f};
  m["heal"] = {{L("glow", 0x7aff9a, Motion::Flash, 1, 50, 0, 0, 0.6f), L("plus", 0x8aff9a, Motion::Rise, 5, 12, 90, 0, 0.8f)}, 0.8f};
  m["boom"] = blast(0xffc060, 0xff8030, "spark", 40, 0.4f);
  m["dust"] = {{L("puff", 0xd8c8a8, Motion::Rise, 3, 14, 24, 0, 0.6f, false)}, 0.6f};
  m["gone"] = {{L("puff", 0xe8e4f0, Motion::Burst, 6, 22, 40, 0, 0.6f, false), L("spark", 0xffffff, Motion::Burst, 4, 8, 60, 0.05f, 0.5f)}, 0.6f};
  m["spawn"] = {{L("ring", 0x9fe8ff, Motion::Ring, 1, 60, 0, 0, 0.5f), L("glow", 0xbff4ff, Motion::Flash, 1, 60, 0, 0, 0.5f),
                 L("star", 0xffffff, Motion::Rise, 6, 10, 90, 0.05f, 0.6f)}, 0.7f};
  m["levelup"] = {{L("rays", 0xfff07a, Motion::Flash, 1, 90, 0, 0, 0.9f), L("star", 0xffe040, Motion::Rise, 8, 12, 120, 0, 1.0f),
                   L("ring", 0xfff07a, Motion::Ring, 1, 60, 0, 0.1f, 0.6f)}, 1.0f};
  // The bolt is centred 90 above the origin and stretches there, while the glow stays at the
  // origin and starts 0.05 s later, as the strike lands.
  m["thunder"] = {{at(L("bolt", 0xfff27a, Motion::Stretch, 1, 110, 0, 0, 0.4f), 0, 90), L("glow", 0xfff6c0, Motion::Flash, 1, 50, 0, 0.05f, 0.4f)}, 0.5f};
  m["thunder_blue"] = {{at(L("bolt", 0x8ad8ff, Motion::Stretch, 2, 120, 0, 0, 0.45f), 0, 100), L("glow", 0xbfe8ff, Motion::Flash, 1, 70, 0, 0.05f, 0.45f)}, 0.55f};
  m["thunder_bolt"] = {{at(L("bolt", 0xd08aff, Motion::Stretch, 3, 140, 0, 0, 0.5f), 0, 110), L("glow", 0xe8c8ff, Motion::Flash, 1, 90, 0, 0.05f, 0.5f),
                        L("spark", 0xffffff, Motion::Burst, 8, 12, 100, 0.1f, 0.5f)}, 0.6f};
  // Both layers are shifted towards -x, the side that shots fly to, so the flame stands in front
  // of its origin.
  m["dragon_flame"] = {{at(L("flame", 0xff7a2a, Motion::Burst, 7, 26, 40, 0, 0.5f), -60, 0), at(L("glow", 0xffa040, Motion::Stretch, 1, 70, 0, 0, 0.5f), -70, 0)}, 0.55f};
  m["tonado_fire"] = {{L("flame", 0xff6a2a, Motion::Orbit, 8, 22, 50, 0, 0.8f), L("glow", 0xffa040, Motion::Flash, 1, 60, 0, 0, 0.8f)}, 0.8f};
  m["plants"] = {{L("leaf", 0x58b947, Motion::Burst, 9, 16, 70, 0, 0.7f, false), L("glow", 0xb8ff8a, Motion::Flash, 1, 60, 0, 0, 0.6f)}, 0.8f};
  m["fire_ash"] = blast(0xffa040, 0x8a5a4a, "puff", 55, 0.6f);
  m["ghost"] = {{L("custom", 0xffffff, Motion::Rise, 3, 26, 100, 0, 0.8f, false), L("glow", 0xd8c8ff, Motion::Flash, 1, 50, 0, 0, 0.6f)}, 0.8f};
  // The layer was made with L to have three ghosts, since custom fixes the count at 1; the name
  // "custom" goes with the function that is set here.
  m["ghost"].layers[0].draw = [](Sketch& s, float r) {
    s.shape(s.polyPath({{-r * 0.6f, -r}, {-r * 0.6f, r * 0.3f}, {0, r}, {r * 0.6f, r * 0.3f}, {r * 0.6f, -r}, {r * 0.2f, -r * 0.7f},
                        {-r * 0.2f, -r}}), Rgba::hex(0xf0f0ff, 0.85f));
    s.plain(s.ellipsePath(-r * 0.2f, r * 0.2f, r * 0.1f, r * 0.14f), Rgba::hex(0x2a2233));
    s.plain(s.ellipsePath(r * 0.2f, r * 0.2f, r * 0.1f, r * 0.14f), Rgba::hex(0x2a2233));
  };
  m["quake"] = {{L("shard", 0x8a6a4a, Motion::Burst, 8, 14, 90, 0, 0.6f, false), L("puff", 0xc8b090, Motion::Burst, 5, 24, 60, 0, 0.6f, false),
                 L("ring", 0xc8a070, Motion::Ring, 1, 80, 0, 0, 0.5f)}, 0.65f};
  m["boomex"] = blast(0xfff0a0, 0xff6020, "flame", 80, 0.7f);
  m["boomviolet"] = blast(0xf0c8ff, 0xa050ff, "spark", 75, 0.7f);
  m["whirlpool"] = {{L("wave", 0x4aa8ff, Motion::Spin, 3, 60, 0, 0, 0.8f), L("bubble", 0xbfe8ff, Motion::Orbit, 6, 10, 50, 0, 0.8f)}, 0.8f};
  // Shots in flight.
  m["fireball"] = shot(0xff7a2a, 0xffb040, 26);
  m["darkball"] = shot(0x7a3aa0, 0xb070ff, 26);
  m["windball"] = shot(0xa8f0e0, 0xe0fff8, 26);
  m["bubble"] = {{L("bubble", 0x9fe0ff, Motion::Pulse, 1, 24, 0, 0, 0.4f, false)}, 0.4f};
  m["waterball"] = shot(0x3f8cff, 0x9fd8ff, 26);
  m["effectball"] = shot(0xff5ad0, 0xffb0f0, 26);
  m["blueball"] = shot(0x5a7aff, 0xb0c0ff, 28);
  m["electronic"] = {{L("orb", 0xfff27a, Motion::Pulse, 1, 20, 0, 0, 0.3f), L("bolt", 0xfff27a, Motion::Spin, 2, 30, 0, 0, 0.3f)}, 0.3f};
  m["ice_rocket"] = {{at(L("glow", 0xbfe8ff, Motion::Pulse, 1, 34, 0, 0, 0.4f), 12, 0), L("shard", 0xd8f4ff, Motion::Pulse, 1, 30, 0, 0, 0.4f, false)}, 0.4f};
  // Swaps the stock shard for a drawn one but keeps its size, motion and length. The tip is at -r,
  // as on the arrow, with the glow shifted 12 behind it.
  m["ice_rocket"].layers[1].picture = "custom";
  m["ice_rocket"].layers[1].draw = [](Sketch& s, float r) {
    s.shape(s.polyPath({{-r, 0}, {0, r * 0.35f}, {r * 0.8f, r * 0.25f}, {r * 0.8f, -r * 0.25f}, {0, -r * 0.35f}}), Rgba::hex(0xd8f4ff));
  };
  // Held still because an arrow has to keep pointing along its flight; the bone, bomb and bean
  // below have no front and may spin.
  m["arrow"] = {{custom(arrowPicture, Motion::Hold, 40, 0, 0, 0.4f)}, 0.4f};
  m["bone"] = {{custom(bonePicture, Motion::Spin, 26, 0, 0, 0.4f)}, 0.4f};
  m["bomb"] = {{custom(bombPicture, Motion::Spin, 24, 0, 0, 0.6f)}, 0.6f};
  m["bean"] = {{custom(beanPicture, Motion::Spin, 16, 0, 0, 0.4f)}, 0.4f};
  // Explosions of the projectile kinds.
  m["fire"] = blast(0xffc060, 0xff6020, "flame", 55);
  m["smallfire"] = blast(0xffc060, 0xff6020, "flame", 35, 0.45f);
  m["fire_circle"] = {{L("ring", 0xff7a2a, Motion::Ring, 2, 60, 0, 0, 0.5f), L("flame", 0xff9a40, Motion::Orbit, 8, 16, 60, 0, 0.6f)}, 0.6f};
  // A copy, so "thunder" must be filled in first: reading a key that isn't there yet would quietly
  // give an empty recipe.
  m["lightning"] = m["thunder"];
  m["waterdrop"] = blast(0x9fd8ff, 0x3f8cff, "drop", 45);
  m["scary_smoke"] = blast(0x9a70c0, 0x5a3a7a, "puff", 55, 0.7f);
  m["tonado"] = {{L("wave", 0xc8f8f0, Motion::Spin, 3, 50, 0, 0, 0.7f), L("leaf", 0xa8e0a0, Motion::Orbit, 6, 10, 50, 0, 0.7f)}, 0.7f};
  m["ice"] = blast(0xe8f8ff, 0x8ad0ff, "shard", 50);
  m["boombig"] = blast(0xfff0a0, 0xff6020, "flame", 90, 0.75f);
  m["waterdragon"] = {{L("wave", 0x3f8cff, Motion::Spin, 2, 70, 0, 0, 0.7f), L("drop", 0x9fd8ff, Motion::Burst, 10, 12, 100, 0, 0.7f)}, 0.75f};
  m["waterup"] = {{L("drop", 0x6ab8ff, Motion::Rise, 8, 14, 120, 0, 0.7f), L("glow", 0x9fd8ff, Motion::Flash, 1, 50, 0, 0, 0.5f)}, 0.7f};
  m["poisonboom"] = blast(0xc0ff7a, 0x6ac03a, "bubble", 55, 0.65f);
  m["explosion"] = blast(0xfff0a0, 0xff5020, "puff", 80, 0.7f);
  m["bubbles"] = {{L("bubble", 0x9fe0ff, Motion::Burst, 8, 14, 70, 0, 0.6f, false)}, 0.6f};
  m["wave"] = {{L("wave", 0x4aa8ff, Motion::Ring, 2, 60, 0, 0, 0.6f), L("drop", 0x9fd8ff, Motion::Burst, 6, 10, 70, 0, 0.6f)}, 0.6f};
  m["boomball"] = blast(0xffd0f4, 0xff5ad0, "star", 60);
  m["boomball_magic"] = blast(0xd0d8ff, 0x5a7aff, "star", 65);
  m["waves"] = {{L("wave", 0x3f8cff, Motion::Ring, 3, 70, 0, 0, 0.7f)}, 0.7f};
  m["circle"] = {{L("ring", 0xc8f8f0, Motion::Ring, 3, 60, 0, 0, 0.6f), L("glow", 0xe0fff8, Motion::Flash, 1, 50, 0, 0, 0.4f)}, 0.6f};
  m["snow"] = {{L("flake", 0xffffff, Motion::Burst, 10, 12, 90, 0, 0.7f), L("glow", 0xd8f4ff, Motion::Flash, 1, 60, 0, 0, 0.5f)}, 0.7f};
  // Drops (persistent loops).
  m["coin_gold"] = drop([](Sketch& s, float r) { drawCoin(s, r); });
  for (const char* f : {"apple", "grape", "cherry", "strawberry", "orange", "lemon", "dragon_fruit", "avocado"}) {
    // The function is called long after this loop, when the effect is built, so it captures its
    // own copy of the name and not a reference to it.
    const std::string name = f;
    m[name] = drop([name](Sketch& s, float r) { drawFruit(s, r, name); });
  }
  for (const char* p : {"hp_potion", "mp_potion", "speed_potion"}) {
    const std::string name = p;
    m[name] = drop([name](Sketch& s, float r) { drawPotion(s, r, potionColour(name)); });
  }
  // Interface effects.
  m["skill_ready"] = {{L("ring", 0xfff07a, Motion::Pulse, 1, 50, 0, 0, 0.8f), L("glow", 0xfff07a, Motion::Pulse, 1, 55, 0, 0, 0.8f),
                       L("spark", 0xffffff, Motion::Orbit, 3, 8, 44, 0, 0.8f)}, 0.8f};
  m["flag"] = {{at(custom(flagPicture, Motion::Wobble, 30, 0, 0, 0.6f), 0, 30), L("ring", 0xffffff, Motion::Ring, 1, 24, 0, 0, 0.6f)}, 0.6f};
  m["laserpool"] = {{L("glow", 0xff7ad8, Motion::Pulse, 1, 40, 0, 0, 0.3f), L("spark", 0xffffff, Motion::Spin, 1, 26, 0, 0, 0.3f)}, 0.3f};
  // The title's cauldron stands at the hero's feet, whose origin the title puts below the screen's edge.
  constexpr float kTitlePotRise = 220;
  // The bubbles rise from 30 above the pot's centre, at 250, so they leave from the brew and not
  // from the belly.
  m["pot"] = {{at(custom([](Sketch& s, float r) { cauldron(s, r, Rgba::hex(0x7ad84a)); }, Motion::Hold, 50, 0, 0, 1.2f), 0, kTitlePotRise),
               at(L("bubble", 0xb8ff8a, Motion::Rise, 4, 8, 60, 0, 1.2f, false), 0, kTitlePotRise + 30)}, 1.2f};
  for (const char* p : {"pot_blue", "pot_green", "pot_purple", "pot_red"}) {
    const Rgba c = potionColour(p);
    m[p] = {{at(custom([c](Sketch& s, float r) { cauldron(s, r, c); }, Motion::Wobble, 30, 0, 0, 3.0f), -60, 20),
             at(L("bubble", 0xffffff, Motion::Rise, 6, 6, 50, 0, 3.0f, false), -60, 36), at(L("glow", 0xffffff, Motion::Pulse, 1, 30, 0, 0, 3.0f), -60, 40)},
            3.0f};
    // L takes a hex number but the potion's colour is an Rgba, so the bubbles and the glow were
    // made white and get their colour here, by index.
    m[p].layers[1].colour = c.shade(0.4f);
    m[p].layers[2].colour = c;
  }
  m["rizing"] = {{L("rays", 0xfff3b0, Motion::Spin, 1, 160, 0, 0, 2.0f), L("star", 0xffffff, Motion::Rise, 8, 10, 200, 0, 2.0f)}, 2.0f};
  m["gacha_01"] = {{L("rays", 0xfff07a, Motion::Flash, 1, 140, 0, 0, 1.0f), L("star", 0xffe040, Motion::Burst, 12, 14, 160, 0, 1.0f),
                    L("ring", 0xffffff, Motion::Ring, 2, 80, 0, 0, 0.8f)}, 1.0f};
  // Decorations (idle loops).
  m["torch"] = {{at(L("flame", 0xff8a2a, Motion::Pulse, 1, 22, 0, 0, 0.6f), 0, 24), at(L("glow", 0xffc060, Motion::Pulse, 1, 50, 0, 0, 0.6f), 0, 24)}, 0.6f};
  m["campfire"] = {{L("flame", 0xff7a2a, Motion::Rise, 4, 20, 40, 0, 0.8f), L("glow", 0xffb040, Motion::Pulse, 1, 70, 0, 0, 0.8f),
                    L("spark", 0xffd060, Motion::Rise, 3, 6, 90, 0, 0.8f)}, 0.8f};
  m["sparkle"] = {{L("star", 0xffffff, Motion::Flash, 3, 14, 0, 0, 1.2f), L("spark", 0xfff3b0, Motion::Rise, 3, 8, 40, 0, 1.2f)}, 1.2f};
  m["waterfall"] = {{L("drop", 0x9fd8ff, Motion::Fall, 8, 10, 160, 0, 0.8f), L("puff", 0xe8f8ff, Motion::Pulse, 1, 40, 0, 0, 0.8f, false)}, 0.8f};
  m["smoke_puff"] = {{L("puff", 0xd8d8e0, Motion::Rise, 4, 24, 100, 0, 2.0f, false)}, 2.0f};
  m["snowfall"] = {{L("flake", 0xffffff, Motion::Fall, 10, 8, 300, 0, 3.0f)}, 3.0f};
  m["leaves"] = {{L("leaf", 0x8ac04a, Motion::Fall, 6, 10, 260, 0, 3.0f, false)}, 3.0f};
  return m;
}

// Effects with several animations: each animation's particles are hidden in the others.
void writeMulti(Context& ctx, const std::string& name, const std::vector<std::pair<std::string, R>>& anims) {
  SpineAsset a;
  // Holds, for each animation, the names of the slots its recipe added.
  std::vector<std::vector<std::string>> owned;
  for (size_t i = 0; i < anims.size(); ++i) {
    const size_t before = a.skeleton.slots.size();
    // All recipes go into one skeleton. The tag "a0", "a1" and so on differs for each animation,
    // and whatever slots come after the old count belong to the recipe just added.
    addRecipe(a, anims[i].second, anims[i].first, "a" + std::to_string(i));
    owned.emplace_back();
    for (size_t s = before; s < a.skeleton.slots.size(); ++s) owned.back().push_back(a.skeleton.slots[s].name);
  }
  // Takes every pair of different animations and blanks the slots of j while i plays. For a chest,
  // "locked" hides the slots tagged a1 and "idle" those tagged a0.
  for (size_t i = 0; i < anims.size(); ++i)
    for (size_t j = 0; j < anims.size(); ++j)
      if (i != j)
        for (const auto& slot : owned[j]) {
          auto& keys = a.skeleton.animations[anims[i].first].slots[slot].color;
          Key k;
          // The last two digits are the alpha, so the slot is fully transparent; the stepped curve
          // holds that value without blending.
          k.text = "ffffff00";
          k.curve = Curve::Stepped;
          // Putting the key in front and cutting the list to one leaves just this key, whether or
          // not the timeline had others.
          keys.insert(keys.begin(), k);
          keys.resize(1);
        }
  a.write(ctx.out, "effect/" + name, name);
}

// Each chest has a closed "locked" loop and an "idle" in which it stands open. The rays and stars
// wait 0.1 s, and the rays end with the animation at 1.0 s.
void boxes(Context& ctx) {
  for (const bool gem : {false, true}) {
    const std::string name = gem ? "box_zem" : "box_01";
    if (!ctx.wants(name)) continue;
    R locked{{custom([gem](Sketch& s, float r) { drawChest(s, r, gem, false); }, Motion::Wobble, 50, 0, 0, 0.8f),
              L("spark", 0xfff3b0, Motion::Orbit, 2, 8, 50, 0, 0.8f)}, 0.8f};
    R open{{custom([gem](Sketch& s, float r) { drawChest(s, r, gem, true); }, Motion::Hold, 50, 0, 0, 1.0f),
            L("rays", gem ? 0x9fe8ff : 0xfff07a, Motion::Flash, 1, 90, 0, 0.1f, 0.9f), L("star", 0xffffff, Motion::Burst, 8, 10, 90, 0.1f, 0.8f)}, 1.0f};
    writeMulti(ctx, name, {{"locked", locked}, {"idle", open}});
  }
}

void portals(Context& ctx) {
  const uint32_t tints[] = {0x6ad05a, 0x3fa04a, 0x8a6a3a, 0x3f8cff, 0xe0b060, 0xa0a0b0, 0x9fe8ff, 0x6a4a8a, 0xe04a4a};
  size_t i = 0;
  // A names list without a "portals" group yields an empty loop; at alone would throw.
  for (const auto& p : ctx.names.effects.count("portals") ? ctx.names.effects.at("portals") : std::vector<std::string>{}) {
    // The index moves on before the filter is asked, so a portal keeps its tint when it is made
    // alone. The third one has the third tint in either case, and the tenth starts over with the
    // first. The 9 must match the length of the table.
    const Rgba c = Rgba::hex(tints[i++ % 9]);
    if (!ctx.wants(p)) continue;
    R open{{custom([c](Sketch& s, float r) { portalPicture(s, r, c, false); }, Motion::Hold, 90, 0, 0, 1.2f),
            L("wave", 0xffffff, Motion::Spin, 2, 60, 0, 0, 1.2f), L("spark", 0xffffff, Motion::Rise, 5, 8, 100, 0, 1.2f)}, 1.2f};
    open.layers[1].colour = c.shade(0.5f);
    // The locked portal is a single still picture; the waves and sparks of the open one are hidden
    // while it shows.
    R lock{{custom([c](Sketch& s, float r) { portalPicture(s, r, c, true); }, Motion::Hold, 90, 0, 0, 1.2f)}, 1.2f};
    writeMulti(ctx, p, {{"idle", open}, {"lock", lock}});
  }
}

void storyAnimations(Context& ctx) {
  if (ctx.wants("egg")) {
    // The whole egg wobbles for 1.2 s, then the cracked one flashes over 0.4 s while the rays run
    // to 1.7 s, the full duration. A change to the first length has to move both starts as well.
    R egg{{custom([](Sketch& s, float r) { eggPicture(s, r, false); }, Motion::Wobble, 80, 0, 0, 1.2f),
           custom([](Sketch& s, float r) { eggPicture(s, r, true); }, Motion::Flash, 80, 0, 1.2f, 0.4f),
           L("rays", 0xfff07a, Motion::Flash, 1, 140, 0, 1.2f, 0.5f)}, 1.7f};
    egg.layers[0].motion = Motion::Wobble;
    // writeMulti serves here to name the animation "animation"; with one entry there are no
    // foreign slots to hide.
    writeMulti(ctx, "egg", {{"animation", egg}});
  }
  if (ctx.wants("ari_illust")) {
    R ill{{custom(illustration, Motion::Flash, 150, 0, 0, 1.6f), L("star", 0xfff07a, Motion::Rise, 8, 12, 200, 0, 1.6f)}, 1.6f};
    writeMulti(ctx, "ari_illust", {{"animation", ill}});
  }
}

void titles(Context& ctx) {
  const std::pair<std::string, std::string> logos[] = {{"effect/title", "브림베일"}, {"effect/title_en", "Brimvale"}};
  for (const auto& [folder, text] : logos) {
    // A C++17 lambda can't capture a structured binding, so the text is copied into a plain
    // variable first.
    const std::string word = text;
    R r{{custom([word](Sketch& s, float rad) {
           // The lettering is rendered at canvas resolution, hence k in its size, and then shifted
           // by half its width and height to centre it on the sketch's middle.
           const Canvas t = renderText(word, int(rad * 0.42f * s.k()), Rgba::hex(0xfff3c0), Rgba::hex(0x6a3a8a), 6);
           const Vec c = s.px(0, 0);
           s.canvas().draw(t, int(c.x - t.width() * 0.5f), int(c.y - t.height() * 0.5f));
         }, Motion::Pulse, 200, 0, 0, 2.0f),
         L("star", 0xffffff, Motion::Flash, 3, 14, 0, 0, 2.0f)}, 2.0f};
    // The title places the skeleton's origin below the screen, right of centre: the word stands
    // up and to the left of it, clear of the hero.
    constexpr float kWordX = -230, kWordY = 560;
    r.layers[0].x = kWordX;
    r.layers[0].y = kWordY;
    r.layers[1].x = kWordX + 120;
    r.layers[1].y = kWordY + 40;
    // Both logos are saved under the name "title", each in a folder of its own.
    SpineAsset a = buildEffect(r);
    a.write(ctx.out, folder, "title");
  }
}

void laserBeam(Context& ctx) {
  Canvas c(64, 32);
  for (int i = 0; i < 3; ++i) {
    // The half heights are 14, 9 and 4 around the middle line at 16, drawn from the outside in:
    // two pink bars with alpha 0.45 and 0.7, then the white core. The corner radius equals the
    // half height, so the ends are round.
    const float h = 14.0f - i * 5.0f;
    c.fill(Path::roundRect(0, 16 - h, 64, 2 * h, h), i == 2 ? Rgba::hex(0xffffff) : Rgba::hex(0xff5ad0, 0.45f + i * 0.25f));
  }
  // The laser is written as a bare picture, with no skeleton or atlas.
  ctx.out.write("effect/laser/laser.png", encodePng(c));
}

}  // namespace

void generateEffects(Context& ctx) {
  // Builds the whole table once, then walks through the groups of the names list. A group that is
  // skipped here has no single-animation recipe to look up; boxes and portals have functions of
  // their own below.
  const auto all = recipes();
  for (const auto& [group, list] : ctx.names.effects) {
    if (group == "boxes" || group == "portals" || group == "animation_only") continue;
    for (const auto& name : list) {
      // The filter comes before the lookup, so a run for one effect gives no warnings about the
      // others.
      if (!ctx.wants(name)) continue;
      auto it = all.find(name);
      if (it == all.end()) {
        eng::logWarn("contentgen: no recipe for effect %s; drawing a sparkle", name.c_str());
        buildEffect(blast(0xffffff, 0xfff07a, "spark", 40)).write(ctx.out, "effect/" + name, name);
        continue;
      }
      buildEffect(it->second).write(ctx.out, "effect/" + name, name);
    }
  }
  boxes(ctx);
  portals(ctx);
  // The egg and the illustration are made whether or not the names list has them; just the filter
  // can leave them out.
  storyAnimations(ctx);
  if (ctx.wants("title")) titles(ctx);
  if (ctx.wants("laser")) laserBeam(ctx);
}

}  // namespace cg
