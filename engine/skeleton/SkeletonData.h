// Everything loaded from one skeleton file and its atlas; shared by every instance.
#pragma once

#include <memory>         // the shared atlas
#include <string>         // names
#include <unordered_map>  // name lookups
#include <vector>         // bones, slots, attachments

#include "engine/skeleton/AnimationData.h"
#include "engine/skeleton/AtlasData.h"
#include "engine/skeleton/BoneData.h"
#include "engine/skeleton/EventData.h"
#include "engine/skeleton/RegionAttachment.h"
#include "engine/skeleton/SlotData.h"

namespace eng::skel {

struct SkeletonData {
  std::string hash;
  std::string version;  // editor version that exported the file
  std::vector<BoneData> bones;  // parents first
  std::vector<SlotData> slots;  // draw order
  // Region attachments of the default skin; each slot maps its attachment keys to indices here.
  std::vector<RegionAttachment> attachments;
  std::vector<std::unordered_map<std::string, int>> slotAttachments;  // per slot
  std::vector<EventData> events;
  std::vector<Animation> animations;
  std::shared_ptr<const Atlas> atlas;

  std::unordered_map<std::string, int> boneIndex, slotIndex, eventIndex, animationIndex;

  int findBone(const std::string& name) const { return find(boneIndex, name); }
  int findSlot(const std::string& name) const { return find(slotIndex, name); }
  const Animation* findAnimation(const std::string& name) const {
    int i = find(animationIndex, name);
    return i < 0 ? nullptr : &animations[i];
  }
  int findAttachment(int slot, const std::string& key) const {
    return find(slotAttachments[slot], key);
  }

 private:
  static int find(const std::unordered_map<std::string, int>& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? -1 : it->second;
  }
};

}  // namespace eng::skel
