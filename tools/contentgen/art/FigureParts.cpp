/*
 * Paints the separate pictures that a jointed figure is put together from. frameFor picks joint
 * distances by the look's kind, and the leg, torso and arm drawings take lengths from it so that
 * pictures and bones meet. A drawing function opens a Sketch with bounds in units around the
 * joint, paints back to front, so that later shapes cover earlier ones, and returns it. drawHead
 * layers the local helpers for hair, ears, face and hat in a fixed order. Styles are picked by
 * comparing strings, and an unmatched name falls to a default drawing or adds nothing.
 */
#include "tools/contentgen/art/FigureParts.h"

#include <cmath>  // trigonometry

namespace cg {
namespace {

const Rgba kInk = Rgba::hex(0x2a2233);
const Rgba kWhite = Rgba::hex(0xffffff);
const Rgba kBlush = Rgba::hex(0xff8a8a, 0.45f);
const Rgba kShoe = Rgba::hex(0x5b3a24);
const Rgba kWood = Rgba::hex(0x9a6a3a);
const Rgba kGold = Rgba::hex(0xf2c640);

// Alpha doubles as the switch for optional parts: a colour at or below 0.01 means the look does
// not have that part.
bool visible(const Rgba& c) { return c.a > 0.01f; }

// With sad set, the iris is not used. The eye becomes a stroke whose middle is lower than its
// ends, which reads as a closed lid, and a tear is added below it, since smaller y is lower: for r
// = 6.5 the tear's centre sits 10.4 units under the eye.
void eye(Sketch& s, float x, float y, float r, Rgba iris, bool sad) {
  if (sad) {
    s.strokeLine({{x - r, y + r * 0.2f}, {x, y - r * 0.3f}, {x + r, y + r * 0.2f}}, r * 0.5f, kInk);
    s.plain(s.ellipsePath(x + r * 0.2f, y - r * 1.6f, r * 0.35f, r * 0.6f), Rgba::hex(0x7cc8ff, 0.9f));
    return;
  }
  s.shape(s.ellipsePath(x, y, r * 0.8f, r), iris, 0, false);
  s.plain(s.ellipsePath(x - r * 0.25f, y + r * 0.35f, r * 0.3f, r * 0.32f), kWhite);
}

// Paints the face around height cy, shifted towards -x because figures face left: the plain eyes
// sit at x -20 and -1. The order of the tests matters. Glow, skull and visor return before eye()
// is reached, so their sad and normal faces are the same. Bird, beast and blob get sad eyes but
// keep one fixed mouth or beak, and what remains gets cheeks and a mouth that follows the mood.
void humanFace(Sketch& s, const Look& l, float cy, bool sad) {
  const float ex = -16, ey = cy + 4;
  if (l.face == "glow") {
    s.glow(ex - 4, ey, 9, l.glow);
    s.glow(ex + 14, ey, 8, l.glow);
    s.plain(s.ellipsePath(ex - 4, ey, 3.5f, 3), l.glow.shade(0.5f));
    s.plain(s.ellipsePath(ex + 14, ey, 3, 3), l.glow.shade(0.5f));
    return;
  }
  if (l.face == "skull") {
    s.plain(s.ellipsePath(ex - 3, ey, 7, 8), kInk);
    s.plain(s.ellipsePath(ex + 15, ey, 6, 7), kInk);
    s.plain(s.polyPath({{ex + 4, ey - 9}, {ex + 8, ey - 9}, {ex + 6, ey - 4}}), kInk);
    // Four teeth, 4 wide with gaps of 2, starting at x -22, -16, -10 and -4.
    for (int i = 0; i < 4; ++i) s.plain(s.boxPath(ex - 6 + i * 6.0f, cy - 18, 4, 5, 1), kInk.withAlpha(0.8f));
    return;
  }
  if (l.face == "visor") {
    s.shape(s.boxPath(-34, cy - 2, 50, 12, 5), Rgba::hex(0x1b1b24), 1.5f, false);
    s.glow(-18, cy + 4, 16, l.glow);
    s.plain(s.boxPath(-30, cy + 2, 36, 4, 2), l.glow.shade(0.4f));
    return;
  }
  eye(s, ex - 4, ey, 6.5f, l.eyes, sad);
  eye(s, ex + 15, ey, 6, l.eyes, sad);
  // There is no return here, unlike the branches around it: the bandages go over the eyes, and the
  // cheeks and mouth are then painted on top of the bandages.
  if (l.face == "mummy") {
    for (int i = 0; i < 4; ++i)
      s.strokeLine({{-36, cy + 16 - i * 9.0f}, {14, cy + 12 - i * 9.0f}}, 2.5f, Rgba::hex(0xb9a98a, 0.9f));
  }
  if (l.face == "bird") {
    s.shape(s.polyPath({{-30, cy - 2}, {-52, cy - 8}, {-30, cy - 14}}), Rgba::hex(0xf5a623));
    return;
  }
  if (l.face == "beast") {
    s.shape(s.ellipsePath(-30, cy - 8, 12, 9), l.skin.shade(0.15f), 1.6f);
    s.plain(s.ellipsePath(-40, cy - 5, 4, 3.2f), kInk);
    s.strokeLine({{-36, cy - 14}, {-30, cy - 17}, {-25, cy - 14}}, 1.8f, kInk);
    return;
  }
  if (l.face == "blob") {
    s.strokeLine({{-22, cy - 12}, {-14, cy - 16}, {-6, cy - 12}}, 2.2f, kInk);
    return;
  }
  s.plain(s.ellipsePath(ex - 10, cy - 6, 5, 3.2f), kBlush);
  s.plain(s.ellipsePath(ex + 22, cy - 6, 4.5f, 3), kBlush);
  // The mood is in the middle point of the stroke. At cy - 11 it is above the ends at cy - 14 and
  // makes a frown; at cy - 15 it is below the ends at cy - 11 and makes a smile.
  if (sad)
    s.strokeLine({{ex - 2, cy - 14}, {ex + 5, cy - 11}, {ex + 12, cy - 14}}, 2.2f, kInk);
  else
    s.strokeLine({{ex - 2, cy - 11}, {ex + 5, cy - 15}, {ex + 12, cy - 11}}, 2.2f, kInk);
}

// Must run before the head ball is painted, because the ball hides the roots of the ears. An
// unlisted name draws no ears.
void ears(Sketch& s, const Look& l, float cy) {
  if (l.ears == "rat") {
    s.shape(s.ellipsePath(12, cy + 30, 14, 14), l.skin);
    s.plain(s.ellipsePath(12, cy + 30, 8, 8), Rgba::hex(0xf2a5b5));
  } else if (l.ears == "wolf") {
    s.shape(s.polyPath({{0, cy + 28}, {14, cy + 56}, {22, cy + 24}}), l.skin);
    s.shape(s.polyPath({{-22, cy + 28}, {-14, cy + 54}, {-4, cy + 30}}), l.skin);
  } else if (l.ears == "goblin" || l.ears == "elf") {
    // One ear on the far right is enough for a head turned left. Its tip is at x 50 for a goblin
    // and 42 for an elf, while the ball's right edge is at 39, so both stick out behind the head.
    const float len = l.ears == "goblin" ? 30.0f : 22.0f;
    s.shape(s.polyPath({{20, cy + 8}, {20 + len, cy + 20}, {22, cy - 4}}), l.skin);
  }
}

// Holds the hair that hangs behind the head, so drawHead calls it first. Styles without a back
// part, such as spiky, add nothing here and show through the ball colour and bangs().
void backHair(Sketch& s, const Look& l, float cy) {
  if (l.hairStyle == "long")
    s.shape(s.boxPath(-6, cy - 44, 42, 70, 18), l.hair);
  else if (l.hairStyle == "braid") {
    for (int i = 0; i < 4; ++i) s.shape(s.ellipsePath(30, cy - 6 - i * 13.0f, 8, 8), l.hair);
  } else if (l.hairStyle == "bun")
    s.shape(s.ellipsePath(26, cy + 30, 14, 14), l.hair);
}

// Long, braid, bun and any other unlisted style share the low fringe at the end; "spiky" has its
// own outline and "none" leaves the forehead bare.
void bangs(Sketch& s, const Look& l, float cy) {
  if (l.hairStyle == "none") return;
  if (l.hairStyle == "spiky") {
    s.shape(s.polyPath({{-40, cy + 18}, {-34, cy + 44}, {-22, cy + 34}, {-14, cy + 52}, {-2, cy + 38},
                        {8, cy + 56}, {14, cy + 30}}), l.hair);
    return;
  }
  s.shape(s.polyPath({{-38, cy + 16}, {-30, cy + 32}, {-22, cy + 22}, {-10, cy + 34}, {2, cy + 24},
                      {10, cy + 36}, {6, cy + 42}, {-34, cy + 40}}), l.hair, 1.6f);
}

// Called after the face and beard, so a hat may cover them, which the mask relies on. Heights are
// relative to cy, so callers fit a hat to another head size by passing a shifted cy. hatColor is
// not used by the crowns, straw, halo, flowers and leaves, which bring their own colours. An
// unlisted name draws nothing.
void hat(Sketch& s, const Look& l, float cy) {
  const std::string& h = l.hat;
  const Rgba c = l.hatColor;
  if (h == "wizard") {
    s.shape(s.polyPath({{-34, cy + 28}, {-4, cy + 100}, {8, cy + 96}, {34, cy + 30}}), c);
    s.plain(s.boxPath(-30, cy + 30, 60, 6, 3), l.trim);
    s.shape(s.ellipsePath(0, cy + 28, 48, 9), c.shade(-0.1f));
  } else if (h == "helmet" || h == "plume" || h == "winged" || h == "lamp" || h == "tinhelmet") {
    const Rgba metal = c;
    s.shape(s.ellipsePath(2, cy + 30, 40, 30), metal);
    s.shape(s.boxPath(-40, cy + 18, 84, 9, 4), metal.shade(-0.15f));
    if (h == "plume") s.shape(s.capsulePath({8, cy + 56}, {34, cy + 76}, 6, 11), l.trim);
    if (h == "winged") {
      s.shape(s.polyPath({{24, cy + 36}, {52, cy + 62}, {46, cy + 40}, {58, cy + 44}, {30, cy + 26}}), kWhite);
    }
    if (h == "lamp") {
      s.shape(s.ellipsePath(-30, cy + 40, 9, 9), kGold);
      s.glow(-36, cy + 40, 16, Rgba::hex(0xfff3a0, 0.7f));
    }
  } else if (h == "hood") {
    s.shape(s.polyPath({{24, cy + 52}, {54, cy + 30}, {30, cy + 10}}), c);
  } else if (h == "crown" || h == "frostcrown") {
    const Rgba g = h == "crown" ? kGold : Rgba::hex(0xbfe9ff);
    s.shape(s.polyPath({{-26, cy + 52}, {-26, cy + 74}, {-14, cy + 62}, {-2, cy + 80}, {10, cy + 62}, {22, cy + 76},
                        {24, cy + 52}}), g);
    s.plain(s.ellipsePath(-2, cy + 58, 4, 4), Rgba::hex(0xe0344a));
  } else if (h == "straw") {
    s.shape(s.ellipsePath(0, cy + 40, 58, 11), Rgba::hex(0xe8c46a));
    s.shape(s.ellipsePath(2, cy + 50, 32, 20), Rgba::hex(0xe8c46a));
    s.plain(s.boxPath(-30, cy + 40, 62, 6, 3), Rgba::hex(0xc0392b));
  } else if (h == "cap" || h == "sailor") {
    s.shape(s.ellipsePath(2, cy + 52, 34, 18), c);
    s.shape(s.boxPath(-34, cy + 40, 70, 10, 5), h == "cap" ? c.shade(0.3f) : kWhite);
  } else if (h == "horns") {
    s.shape(s.polyPath({{-18, cy + 52}, {-40, cy + 90}, {-4, cy + 60}}), c);
    s.shape(s.polyPath({{12, cy + 56}, {26, cy + 96}, {26, cy + 54}}), c);
  } else if (h == "halo") {
    s.glow(0, cy + 80, 30, l.glow.withAlpha(0.5f));
    // Path::ring is called directly and not through a Sketch helper, so the centre is converted
    // with px() and both radii are multiplied by k() to get pixels.
    s.shape(Path::ring(s.px(0, cy + 80).x, s.px(0, cy + 80).y, 26 * s.k(), 19 * s.k()), kGold, 1.2f, false);
  } else if (h == "flowers" || h == "leaves") {
    for (int i = 0; i < 6; ++i) {
      // Spreads six blossoms from x -32 to 30.5 in steps of 12.5. The sine lifts or lowers them by
      // up to 6 units, and since it depends on i alone the wreath is the same on each run.
      const float x = -32 + i * 12.5f, y = cy + 50 + std::sin(float(i) * 1.3f) * 6;
      const Rgba col = h == "flowers" ? (i % 2 ? Rgba::hex(0xff7eb6) : Rgba::hex(0xfff07a)) : Rgba::hex(0x58b947);
      s.shape(s.ellipsePath(x, y, 8, h == "flowers" ? 8 : 12), col);
    }
  } else if (h == "turban") {
    s.shape(s.ellipsePath(2, cy + 50, 40, 20), c);
    s.shape(s.ellipsePath(2, cy + 62, 32, 14), c.shade(0.15f));
  } else if (h == "mask") {
    s.shape(s.boxPath(-40, cy - 12, 48, 34, 10), c);
    s.plain(s.ellipsePath(-28, cy + 6, 5, 5), kInk);
    s.plain(s.ellipsePath(-8, cy + 6, 5, 5), kInk);
    // The plumes fan out: their feet are 12 apart (-10, 2, 14) but their tips are 16 apart (-4,
    // 12, 28).
    for (int i = 0; i < 3; ++i) s.shape(s.capsulePath({-10.0f + i * 12, cy + 44}, {-4.0f + i * 16, cy + 80}, 4, 7), l.trim);
  }
}

}  // namespace

// Kinds not named here keep the defaults in Frame. Hip height and leg length must be changed
// together. By default the hip is at 60 and the shoe that drawLeg paints reaches 52 - 1 + 8 = 59
// below its joint, which puts the sole 1 unit above the ground. A flyer has its hip at 96 and legs
// of 22, so it hangs in the air.
Frame frameFor(const Look& look) {
  Frame f;
  if (look.kind == "flyer" || look.kind == "butterfly") {
    f.hipY = 96;
    f.legLength = 22;
    f.shoulderY = 30;
    f.neckY = 34;
  } else if (look.kind == "blob") {
    f.hipY = 4;
    f.legLength = 0;
    f.shoulderY = 30;
    f.neckY = 20;
  } else if (look.kind == "crawler") {
    f.hipY = 26;
    f.legLength = 22;
    f.shoulderY = 18;
    f.neckY = 16;
    f.shoulderFrontX = -34;
    f.shoulderBackX = -24;
  }
  return f;
}

// The joint is at the origin and the leg hangs down from it. back darkens just the trouser colour,
// so it makes no difference to crawler and flyer legs, which return early.
Sketch drawLeg(const Look& l, const Frame& f, float k, bool back) {
  Sketch s(-24, -f.legLength - 12, 14, 8, k);
  const Rgba pants = back ? l.bottom.shade(-0.15f) : l.bottom;
  if (l.kind == "crawler") {
    // One picture carries three legs, their feet 12 apart at x -18, -6 and 6, so the back and
    // front pictures together give a crawler six.
    for (int i = 0; i < 3; ++i)
      s.strokeLine({{-4.0f + i * 8, 0}, {-14.0f + i * 10, -f.legLength * 0.6f}, {-18.0f + i * 12, -f.legLength}}, 4,
                   l.skin.shade(-0.3f));
    return s;
  }
  if (l.kind == "flyer") {
    s.strokeLine({{0, 0}, {0, -f.legLength}}, 4, Rgba::hex(0xe39b2d));
    s.strokeLine({{-8, -f.legLength - 2}, {0, -f.legLength}, {6, -f.legLength - 2}}, 3, Rgba::hex(0xe39b2d));
    return s;
  }
  const float w = 9.5f * l.build;
  s.shape(s.capsulePath({0, 0}, {0, -f.legLength + 6}, w, w * 0.85f), pants);
  s.shape(s.ellipsePath(-6, -f.legLength + 1, 14, 8), l.face == "skull" ? l.skin : kShoe);
  return s;
}

// w is half the body width and grows with build; the blob and crawler bodies have fixed sizes and
// do not use it. The origin is the hip for upright figures, but the middle of the body for a flyer
// or butterfly, whose radius reaches in every direction from it.
Sketch drawTorso(const Look& l, const Frame& f, float k) {
  const float w = 24 * l.build;
  if (l.kind == "blob") {
    Sketch s(-60, -6, 60, 86, k);
    s.shape(s.polyPath({{-52, 0}, {-56, 30}, {-36, 70}, {0, 82}, {36, 70}, {56, 30}, {52, 0}}), l.skin, 2.6f);
    s.plain(s.ellipsePath(-20, 58, 12, 7), Rgba{1, 1, 1, 0.55f});
    return s;
  }
  if (l.kind == "flyer" || l.kind == "butterfly") {
    // A butterfly's body stays at radius 10 whatever the build.
    const float r = l.kind == "butterfly" ? 10 : 34 * l.build;
    Sketch s(-r - 4, -r - 4, r + 4, r + 4, k);
    s.shape(s.ellipsePath(0, 0, r, r * 0.9f), l.top);
    if (l.kind != "butterfly") s.shape(s.ellipsePath(-8, -8, r * 0.6f, r * 0.55f), l.bottom, 1.6f);
    if (l.face == "stripes")
      for (int i = -1; i <= 1; ++i) s.plain(s.boxPath(-6.0f + i * 16, -r * 0.8f, 7, r * 1.6f, 3), kInk.withAlpha(0.85f));
    return s;
  }
  if (l.kind == "crawler") {
    Sketch s(-50, -16, 50, 30, k);
    s.shape(s.ellipsePath(0, 6, 46, 20), l.skin);
    for (int i = 0; i < 3; ++i) s.strokeLine({{-20.0f + i * 18, -8}, {-14.0f + i * 18, 22}}, 2, l.skin.shade(-0.35f));
    return s;
  }
  Sketch s(-w - 30, -60, w + 30, f.neckY + 6, k);
  if (l.robe) {
    // The skirt flares 18 units past the shoulders on each side and ends at -legLength + 10, or
    // -42 by default, so that feet still show under the hem. buildFigure places the torso over the
    // legs, which is why the robe hides them.
    s.shape(s.polyPath({{-w - 2, f.shoulderY + 4}, {w + 2, f.shoulderY + 4}, {w + 20, -f.legLength + 10},
                        {-w - 20, -f.legLength + 10}}), l.top);
    s.plain(s.boxPath(-w - 19, -f.legLength + 10, 2 * w + 38, 6, 2), l.trim);
  } else {
    s.shape(s.boxPath(-w, -8, 2 * w, f.shoulderY + 12, 14), l.top);
    s.plain(s.boxPath(-w + 1, -6, 2 * w - 2, 8, 3), l.bottom.shade(-0.1f));
  }
  s.plain(s.boxPath(-w + 2, 10, 2 * w - 4, 5, 2), l.trim);
  s.plain(s.ellipsePath(-4, 12, 4, 3.5f), l.trim.shade(0.3f));
  // The lower part of the beard belongs to the torso picture, while drawHead paints another on the
  // chin. When the head turns, the two overlap instead of opening a gap at the neck.
  if (visible(l.beard)) s.shape(s.polyPath({{-w, f.neckY - 2}, {-6, 6}, {w * 0.5f, f.neckY - 2}}), l.beard);
  return s;
}

// Called twice per figure, once with each value of sad, so both pictures need the same bounds and
// layout to swap without a jump. The butterfly branch has no face and ignores sad.
Sketch drawHead(const Look& l, const Frame& f, float k, bool sad) {
  const float cy = l.kind == "blob" ? 40 : 36;
  Sketch s(-60, -10, 64, 130, k);
  if (l.kind == "blob" || l.kind == "butterfly") {
    if (l.kind == "butterfly") {
      s.shape(s.ellipsePath(-4, 6, 9, 9), l.top);
      s.strokeLine({{-6, 14}, {-14, 30}}, 1.5f, kInk);
      s.strokeLine({{0, 14}, {2, 30}}, 1.5f, kInk);
      return s;
    }
    eye(s, -26, cy, 9, l.eyes, sad);
    eye(s, 0, cy, 8.5f, l.eyes, sad);
    // A copy of the look has its face forced to "blob", which makes humanFace stop after the
    // simple mouth. Without it, a blob with another face name would also get a beak, a snout or
    // cheeks.
    Look mouth = l;
    mouth.face = "blob";
    humanFace(s, mouth, cy - 6, sad);
    hat(s, l, cy - 4);
    return s;
  }
  // Order is what makes the head readable: back hair, hood cloth and ears lie behind the ball,
  // then come the skin, fringe, face, beard and hat.
  backHair(s, l, cy);
  if (l.hat == "hood") s.shape(s.ellipsePath(2, cy + 2, 44, 42), l.hatColor);
  ears(s, l, cy);
  // The ball stands for whatever covers the skull: the hood's cloth, bare skin, or hair.
  const Rgba ball = l.hat == "hood" ? l.hatColor : (l.hairStyle == "none" ? l.skin : l.hair);
  const float r = l.kind == "flyer" ? 26 : 36;
  if (l.kind == "flyer") {
    s.shape(s.ellipsePath(-6, cy - 10, r, r * 0.92f), l.top);
    Look bird = l;
    humanFace(s, bird, cy - 12, sad);
    // A flyer's ball is smaller and lower, with its top near y 50 instead of 74, so the hat gets a
    // base 26 units lower to sit on it.
    hat(s, l, cy - 26);
    return s;
  }
  s.shape(s.ellipsePath(2, cy + 2, r + 1, r), ball);
  // The skin oval is smaller than the ball and moved left. It ends at x 20 while the ball goes on
  // to 39, and its top is 14 units lower, so the ball colour shows as hair on top and behind.
  s.shape(s.ellipsePath(-8, cy - 2, r - 8, r - 10), l.skin, 1.8f);
  if (l.hat != "hood") bangs(s, l, cy);
  humanFace(s, l, cy - 4, sad);
  if (visible(l.beard)) s.shape(s.polyPath({{-36, cy - 4}, {-22, cy - 38}, {-4, cy - 46}, {16, cy - 14}}), l.beard);
  hat(s, l, cy);
  return s;
}

Sketch drawArm(const Look& l, const Frame& f, float k, bool back) {
  Sketch s(-16, -f.armLength - 14, 16, 12, k);
  // These kinds have no arms, so the caller gets a blank picture.
  if (l.kind == "blob" || l.kind == "butterfly") return s;
  const Rgba sleeve = back ? l.top.shade(-0.18f) : l.top;
  if (l.kind == "crawler") {
    s.shape(s.capsulePath({0, 0}, {0, -f.armLength + 10}, 6, 6), l.skin.shade(-0.1f));
    s.shape(s.polyPath({{-12, -f.armLength}, {0, -f.armLength - 12}, {12, -f.armLength}, {2, -f.armLength + 8}}),
            l.skin.shade(0.1f));
    return s;
  }
  if (l.kind == "flyer") {
    s.shape(s.capsulePath({0, 0}, {0, -12}, 4, 3), l.skin);
    return s;
  }
  const float w = 7.5f * l.build;
  s.shape(s.capsulePath({0, 0}, {0, -f.armLength + 4}, w, w * (l.robe ? 1.25f : 0.9f)), sleeve);
  // The fist is centred 1 unit past armLength, which is where buildFigure puts the hand and weapon
  // bones, so a held item appears to be gripped.
  s.shape(s.ellipsePath(0, -f.armLength - 1, 7, 7), l.skin, 1.6f);
  return s;
}

Sketch drawCape(const Look& l, const Frame& f, float k) {
  Sketch s(-10, -70, 50, 10, k);
  s.shape(s.polyPath({{-2, 4}, {18, 4}, {44, -64}, {8, -58}}), l.cape);
  return s;
}

// "rat" and the scorpion's sting have fixed colours, the dragon takes the top colour and the
// others use the skin. A name without a branch gives a blank picture.
Sketch drawTail(const Look& l, float k) {
  Sketch s(-6, -30, 70, 60, k);
  if (l.tail == "rat")
    s.strokeLine({{0, 0}, {24, -8}, {44, 6}, {56, 28}}, 5, Rgba::hex(0xe7a1a9));
  else if (l.tail == "wolf")
    s.shape(s.capsulePath({2, 0}, {46, 22}, 8, 14), l.skin);
  else if (l.tail == "devil") {
    s.strokeLine({{0, 0}, {30, -10}, {48, 16}}, 4, l.skin.shade(-0.2f));
    s.shape(s.polyPath({{42, 18}, {56, 28}, {52, 10}}), l.skin.shade(-0.2f));
  } else if (l.tail == "dragon")
    s.shape(s.polyPath({{0, 12}, {0, -12}, {64, 30}}), l.top);
  else if (l.tail == "scorpion") {
    s.shape(s.capsulePath({0, 0}, {30, 20}, 9, 8), l.skin);
    s.shape(s.capsulePath({30, 20}, {34, 46}, 8, 7), l.skin);
    s.shape(s.polyPath({{28, 48}, {18, 58}, {40, 52}}), kInk);
  }
  return s;
}

// Any style other than bat, bug and butterfly gets the feathered wing. back darkens the wing
// colour but not the trim on butterfly wings.
Sketch drawWing(const Look& l, float k, bool back) {
  Sketch s(-20, -30, 90, 70, k);
  const Rgba c = back ? l.wings.shade(-0.2f) : l.wings;
  if (l.wingStyle == "bat") {
    s.shape(s.polyPath({{0, 0}, {30, 56}, {84, 50}, {70, 30}, {74, 8}, {54, 14}, {40, -6}}), c);
  } else if (l.wingStyle == "bug") {
    s.shape(s.ellipsePath(36, 26, 40, 18), c.withAlpha(0.55f), 1.4f, false);
    s.shape(s.ellipsePath(30, 4, 28, 12), c.withAlpha(0.45f), 1.4f, false);
  } else if (l.wingStyle == "butterfly") {
    s.shape(s.ellipsePath(30, 26, 30, 26), c);
    s.shape(s.ellipsePath(22, -8, 18, 16), l.trim);
    s.plain(s.ellipsePath(34, 30, 9, 9), l.trim.shade(0.4f));
  } else {
    s.shape(s.polyPath({{0, 0}, {20, 50}, {60, 64}, {86, 52}, {70, 40}, {78, 26}, {58, 22}, {62, 6}, {36, 6}}), c);
    s.strokeLine({{24, 40}, {56, 46}}, 1.5f, c.shade(-0.3f));
  }
  return s;
}

Sketch drawShield(const Look& l, float k) {
  Sketch s(-26, -26, 26, 26, k);
  s.shape(s.ellipsePath(0, 0, 22, 24), l.shield);
  s.shape(s.ellipsePath(0, 0, 7, 7), l.trim);
  return s;
}

// Draws the weapon with the grip at the origin and the business end up and to the left. tip is an
// output and is set before the branches, so a name without a branch still leaves a defined point,
// (-10, 40), beside a blank picture.
Sketch drawWeapon(const Look& l, float k, Vec& tip) {
  const std::string& w = l.weapon;
  const Rgba metal = l.weaponColor;
  Sketch s(-70, -60, 50, 120, k);
  tip = {-10, 40};
  if (w == "sword" || w == "greatsword" || w == "scimitar" || w == "flameblade") {
    const float len = w == "greatsword" ? 96.0f : 70.0f;
    const float bw = w == "greatsword" ? 9.0f : 6.5f;
    // The blade leans forward by 0.34 of its length: a sword ends at (-23.8, 70) and a greatsword
    // at (-32.64, 96). The same point is returned as tip, so changing len moves the shot origin
    // too.
    const Vec end{-len * 0.34f, len};
    if (w == "scimitar")
      s.shape(s.polyPath({{-bw, 6}, {end.x - 10, end.y - 10}, {end.x, end.y}, {bw, 6}}), metal);
    else
      s.shape(s.polyPath({{-bw, 8}, {end.x - bw * 0.8f, end.y - 8}, {end.x, end.y + 6}, {end.x + bw * 0.8f, end.y - 8},
                          {bw, 8}}), metal);
    if (w == "flameblade" || l.glow.a > 0.01f) s.glow(end.x * 0.6f, end.y * 0.6f, len * 0.45f, l.glow.withAlpha(0.5f));
    s.shape(s.boxPath(-16, 4, 32, 7, 3), l.trim);
    s.shape(s.capsulePath({0, 4}, {2, -10}, 4, 4), kWood);
    tip = end;
  } else if (w == "axe" || w == "cleaver" || w == "hammer" || w == "club" || w == "pickaxe") {
    // These five share one handle and one tip. The last else is the club, which is a second,
    // thicker wooden shape over that handle.
    s.shape(s.capsulePath({2, -12}, {-10, 62}, 4, 4), kWood);
    if (w == "axe")
      s.shape(s.polyPath({{-8, 60}, {-40, 72}, {-44, 44}, {-10, 48}}), metal);
    else if (w == "cleaver")
      s.shape(s.boxPath(-46, 40, 40, 30, 4), metal);
    else if (w == "hammer")
      s.shape(s.boxPath(-34, 50, 48, 30, 6), metal);
    else if (w == "pickaxe")
      s.shape(s.polyPath({{-46, 56}, {-10, 72}, {24, 58}, {-10, 64}}), metal);
    else
      s.shape(s.capsulePath({-2, 20}, {-12, 70}, 7, 13), kWood.shade(-0.1f));
    tip = {-24, 62};
  } else if (w == "spear" || w == "pitchfork" || w == "lance") {
    s.shape(s.capsulePath({8, -30}, {-20, 92}, 3.5f, 3.5f), kWood);
    if (w == "pitchfork")
      for (int i = -1; i <= 1; ++i)
        s.strokeLine({{-20.0f + i * 8, 88}, {-24.0f + i * 8, 112}}, 3, metal);
    else
      s.shape(s.polyPath({{-27, 88}, {-26, 118}, {-13, 90}}), metal);
    // Adds to the spear head drawn just above, which a lance gets as well.
    if (w == "lance") s.shape(s.polyPath({{-14, 60}, {-26, 100}, {-4, 64}}), metal);
    tip = {-24, 112};
  } else if (w == "bow" || w == "longbow") {
    const float h = w == "longbow" ? 62.0f : 46.0f;
    // The path functions work in pixels, so the points go through px() and the stroke widths are
    // multiplied by k. The curve bulges to about x -13 at its middle, which is why the shot point
    // is at -14.
    Contour arc = Path::bezier(s.px(4, h), s.px(-30, 0), s.px(4, -h), 20);
    Contour pts;
    for (const Vec& p : arc) pts.push_back(p);
    // Stroking the same curve twice makes the outline: width 6 below width 3.6 leaves a rim of 1.2
    // units on each side.
    s.canvas().fill(Path::stroke(pts, 6 * k, false), Sketch::outlineOf(metal));
    s.canvas().fill(Path::stroke(pts, 3.6f * k, false), metal);
    s.strokeLine({{4, h}, {4, -h}}, 1.2f, Rgba::hex(0xf5f0e0));
    tip = {-14, 0};
  } else if (w == "crossbow") {
    s.shape(s.boxPath(-50, -4, 62, 9, 3), kWood);
    s.strokeLine({{-40, 26}, {-48, 0}, {-40, -26}}, 4, metal);
    tip = {-50, 0};
  } else if (w == "staff" || w == "rod" || w == "bell" || w == "basket") {
    const Rgba wood = w == "rod" ? Rgba::hex(0xc87533) : kWood;
    // Basket and bell share this branch but have their own picture and tip, so they return before
    // the staff is painted.
    if (w == "basket") {
      s.shape(s.boxPath(-22, -18, 34, 22, 6), Rgba::hex(0xc8a060));
      for (int i = 0; i < 3; ++i) s.shape(s.ellipsePath(-14.0f + i * 10, 6, 6, 6), i == 1 ? Rgba::hex(0xff7eb6) : Rgba::hex(0xfff07a));
      tip = {-4, 10};
      return s;
    }
    if (w == "bell") {
      s.shape(s.capsulePath({0, -6}, {-4, 30}, 3, 3), kWood);
      s.shape(s.polyPath({{-16, 30}, {-10, 52}, {2, 52}, {8, 30}}), kGold);
      tip = {-4, 44};
      return s;
    }
    // Leaning forward so the staff never crosses the face.
    s.shape(s.capsulePath({10, -40}, {-34, 84}, 4, 4.5f), wood);
    s.glow(-37, 94, 26, l.glow.withAlpha(0.6f));
    s.shape(s.ellipsePath(-37, 94, 11, 11), l.glow, 1.8f);
    s.shape(s.polyPath({{-48, 82}, {-52, 98}, {-44, 90}}), l.trim);
    s.shape(s.polyPath({{-26, 82}, {-22, 98}, {-30, 90}}), l.trim);
    // The same point as the orb's centre, so shots and the glow attached there come out of the
    // orb.
    tip = {-37, 94};
  }
  return s;
}

// Two lights around one centre: a wide one in the given colour and a core of 0.4 times the radius
// mixed towards white, so radius 30 has a core of 12.
Sketch drawGlow(Rgba colour, float radius, float k) {
  Sketch s(-radius, -radius, radius, radius, k);
  s.glow(0, 0, radius, colour);
  s.glow(0, 0, radius * 0.4f, Rgba::mix(colour, kWhite, 0.6f));
  return s;
}

}  // namespace cg
