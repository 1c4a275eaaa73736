/*
 * Builds a figure's skeleton and hangs the painted parts on it. buildFigure takes distances from
 * frameFor, turns them into bone positions with jointsFor, creates the bones, then adds slots from
 * back to front, as Spine draws slots in their order. Parts are painted around their joints, so a
 * bone and its picture must agree. Animations are added last, when the bones and slots they move
 * exist.
 */
#include "tools/contentgen/art/FigureRig.h"

#include "tools/contentgen/art/FigureParts.h"
#include "tools/contentgen/art/TowerArt.h"

namespace cg {
namespace {

bool has(const Rgba& c) { return c.a > 0.01f; }

void addPart(SpineAsset& a, const std::string& slot, const std::string& key, const Sketch& s) {
  a.part(slot, key, s.canvas(), s.centreX(), s.centreY(), s.k());
}

struct Joints {
  Vec head, armB, armF, legB, legF, tail, wingB, wingF;
  float hpY;
};

// Starts with the upright layout and overrides what differs per kind. Positions are relative to
// the parent bone, except hpY, which is measured from the root: 60 + 56 + 100 = 216 by default.
Joints jointsFor(const Look& l, const Frame& f) {
  Joints j;
  j.head = {0, f.neckY};
  j.armB = {f.shoulderBackX, f.shoulderY};
  j.armF = {f.shoulderFrontX, f.shoulderY};
  j.legB = {8 * l.build, 0};
  j.legF = {-8 * l.build, 0};
  j.tail = {18, 6};
  j.wingB = {10, f.shoulderY - 4};
  j.wingF = {4, f.shoulderY - 2};
  j.hpY = f.hipY + f.neckY + 100;
  if (l.kind == "flyer") {
    j.head = {-24, 14};
    j.armB = {6, -20};
    j.armF = {-10, -22};
    j.legB = {6, -26};
    j.legF = {-8, -26};
    j.tail = {26, 2};
    j.wingB = {8, 18};
    j.wingF = {2, 16};
    j.hpY = f.hipY + 90;
  } else if (l.kind == "blob") {
    // A blob's face is painted on its body, so the head shares the torso's origin and drawHead
    // supplies the height.
    j.head = {0, 0};
    j.armB = {40, 30};
    j.armF = {-44, 30};
    j.hpY = 120;
  } else if (l.kind == "crawler") {
    j.head = {-40, -10};
    j.tail = {36, 8};
    j.legB = {6, -8};
    j.legF = {-10, -8};
    j.hpY = 110;
  } else if (l.kind == "butterfly") {
    j.head = {-6, 4};
    j.wingB = {2, 0};
    j.wingF = {0, 0};
    j.hpY = f.hipY + 50;
  }
  return j;
}

}  // namespace

SpineAsset buildFigure(const Look& l, float k) {
  if (l.kind == "tower") return buildTower(l, k);
  SpineAsset a;
  Skeleton& sk = a.skeleton;
  const Frame f = frameFor(l);
  const Joints j = jointsFor(l, f);
  // With k = 1 and size 1.5, parts are painted at 1.5 pixels per unit and the root enlarges them
  // by 1.5, which leaves one pixel per final unit.
  const float kk = k * l.size;  // keep the pixel density when the figure is scaled up

  // Parents come before children. The bones are made for every kind built here, so a blob without
  // arm pictures can still hold a shield or weapon.
  BoneDef& root = sk.bone("root", "", 0, 0);
  root.scaleX = root.scaleY = l.size;
  sk.bone("hip", "root", 0, f.hipY);
  sk.bone("torso", "hip", 0, 0);
  sk.bone("head", "torso", j.head.x, j.head.y);
  sk.bone("arm_b", "torso", j.armB.x, j.armB.y);
  sk.bone("arm_f", "torso", j.armF.x, j.armF.y);
  sk.bone("hand_b", "arm_b", 0, -f.armLength);
  sk.bone("weapon", "arm_f", 0, -f.armLength);
  sk.bone("leg_b", "hip", j.legB.x, j.legB.y);
  sk.bone("leg_f", "hip", j.legF.x, j.legF.y);
  sk.bone("tail", "hip", j.tail.x, j.tail.y);
  sk.bone("wing_b", "torso", j.wingB.x, j.wingB.y);
  sk.bone("wing_f", "torso", j.wingF.x, j.wingF.y);
  sk.bone("cape", "torso", 4, f.shoulderY);

  Vec tip{0, 0};
  const Sketch weapon = drawWeapon(l, kk, tip);
  if (l.weapon == "none" || l.weapon.empty()) {
    // Claws, beaks and jaws: shots start at the mouth.
    tip = l.kind == "flyer" ? Vec{-30, -8} : Vec{-30, 30};
    sk.bone("fire_pos", "head", tip.x, tip.y);
  } else {
    sk.bone("fire_pos", "weapon", tip.x, tip.y);
  }
  sk.bone("hp", "root", 0, j.hpY);

  if (has(l.wings)) {
    sk.slot("wing_b", "wing_b", "wing_b");
    addPart(a, "wing_b", "wing_b", drawWing(l, kk, true));
  }
  if (has(l.cape)) {
    sk.slot("cape", "cape", "cape");
    addPart(a, "cape", "cape", drawCape(l, f, kk));
  }
  if (l.tail != "none") {
    sk.slot("tail", "tail", "tail");
    addPart(a, "tail", "tail", drawTail(l, kk));
  }
  const bool limbs = l.kind != "blob" && l.kind != "butterfly";
  if (limbs) {
    sk.slot("arm_b", "arm_b", "arm_b");
    addPart(a, "arm_b", "arm_b", drawArm(l, f, kk, true));
    sk.slot("leg_b", "leg_b", "leg_b");
    addPart(a, "leg_b", "leg_b", drawLeg(l, f, kk, true));
    sk.slot("leg_f", "leg_f", "leg_f");
    addPart(a, "leg_f", "leg_f", drawLeg(l, f, kk, false));
  }
  sk.slot("torso", "torso", "torso");
  addPart(a, "torso", "torso", drawTorso(l, f, kk));
  sk.slot("head", "head", "head");
  addPart(a, "head", "head", drawHead(l, f, kk, false));
  // A second picture in the same slot, so an animation can change the expression by switching
  // attachments.
  addPart(a, "head", "head_sad", drawHead(l, f, kk, true));
  if (has(l.shield)) {
    // Hangs on the back hand but is drawn after the torso and head, so it covers the body while
    // the back arm stays behind it.
    sk.slot("shield", "hand_b", "shield");
    addPart(a, "shield", "shield", drawShield(l, kk));
  }
  if (has(l.wings)) {
    sk.slot("wing_f", "wing_f", "wing_f");
    addPart(a, "wing_f", "wing_f", drawWing(l, kk, false));
  }
  if (l.weapon != "none" && !l.weapon.empty()) {
    sk.slot("weapon", "weapon", "weapon");
    addPart(a, "weapon", "weapon", weapon);
  }
  // The front arm follows the weapon so that the fist covers the grip.
  if (limbs) {
    sk.slot("arm_f", "arm_f", "arm_f");
    addPart(a, "arm_f", "arm_f", drawArm(l, f, kk, false));
  }
  SlotDef& glow = sk.slot("glow", "fire_pos", "glow");
  glow.blend = "additive";
  // The last two digits are alpha: the glow is hidden until an animation raises it.
  glow.color = "ffffff00";
  addPart(a, "glow", "glow", drawGlow(l.glow, 30, kk));

  addFigureAnimations(sk, l);
  return a;
}

}  // namespace cg
