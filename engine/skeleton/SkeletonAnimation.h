// A node that plays and draws a skeletal animation (".json" skeleton + ".atlas").
// Track 0 only; the skeleton's origin sits at the node's position (its content size stays zero,
// so the anchor point does not move it).
#pragma once

#include <functional>  // listeners
#include <memory>      // the shared skeleton data
#include <optional>    // the pose, made once the data is known
#include <string>      // names
#include <vector>      // page textures

#include "engine/Node.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonEvent.h"
#include "engine/skeleton/SkeletonPose.h"

namespace eng {

class Texture2D;

class SkeletonAnimation : public Node {
 public:
  using AnimationListener = std::function<void(const std::string& animationName)>;
  using EventListener =
      std::function<void(const std::string& animationName, const SkeletonEvent& event)>;

  // Content paths. scale multiplies the skeleton's positions and sizes. Parsed files are shared
  // by every instance. Never null: when a file is missing or malformed (logged, naming the file)
  // the skeleton comes back empty, with no bones and no animations, drawing nothing, and
  // isLoaded() false.
  static SkeletonAnimation* createWithJsonFile(const std::string& jsonPath,
                                               const std::string& atlasPath, float scale = 1);
  // Null only when data is null.
  static SkeletonAnimation* createWithData(std::shared_ptr<const skel::SkeletonData> data);
  // Parses the files and decodes their page pictures now (kept in the shared caches), so that the
  // first instance does not do it in the middle of a frame. False (logged) when they do not load.
  static bool preload(const std::string& jsonPath, const std::string& atlasPath, float scale = 1);
  bool isLoaded() const { return loaded_; }

  // Plays name at once (the queue is dropped). An unknown name is logged and the current
  // animation keeps playing. Only track 0 exists. The start listener hears of it on the next update.
  bool setAnimation(int track, const std::string& name, bool loop);
  // Queues name after the last queued or current animation: delay > 0 starts it that many seconds
  // into the previous one, delay <= 0 that much before the previous one's end (a looping one's
  // next loop end). With nothing playing it is setAnimation.
  bool addAnimation(int track, const std::string& name, bool loop, float delay = 0);
  // "" when nothing plays; the name lives as long as the skeleton's data.
  const std::string& getCurrentAnimationName() const;
  bool hasAnimation(const std::string& name) const;

  // This skeleton's speed on top of the global time scale; 0 freezes it.
  void setTimeScale(float scale) { state_.setTimeScale(scale); }
  float getTimeScale() const { return state_.timeScale(); }

  // Called from update(), in the order things happened; bones asked for then are already posed.
  // Complete: each end of a loop, or once when a non-looping animation reaches its end.
  // A listener may set another animation (the rest of that update's calls are then dropped, as
  // they belong to the replaced animation) or remove this node.
  void setStartListener(AnimationListener listener) { startListener_ = std::move(listener); }
  void setCompleteListener(AnimationListener listener) { completeListener_ = std::move(listener); }
  void setEventListener(EventListener listener) { eventListener_ = std::move(listener); }

  // A bone's position in this node's space (skeleton units times the load scale); false when
  // there is no such bone.
  bool getBonePosition(const std::string& bone, Vec2& out) const;
  // A bone's position in world (design) space; (0, 0) when there is no such bone.
  Vec2 getBoneWorldPosition(const std::string& bone) const;
  // The bone's current pose (local values and world transform in node space), or null.
  const skel::BonePose* findBone(const std::string& bone) const;
  // Size of the box around the setup pose's attachments, in node space.
  Size getSkeletonSize() const { return skeletonSize_; }

  // Replaces the blending of the slots that use normal blending (slots made additive, multiply
  // or screen by the artist keep theirs). Colours are premultiplied when the source factor is ONE.
  void setBlendFunc(const BlendFunc& blend);
  // The override, or ALPHA_NON_PREMULTIPLIED when none was set.
  const BlendFunc& getBlendFunc() const { return blendFunc_; }

  const skel::SkeletonData& getSkeletonData() const { return *data_; }

  void update(float dt) override;
  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  SkeletonAnimation() = default;
  ~SkeletonAnimation() override;
  bool initWithData(std::shared_ptr<const skel::SkeletonData> data, const std::string& source);

 private:
  const skel::Animation* findAnimation(int track, const std::string& name) const;
  // The pose follows the playback lazily: made when drawn or when a bone is asked for, so that
  // hidden and off-stage skeletons cost only their clock.
  void ensurePose() const;
  void dispatch(const std::vector<skel::PlaybackNotice>& notices);
  void deliver(const skel::PlaybackNotice& notice);
  BlendFunc slotBlend(const skel::SlotData& slot) const;
  void acquireTextures();

  std::shared_ptr<const skel::SkeletonData> data_;
  std::string source_;  // the skeleton file, for log lines
  mutable std::optional<skel::SkeletonPose> pose_;
  mutable bool poseStale_ = false;
  skel::AnimationState state_;
  AnimationListener startListener_, completeListener_;
  EventListener eventListener_;
  Size skeletonSize_;
  BlendFunc blendFunc_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
  bool blendOverridden_ = false;
  std::vector<Texture2D*> pageTextures_;  // retained; null for unreadable pages
  bool texturesAcquired_ = false;
  bool loaded_ = true;
};

}  // namespace eng
