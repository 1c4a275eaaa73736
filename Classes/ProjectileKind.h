// What a shot does when it lands: its kind picks the explosion picture, and the arrow and the
// heal strike their character directly instead of hurting one opponent near by.
#pragma once

enum class ProjectileKind : int {
  Arrow = 0,
  Fireball,
  SmallFire,
  FireCircle,
  Electronic,
  Waterball,
  Heal,
  Darkball,
  Boom,
  Windball,
  Ice,
  BoomBig,
  WaterDragon,
  WaterUp,
  PoisonBoom,
  Bomb,
  Meteor,
  Bubbles,
  Wave,
  BoomEx,
  BoomViolet,
  BoomBall,
  BoomBallMagic,
  Waves,
  Circle,
  Snow,
};
