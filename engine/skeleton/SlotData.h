// Setup-pose data of one slot; slots are drawn in the order of SkeletonData::slots.
#pragma once

#include <string>  // slot and attachment names

#include "engine/skeleton/SkeletonColor.h"

namespace eng::skel {

enum class SlotBlend { Normal, Additive, Multiply, Screen };

struct SlotData {
  std::string name;
  int bone = 0;  // index into SkeletonData::bones
  Rgba color;
  std::string attachment;  // setup attachment key; empty = none
  int setupAttachment = -1;  // that key resolved in the default skin; -1 = nothing to draw
  SlotBlend blend = SlotBlend::Normal;
};

}  // namespace eng::skel
