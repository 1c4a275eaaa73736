// In-memory skeleton data as our skeleton JSON stores it: bones, slots, region attachments,
// events and animations made of keyed timelines.
#pragma once

#include <map>       // animations, events and timelines by name (sorted: stable output)
#include <optional>  // event overrides
#include <string>    // names
#include <vector>    // ordered bones, slots, keys

namespace cg {

struct BoneDef {
  std::string name, parent;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotDef {
  std::string name, bone, attachment;
  std::string color = "ffffffff";
  std::string blend = "normal";  // normal, additive, multiply, screen
};

struct RegionDef {
  std::string slot, key, region;  // region: atlas name; empty = key
  float x = 0, y = 0, rotation = 0, width = 0, height = 0, scaleX = 1, scaleY = 1;
};

struct EventDef {
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

enum class Curve { Linear, Stepped, Ease };

// One key of any timeline: a/b are angle, x/y or scale; text is a colour or attachment name.
struct Key {
  float time = 0;
  float a = 0, b = 0;
  std::string text;
  bool none = false;  // attachment key that hides the slot
  Curve curve = Curve::Linear;
};

struct BoneTimelines {
  std::vector<Key> rotate, translate, scale;
};

struct SlotTimelines {
  std::vector<Key> color, attachment;
};

struct EventKey {
  float time = 0;
  std::string name;
  std::optional<int> intValue;
  std::optional<float> floatValue;
  std::optional<std::string> stringValue;
};

struct Animation {
  std::map<std::string, BoneTimelines> bones;
  std::map<std::string, SlotTimelines> slots;
  std::vector<EventKey> events;

  // Helpers that append one key to a timeline.
  Animation& rotate(const std::string& bone, float t, float angle, Curve c = Curve::Ease);
  Animation& translate(const std::string& bone, float t, float x, float y, Curve c = Curve::Ease);
  Animation& scale(const std::string& bone, float t, float x, float y, Curve c = Curve::Ease);
  Animation& color(const std::string& slot, float t, const std::string& rgba, Curve c = Curve::Linear);
  Animation& attachment(const std::string& slot, float t, const std::string& name);
  Animation& hide(const std::string& slot, float t);
  Animation& event(float t, const std::string& name);
  float duration() const;
};

struct Skeleton {
  std::vector<BoneDef> bones;
  std::vector<SlotDef> slots;
  std::vector<RegionDef> regions;
  std::map<std::string, EventDef> events;
  std::map<std::string, Animation> animations;

  BoneDef& bone(const std::string& name, const std::string& parent, float x, float y, float rotation = 0);
  SlotDef& slot(const std::string& name, const std::string& bone, const std::string& attachment);
  RegionDef& region(const std::string& slot, const std::string& key, float x, float y, float w, float h);
  const BoneDef* findBone(const std::string& name) const;
  const SlotDef* findSlot(const std::string& name) const;
  // Drops timelines of bones and slots the skeleton does not have (shared motions name
  // every part a figure may carry).
  void pruneAnimations();
};

// Hex RGBA text of a colour given in 0..255 channels.
std::string rgbaHex(int r, int g, int b, int a = 255);

}  // namespace cg
