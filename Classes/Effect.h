// A pooled visual effect: a skeleton playing "idle" in the battle layer, optionally following a
// game object by id. A one-shot effect returns itself to the pool when its loop ends.
#pragma once

#include <string>  // the effect name

#include "engine/Sprite.h"

namespace eng {
class SkeletonAnimation;
}

class Effect : public eng::Sprite {
 public:
  // Normally reached through GameSingleton::PullCachedEffect.
  // Never null.
  static Effect* create(const eng::Vec2& position, const std::string& name, bool persistent,
                        const eng::BlendFunc& blendFunc);
  Effect();

  // persistent: stays until its owner returns it (dust, drop pictures).
  void InitSprite(bool persistent);
  void gotoPool();
  // Called by the pool when the effect is handed out again: live, playing from the start.
  void Revive();
  void update(float dt) override;

  bool fixedDepth = false;
  eng::BlendFunc blendFunc = eng::BlendFunc::ADDITIVE;
  int followId = 0;
  std::string effectName = "none";
  eng::SkeletonAnimation* effectSkeleton = nullptr;
  // In the pool now.
  bool pooled = false;
  eng::Vec2 followOffset;

 private:
  bool persistent_ = false;
};
