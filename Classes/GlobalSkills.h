// The three global skills and the wizard's beams: charging every 0.05 s, the meteor shower, the
// lightning that damages and stuns every enemy, the summons of the whole formation, and the laser
// and healing beams held on their buttons.
#pragma once

#include "engine/ui/Widget.h"

class GameScene;

class GlobalSkills {
 public:
  // Seconds of battle per charge point (a full charge of 10 takes 90 s) and per mana point.
  static constexpr float kChargeSeconds = 9.f;
  static constexpr float kManaSeconds = 6.f;

  // The charges, mana and spawn power after dt scaled seconds, and their controls.
  static void Charge(GameScene& scene, float dt);
  // Each skill acts only with a full charge and empties all three charges.
  static void Meteor(GameScene& scene);
  // The fireball of a meteor's shot index (0 first), marching right 40 px a shot.
  static void FireFireball(GameScene& scene, int shot);
  static void Lightning(GameScene& scene);
  static void Summon(GameScene& scene);
  // On while the button is held; laser false is the endless dungeon's healing beam.
  static void Beam(eng::ui::Widget::TouchEventType type, bool laser);
  // The endless auto play's laser, flipped every 30 s.
  static void ToggleAutoLaser(GameScene& scene);

  // Fireballs of one meteor at a "meteo_level".
  static int MeteorFireballs(int meteoLevel) { return 3 * meteoLevel + 15 + 1; }
  // The lightning's effect at a "lightning_level".
  static const char* ThunderEffect(int lightningLevel);

 private:
  static void EmptyCharges();
};
