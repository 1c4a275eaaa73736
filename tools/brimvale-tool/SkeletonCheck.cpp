/*
 * Tests one skeleton against a SkeletonNeed and gathers every shortfall as a message.
 * CheckSkeleton fetches the data from the engine's cache; if that fails, the load error is the one
 * finding. Otherwise a SkeletonChecker walks through animations, bones and events, and no failed
 * step stops the next, so one run shows all the problems. The steps share the findings and the set
 * of missing animations already reported.
 */
#include "SkeletonCheck.h"

#include <memory>  // the shared skeleton data

#include "AttackEvents.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

class SkeletonChecker {
 public:
  // Keeps references to the need and the data, so both must outlive the checker; CheckSkeleton
  // holds the shared pointer until Run is back.
  SkeletonChecker(const SkeletonNeed& need, const eng::skel::SkeletonData& data)
      : need_(need), data_(data), file_(need.stem + ".json") {}

  SkeletonFindings Run() {
    // Collects the page images for the caller to look up; a skeleton without an atlas adds none.
    for (size_t i = 0; data_.atlas && i < data_.atlas->pages.size(); ++i) findings_.pageImages.push_back(data_.atlas->pages[i].imagePath);
    for (const std::string& name : need_.animations) Animation(name);
    for (const std::string& name : need_.completing) CheckCompletes(name);
    for (const std::string& bone : need_.bones) {
      if (data_.findBone(bone) < 0) Problem("", "no bone " + Quote(bone));
    }
    CheckAttackEvent();
    CheckNamedProjectiles();
    return findings_;
  }

 private:
  // An empty where drops out together with its colon: "x.json: no bone "b" (needed by y)".
  void Problem(const std::string& where, const std::string& what) {
    findings_.problems.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what + " (needed by " + need_.by + ")");
  }
  const eng::skel::Animation* Animation(const std::string& name) {
    const eng::skel::Animation* animation = data_.findAnimation(name);
    // insert tells whether the name is new, so an animation that is asked for by several steps
    // gives one message while each caller still receives null.
    if (!animation && reported_.insert(name).second) Problem("", "no animation " + Quote(name));
    return animation;
  }
  void CheckCompletes(const std::string& name) {
    const eng::skel::Animation* animation = Animation(name);
    // A missing animation has been reported by Animation already. The negated test also catches a
    // duration that is NaN.
    if (animation && !(animation->duration > 0)) {
      Problem("animation " + Quote(name), "lasts no time, so it never completes and the effect never goes back to its pool");
    }
  }
  bool Fires(const eng::skel::Animation& animation, const std::string& event) const {
    for (const eng::skel::EventKey& key : animation.events) {
      // A key holds only an index into the skeleton's event list; the name is found there.
      if (data_.events[key.event].name == event) return true;
    }
    return false;
  }
  bool FiresAnyFor(const eng::skel::Animation& animation, const std::string& className) const {
    // A class name that can't be parsed counts as None, and ActsOnAttackEvent decides what that
    // one acts on.
    const CharacterClass characterClass = ParseCharacterClass(className).value_or(CharacterClass::None);
    for (const eng::skel::EventKey& key : animation.events) {
      if (ActsOnAttackEvent(characterClass, data_.events[key.event].name)) return true;
    }
    return false;
  }
  void CheckAttackEvent() {
    // With neither field set the role doesn't attack, and a missing "attack" is no problem.
    if (need_.attackClass.empty() && need_.attackEvent.empty()) return;
    const eng::skel::Animation* attack = Animation("attack");
    if (!attack) return;
    const std::string who = need_.attackClass.empty() ? "it" : "a " + need_.attackClass + " character";
    // A named event is the stricter demand and wins: the class then only words the message.
    // Without one, a single event that the class acts on is enough.
    if (!need_.attackEvent.empty() && !Fires(*attack, need_.attackEvent)) {
      Problem("animation \"attack\"", "no event " + Quote(need_.attackEvent) + ", the blow the battle deals for " + who);
    } else if (need_.attackEvent.empty() && !FiresAnyFor(*attack, need_.attackClass)) {
      Problem("animation \"attack\"", "no event that " + who + " acts on, so its attack does nothing");
    }
  }
  void CheckNamedProjectiles() {
    // Goes through all animations, not just the needed ones. A projectile fired by two keys is
    // listed twice.
    for (const eng::skel::Animation& animation : data_.animations) {
      for (const eng::skel::EventKey& key : animation.events) {
        if (data_.events[key.event].name != kNamedProjectileEvent) continue;
        if (key.stringValue.empty()) {
          Problem("animation " + Quote(animation.name), "a \"proj\" event names no projectile in its string");
        } else {
          findings_.projectiles.push_back(key.stringValue);
        }
      }
    }
  }

  const SkeletonNeed& need_;
  const eng::skel::SkeletonData& data_;
  const std::string file_;
  std::set<std::string> reported_;  // animations already reported missing
  SkeletonFindings findings_;
};

}  // namespace

SkeletonFindings CheckSkeleton(const SkeletonNeed& need) {
  std::string error;
  std::shared_ptr<const eng::skel::SkeletonData> data =
      eng::skel::SkeletonDataCache::getInstance()->get(need.stem + ".json", need.stem + ".atlas", 1.0f, error);
  // The braces fill problems, pageImages and projectiles in that order, so the error must stay
  // first.
  if (!data) return {{need.stem + ".json: does not load: " + error + " (needed by " + need.by + ")"}, {}, {}};
  return SkeletonChecker(need, *data).Run();
}
