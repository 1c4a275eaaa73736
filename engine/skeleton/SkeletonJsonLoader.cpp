/*
 * Turns skeleton JSON into a SkeletonData, section by section: header, bones, slots, skins,
 * events, animations. The order matters, because slots look up bones by name and skins look up
 * slots, through index maps that the earlier sections fill. The sections share one JsonReader,
 * which keeps the first error, and a section that returns false ends the load. Load scale is
 * applied to values as they are read, and region corners are worked out here once, in bone space.
 * A failed load leaves the output empty.
 */
#include "engine/skeleton/SkeletonJsonLoader.h"

#include <rapidjson/document.h>  // parsing the skeleton document

#include <cmath>    // cos/sin for the attachment transform
#include <utility>  // std::pair in the transform-mode table

#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/Types.h"
#include "engine/skeleton/AnimationJsonLoader.h"
#include "engine/skeleton/SkeletonJsonReader.h"

namespace eng::skel {

namespace {

using rapidjson::Value;

// Quad corners and texture coordinates of a region in its bone's space.
void layOutRegion(RegionAttachment& att, const AtlasRegion& region, float x, float y,
                  float rotationDeg, float scaleX, float scaleY, float width, float height) {
  // Units per original image pixel, with the attachment's own scale included. A 100 px wide
  // original shown at width 50 with scaleX 2 gives kx = 50 / 100 * 2 = 1.
  float kx = width / region.origWidthPx * scaleX;
  float ky = height / region.origHeightPx * scaleY;
  // The attachment's origin is the centre of the original image, while the atlas may hold only
  // part of it, so the quad starts at the offset. Continuing the numbers above, an offset of 10 px
  // and a stored width of 60 px give left = -50 + 10 = -40 and right = 20.
  float left = -width / 2 * scaleX + region.offsetXPx * kx;
  float bottom = -height / 2 * scaleY + region.offsetYPx * ky;
  float right = left + region.widthPx * kx;
  float top = bottom + region.heightPx * ky;
  float c = std::cos(degreesToRadians(rotationDeg)), s = std::sin(degreesToRadians(rotationDeg));
  const float local[8] = {left, bottom, left, top, right, top, right, bottom};  // BL UL UR BR
  for (int i = 0; i < 8; i += 2) {
    // The corners are already scaled, so this turns them about the attachment's centre and only
    // then moves them by x, y. Another order would rotate the offset as well.
    att.corners[i] = local[i] * c - local[i + 1] * s + x;
    att.corners[i + 1] = local[i] * s + local[i + 1] * c + y;
  }
  const float u = region.u, v = region.v, u2 = region.u2, v2 = region.v2;
  if (region.rotated) {  // stored turned counter-clockwise: the image's top edge is on the left
    // Same corner order as local. Going up the left side of the quad, from BL to UL, moves along u
    // here, where the unrotated case moves along v.
    att.uvs = {u2, v2, u, v2, u, v, u2, v};
  } else {
    att.uvs = {u, v2, u, v, u2, v, u2, v2};
  }
}

// Fills one SkeletonData. It keeps the name, atlas and output by reference, so they must outlive
// it.
class Loader {
 public:
  Loader(const std::string& name, const Atlas& atlas, float scale, SkeletonData& out)
      : name_(name), atlas_(atlas), scale_(scale), out_(out) {}

  bool load(const Value& root) {
    return readHeader(root) && readBones(root) && readSlots(root) && readSkins(root) &&
           readEvents(root) && readAnimations(root);
  }
  const std::string& error() const { return reader_.error(); }

 private:
  bool readHeader(const Value& root) {
    const Value* skeleton = reader_.object(root, "skeleton");
    // object() gives null both for an absent header and for one of the wrong type. ok() tells them
    // apart: a file without a header is read on, a malformed one fails.
    if (!skeleton) return reader_.ok();
    out_.hash = reader_.string(*skeleton, "hash");
    out_.version = reader_.string(*skeleton, "spine");
    // Looks at the first character only: "4.1" is refused, while "3.7" or an absent version passes
    // on to the warning below and is read.
    if (!out_.version.empty() && out_.version[0] >= '4' && out_.version[0] <= '9')
      return reader_.fail("exported by editor " + out_.version + "; only 3.8 files are read");
    if (out_.version.rfind("3.8", 0) != 0)
      logWarn("skeleton %s: editor version \"%s\" is not 3.8; reading it as 3.8", name_.c_str(),
              out_.version.c_str());
    return reader_.ok();
  }

  TransformMode transformMode(const Value& bone) {
    static const std::pair<const char*, TransformMode> kModes[] = {
        {"normal", TransformMode::Normal},
        {"onlyTranslation", TransformMode::OnlyTranslation},
        {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
        {"noScale", TransformMode::NoScale},
        {"noScaleOrReflection", TransformMode::NoScaleOrReflection}};
    std::string mode = reader_.string(bone, "transform");
    // An absent flag counts as true, so a bone with neither the mode nor the flags gets Normal.
    if (mode.empty()) {  // older exports: two inheritance flags
      bool rotation = reader_.boolean(bone, "inheritRotation", true);
      bool scale = reader_.boolean(bone, "inheritScale", true);
      if (rotation && scale) return TransformMode::Normal;
      if (rotation) return TransformMode::NoScale;
      return scale ? TransformMode::NoRotationOrReflection : TransformMode::OnlyTranslation;
    }
    for (const auto& [text, value] : kModes) {
      if (mode == text) return value;
    }
    logWarn("skeleton %s: unknown bone transform \"%s\"; using normal", name_.c_str(), mode.c_str());
    return TransformMode::Normal;
  }

  // Reads the list `key` of named entries (bones, slots) in order, each through read().
  template <class Item, class Read>
  bool readNamedList(const Value& root, const char* key, const std::string& what,
                     std::vector<Item>& list, std::unordered_map<std::string, int>& index, Read read) {
    const Value* entries = reader_.array(root, key);
    if (!entries) return reader_.ok();
    for (const Value& entry : entries->GetArray()) {
      Item item;
      item.name = reader_.string(entry, "name");
      reader_.setContext(what + " \"" + item.name + "\"");
      // string() gives an empty name for an entry that is not an object, so it is still safe to
      // ask for the name before this test.
      if (!entry.IsObject() || item.name.empty()) return reader_.fail("a " + what + " without a name");
      if (index.count(item.name)) return reader_.fail(what + " name used twice");
      // read() may record a problem and still return true, as happens with an unknown blend, so
      // ok() is asked as well.
      if (!read(entry, item) || !reader_.ok()) return false;
      // Registered only after read(), so a bone that names itself as parent is not found. The
      // current size is the index that push_back is about to fill.
      index.emplace(item.name, int(list.size()));
      list.push_back(std::move(item));
    }
    // Cleared so that errors in later sections do not carry the name of the last entry.
    reader_.setContext("");
    return true;
  }

  bool readBones(const Value& root) {
    bool ok = readNamedList(root, "bones", "bone", out_.bones, out_.boneIndex, [this](const Value& b, BoneData& bone) {
      std::string parent = reader_.string(b, "parent");
      // Only bones already in the list can be found, which guarantees that parents come before
      // their children. SkeletonPose relies on this to update the bones in one forward pass. A
      // root gets -1.
      bone.parent = parent.empty() ? -1 : out_.findBone(parent);
      if (!parent.empty() && bone.parent < 0)
        return reader_.fail("parent \"" + parent + "\" is not an earlier bone");
      bone.length = reader_.number(b, "length", 0) * scale_;
      bone.x = reader_.number(b, "x", 0) * scale_;
      bone.y = reader_.number(b, "y", 0) * scale_;
      bone.rotationDeg = reader_.number(b, "rotation", 0);
      bone.scaleX = reader_.number(b, "scaleX", 1);
      bone.scaleY = reader_.number(b, "scaleY", 1);
      bone.shearXDeg = reader_.number(b, "shearX", 0);
      bone.shearYDeg = reader_.number(b, "shearY", 0);
      bone.transform = transformMode(b);
      return true;
    });
    // An absent "bones" list passes readNamedList just as an empty one does, so both are rejected
    // here.
    return ok && (!out_.bones.empty() || reader_.fail("no bones"));
  }

  SlotBlend blendMode(const Value& slot) {
    std::string blend = reader_.string(slot, "blend", "normal");
    if (blend == "additive") return SlotBlend::Additive;
    if (blend == "multiply") return SlotBlend::Multiply;
    if (blend == "screen") return SlotBlend::Screen;
    // Normal is still returned, but the recorded error makes readNamedList stop after this slot.
    if (blend != "normal") reader_.fail("unknown blend \"" + blend + "\"");
    return SlotBlend::Normal;
  }

  bool readSlots(const Value& root) {
    return readNamedList(root, "slots", "slot", out_.slots, out_.slotIndex, [this](const Value& s, SlotData& slot) {
      std::string bone = reader_.string(s, "bone");
      slot.bone = out_.findBone(bone);
      // This also catches a slot without a "bone", since no bone can have an empty name.
      if (slot.bone < 0) return reader_.fail("bone \"" + bone + "\" not found");
      slot.color = reader_.color(s, "color");
      // Only the key is kept for now. readSkins turns it into an index once the attachments are
      // known.
      slot.attachment = reader_.string(s, "attachment");
      slot.blend = blendMode(s);
      return true;
    });
  }

  // The default skin's attachments; other skins are not used by the game.
  bool readSkins(const Value& root) {
    // Done even when the file has no skins, because findAttachment indexes this list by slot
    // without a range check.
    out_.slotAttachments.resize(out_.slots.size());
    auto it = root.FindMember("skins");
    if (it != root.MemberEnd()) {
      const Value& skins = it->value;
      const Value* attachments = nullptr;
      if (skins.IsArray()) {  // 3.8: [{ "name", "attachments" }]
        for (const Value& skin : skins.GetArray()) {
          if (reader_.string(skin, "name") == "default") attachments = reader_.object(skin, "attachments");
        }
      } else if (skins.IsObject()) {  // before 3.8: { "default": { … } }
        attachments = reader_.object(skins, "default");
      } else {
        return reader_.fail("\"skins\" is neither a list nor an object");
      }
      if (attachments && !readSkin(*attachments)) return false;
    }
    for (size_t i = 0; i < out_.slots.size(); ++i) {
      SlotData& slot = out_.slots[i];
      // A key that the default skin lacks, or whose attachment is not a region, gives -1, and the
      // slot starts with nothing to show.
      if (!slot.attachment.empty()) slot.setupAttachment = out_.findAttachment(int(i), slot.attachment);
    }
    if (skipped_ > 0)
      logInfo("skeleton %s: not drawn (not regions): %d attachments", name_.c_str(), skipped_);
    // Also reports a wrongly typed "attachments" or "default", which left the pointer null above
    // and so skipped readSkin.
    return reader_.ok();
  }

  bool readSkin(const Value& attachments) {
    for (const auto& slotEntry : attachments.GetObject()) {
      std::string slotName = slotEntry.name.GetString();
      int slot = out_.findSlot(slotName);
      // An entry for an unknown slot costs only a warning, whereas a bad attachment inside a known
      // slot fails the whole load.
      if (slot < 0 || !slotEntry.value.IsObject()) {
        logWarn("skeleton %s: skin entry for unknown slot \"%s\" skipped", name_.c_str(), slotName.c_str());
        continue;
      }
      for (const auto& entry : slotEntry.value.GetObject()) {
        if (!readAttachment(slot, entry.name.GetString(), entry.value)) return false;
      }
    }
    return true;
  }

  bool readAttachment(int slot, const std::string& key, const Value& a) {
    reader_.setContext("attachment \"" + key + "\" of slot \"" + out_.slots[slot].name + "\"");
    if (!a.IsObject()) return reader_.fail("not an object");
    if (reader_.string(a, "type", "region") != "region") {
      // Nothing is stored for the key, so looking it up later gives -1, the same as for an unknown
      // key.
      ++skipped_;
      return reader_.ok();
    }
    RegionAttachment att;
    att.name = key;
    // The region name falls back from "path" to "name" to the key. Key "head" with path "img/head"
    // looks up "img/head", and without either field it looks up "head".
    att.regionName = reader_.string(a, "path", reader_.string(a, "name", key));
    const AtlasRegion* region = atlas_.findRegion(att.regionName);
    if (!region) return reader_.fail("region \"" + att.regionName + "\" is not in the atlas");
    att.page = region->page;
    att.color = reader_.color(a, "color");
    // Without a size the image keeps its original pixel size.
    float width = reader_.number(a, "width", float(region->origWidthPx)) * scale_;
    // The default is scaled like a stored size: an original height of 100 px at load scale 0.5
    // becomes 50.
    float height = reader_.number(a, "height", float(region->origHeightPx)) * scale_;
    layOutRegion(att, *region, reader_.number(a, "x", 0) * scale_, reader_.number(a, "y", 0) * scale_,
                 reader_.number(a, "rotation", 0), reader_.number(a, "scaleX", 1),
                 reader_.number(a, "scaleY", 1), width, height);
    // Failed reads return defaults and let the code run on, so this one check covers the fields
    // above before anything is stored.
    if (!reader_.ok()) return false;
    // The index is taken before push_back, so it is the position the attachment is about to get.
    out_.slotAttachments[slot][key] = int(out_.attachments.size());
    out_.attachments.push_back(std::move(att));
    return true;
  }

  bool readEvents(const Value& root) {
    const Value* events = reader_.object(root, "events");
    if (!events) return reader_.ok();
    for (const auto& entry : events->GetObject()) {
      EventData event;
      event.name = entry.name.GetString();
      reader_.setContext("event \"" + event.name + "\"");
      if (!entry.value.IsObject()) return reader_.fail("not an object");
      // These are the definition's values, and 0 or an empty string stand in for absent ones.
      event.intValue = reader_.integer(entry.value, "int", 0);
      event.floatValue = reader_.number(entry.value, "float", 0);
      event.stringValue = reader_.string(entry.value, "string");
      if (!reader_.ok()) return false;
      out_.eventIndex.emplace(event.name, int(out_.events.size()));
      out_.events.push_back(std::move(event));
    }
    reader_.setContext("");
    return true;
  }

  bool readAnimations(const Value& root) {
    const Value* animations = reader_.object(root, "animations");
    if (!animations) return reader_.ok();
    // Runs last, so out_ already has its bones, slots, attachments and events. The shared reader
    // brings errors back through error().
    return parseAnimations(*animations, name_.c_str(), scale_, reader_, out_);
  }

  JsonReader reader_;
  const std::string& name_;
  const Atlas& atlas_;
  float scale_;
  SkeletonData& out_;
  // Non-region attachments met in the default skin, counted for a single log line instead of one
  // per attachment.
  int skipped_ = 0;
};

}  // namespace

bool parseSkeletonJson(const std::string& text, const std::string& name,
                       std::shared_ptr<const Atlas> atlas, float scale, SkeletonData& out,
                       std::string& error) {
  // Cleared before the first check, so the early returns below also leave out empty.
  out = SkeletonData{};
  if (!atlas) {
    error = "no atlas";
    return false;
  }
  // Written as a negated range test so that NaN is refused too: comparisons with NaN are false.
  if (!(scale > 0 && scale < 1e6f)) {
    error = "scale must be positive";
    return false;
  }
  rapidjson::Document doc;
  // Iterative parsing and a depth limit: deeply nested garbage cannot exhaust the stack.
  if (!ParseJsonBounded(doc, text, error)) return false;
  if (!doc.IsObject()) {
    error = "the top level is not an object";
    return false;
  }
  Loader loader(name, *atlas, scale, out);
  if (!loader.load(doc)) {
    error = loader.error();
    // Sections read before the failure have already been written to out, so they are dropped here.
    out = SkeletonData{};
    return false;
  }
  out.atlas = std::move(atlas);
  return true;
}

}  // namespace eng::skel
