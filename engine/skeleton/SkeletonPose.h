// One skeleton instance's pose: bone and slot values, an animation applied at a time, and the
// bones' world transforms in skeleton space (y up, skeleton units).
#pragma once

#include <array>   // quad corners
#include <memory>  // the shared data
#include <vector>  // bones and slots

#include "engine/skeleton/SkeletonData.h"

namespace eng::skel {

struct BonePose {
  // Local values (setup pose plus the animation).
  float x = 0, y = 0, rotationDeg = 0, scaleX = 1, scaleY = 1, shearXDeg = 0, shearYDeg = 0;
  // World transform: (a, c) is the bone's x axis, (b, d) its y axis, (worldX, worldY) its origin.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct SlotPose {
  Rgba color;
  int attachment = -1;  // index into SkeletonData::attachments; -1 = nothing drawn
};

struct PoseBounds {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool empty = true;
};

class SkeletonPose {
 public:
  explicit SkeletonPose(std::shared_ptr<const SkeletonData> data);

  const SkeletonData& data() const { return *data_; }
  const std::vector<BonePose>& bones() const { return bones_; }
  const std::vector<SlotPose>& slots() const { return slots_; }

  void setToSetupPose();
  // Poses bones and slots keyed by the animation at time seconds; unkeyed values keep theirs.
  void apply(const Animation& animation, float time);
  void updateWorldTransform();

  // The slot's attachment corners BL, UL, UR, BR in skeleton space (x,y pairs).
  std::array<float, 8> attachmentCorners(int slot) const;
  // Box around every drawn attachment of the current pose.
  PoseBounds bounds() const;

 private:
  void applyBones(const Animation& animation, float time);
  void applySlots(const Animation& animation, float time);

  std::shared_ptr<const SkeletonData> data_;
  std::vector<BonePose> bones_;
  std::vector<SlotPose> slots_;
};

}  // namespace eng::skel
