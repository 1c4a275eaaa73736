// The pictures of a character's parts, each drawn around its joint (the bone origin) in
// skeleton units at k pixels per unit. Characters face left (-x); up is +y.
#pragma once

#include "tools/contentgen/art/Look.h"
#include "tools/contentgen/art/Sketch.h"

namespace cg {

// Joint positions of the figure kinds, in units, shared by the pictures and the bones.
struct Frame {
  float hipY = 60;        // hip above the feet
  float shoulderY = 50;   // shoulders above the hip
  float neckY = 56;       // neck above the hip
  float headTop = 78;     // head top above the neck
  float legLength = 52;
  float armLength = 36;
  float shoulderBackX = 9, shoulderFrontX = -7;
};
Frame frameFor(const Look& look);

Sketch drawLeg(const Look& look, const Frame& f, float k, bool back);
Sketch drawTorso(const Look& look, const Frame& f, float k);
Sketch drawHead(const Look& look, const Frame& f, float k, bool sad);
Sketch drawArm(const Look& look, const Frame& f, float k, bool back);
Sketch drawCape(const Look& look, const Frame& f, float k);
Sketch drawTail(const Look& look, float k);
Sketch drawWing(const Look& look, float k, bool back);
Sketch drawShield(const Look& look, float k);
// The weapon in the front hand; tip receives the point where shots start (units, hand space).
Sketch drawWeapon(const Look& look, float k, Vec& tip);
// A soft additive light for spell casting and attack flashes.
Sketch drawGlow(Rgba colour, float radius, float k);

}  // namespace cg
