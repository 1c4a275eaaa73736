/*
 * Builds skeleton data by appending. Animation helpers add a key to a named timeline, which the
 * map creates on first use, and return the animation so that calls chain; Skeleton helpers return
 * the new element so the caller can set its other fields. Keys stay in call order and are not
 * sorted, so they have to be added in rising time. pruneAnimations is for the end, once all bones
 * and slots exist.
 */
#include "tools/contentgen/spine/SkeletonModel.h"

#include <algorithm>  // std::max
#include <cstdio>     // snprintf

namespace cg {
namespace {

Key makeKey(float t, float a, float b, Curve c) {
  Key k;
  k.time = t;
  k.a = a;
  k.b = b;
  k.curve = c;
  return k;
}

}  // namespace

Animation& Animation::rotate(const std::string& bone, float t, float angle, Curve c) {
  bones[bone].rotate.push_back(makeKey(t, angle, 0, c));
  return *this;
}

Animation& Animation::translate(const std::string& bone, float t, float x, float y, Curve c) {
  bones[bone].translate.push_back(makeKey(t, x, y, c));
  return *this;
}

Animation& Animation::scale(const std::string& bone, float t, float x, float y, Curve c) {
  bones[bone].scale.push_back(makeKey(t, x, y, c));
  return *this;
}

Animation& Animation::color(const std::string& slot, float t, const std::string& rgba, Curve c) {
  Key k = makeKey(t, 0, 0, c);
  k.text = rgba;
  slots[slot].color.push_back(k);
  return *this;
}

// Stepped, because there is nothing between two names to blend.
Animation& Animation::attachment(const std::string& slot, float t, const std::string& name) {
  Key k = makeKey(t, 0, 0, Curve::Stepped);
  k.text = name;
  slots[slot].attachment.push_back(k);
  return *this;
}

// Shares the timeline with attachment(); the none flag, not an empty name, marks the slot as
// hidden.
Animation& Animation::hide(const std::string& slot, float t) {
  Key k = makeKey(t, 0, 0, Curve::Stepped);
  k.none = true;
  slots[slot].attachment.push_back(k);
  return *this;
}

Animation& Animation::event(float t, const std::string& name) {
  EventKey e;
  e.time = t;
  e.name = name;
  events.push_back(e);
  return *this;
}

// Trusts the last key of each timeline to be its latest, but checks every event, so events may
// come in any order. Without keys or events the result is 0.
float Animation::duration() const {
  float d = 0;
  auto last = [&d](const std::vector<Key>& keys) {
    if (!keys.empty()) d = std::max(d, keys.back().time);
  };
  for (const auto& [name, tl] : bones) {
    last(tl.rotate);
    last(tl.translate);
    last(tl.scale);
  }
  for (const auto& [name, tl] : slots) {
    last(tl.color);
    last(tl.attachment);
  }
  for (const auto& e : events) d = std::max(d, e.time);
  return d;
}

// The reference points into the vector, so finish with it before adding another bone, which may
// move the storage. The same holds for slot() and region().
BoneDef& Skeleton::bone(const std::string& name, const std::string& parent, float x, float y, float rotation) {
  BoneDef b;
  b.name = name;
  b.parent = parent;
  b.x = x;
  b.y = y;
  b.rotation = rotation;
  bones.push_back(b);
  return bones.back();
}

SlotDef& Skeleton::slot(const std::string& name, const std::string& bone, const std::string& attachment) {
  SlotDef s;
  s.name = name;
  s.bone = bone;
  s.attachment = attachment;
  slots.push_back(s);
  return slots.back();
}

RegionDef& Skeleton::region(const std::string& slot, const std::string& key, float x, float y, float w, float h) {
  RegionDef r;
  r.slot = slot;
  r.key = key;
  r.x = x;
  r.y = y;
  r.width = w;
  r.height = h;
  regions.push_back(r);
  return regions.back();
}

// Returns the first match or null; the pointer lasts only until the bone list changes.
const BoneDef* Skeleton::findBone(const std::string& name) const {
  for (const auto& b : bones)
    if (b.name == name) return &b;
  return nullptr;
}

const SlotDef* Skeleton::findSlot(const std::string& name) const {
  for (const auto& s : slots)
    if (s.name == name) return &s;
  return nullptr;
}

void Skeleton::pruneAnimations() {
  for (auto& [name, anim] : animations) {
    // Matches by exact name, so a bone added after pruning does not get its timelines back.
    std::erase_if(anim.bones, [this](const auto& kv) { return findBone(kv.first) == nullptr; });
    std::erase_if(anim.slots, [this](const auto& kv) { return findSlot(kv.first) == nullptr; });
  }
}

std::string rgbaHex(int r, int g, int b, int a) {
  char buf[9];
  // Clamping holds every channel to two digits, so eight digits and the terminator exactly fill
  // buf: (300, 0, -5, 255) gives ff0000ff.
  auto c = [](int v) { return std::clamp(v, 0, 255); };
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", c(r), c(g), c(b), c(a));
  return buf;
}

}  // namespace cg
