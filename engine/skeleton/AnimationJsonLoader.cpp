/*
 * Turns the JSON object of animations into Animation records appended to the skeleton data. For
 * each entry the parser takes the length from the raw JSON, then reads bones, slots and events,
 * resolving names to indices in the tables already loaded. Unknown targets are logged and skipped,
 * while errors held by the shared reader stop the load. A record is built locally and stored only
 * once its three sections have succeeded.
 */
#include "engine/skeleton/AnimationJsonLoader.h"

#include <algorithm>  // stable_sort of keys, max of key times
#include <string>     // names

#include "engine/Log.h"

namespace eng::skel {

namespace {

using rapidjson::Value;

// The sort is stable so that keys sharing a time keep their document order; two events at 0.5 s
// are then reported in the order they were written.
template <class Key>
void sortByTime(std::vector<Key>& keys) {
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The last key time anywhere below v, so timelines we do not play still count for the length.
void latestKeyTime(const Value& v, int depth, double& latest) {
  // The animation object is depth 0, "bones" 1, a bone 2, its "rotate" list 3 and a key 4. The
  // limit also bounds recursion on deeply nested input.
  if (depth > 8) return;  // keys never sit deeper than this
  if (v.IsArray()) {
    for (const Value& item : v.GetArray()) latestKeyTime(item, depth + 1, latest);
    return;
  }
  if (!v.IsObject()) return;
  // Any numeric member called "time" counts. The cap of 1e30 keeps the later cast to float in
  // range, and negative times have no effect because latest starts at 0.
  auto time = v.FindMember("time");
  if (time != v.MemberEnd() && time->value.IsNumber())
    latest = std::max(latest, std::min(time->value.GetDouble(), 1e30));
  for (const auto& m : v.GetObject()) latestKeyTime(m.value, depth + 1, latest);
}

class AnimationParser {
 public:
  AnimationParser(const char* name, float scale, JsonReader& reader, SkeletonData& data)
      : name_(name), scale_(scale), reader_(reader), data_(data) {}

  bool parse(const std::string& animName, const Value& a) {
    reader_.setContext("animation \"" + animName + "\"");
    if (!a.IsObject()) return reader_.fail("not an object");
    Animation anim;
    anim.name = animName;
    double latest = 0;
    // Scans the raw object before anything is filtered, so keys of skipped bones count as well: a
    // rotation ending at 1.0 beside an unplayed key at 2.5 gives a duration of 2.5.
    latestKeyTime(a, 0, latest);
    anim.duration = float(latest);
    // On failure the local anim is dropped, but animations parsed earlier stay in data_.
    if (!readBones(a, anim) || !readSlots(a, anim) || !readEvents(a, anim)) return false;
    // The size before push_back is the index the new animation will get, so these two lines must
    // keep their order.
    data_.animationIndex.emplace(animName, int(data_.animations.size()));
    data_.animations.push_back(std::move(anim));
    return true;
  }

 private:
  void warnUnknown(const char* what, const std::string& thing, const std::string& anim) {
    logWarn("skeleton %s: animation \"%s\" keys unknown %s \"%s\"; skipped", name_,
            anim.c_str(), what, thing.c_str());
  }

  // Calls read(index, timelines) for each entry of the map `key` (bones or slots by name);
  // entries naming nothing the skeleton has are skipped with a warning.
  template <class Find, class Read>
  bool forEachTarget(const Value& a, const char* key, const char* what, const Animation& anim,
                     Find find, Read read) {
    const Value* targets = reader_.object(a, key);
    // No map to walk counts as success unless the reader holds an error.
    if (!targets) return reader_.ok();
    for (const auto& entry : targets->GetObject()) {
      int index = find(entry.name.GetString());
      if (index < 0 || !entry.value.IsObject()) {
        warnUnknown(what, entry.name.GetString(), anim.name);
        continue;
      }
      // read can return true while the reader holds an error, as the slot callback does, so both
      // are checked.
      if (!read(index, entry.value) || !reader_.ok()) return false;
    }
    return true;
  }

  bool readBones(const Value& a, Animation& anim) {
    auto find = [this](const std::string& name) { return data_.findBone(name); };
    return forEachTarget(a, "bones", "bone", anim, find, [&](int bone, const Value& timelines) {
      for (const auto& timeline : timelines.GetObject()) {
        if (!readBoneTimeline(bone, timeline.name.GetString(), timeline.value, anim)) return false;
      }
      return true;
    });
  }

  bool readBoneTimeline(int bone, const std::string& type, const Value& keys, Animation& anim) {
    BoneTimeline timeline;
    timeline.bone = bone;
    // An unknown type returns before the list check below, so such a timeline may have any shape
    // without failing the load.
    if (type == "rotate") timeline.property = BoneProperty::Rotate;
    else if (type == "translate") timeline.property = BoneProperty::Translate;
    else if (type == "scale") timeline.property = BoneProperty::Scale;
    else if (type == "shear") timeline.property = BoneProperty::Shear;
    else return true;  // nothing else is played
    // Translations are lengths and follow the load scale; scale keys default to 1.
    float valueScale = timeline.property == BoneProperty::Translate ? scale_ : 1;
    // A scale key that gives only "y": 2 must read as x 1, y 2; a default of 0 would flatten the
    // bone along x.
    float defaultValue = timeline.property == BoneProperty::Scale ? 1 : 0;
    if (!keys.IsArray()) return reader_.fail("bone timeline \"" + type + "\" is not a list");
    for (const Value& k : keys.GetArray()) {
      BoneKey key;
      key.time = reader_.number(k, "time", 0);
      if (timeline.property == BoneProperty::Rotate) {
        key.x = reader_.number(k, "angle", 0);
      } else {
        // With a load scale of 0.5, a translation of 40 is stored as 20; scale and shear values
        // are multiplied by 1.
        key.x = reader_.number(k, "x", defaultValue) * valueScale;
        key.y = reader_.number(k, "y", defaultValue) * valueScale;
      }
      key.curve = reader_.curve(k);
      timeline.keys.push_back(key);
    }
    // Reader errors from the whole loop are tested once here, before the timeline is stored.
    if (!reader_.ok()) return false;
    sortByTime(timeline.keys);
    anim.bones.push_back(std::move(timeline));
    return true;
  }

  bool readSlots(const Value& a, Animation& anim) {
    auto find = [this](const std::string& name) { return data_.findSlot(name); };
    // A slot can yield several timelines; one with both "color" and "twoColor" gets two colour
    // timelines, the plain one first.
    return forEachTarget(a, "slots", "slot", anim, find, [&](int slot, const Value& timelines) {
      if (const Value* keys = reader_.array(timelines, "attachment"))
        readAttachmentTimeline(slot, *keys, anim);
      if (const Value* keys = reader_.array(timelines, "color"))
        readColorTimeline(slot, *keys, "color", anim);
      // Two-colour tint: the light colour tints like a plain colour key; dark is not drawn.
      if (const Value* keys = reader_.array(timelines, "twoColor"))
        readColorTimeline(slot, *keys, "light", anim);
      return true;
    });
  }

  void readAttachmentTimeline(int slot, const Value& keys, Animation& anim) {
    SlotAttachmentTimeline timeline;
    timeline.slot = slot;
    for (const Value& k : keys.GetArray()) {
      std::string name = reader_.string(k, "name");
      // An empty name becomes -1, the key that shows no attachment; other names are looked up
      // within this slot.
      timeline.keys.push_back(
          {reader_.number(k, "time", 0), name.empty() ? -1 : data_.findAttachment(slot, name)});
    }
    sortByTime(timeline.keys);
    anim.attachments.push_back(std::move(timeline));
  }

  void readColorTimeline(int slot, const Value& keys, const char* colorKey, Animation& anim) {
    SlotColorTimeline timeline;
    timeline.slot = slot;
    for (const Value& k : keys.GetArray()) {
      timeline.keys.push_back(
          {reader_.number(k, "time", 0), reader_.color(k, colorKey), reader_.curve(k)});
    }
    sortByTime(timeline.keys);
    anim.colors.push_back(std::move(timeline));
  }

  bool readEvents(const Value& a, Animation& anim) {
    const Value* events = reader_.array(a, "events");
    if (!events) return reader_.ok();
    for (const Value& k : events->GetArray()) {
      std::string name = reader_.string(k, "name");
      int index = data_.eventIndex.count(name) ? data_.eventIndex.at(name) : -1;
      if (index < 0) {
        warnUnknown("event", name, anim.name);
        continue;
      }
      // Values the key leaves out come from the event's definition, so playback needs no second
      // lookup: a definition with int 3 gives 3 for a key without "int".
      const EventData& def = data_.events[index];
      anim.events.push_back({reader_.number(k, "time", 0), index, reader_.integer(k, "int", def.intValue),
                             reader_.number(k, "float", def.floatValue),
                             reader_.string(k, "string", def.stringValue)});
    }
    if (!reader_.ok()) return false;
    // Playback stops scanning at the first event later than the current time, so an unsorted list
    // would make it miss events.
    sortByTime(anim.events);
    return true;
  }

  const char* name_;
  float scale_;
  JsonReader& reader_;
  SkeletonData& data_;
};

}  // namespace

// animations must be a JSON object, since GetObject requires one. The first failure ends the load
// with the reader's context still naming that animation; the context is cleared only on success.
bool parseAnimations(const Value& animations, const char* name, float scale, JsonReader& reader,
                     SkeletonData& data) {
  AnimationParser parser(name, scale, reader, data);
  for (const auto& entry : animations.GetObject()) {
    if (!parser.parse(entry.name.GetString(), entry.value)) return false;
  }
  reader.setContext("");
  return true;
}

}  // namespace eng::skel
