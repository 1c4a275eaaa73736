// A character's skeleton: bones, slots and part pictures for its figure kind, plus the
// animations its class needs (idle, walk, attack with its event, attacked, happy, laser, pot).
#pragma once

#include "tools/contentgen/art/Look.h"
#include "tools/contentgen/spine/SpineAsset.h"

namespace cg {

// Battle figure at pixelsPerUnit k (1 for battle skeletons; portraits draw larger).
SpineAsset buildFigure(const Look& look, float k = 1.0f);
// The animations of a battle figure; the attack fires look.attack at the moment of impact.
void addFigureAnimations(Skeleton& skeleton, const Look& look);
// Seconds into "attack" at which the class's blow lands or its shot leaves.
float attackEventTime(const Look& look);

}  // namespace cg
