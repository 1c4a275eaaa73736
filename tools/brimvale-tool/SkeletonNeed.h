// What one skeleton must carry for the game to play it: the animations its role plays, the
// bones the battle reads, and the attack event that deals its damage.
#pragma once

#include <set>     // names, without repeats
#include <string>  // stems and names

struct SkeletonNeed {
  std::string stem;                  // "chars/peter/peter": the .json and .atlas beside it
  std::string by;                    // who needs it first, for the messages
  std::set<std::string> animations;  // must exist
  std::set<std::string> completing;  // must exist and end, so their complete listener runs
  std::set<std::string> bones;
  std::string attackClass;  // set: "attack" must fire an event this class acts on
  std::string attackEvent;  // set: and this very event

  // Several roles may play the same skeleton: it must satisfy all of them.
  void Merge(const SkeletonNeed& other) {
    animations.insert(other.animations.begin(), other.animations.end());
    completing.insert(other.completing.begin(), other.completing.end());
    bones.insert(other.bones.begin(), other.bones.end());
    if (attackClass.empty()) attackClass = other.attackClass;
    if (attackEvent.empty()) attackEvent = other.attackEvent;
  }
};
