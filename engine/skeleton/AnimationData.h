// Animation data: keyed timelines for bones and slots, and the event keys.
#pragma once

#include <string>  // names
#include <vector>  // keys and timelines

#include "engine/skeleton/SkeletonColor.h"

namespace eng::skel {

enum class CurveType { Linear, Stepped, Bezier };

// The easing of the segment from one key to the next. Bezier control points sit in the unit
// square: x is the fraction of time, y the fraction of the value change.
struct Curve {
  CurveType type = CurveType::Linear;
  float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
};

enum class BoneProperty { Rotate, Translate, Scale, Shear };

// One key of a bone timeline; rotate keys use x only (degrees). Translate values are in
// skeleton units, scale values are factors, shear values degrees.
struct BoneKey {
  float time = 0;  // seconds
  float x = 0, y = 0;
  Curve curve;
};

struct BoneTimeline {
  int bone = 0;
  BoneProperty property = BoneProperty::Rotate;
  std::vector<BoneKey> keys;
};

struct AttachmentKey {
  float time = 0;
  int attachment = -1;  // index into SkeletonData::attachments; -1 = none
};

struct SlotAttachmentTimeline {
  int slot = 0;
  std::vector<AttachmentKey> keys;
};

struct ColorKey {
  float time = 0;
  Rgba color;
  Curve curve;
};

struct SlotColorTimeline {
  int slot = 0;
  std::vector<ColorKey> keys;
};

// An event key with its values already resolved against the definition's defaults.
struct EventKey {
  float time = 0;
  int event = 0;  // index into SkeletonData::events
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

struct Animation {
  std::string name;
  float duration = 0;  // seconds: the last key of any timeline, including ones we don't play
  std::vector<BoneTimeline> bones;
  std::vector<SlotAttachmentTimeline> attachments;
  std::vector<SlotColorTimeline> colors;
  std::vector<EventKey> events;  // in time order
};

}  // namespace eng::skel
