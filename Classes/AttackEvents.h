// The events of a character's attack animation that the battle acts on, in one list for the
// character's handler and the content checker.
#pragma once

#include <optional>     // events the battle does not know
#include <string_view>  // event names

#include "CharacterClass.h"
#include "ProjectileKind.h"

// How a shot or a strike's effect is blended: as its skeleton says, added, or premultiplied.
enum class ShotBlend { Skeleton, Additive, Premultiplied };

// Events that fire a projectile at the target.
struct ShotEvent {
  const char* event;
  const char* projectile;
  ProjectileKind kind;
  float speed;
  ShotBlend blend;
};

// Events that strike the target at once under an effect of the same name.
struct InstantEvent {
  const char* event;
  ShotBlend blend;
};

// Events with a rule of their own in the handler.
enum class AttackAction {
  Hit,        // strikes the target
  Heal,       // heals the target
  HealAll,    // heals the whole side
  Lightning,  // strikes from the sky
  Flame,      // the dragon's breath over the target and two behind it
  NamedShot,  // fires the projectile the event's string names
  Fire,       // the class's own shot (archers, wizards) or heal (healers)
  MultiFire,  // Fire at each opponent in turn
};

// The event that names its projectile in its string value.
inline constexpr const char* kNamedProjectileEvent = "proj";

const ShotEvent* FindShotEvent(std::string_view event);
const InstantEvent* FindInstantEvent(std::string_view event);
std::optional<AttackAction> FindAttackAction(std::string_view event);

// True when a character of this class does something on this event of its attack.
bool ActsOnAttackEvent(CharacterClass characterClass, std::string_view event);
