// What sets one battle object's circle body apart from another's: every object's body keeps its
// rotation, ignores gravity and bounces not at all; the rest is chosen here.
#pragma once

#include <box2d/box2d.h>  // body types and filters

struct CircleBody {
  b2BodyType type = b2_dynamicBody;
  bool bullet = false;        // swept against fast neighbours
  float linearDamping = 0.f;
  float radiusMetres = 0.f;
  float centreYMetres = 0.f;  // the circle's centre above the body's origin
  float density = 1.f;
  float friction = 1e-7f;
  b2Filter filter;
};
