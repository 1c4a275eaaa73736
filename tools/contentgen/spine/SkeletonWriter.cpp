/*
 * Turns a skeleton into compact JSON, leaving out most values that equal their defaults.
 * writeSkeletonJson builds the whole text twice through body: once with an empty hash to compute
 * the checksum, then again with the checksum filled in. body asks setupBounds for the header box
 * and then writes bones, slots, skins, events and animations. Bones, slots and keys keep their
 * stored order, while events are sorted by time inside an animation.
 */
#include "tools/contentgen/spine/SkeletonWriter.h"

#include <rapidjson/stringbuffer.h>  // the output buffer
#include <rapidjson/writer.h>        // compact JSON writer
#include <zlib.h>                    // crc32 for the content hash

#include <algorithm>  // min/max
#include <cmath>      // rounding, trigonometry
#include <cstdio>     // snprintf
#include <numbers>    // pi
#include <unordered_map>  // world transforms by bone

namespace cg {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Rounds to three decimals in double, so 0.1f prints as 0.1 and not with the digits of its float
// error.
double tidy(float v) { return std::round(double(v) * 1000.0) / 1000.0; }

void num(Writer& w, const char* key, float v) {
  w.Key(key);
  const double t = tidy(v);
  // Whole values are written as integers, 12 rather than 12.0; the bound keeps the cast well
  // inside the 64-bit range.
  if (t == std::floor(t) && std::fabs(t) < 1e9)
    w.Int64(int64_t(t));
  else
    w.Double(t);
}

// For fields whose absence means def to the reader; def therefore has to match the format's
// default, such as 1 for scales and 0 for offsets.
void numIf(Writer& w, const char* key, float v, float def) {
  if (std::fabs(v - def) > 1e-6f) num(w, key, v);
}

void str(Writer& w, const char* key, const std::string& v) {
  w.Key(key);
  w.String(v.c_str(), rapidjson::SizeType(v.size()));
}

// Linear writes nothing, as it is the format's default. Ease gives only the two x values of its
// Bezier handles; the omitted c2 and c4 read as 0 and 1, which makes a slow start and end.
void curve(Writer& w, Curve c) {
  if (c == Curve::Stepped) str(w, "curve", "stepped");
  if (c == Curve::Ease) {
    num(w, "curve", 0.25f);
    num(w, "c3", 0.75f);
  }
}

// fa and fb name the JSON fields for a and b; a null fb means a timeline with a single value, such
// as rotation.
void keys(Writer& w, const char* name, const std::vector<Key>& ks, const char* fa, const char* fb) {
  if (ks.empty()) return;
  w.Key(name);
  w.StartArray();
  for (size_t i = 0; i < ks.size(); ++i) {
    const Key& k = ks[i];
    w.StartObject();
    numIf(w, "time", k.time, 0);
    num(w, fa, k.a);
    if (fb) num(w, fb, k.b);
    // A curve describes the way to the next key, so the last key has none.
    if (i + 1 < ks.size()) curve(w, k.curve);
    w.EndObject();
  }
  w.EndArray();
}

void writeBones(Writer& w, const Skeleton& s) {
  w.Key("bones");
  w.StartArray();
  for (const auto& b : s.bones) {
    w.StartObject();
    str(w, "name", b.name);
    if (!b.parent.empty()) str(w, "parent", b.parent);
    numIf(w, "length", b.length, 0);
    numIf(w, "x", b.x, 0);
    numIf(w, "y", b.y, 0);
    numIf(w, "rotation", b.rotation, 0);
    numIf(w, "scaleX", b.scaleX, 1);
    numIf(w, "scaleY", b.scaleY, 1);
    w.EndObject();
  }
  w.EndArray();
}

void writeSlots(Writer& w, const Skeleton& s) {
  w.Key("slots");
  w.StartArray();
  for (const auto& sl : s.slots) {
    w.StartObject();
    str(w, "name", sl.name);
    str(w, "bone", sl.bone);
    // Compared as text, so white in capital letters would be written out although it means the
    // same.
    if (sl.color != "ffffffff") str(w, "color", sl.color);
    if (!sl.attachment.empty()) str(w, "attachment", sl.attachment);
    if (sl.blend != "normal") str(w, "blend", sl.blend);
    w.EndObject();
  }
  w.EndArray();
}

void writeSkins(Writer& w, const Skeleton& s) {
  // The JSON nests attachments under their slot, so regions are grouped first. Walking s.slots
  // afterwards keeps slot order and drops regions whose slot does not exist. The pointers stay
  // valid because s is not changed here.
  std::map<std::string, std::vector<const RegionDef*>> bySlot;
  for (const auto& r : s.regions) bySlot[r.slot].push_back(&r);
  w.Key("skins");
  w.StartArray();
  w.StartObject();
  str(w, "name", "default");
  w.Key("attachments");
  w.StartObject();
  for (const auto& sl : s.slots) {
    auto it = bySlot.find(sl.name);
    if (it == bySlot.end()) continue;
    w.Key(sl.name.c_str());
    w.StartObject();
    for (const RegionDef* r : it->second) {
      w.Key(r->key.c_str());
      w.StartObject();
      // Without a path the key itself is the atlas name, so one is needed only when the two
      // differ.
      if (!r->region.empty() && r->region != r->key) str(w, "path", r->region);
      numIf(w, "x", r->x, 0);
      numIf(w, "y", r->y, 0);
      numIf(w, "rotation", r->rotation, 0);
      numIf(w, "scaleX", r->scaleX, 1);
      numIf(w, "scaleY", r->scaleY, 1);
      // Written even when zero, unlike the fields above.
      num(w, "width", r->width);
      num(w, "height", r->height);
      w.EndObject();
    }
    w.EndObject();
  }
  w.EndObject();
  w.EndObject();
  w.EndArray();
}

void writeEvents(Writer& w, const Skeleton& s) {
  if (s.events.empty()) return;
  w.Key("events");
  w.StartObject();
  for (const auto& [name, e] : s.events) {
    w.Key(name.c_str());
    w.StartObject();
    if (e.intValue != 0) {
      w.Key("int");
      w.Int(e.intValue);
    }
    numIf(w, "float", e.floatValue, 0);
    if (!e.stringValue.empty()) str(w, "string", e.stringValue);
    w.EndObject();
  }
  w.EndObject();
}

void writeAttachmentKeys(Writer& w, const std::vector<Key>& ks) {
  w.Key("attachment");
  w.StartArray();
  for (const auto& k : ks) {
    w.StartObject();
    numIf(w, "time", k.time, 0);
    w.Key("name");
    // A JSON null clears the slot, whereas a string selects an attachment.
    if (k.none)
      w.Null();
    else
      w.String(k.text.c_str());
    w.EndObject();
  }
  w.EndArray();
}

void writeColorKeys(Writer& w, const std::vector<Key>& ks) {
  w.Key("color");
  w.StartArray();
  for (size_t i = 0; i < ks.size(); ++i) {
    w.StartObject();
    numIf(w, "time", ks[i].time, 0);
    str(w, "color", ks[i].text);
    if (i + 1 < ks.size()) curve(w, ks[i].curve);
    w.EndObject();
  }
  w.EndArray();
}

void writeAnimation(Writer& w, const Animation& a) {
  w.StartObject();
  if (!a.slots.empty()) {
    w.Key("slots");
    w.StartObject();
    for (const auto& [name, tl] : a.slots) {
      w.Key(name.c_str());
      w.StartObject();
      if (!tl.attachment.empty()) writeAttachmentKeys(w, tl.attachment);
      if (!tl.color.empty()) writeColorKeys(w, tl.color);
      w.EndObject();
    }
    w.EndObject();
  }
  if (!a.bones.empty()) {
    w.Key("bones");
    w.StartObject();
    for (const auto& [name, tl] : a.bones) {
      w.Key(name.c_str());
      w.StartObject();
      keys(w, "rotate", tl.rotate, "angle", nullptr);
      keys(w, "translate", tl.translate, "x", "y");
      keys(w, "scale", tl.scale, "x", "y");
      w.EndObject();
    }
    w.EndObject();
  }
  if (!a.events.empty()) {
    // Sorts a copy because the animation is const; the stable sort keeps events with equal times
    // in the order they were added.
    std::vector<EventKey> evs = a.events;
    std::stable_sort(evs.begin(), evs.end(), [](const EventKey& p, const EventKey& q) { return p.time < q.time; });
    w.Key("events");
    w.StartArray();
    for (const auto& e : evs) {
      w.StartObject();
      numIf(w, "time", e.time, 0);
      str(w, "name", e.name);
      // Tests presence, not value: an explicit 0 is written, since it overrides the event's own
      // default.
      if (e.intValue) {
        w.Key("int");
        w.Int(*e.intValue);
      }
      if (e.floatValue) num(w, "float", *e.floatValue);
      if (e.stringValue) str(w, "string", *e.stringValue);
      w.EndObject();
    }
    w.EndArray();
  }
  w.EndObject();
}

// The hash is the only input that differs between the two passes, so both texts match apart from
// that field.
std::string body(const Skeleton& s, const std::string& hash) {
  rapidjson::StringBuffer buf;
  Writer w(buf);
  const SkeletonBox box = setupBounds(s);
  w.StartObject();
  w.Key("skeleton");
  w.StartObject();
  str(w, "hash", hash);
  str(w, "spine", "3.8.99");
  num(w, "x", box.x);
  num(w, "y", box.y);
  num(w, "width", box.width);
  num(w, "height", box.height);
  w.EndObject();
  writeBones(w, s);
  writeSlots(w, s);
  writeSkins(w, s);
  writeEvents(w, s);
  w.Key("animations");
  w.StartObject();
  for (const auto& [name, a] : s.animations) {
    w.Key(name.c_str());
    writeAnimation(w, a);
  }
  w.EndObject();
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace

// Works in two passes: first a world transform for each bone, then the extremes of the corners of
// every region visible in the setup pose. Animations play no part, so a moving figure may leave
// this box.
SkeletonBox setupBounds(const Skeleton& s) {
  // Takes a local point (px, py) to (a*px + b*py + x, c*px + d*py + y).
  struct World {
    float a, b, c, d, x, y;
  };
  constexpr float kRad = std::numbers::pi_v<float> / 180.0f;
  std::unordered_map<std::string, World> world;
  for (const auto& bone : s.bones) {
    const float r = bone.rotation * kRad;
    const float la = std::cos(r) * bone.scaleX, lb = -std::sin(r) * bone.scaleY;
    const float lc = std::sin(r) * bone.scaleX, ld = std::cos(r) * bone.scaleY;
    // Only bones already handled can be found, so parents must precede children in the list; a
    // bone whose parent is not found counts as a root.
    auto p = world.find(bone.parent);
    if (p == world.end()) {
      world[bone.name] = {la, lb, lc, ld, bone.x, bone.y};
      continue;
    }
    const World& m = p->second;
    // Parent matrix times local matrix. With a parent at (10, 0) turned by 90 degrees, a child at
    // (5, 0) lands at (10, 5).
    world[bone.name] = {m.a * la + m.b * lc, m.a * lb + m.b * ld, m.c * la + m.d * lc, m.c * lb + m.d * ld,
                        m.a * bone.x + m.b * bone.y + m.x, m.c * bone.x + m.d * bone.y + m.y};
  }
  // Starts inside out so that the first corner sets all four limits; if it is still inside out at
  // the end, nothing was visible and the box is all zeros.
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (const auto& r : s.regions) {
    const SlotDef* slot = nullptr;
    for (const auto& sl : s.slots)
      if (sl.name == r.slot) slot = &sl;
    // Counts only the attachment its slot shows at setup; alternatives under other keys are
    // skipped.
    if (!slot || slot->attachment != r.key) continue;
    const World& m = world[slot->bone];
    const float t = r.rotation * kRad, cs = std::cos(t), sn = std::sin(t);
    const float hw = r.width * 0.5f * r.scaleX, hh = r.height * 0.5f * r.scaleY;
    // All four corners are needed, because after a rotation any of them can be the outermost.
    for (const auto& [qx, qy] : {std::pair{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}) {
      // First from the attachment into its bone's space, then through the bone's transform into
      // world space.
      const float bx = qx * cs - qy * sn + r.x, by = qx * sn + qy * cs + r.y;
      const float wx = m.a * bx + m.b * by + m.x, wy = m.c * bx + m.d * by + m.y;
      x0 = std::min(x0, wx);
      y0 = std::min(y0, wy);
      x1 = std::max(x1, wx);
      y1 = std::max(y1, wy);
    }
  }
  if (x0 > x1) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

std::string writeSkeletonJson(const Skeleton& s) {
  // The hash is a digest of the data itself, so it changes exactly when the data does.
  const std::string draft = body(s, "");
  char hash[16];
  // The draft's hash field is empty, so the checksum does not depend on itself. Zero padding keeps
  // it at eight digits.
  std::snprintf(hash, sizeof hash, "%08lx", crc32(0, reinterpret_cast<const Bytef*>(draft.data()), uInt(draft.size())));
  return body(s, hash);
}

}  // namespace cg
