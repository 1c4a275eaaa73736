/*
 * Plays a named skeleton as a visual effect and moves it between the scene and a pool for reuse.
 * create loads the picture and starts the frame update, gotoPool stops that update and takes the
 * effect out of its parent, and Revive restarts the same object. A one-shot effect ends itself
 * through the skeleton's complete listener; a persistent one has no such listener and waits for a
 * gotoPool call.
 */
#include "Effect.h"

#include "GameObject.h"
#include "GameSingleton.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

Effect::Effect() = default;

Effect* Effect::create(const eng::Vec2& position, const std::string& name, bool persistent,
                       const eng::BlendFunc& blend) {
  Effect* effect = eng::initialised(new Effect());
  effect->blendFunc = blend;
  effect->effectName = name;
  // InitSprite builds the file path from effectName and applies blendFunc, so both must be set
  // before it.
  effect->InitSprite(persistent);
  effect->setPosition(position);
  effect->scheduleUpdate();
  return effect;
}

void Effect::InitSprite(bool persistent) {
  persistent_ = persistent;
  std::string path = "effect/" + effectName + "/" + effectName;
  effectSkeleton = eng::SkeletonAnimation::createWithJsonFile(path + ".json", path + ".atlas", 1.5f);
  if (!effectSkeleton->isLoaded()) {
    // Null marks the failed load: update then pools a one-shot effect on its next run.
    effectSkeleton = nullptr;
    eng::logError("%s.json: the effect skeleton did not load", path.c_str());
    return;
  }
  effectSkeleton->setAnimation(0, "idle", true);
  effectSkeleton->setBlendFunc(blendFunc);
  effectSkeleton->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  effectSkeleton->setScale(1.f);
  if (!persistent) {
    effectSkeleton->setCompleteListener([this](const std::string&) { gotoPool(); });
  }
  addChild(effectSkeleton);
}

void Effect::gotoPool() {
  // A second call must not hand the same object to the pool twice.
  if (pooled) return;
  pooled = true;
  unscheduleUpdate();
  GameSingleton::GetInstance()->ReCacheEffect(this);
  // A parent being destroyed lets go of its children itself.
  eng::Node* parent = getParent();
  if (parent && parent->getReferenceCount() > 0) removeFromParentAndCleanup(false);
}

void Effect::Revive() {
  pooled = false;
  followId = 0;
  followOffset = eng::Vec2();
  setVisible(true);
  if (effectSkeleton) effectSkeleton->setAnimation(0, "idle", true);
  scheduleUpdate();
}

void Effect::update(float dt) {
  // Nothing to play: a one-shot effect is done at once.
  if (!effectSkeleton && !persistent_) {
    gotoPool();
    return;
  }
  // Lower on the screen means further in front: y 920 gives depth 0 and y 200 gives 50. fixedDepth
  // keeps the depth passed to addChild.
  if (!fixedDepth) setLocalZOrder(static_cast<int>((920.f - getPositionY()) / 720.f * 50.f));
  GameObject* followed = GameObject::FindGameObject(followId);
  if (followed) setPosition(followed->getPosition() + followOffset);
}
