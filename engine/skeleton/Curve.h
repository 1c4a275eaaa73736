// Easing of a timeline segment.
#pragma once

#include "engine/skeleton/AnimationData.h"

namespace eng::skel {

// The eased fraction of the value change at time fraction p (0..1) of the segment.
float applyCurve(const Curve& curve, float p);

}  // namespace eng::skel
