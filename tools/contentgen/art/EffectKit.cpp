/*
 * Turns effect recipes into skeletal animations made of drawn particles. For each layer, addRecipe
 * has effectPicture paint the picture once, then gives every particle its own bone, slot and keys
 * inside the layer's time window. Scatter comes from a hash of the layer and particle indices, so
 * the same recipe builds the same animation each time. Colour is baked into the picture, and the
 * slot colour keys stay white and change opacity alone. buildEffect does this on a fresh asset,
 * while addRecipe can also extend an existing one, with the prefix keeping its names apart.
 */
#include "tools/contentgen/art/EffectKit.h"

#include <algorithm>  // min/max
#include <cmath>      // trigonometry
#include <numbers>    // pi

namespace cg {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A stable pseudo-random number in [0, 1) for particle i of a layer: no global state.
float jitter(int layer, int i, int salt) {
  // Each input is spread by its own large odd factor, so neighbouring particles and different
  // salts give unrelated values. Callers use a separate salt for each property, otherwise angle
  // and distance would vary together.
  uint32_t h = uint32_t(layer * 73856093) ^ uint32_t(i * 19349663) ^ uint32_t(salt * 83492791);
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // Only the low 16 bits are used, so the largest result is 65535/65536 and 1 is never reached.
  return float(h & 0xffff) / 65536.0f;
}

std::string alpha(const Rgba& c, float a) {
  // The tint is white because the slot colour multiplies the picture, which already has its
  // colour. An opacity of 0.8 becomes lround(204) = 204, and values outside 0 to 1 are clamped.
  return rgbaHex(255, 255, 255, int(std::lround(std::clamp(a, 0.0f, 1.0f) * 255))) ;
}

void lightning(Sketch& s, float r, Rgba c) {
  std::vector<Vec> pts;
  // Seven points run from y = r down to -r in steps of r/3, with x switching between -0.22r and
  // 0.28r to make the zigzag.
  for (int i = 0; i <= 6; ++i) pts.push_back({(i % 2 ? 0.28f : -0.22f) * r, r - i * (2 * r / 6)});
  s.glow(0, 0, r * 0.8f, c.withAlpha(0.45f));
  s.strokeLine(pts, r * 0.16f, c);
  s.strokeLine(pts, r * 0.06f, Rgba::hex(0xffffff));
}

}  // namespace

// Paints one particle centred on the origin of a square reaching from -r to r. The sketch's own
// path helpers take units, while the Path functions are given a centre already converted by px. A
// name that matches no branch, or "custom" without a draw function, returns the sketch with
// nothing drawn on it.
Sketch effectPicture(const Layer& l) {
  const float r = l.size;
  Sketch s(-r, -r, r, r, 1.0f);
  const Rgba c = l.colour;
  const std::string& p = l.picture;
  if (p == "glow") {
    s.glow(0, 0, r, c);
  } else if (p == "orb") {
    s.glow(0, 0, r, c.withAlpha(0.7f));
    s.shape(s.ellipsePath(0, 0, r * 0.5f, r * 0.5f), Paint::radial(s.px(-r * 0.15f, r * 0.15f), r * 0.5f, c.shade(0.7f), c),
            Sketch::outlineOf(c), 1.6f);
  } else if (p == "spark" || p == "star") {
    s.glow(0, 0, r * 0.7f, c.withAlpha(0.5f));
    const Vec o = s.px(0, 0);
    s.plain(Path::star(o.x, o.y, r, r * (p == "spark" ? 0.22f : 0.45f), p == "spark" ? 4 : 5), c.shade(0.35f));
  } else if (p == "ring") {
    const Vec o = s.px(0, 0);
    s.plain(Path::ring(o.x, o.y, r, r * 0.8f), c);
    s.plain(Path::ring(o.x, o.y, r * 0.92f, r * 0.86f), c.shade(0.6f));
  } else if (p == "puff") {
    for (int i = 0; i < 5; ++i) {
      // Five ellipses sit 72 degrees apart. Their radii exceed their offsets from the centre (0.5r
      // against 0.35r across), so they overlap in the middle and leave no hole.
      const float a = float(i) / 5 * 2 * kPi;
      s.shape(s.ellipsePath(std::cos(a) * r * 0.35f, std::sin(a) * r * 0.3f, r * 0.5f, r * 0.45f), c, 0, true);
    }
  } else if (p == "flame") {
    s.glow(0, 0, r, c.withAlpha(0.6f));
    s.shape(s.polyPath({{0, r * 0.95f}, {r * 0.45f, r * 0.1f}, {r * 0.4f, -r * 0.45f}, {0, -r * 0.6f}, {-r * 0.4f, -r * 0.45f},
                        {-r * 0.45f, r * 0.1f}}), c, 0, true);
    s.plain(s.ellipsePath(0, -r * 0.2f, r * 0.22f, r * 0.35f), Rgba::hex(0xfff3b0));
  } else if (p == "bolt") {
    lightning(s, r, c);
  } else if (p == "shard") {
    s.shape(s.polyPath({{0, r}, {r * 0.3f, 0}, {0, -r}, {-r * 0.3f, 0}}), c, 1.2f);
  } else if (p == "leaf") {
    s.shape(s.ellipsePath(0, 0, r * 0.45f, r * 0.9f), c, 1.2f);
  } else if (p == "bubble") {
    const Vec o = s.px(0, 0);
    s.plain(Path::circle(o.x, o.y, r * 0.9f), c.withAlpha(0.25f));
    s.plain(Path::ring(o.x, o.y, r * 0.9f, r * 0.78f), c);
    s.plain(s.ellipsePath(-r * 0.35f, r * 0.35f, r * 0.18f, r * 0.12f), Rgba::hex(0xffffff));
  } else if (p == "plus") {
    s.shape(s.boxPath(-r * 0.25f, -r * 0.8f, r * 0.5f, r * 1.6f, r * 0.12f), c, 1.4f);
    s.shape(s.boxPath(-r * 0.8f, -r * 0.25f, r * 1.6f, r * 0.5f, r * 0.12f), c, 0);
  } else if (p == "drop") {
    s.shape(s.polyPath({{0, r}, {r * 0.55f, -r * 0.2f}, {0, -r * 0.75f}, {-r * 0.55f, -r * 0.2f}}), c, 1.2f);
  } else if (p == "flake") {
    for (int i = 0; i < 3; ++i) {
      const float a = float(i) * kPi / 3;
      s.strokeLine({{std::cos(a) * r, std::sin(a) * r}, {-std::cos(a) * r, -std::sin(a) * r}}, r * 0.14f, c);
    }
  } else if (p == "rays") {
    const Vec o = s.px(0, 0);
    for (int i = 0; i < 10; ++i) {
      // Ten wedges stand 36 degrees apart, each 0.24 radians (about 14 degrees) wide, and fade to
      // transparent at the radius.
      const float a = float(i) / 10 * 2 * kPi;
      Contour ray = {o, {o.x + std::cos(a - 0.12f) * r, o.y + std::sin(a - 0.12f) * r},
                     {o.x + std::cos(a + 0.12f) * r, o.y + std::sin(a + 0.12f) * r}};
      s.canvas().fill(Path::polygon(ray), Paint::radial(o, r, c, c.withAlpha(0)));
    }
  } else if (p == "wave") {
    const Vec o = s.px(0, 0);
    s.plain(Path::ring(o.x, o.y, r, r * 0.7f), c.withAlpha(0.8f));
    s.plain(s.boxPath(-r, -r, 2 * r, r, 0), Rgba{0, 0, 0, 0});
  } else if (p == "custom" && l.draw) {
    l.draw(s, r);
  }
  return s;
}

// The asset must have at least one slot by the end, from this recipe or from before, because the
// closing key reads the first slot. That key repeats the slot's last colour, or full white if it
// has none, so it extends the animation without changing the look.
void addRecipe(SpineAsset& a, const EffectRecipe& recipe, const std::string& animation, const std::string& prefix) {
  Skeleton& sk = a.skeleton;
  if (sk.bones.empty()) sk.bone("root", "", 0, 0);
  Animation& anim = sk.animations[animation];
  const float T = recipe.duration;
  for (size_t li = 0; li < recipe.layers.size(); ++li) {
    const Layer& l = recipe.layers[li];
    const Sketch pic = effectPicture(l);
    const std::string region = prefix + "l" + std::to_string(li);
    // The window is cut to the animation: start 0.4 and length 0.5 with T = 0.6 gives 0.4 to 0.6.
    // A layer has to start at least 0.01 s before T, since std::clamp needs its lower bound no
    // higher than its upper.
    const float t0 = std::clamp(l.start, 0.0f, T), t1 = std::clamp(l.start + l.length, t0 + 0.01f, T);
    for (int i = 0; i < std::max(1, l.count); ++i) {
      const std::string name = region + "_" + std::to_string(i);
      sk.bone(name, "root", l.x, l.y);
      SlotDef& slot = sk.slot(name, name, region);
      if (l.additive) slot.blend = "additive";
      a.part(name, region, pic.canvas(), pic.centreX(), pic.centreY(), pic.k());
      // Each particle has an equal sector and is shifted by up to 0.6 of it, so directions look
      // random yet never bunch up. With four particles, particle 1 lies between 90 and 144
      // degrees.
      const float ang = (float(i) + jitter(int(li), i, 1) * 0.6f) / float(std::max(1, l.count)) * 2 * kPi;
      // Distance varies from 0.7 to 1.2 times the reach, so a reach of 60 gives 42 to 72 units.
      const float dist = l.reach * (0.7f + jitter(int(li), i, 2) * 0.5f);
      const float stagger = l.count > 1 ? float(i) / float(l.count) : 0.0f;
      auto fadeWindow = [&](float s0, float s1, float peak) {
        // The stepped key holds the particle invisible until s0, where it appears at once. It is
        // left out when s0 is 0, as the next key already covers that time.
        if (s0 > 0) anim.color(name, 0, alpha(l.colour, 0), Curve::Stepped);
        anim.color(name, s0, alpha(l.colour, peak)).color(name, s0 + (s1 - s0) * 0.6f, alpha(l.colour, peak * 0.8f))
            .color(name, s1, alpha(l.colour, 0));
      };
      switch (l.motion) {
        case Motion::Burst:
          anim.translate(name, t0, 0, 0).translate(name, t1, std::cos(ang) * dist, std::sin(ang) * dist);
          anim.scale(name, t0, 0.3f, 0.3f).scale(name, t0 + (t1 - t0) * 0.3f, 1, 1).scale(name, t1, 0.5f, 0.5f);
          anim.rotate(name, t0, 0).rotate(name, t1, -90 * (jitter(int(li), i, 3) - 0.5f));
          fadeWindow(t0, t1, 1);
          break;
        case Motion::Ring:
          anim.scale(name, t0, 0.2f, 0.2f).scale(name, t1, 1.6f, 1.6f, Curve::Linear);
          fadeWindow(t0, t1, 1);
          break;
        case Motion::Flash:
          anim.scale(name, t0, 0.4f, 0.4f).scale(name, t0 + (t1 - t0) * 0.3f, 1.2f, 1.2f).scale(name, t1, 1.4f, 1.4f);
          fadeWindow(t0, t1, 1);
          break;
        case Motion::Stretch:
          anim.scale(name, t0, 0.2f, 1).scale(name, t0 + (t1 - t0) * 0.25f, 1, 1).scale(name, t1, 1.1f, 0.3f);
          fadeWindow(t0, t1, 1);
          break;
        case Motion::Rise:
        case Motion::Fall: {
          const float sx = (jitter(int(li), i, 4) - 0.5f) * l.reach;
          // Starts are spread over the first half of the window and each particle lives for 0.6 of
          // it. In a window of 0 to 1 s, particle 3 of 4 runs from 0.375 to 0.975. Late particles
          // may pass t1 slightly, but not T.
          const float s0 = t0 + (t1 - t0) * stagger * 0.5f, s1 = std::min(T, s0 + (t1 - t0) * 0.6f);
          const float dy = l.motion == Motion::Rise ? l.reach : -l.reach;
          anim.translate(name, 0, sx, l.motion == Motion::Rise ? 0 : l.reach, Curve::Stepped)
              .translate(name, s0, sx, l.motion == Motion::Rise ? 0 : l.reach)
              .translate(name, s1, sx + (jitter(int(li), i, 5) - 0.5f) * 20, l.motion == Motion::Rise ? dy : 0);
          anim.scale(name, s0, 0.5f, 0.5f).scale(name, s1, 1, 1);
          fadeWindow(s0, s1, 1);
          break;
        }
        case Motion::Spin:
          // Quarter-turn keys fix the direction of the spin; a single step from 0 to -360 could be
          // read as no turn at all.
          for (int q = 0; q <= 4; ++q) anim.rotate(name, t0 + (t1 - t0) * q / 4.0f, -90.0f * q, Curve::Linear);
          // Rotation keys add to the bone's setup angle, so this fans the particles out: three of
          // them stand at 0, 120 and 240 degrees. It relies on this particle's bone still being
          // the last one added.
          if (l.count > 1) sk.bones.back().rotation = 360.0f * i / float(l.count);
          break;
        case Motion::Orbit:
          for (int q = 0; q <= 8; ++q) {
            // The vertical reach is cut to 0.45, so the circle looks like one seen aslant. No
            // colour keys are written here, so nothing hides the particle outside its window.
            const float a2 = ang + float(q) / 8 * 2 * kPi;
            anim.translate(name, t0 + (t1 - t0) * q / 8.0f, std::cos(a2) * l.reach, std::sin(a2) * l.reach * 0.45f,
                           Curve::Linear);
          }
          break;
        case Motion::Pulse:
          anim.scale(name, t0, 1, 1).scale(name, (t0 + t1) * 0.5f, 1.15f, 1.15f).scale(name, t1, 1, 1);
          break;
        case Motion::Bob:
          anim.translate(name, t0, 0, 0).translate(name, (t0 + t1) * 0.5f, 0, l.reach * 0.15f).translate(name, t1, 0, 0);
          break;
        case Motion::Wobble:
          anim.rotate(name, t0, 0).rotate(name, t0 + (t1 - t0) * 0.25f, 8).rotate(name, t0 + (t1 - t0) * 0.75f, -8)
              .rotate(name, t1, 0);
          break;
        case Motion::Hold:
          anim.color(name, t0, alpha(l.colour, 1)).color(name, t1, alpha(l.colour, 1));
          break;
      }
    }
  }
  // Every effect lasts its full length, even when its last particle is done earlier.
  anim.color(sk.slots.front().name, T, anim.slots[sk.slots.front().name].color.empty()
                                            ? "ffffffff"
                                            : anim.slots[sk.slots.front().name].color.back().text);
}

SpineAsset buildEffect(const EffectRecipe& recipe, const std::string& animation) {
  SpineAsset a;
  addRecipe(a, recipe, animation, "");
  return a;
}

}  // namespace cg
