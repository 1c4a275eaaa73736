// The motions every character shares, tuned per class: a figure faces left, so a forward
// swing of the front arm is a clockwise (negative) rotation.
#include "tools/contentgen/art/FigureRig.h"

#include <algorithm>  // std::max
#include <cmath>      // std::lround

namespace cg {
namespace {

// Slot tints as RRGGBBAA. White leaves the picture as drawn, and the hurt tint cuts green and blue
// to about 54 percent, which turns it red.
const char* kLit = "ffffffff";
const char* kHurt = "ff8a8aff";

bool flies(const Look& l) { return l.kind == "flyer" || l.kind == "butterfly"; }

// A rotation that goes out and back: 0 at t0, `angle` at the middle, 0 at t1.
void swing(Animation& a, const std::string& bone, float t0, float t1, float angle) {
  a.rotate(bone, t0, 0).rotate(bone, (t0 + t1) * 0.5f, angle).rotate(bone, t1, 0);
}

void flap(Animation& a, float period, float length, float angle) {
  // The period is only a wish: beats are rounded to a whole number, at least one, and stretched to
  // fill the length. A period of 0.18 over 0.7 s gives 3.89, so four beats of 0.175 s.
  const int beats = std::max(1, int(std::lround(length / period)));
  const float step = length / float(beats);
  for (int i = 0; i < beats; ++i) {
    const float t = step * float(i);
    // Each beat keys just its start and middle. The next beat, or the closing keys after the loop,
    // brings the wing back to 0, so no time is keyed twice.
    a.rotate("wing_b", t, 0).rotate("wing_b", t + step * 0.5f, -angle);
    a.rotate("wing_f", t, 0).rotate("wing_f", t + step * 0.5f, angle);
  }
  a.rotate("wing_b", length, 0).rotate("wing_f", length, 0);
}

// Every track ends at 1.2 s on the value it started with, so the animation loops without a jump.
Animation idle(const Look& l) {
  Animation a;
  if (flies(l)) {
    a.translate("hip", 0, 0, 0).translate("hip", 0.6f, 0, 10).translate("hip", 1.2f, 0, 0);
    flap(a, 0.3f, 1.2f, 28);
  } else if (l.kind == "blob") {
    // The torso widens as it flattens, keeping its area nearly the same (1.06 x 0.94), and the
    // head sinks with it.
    a.scale("torso", 0, 1, 1).scale("torso", 0.6f, 1.06f, 0.94f).scale("torso", 1.2f, 1, 1);
    a.translate("head", 0, 0, 0).translate("head", 0.6f, 0, -4).translate("head", 1.2f, 0, 0);
  } else {
    a.translate("hip", 0, 0, 0).translate("hip", 0.6f, 0, -2).translate("hip", 1.2f, 0, 0);
    flap(a, 0.6f, 1.2f, 10);
  }
  swing(a, "head", 0, 1.2f, 3);
  swing(a, "arm_f", 0, 1.2f, -5);
  swing(a, "arm_b", 0, 1.2f, 5);
  swing(a, "tail", 0, 1.2f, 10);
  a.color("glow", 0, "ffffff00");
  a.color("glow", 0.6f, "ffffff66");
  a.color("glow", 1.2f, "ffffff00");
  return a;
}

Animation walk(const Look& l) {
  Animation a;
  const float T = 0.6f;
  if (l.kind == "blob") {
    // The hop peaks at mid-cycle. The body is squashed at 0 and T, when it is on the ground, and
    // stretched on the way up.
    a.translate("hip", 0, 0, 0).translate("hip", T * 0.5f, 0, 20).translate("hip", T, 0, 0);
    a.scale("torso", 0, 1.1f, 0.9f).scale("torso", T * 0.25f, 0.92f, 1.08f).scale("torso", T * 0.5f, 1, 1)
        .scale("torso", T, 1.1f, 0.9f);
    return a;
  }
  // The legs swing in opposite phase, and each arm swings against the leg of its own side.
  a.rotate("leg_f", 0, 26).rotate("leg_f", T * 0.5f, -26).rotate("leg_f", T, 26);
  a.rotate("leg_b", 0, -26).rotate("leg_b", T * 0.5f, 26).rotate("leg_b", T, -26);
  a.rotate("arm_f", 0, -18).rotate("arm_f", T * 0.5f, 18).rotate("arm_f", T, -18);
  a.rotate("arm_b", 0, 18).rotate("arm_b", T * 0.5f, -18).rotate("arm_b", T, 18);
  // The hip rises twice per cycle, at the quarters where the legs pass under the body, and is
  // lowest when they are spread.
  a.translate("hip", 0, 0, 0).translate("hip", T * 0.25f, 0, 4).translate("hip", T * 0.5f, 0, 0)
      .translate("hip", T * 0.75f, 0, 4).translate("hip", T, 0, 0);
  swing(a, "tail", 0, T, 14);
  flap(a, flies(l) ? 0.2f : T, T + 0.0f, flies(l) ? 34 : 8);
  return a;
}

// The flash builds up to t and is gone 0.22 s later. t must be greater than 0.08, or the second
// key would not come after the first.
void castFlash(Animation& a, float t) {
  a.color("glow", 0, "ffffff00").color("glow", t - 0.08f, "ffffffcc").color("glow", t, "ffffffff");
  a.color("glow", t + 0.22f, "ffffff00");
}

Animation attack(const Look& l) {
  Animation a;
  // The poses are timed around te so that the blow lands exactly when the event fires. Body kind
  // is tested before class, so a flying archer swoops rather than drawing a bow, but te still
  // depends on class alone.
  const float te = attackEventTime(l);
  const float T = 0.7f;
  // This returns before the event is added, so such a figure only gives a small hop and never
  // triggers a hit.
  if (l.cls == "statue" || l.attack == "none") {
    a.translate("torso", 0, 0, 0).translate("torso", 0.2f, 0, 6).translate("torso", 0.4f, 0, 0);
    return a;
  }
  if (l.kind == "blob") {
    a.scale("torso", 0, 1, 1).scale("torso", te - 0.15f, 1.2f, 0.8f).scale("torso", te, 0.86f, 1.2f)
        .scale("torso", T, 1, 1);
    a.translate("hip", 0, 0, 0).translate("hip", te, -30, 16).translate("hip", T, 0, 0);
  } else if (flies(l) && l.attack != "flame") {
    // The flyer first pulls back and up, then dives forward and down. Forward is negative x
    // because figures face left.
    a.translate("hip", 0, 0, 0).translate("hip", te - 0.15f, 14, 10).translate("hip", te, -38, -22)
        .translate("hip", T, 0, 0);
    flap(a, 0.14f, T, 40);
  } else if (l.attack == "flame") {
    a.rotate("head", 0, 0).rotate("head", te - 0.15f, 18).rotate("head", te, -12).rotate("head", T, 0);
    a.translate("hip", 0, 0, 0).translate("hip", te, -10, 0).translate("hip", T, 0, 0);
    flap(a, 0.18f, T, 30);
  } else if (l.kind == "crawler") {
    a.rotate("tail", 0, 0).rotate("tail", te - 0.15f, 30).rotate("tail", te, -55).rotate("tail", T, 0);
    a.rotate("arm_f", 0, 0).rotate("arm_f", te, -50).rotate("arm_f", T, 0);
    a.translate("hip", 0, 0, 0).translate("hip", te, -16, 0).translate("hip", T, 0, 0);
  } else if (l.cls == "archer") {
    a.rotate("arm_f", 0, 0).rotate("arm_f", 0.15f, -88).rotate("arm_f", te + 0.08f, -88).rotate("arm_f", T, 0);
    // The weapon takes the opposite angle to the front arm at each key, so the two cancel out and
    // it keeps its upright tilt while the arm is raised.
    a.rotate("weapon", 0, 0).rotate("weapon", 0.15f, 88).rotate("weapon", te + 0.08f, 88).rotate("weapon", T, 0);
    // The rear arm draws slowly until 0.38 s, then snaps back by 0.44 s, so the event at 0.4 s
    // falls within the release.
    a.rotate("arm_b", 0, 0).rotate("arm_b", 0.15f, -84).rotate("arm_b", te - 0.02f, -60, Curve::Linear)
        .rotate("arm_b", te + 0.04f, -86).rotate("arm_b", T, 0);
    a.rotate("torso", 0, 0).rotate("torso", te, 3).rotate("torso", te + 0.06f, -5).rotate("torso", T, 0);
  } else if (l.cls == "wizard" || l.cls == "healer") {
    a.rotate("arm_f", 0, 0).rotate("arm_f", 0.15f, 30).rotate("arm_f", te, -115).rotate("arm_f", te + 0.15f, -80)
        .rotate("arm_f", T, 0);
    a.rotate("weapon", 0, 0).rotate("weapon", 0.15f, 0).rotate("weapon", te, 145).rotate("weapon", te + 0.15f, 120)
        .rotate("weapon", T, 0);
    a.rotate("torso", 0, 0).rotate("torso", 0.15f, -6).rotate("torso", te, 8).rotate("torso", T, 0);
    castFlash(a, te);
  } else {
    // Classes that get here have te = 0.32, so the arm is fully wound up at 0.18 s, strikes at
    // 0.32 s and follows through until 0.48 s.
    a.rotate("arm_f", 0, 0).rotate("arm_f", te - 0.14f, 150).rotate("arm_f", te, -65).rotate("arm_f", te + 0.16f, -45)
        .rotate("arm_f", T, 0);
    // The blade follows the arm's line through the blow, then comes back upright.
    a.rotate("weapon", 0, 0).rotate("weapon", te - 0.14f, 40).rotate("weapon", te, 170).rotate("weapon", te + 0.16f, 170)
        .rotate("weapon", T, 0);
    // The torso leans back in the wind-up and forward into the blow, while the hip and front leg
    // step forward with it.
    a.rotate("torso", 0, 0).rotate("torso", te - 0.14f, -7).rotate("torso", te, 11).rotate("torso", T, 0);
    a.translate("hip", 0, 0, 0).translate("hip", te, -8, 0).translate("hip", T, 0, 0);
    a.rotate("leg_f", 0, 0).rotate("leg_f", te, -20).rotate("leg_f", T, 0);
    a.rotate("leg_b", 0, 0).rotate("leg_b", te, 16).rotate("leg_b", T, 0);
    castFlash(a, te);
  }
  // The event carries the attack's name, the same key under which addFigureAnimations declares it.
  a.event(te, l.attack);
  return a;
}

Animation attacked(const Look& l) {
  Animation a;
  // The recoil peaks after 0.08 s and recovers slowly until 0.4 s. The tint and the sad face are
  // both undone before that, so the figure ends in its normal state.
  a.rotate("torso", 0, 0).rotate("torso", 0.08f, -10).rotate("torso", 0.4f, 0);
  a.rotate("head", 0, 0).rotate("head", 0.08f, -9).rotate("head", 0.4f, 0);
  a.translate("hip", 0, 0, 0).translate("hip", 0.08f, 8, 0).translate("hip", 0.4f, 0, 0);
  for (const char* slot : {"torso", "head"}) a.color(slot, 0, kLit).color(slot, 0.06f, kHurt).color(slot, 0.32f, kLit);
  a.attachment("head", 0, "head_sad").attachment("head", 0.36f, "head");
  if (flies(l)) flap(a, 0.2f, 0.4f, 30);
  return a;
}

Animation happy(const Look& l) {
  Animation a;
  for (int i = 0; i < 2; ++i) {
    const float t = i * 0.5f;
    a.translate("hip", t, 0, 0).translate("hip", t + 0.25f, 0, 26);
    // The second jump starts with the arms at 150 rather than 0, so they stay up between jumps and
    // come down only with the keys at 1.0 s.
    a.rotate("arm_f", t, i ? -150.0f : 0.0f).rotate("arm_f", t + 0.25f, -165);
    a.rotate("arm_b", t, i ? 150.0f : 0.0f).rotate("arm_b", t + 0.25f, 165);
    a.rotate("weapon", t, i ? 150.0f : 0.0f).rotate("weapon", t + 0.25f, 165);
  }
  a.rotate("weapon", 1.0f, 0);
  a.translate("hip", 1.0f, 0, 0).rotate("arm_f", 1.0f, 0).rotate("arm_b", 1.0f, 0);
  // The stretch falls on the top of each jump (0.25 and 0.75 s) and the squash on the landing
  // between them.
  if (l.kind == "blob") a.scale("torso", 0, 1, 1).scale("torso", 0.25f, 0.9f, 1.12f).scale("torso", 0.5f, 1.1f, 0.9f)
      .scale("torso", 0.75f, 0.9f, 1.12f).scale("torso", 1.0f, 1, 1);
  flap(a, 0.25f, 1.0f, 30);
  return a;
}

Animation laser(const Look& l) {
  Animation a;
  // The arm is already raised at time 0 and ends at the same angle, so the pose can repeat for as
  // long as needed; raising and lowering the arm are not part of it.
  a.rotate("arm_f", 0, -88).rotate("arm_f", 0.2f, -92).rotate("arm_f", 0.4f, -88);
  a.rotate("weapon", 0, 178).rotate("weapon", 0.4f, 178);
  a.rotate("torso", 0, 4).rotate("torso", 0.4f, 4);
  a.color("glow", 0, "ffffffcc").color("glow", 0.2f, "ffffffff").color("glow", 0.4f, "ffffffcc");
  if (flies(l)) flap(a, 0.2f, 0.4f, 26);
  return a;
}

Animation pot(const Look& l) {
  Animation a;
  // Four strokes of 0.4 s each. The loop leaves the last one at -78, and the key at 1.6 s
  // completes it and matches the start.
  for (int i = 0; i < 4; ++i) a.rotate("arm_f", i * 0.4f, -48).rotate("arm_f", i * 0.4f + 0.2f, -78);
  a.rotate("arm_f", 1.6f, -48);
  a.rotate("weapon", 0, -120).rotate("weapon", 1.6f, -120);
  a.rotate("torso", 0, 0).rotate("torso", 0.3f, 9).rotate("torso", 1.3f, 9).rotate("torso", 1.6f, 0);
  a.rotate("head", 0, 0).rotate("head", 0.3f, 10).rotate("head", 1.3f, 10).rotate("head", 1.6f, 0);
  return a;
}

}  // namespace

// Seconds from the start of the attack to its event. attack() places keys before and after this
// time within 0.7 s, so a new value should stay between about 0.17 and 0.48 to keep them in order
// and inside the animation.
float attackEventTime(const Look& l) {
  if (l.cls == "archer") return 0.4f;
  if (l.cls == "wizard" || l.cls == "healer") return 0.38f;
  return 0.32f;
}

// Animations with these names are replaced if the skeleton already has them. The builders see only
// the Look, so they key bones such as "tail" or "wing_b" without checking that this figure has
// them.
void addFigureAnimations(Skeleton& sk, const Look& l) {
  sk.animations["idle"] = idle(l);
  sk.animations["walk"] = walk(l);
  sk.animations["attack"] = attack(l);
  sk.animations["attacked"] = attacked(l);
  sk.animations["happy"] = happy(l);
  sk.animations["laser"] = laser(l);
  sk.animations["pot"] = pot(l);
  if (l.attack != "none" && !l.attack.empty()) sk.events[l.attack] = EventDef{};
}

}  // namespace cg
