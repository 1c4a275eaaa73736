/*
 * Holds the pose of one skeleton instance and computes its geometry. Local bone values and slot
 * states start from the setup pose, apply() overwrites what an animation has keys for, and
 * updateWorldTransform() turns the local values into the matrices that attachmentCorners() and
 * bounds() read. Call it after changing bones and before reading geometry. apply() leaves values
 * without a current key as they were, so call setToSetupPose() first to drop what an earlier
 * animation or time left behind. The shared SkeletonData is only read.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <algorithm>  // upper_bound over key times, min/max for bounds
#include <cmath>      // trigonometry and fmod

#include "engine/Types.h"
#include "engine/skeleton/Curve.h"

namespace eng::skel {

namespace {

// Index of the last key at or before time; -1 when time is before the first key.
template <class Key>
int keyAt(const std::vector<Key>& keys, float time) {
  // Needs keys sorted by time. With keys at 0, 1 and 2, time 1 gives index 1, 0.5 gives 0 and -0.1
  // gives -1.
  auto it = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  return int(it - keys.begin()) - 1;
}

// The eased fraction of the way from key k to key k+1 (0 past the last key).
template <class Key>
float fractionAfter(const std::vector<Key>& keys, int k, float time) {
  if (k + 1 >= int(keys.size())) return 0;
  // With k from keyAt, time lies at or after key k and before key k+1, so the span is above zero
  // even when two keys share a time.
  float span = keys[k + 1].time - keys[k].time;
  return applyCurve(keys[k].curve, (time - keys[k].time) / span);
}

float lerp(float from, float to, float p) { return from + (to - from) * p; }

// Turning the short way round: the change wrapped into -180..180 degrees.
float shortestTurnDeg(float fromDeg, float toDeg) {
  // From 350 to 10: fmod(-340 + 180, 360) = -160, plus 360 is 200, minus 180 is a turn of +20
  // instead of -340. fmod keeps the sign of its input, hence the correction. An exact half turn
  // comes out as -180.
  float delta = std::fmod(toDeg - fromDeg + 180.0f, 360.0f);
  if (delta < 0) delta += 360.0f;
  return delta - 180.0f;
}

void sampleBoneKeys(const BoneTimeline& timeline, float time, float& x, float& y) {
  // The caller must make sure that time is not before the first key, or k would be -1.
  int k = keyAt(timeline.keys, time);
  const BoneKey& from = timeline.keys[k];
  float p = fractionAfter(timeline.keys, k, time);
  // At the last key p is 0 and there is no key k + 1, so this must return before that key is read.
  if (p == 0) {
    x = from.x;
    y = from.y;
    return;
  }
  const BoneKey& to = timeline.keys[k + 1];
  // Rotation keys hold an angle in x, which must not be blended the long way round.
  x = timeline.property == BoneProperty::Rotate ? from.x + shortestTurnDeg(from.x, to.x) * p
                                                : lerp(from.x, to.x, p);
  y = lerp(from.y, to.y, p);
}

struct Mat2 {
  float a, b, c, d;  // columns (a, c) and (b, d)
};

// The parent's world matrix as far as the bone's transform mode inherits it.
Mat2 inheritedMatrix(const BonePose& parent, TransformMode mode) {
  float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
  switch (mode) {
    case TransformMode::Normal:
      return {pa, pb, pc, pd};
    case TransformMode::OnlyTranslation:
      return {1, 0, 0, 1};
    case TransformMode::NoRotationOrReflection:  // the lengths of the parent's axes only
      return {std::hypot(pa, pc), 0, 0, std::hypot(pb, pd)};
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection:
      break;
  }
  // The direction of the parent's x axis only, mirrored when the parent is and the mode keeps it.
  float len = std::hypot(pa, pc);
  // A parent scaled to zero has no direction, so the unturned x axis is used instead of dividing
  // by zero.
  float ux = len > 0 ? pa / len : 1, uy = len > 0 ? pc / len : 0;
  // A negative determinant means that the parent's axes are mirrored.
  bool reflected = mode == TransformMode::NoScale && pa * pd - pb * pc < 0;
  float flip = reflected ? -1.0f : 1.0f;
  // The y axis is the x axis turned by 90 degrees, (-uy, ux), and points the other way when
  // mirrored.
  return {ux, -uy * flip, uy, ux * flip};
}

}  // namespace

SkeletonPose::SkeletonPose(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), bones_(data_->bones.size()), slots_(data_->slots.size()) {
  // Both steps run here, so geometry can be read right after construction.
  setToSetupPose();
  updateWorldTransform();
}

void SkeletonPose::setToSetupPose() {
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& b = data_->bones[i];
    BonePose& p = bones_[i];
    p.x = b.x;
    p.y = b.y;
    p.rotationDeg = b.rotationDeg;
    p.scaleX = b.scaleX;
    p.scaleY = b.scaleY;
    p.shearXDeg = b.shearXDeg;
    p.shearYDeg = b.shearYDeg;
  }
  for (size_t i = 0; i < slots_.size(); ++i) {
    slots_[i] = {data_->slots[i].color, data_->slots[i].setupAttachment};
  }
}

void SkeletonPose::apply(const Animation& animation, float time) {
  applyBones(animation, time);
  applySlots(animation, time);
}

void SkeletonPose::applyBones(const Animation& animation, float time) {
  for (const BoneTimeline& timeline : animation.bones) {
    // Also keeps sampleBoneKeys within its precondition.
    if (timeline.keys.empty() || time < timeline.keys.front().time) continue;  // setup value
    float x, y;
    sampleBoneKeys(timeline, time, x, y);
    const BoneData& setup = data_->bones[timeline.bone];
    BonePose& pose = bones_[timeline.bone];
    // Keys are relative to the setup pose: setup rotation 30 with key 15 gives 45, and setup scale
    // 2 with key 1.5 gives 3. Starting from setup, not from the current pose, keeps repeated calls
    // from adding up.
    switch (timeline.property) {
      case BoneProperty::Rotate:
        pose.rotationDeg = setup.rotationDeg + x;
        break;
      case BoneProperty::Translate:
        pose.x = setup.x + x;
        pose.y = setup.y + y;
        break;
      case BoneProperty::Scale:
        pose.scaleX = setup.scaleX * x;
        pose.scaleY = setup.scaleY * y;
        break;
      case BoneProperty::Shear:
        pose.shearXDeg = setup.shearXDeg + x;
        pose.shearYDeg = setup.shearYDeg + y;
        break;
    }
  }
}

void SkeletonPose::applySlots(const Animation& animation, float time) {
  for (const SlotAttachmentTimeline& timeline : animation.attachments) {
    int k = keyAt(timeline.keys, time);
    // Attachments switch at their key and are not blended. Before the first key the slot keeps
    // what it has.
    if (k >= 0) slots_[timeline.slot].attachment = timeline.keys[k].attachment;
  }
  for (const SlotColorTimeline& timeline : animation.colors) {
    int k = keyAt(timeline.keys, time);
    if (k < 0) continue;
    const Rgba& from = timeline.keys[k].color;
    float p = fractionAfter(timeline.keys, k, time);
    // p is 0 at the last key, where k + 1 would be out of range. Unlike bone keys, colour keys
    // replace the setup value.
    const Rgba& to = p == 0 ? from : timeline.keys[k + 1].color;
    slots_[timeline.slot].color = {lerp(from.r, to.r, p), lerp(from.g, to.g, p),
                                   lerp(from.b, to.b, p), lerp(from.a, to.a, p)};
  }
}

void SkeletonPose::updateWorldTransform() {
  // Parents come first in the list, so a parent's matrix is already up to date when its children
  // use it.
  for (size_t i = 0; i < bones_.size(); ++i) {
    BonePose& bone = bones_[i];
    float rx = degreesToRadians(bone.rotationDeg + bone.shearXDeg);
    // The y axis stands 90 degrees from the x axis before shear. Without rotation or shear the
    // local matrix is just scaleX and scaleY on the diagonal.
    float ry = degreesToRadians(bone.rotationDeg + 90.0f + bone.shearYDeg);
    float la = std::cos(rx) * bone.scaleX, lb = std::cos(ry) * bone.scaleY;
    float lc = std::sin(rx) * bone.scaleX, ld = std::sin(ry) * bone.scaleY;
    // A root hangs from the skeleton's own origin; the node's transform does the rest.
    static const BonePose kOrigin;
    int parent = data_->bones[i].parent;
    const BonePose& p = parent < 0 ? kOrigin : bones_[parent];
    // The position uses the parent's full matrix in every mode. The transform mode only limits
    // what the bone's own axes inherit.
    bone.worldX = p.a * bone.x + p.b * bone.y + p.worldX;
    bone.worldY = p.c * bone.x + p.d * bone.y + p.worldY;
    Mat2 m = inheritedMatrix(p, data_->bones[i].transform);
    bone.a = m.a * la + m.b * lc;
    bone.b = m.a * lb + m.b * ld;
    bone.c = m.c * la + m.d * lc;
    bone.d = m.c * lb + m.d * ld;
  }
}

std::array<float, 8> SkeletonPose::attachmentCorners(int slot) const {
  std::array<float, 8> out{};
  int attachment = slots_[slot].attachment;
  // A slot with nothing attached gives eight zeros.
  if (attachment < 0) return out;
  const std::array<float, 8>& local = data_->attachments[attachment].corners;
  const BonePose& bone = bones_[data_->slots[slot].bone];
  for (int i = 0; i < 8; i += 2) {
    out[i] = bone.a * local[i] + bone.b * local[i + 1] + bone.worldX;
    out[i + 1] = bone.c * local[i] + bone.d * local[i + 1] + bone.worldY;
  }
  return out;
}

PoseBounds SkeletonPose::bounds() const {
  PoseBounds box;
  for (size_t s = 0; s < slots_.size(); ++s) {
    // Its zero corners would otherwise stretch the box to the origin.
    if (slots_[s].attachment < 0) continue;
    std::array<float, 8> corners = attachmentCorners(int(s));
    for (int i = 0; i < 8; i += 2) {
      // The first corner starts the box, so the initial values never count as a point. With
      // nothing attached the box stays empty.
      if (box.empty) box = {corners[i], corners[i + 1], corners[i], corners[i + 1], false};
      box.minX = std::min(box.minX, corners[i]);
      box.maxX = std::max(box.maxX, corners[i]);
      box.minY = std::min(box.minY, corners[i + 1]);
      box.maxY = std::max(box.maxY, corners[i + 1]);
    }
  }
  return box;
}

}  // namespace eng::skel
