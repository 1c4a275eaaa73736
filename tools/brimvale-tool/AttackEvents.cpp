/*
 * Answers from fixed name sets: a name in the first counts for any class, while one in the second
 * counts only together with a class from the third.
 */
#include "AttackEvents.h"

#include <set>  // the event list

namespace {

// Mirrors the battle's handler: keep the two in step when an event is added there.
const std::set<std::string> kAnyClassEvents = {
    "hit",        "heal",      "heal_all",    "lightning", "flame",       "proj",           "electronic",
    "scary_smoke", "boom",     "windball",    "tonado",    "ice_rocket",  "ice",            "bubbles",
    "wave",       "boomball",  "boomball_magic", "waves",  "snow",        "circle",         "boombig",
    "bone",       "bomb",      "bean",        "waterball", "waterup",     "waterdragon",    "poisonboom",
    "tonado_fire", "plants",   "fire_ash",    "ghost",     "quake",       "boomex",         "boomviolet",
    "whirlpool",
};
// Kept out of the set above, because a name found there returns true before the class is looked
// at.
const std::set<std::string> kClassEvents = {"fire", "multi_fire"};
const std::set<std::string> kShootingClasses = {"archer", "wizard", "healer"};

}  // namespace

bool ActsOnAttackEvent(const std::string& className, const std::string& event) {
  if (kAnyClassEvents.count(event)) return true;
  // A name in neither event set gives false; matching is exact, so "Fire" is not "fire".
  return kClassEvents.count(event) && kShootingClasses.count(className);
}
