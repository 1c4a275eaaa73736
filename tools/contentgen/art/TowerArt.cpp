/*
 * Builds a whole skeleton for a standing building: bones, slots, one or two pictures and five
 * animations. A hat of "idol" picks the carved idol, which has no flag picture; both the drawing
 * and the bone heights depend on that test, so they must change together. Pictures are drawn
 * around their bone's origin, which is the foot of the body and the foot of the flagpole.
 */
#include "tools/contentgen/art/TowerArt.h"

#include "tools/contentgen/art/Sketch.h"

namespace cg {
namespace {

const Rgba kInk = Rgba::hex(0x2a2233);

Sketch towerBody(const Look& l, float k) {
  Sketch s(-70, 0, 70, 230, k);
  if (l.hat == "idol") {
    s.shape(s.boxPath(-54, 0, 108, 26, 6), l.bottom);
    s.shape(s.boxPath(-40, 22, 80, 120, 30), l.top);
    s.shape(s.ellipsePath(0, 150, 44, 40), l.top.shade(0.08f));
    s.glow(-16, 156, 14, l.glow);
    s.glow(16, 156, 14, l.glow);
    s.plain(s.ellipsePath(-16, 156, 6, 7), l.glow.shade(0.5f));
    s.plain(s.ellipsePath(16, 156, 6, 7), l.glow.shade(0.5f));
    s.strokeLine({{-14, 128}, {0, 122}, {14, 128}}, 3, kInk);
    for (int i = 0; i < 3; ++i) s.plain(s.boxPath(-30, 40.0f + i * 26, 60, 4, 2), l.trim.withAlpha(0.7f));
    return s;
  }
  s.shape(s.polyPath({{-58, 0}, {58, 0}, {46, 170}, {-46, 170}}), l.top);
  for (int row = 0; row < 6; ++row)
    for (int col = 0; col < 3; ++col) {
      // Odd rows shift by 12 to stagger the bricks. The top row starts at y = 142 and ends at 160,
      // below the ledge at 166.
      const float y = 12.0f + row * 26, x = -40.0f + col * 28 + (row % 2) * 12;
      s.plain(s.boxPath(x, y, 22, 18, 4), l.top.shade(row % 2 ? -0.08f : 0.06f));
    }
  s.shape(s.boxPath(-62, 166, 124, 22, 5), l.bottom);
  // The four blocks start at -62, -28, 6 and 40; the last ends at 62, flush with the ledge.
  for (int i = 0; i < 4; ++i) s.shape(s.boxPath(-62.0f + i * 34, 186, 22, 22, 4), l.bottom);
  s.shape(s.boxPath(-16, 0, 32, 46, 15), Rgba::hex(0x5b3a24));
  s.shape(s.boxPath(-12, 104, 24, 30, 11), kInk.shade(0.15f), 1.6f, false);
  s.glow(0, 118, 16, l.glow.withAlpha(0.8f));
  return s;
}

// The pole stands on x = 0, so scaling the flag bone in x squeezes the cloth towards the pole.
Sketch flag(const Look& l, float k) {
  Sketch s(-6, -4, 70, 80, k);
  s.shape(s.boxPath(-3, 0, 6, 76, 3), Rgba::hex(0x8a6a4a));
  s.shape(s.polyPath({{3, 74}, {62, 62}, {50, 52}, {64, 40}, {3, 42}}), l.trim);
  return s;
}

void part(SpineAsset& a, const std::string& slot, const Sketch& s) {
  // The slot name doubles as the attachment name. The centre offset is needed because a picture
  // need not be centred on its bone: the flag's centre lies about 32 units right of the pole.
  a.part(slot, slot, s.canvas(), s.centreX(), s.centreY(), s.k());
}

}  // namespace

SpineAsset buildTower(const Look& l, float k) {
  SpineAsset a;
  Skeleton& sk = a.skeleton;
  const bool idol = l.hat == "idol";
  BoneDef& root = sk.bone("root", "", 0, 0);
  root.scaleX = root.scaleY = l.size;
  sk.bone("tower", "root", 0, 0);
  // The idol gets this bone too, although it has no flag slot, because the animations below key
  // "flag" for both kinds. 206 is just under the battlement tops at 208.
  sk.bone("flag", "tower", 0, idol ? 190 : 206);
  // Matches the glow heights in towerBody: 156 for the idol's eyes, 118 for the window.
  sk.bone("fire_pos", "tower", 0, idol ? 156 : 118);
  // The tower's HP bar sits on its battlements, not up in the air above the flag.
  sk.bone("hp", "root", 0, idol ? 210 : 236);
  sk.slot("tower", "tower", "tower");
  // The root bone enlarges the picture by l.size, so it is drawn with that many times more pixels
  // to stay as sharp.
  part(a, "tower", towerBody(l, k * l.size));
  if (!idol) {
    sk.slot("flag", "flag", "flag");
    part(a, "flag", flag(l, k * l.size));
  }

  Animation idle;
  idle.scale("flag", 0, 1, 1).scale("flag", 0.5f, 0.86f, 1).scale("flag", 1.0f, 1, 1);
  idle.rotate("flag", 0, 0).rotate("flag", 0.5f, 3).rotate("flag", 1.0f, 0);
  // Only the idol changes tint halfway; the tower's three keys are all white.
  idle.color("tower", 0, "ffffffff").color("tower", 0.5f, idol ? "f4f0ffff" : "ffffffff").color("tower", 1.0f, "ffffffff");
  Animation shake;
  shake.translate("tower", 0, 0, 0).translate("tower", 0.06f, 5, 0).translate("tower", 0.12f, -5, 0)
      .translate("tower", 0.18f, 3, 0).translate("tower", 0.3f, 0, 0);
  // Starts from a copy of the shake, then adds a red flash that peaks with the first jolt at 0.06
  // s.
  Animation hurt = shake;
  hurt.color("tower", 0, "ffffffff").color("tower", 0.06f, "ff8a8aff").color("tower", 0.3f, "ffffffff");
  Animation happy;
  happy.scale("flag", 0, 1, 1).scale("flag", 0.25f, 1.15f, 1.15f).scale("flag", 0.5f, 1, 1)
      .scale("flag", 0.75f, 1.15f, 1.15f).scale("flag", 1.0f, 1, 1);
  sk.animations["idle"] = idle;
  sk.animations["walk"] = idle;
  sk.animations["attack"] = shake;
  sk.animations["attacked"] = hurt;
  sk.animations["happy"] = happy;
  return a;
}

}  // namespace cg
