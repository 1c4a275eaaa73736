// The attack events the battle code deals damage on (the character's attack-event handler),
// and which classes act on them: "fire" and "multi_fire" shoot or heal only for archers,
// wizards and healers; every other event does the same whatever the class.
#pragma once

#include <string>  // class and event names

// True when a character of this class does something on this event of its attack.
bool ActsOnAttackEvent(const std::string& className, const std::string& event);

// The event that names its projectile in its string value.
inline constexpr const char* kNamedProjectileEvent = "proj";
