/*
 * Compares parsed TMX maps with what stages, the world map, stories and the home base need from
 * them, and collects the faults as lines of text. Each public check builds a MapReader, which
 * picks out the object layer and reports its absence, in which case the check ends there. The
 * stage and home checks call SetWalls before placing anything, because NeedRoom and NeedClear know
 * only the walls gathered by it. The world map and story checks also return what they learnt, the
 * stage map names and the number of cuts, in the same findings.
 */
#include "MapCheck.h"

#include <charconv>  // stage numbers in zone objects
#include <cstdio>    // snprintf of positions
#include <map>       // zones and cuts by index
#include <set>       // object types

#include "Level.h"
#include "engine/Director.h"

namespace {

const char* const kObjectLayer = "Object Layer 1";

// Object types a stage builder reads; every other object is a wall.
const std::set<std::string> kStageObjectTypes = {"player", "npc",  "player_pos", "enemy",    "statue",    "spawner",
                                                 "spawn",  "worldmap_tower", "effect", "particle", "spawn_area"};
// Where the battle puts the player's own pieces (map pixels, y up).
const eng::Vec2 kPlayerWizardAt(220.f, 350.f);
const eng::Vec2 kPlayerTowerAt(100.f, 360.f);
// The enemy wizard stands this far in front of the enemy tower, the opening enemies this far
// further (plus their formation slot).
const float kEnemyWizardOffsetX = -150.f;
const float kEnemyWizardY = 350.f;
// Added to the tower's x together with the slot's own position: a tower at x 2000 puts an opening
// enemy at 1500 plus its slot's x.
const float kOpeningEnemiesOffsetX = -500.f;
// An endless dungeon without a tower counts its tower x from the map's right edge.
const float kEndlessTowerInsetX = 100.f;
// Where the home base's heroes and butterflies appear.
const eng::Rect kHomeArrivalArea(200.f, 160.f, 800.f, 340.f);

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Text(const eng::ValueMap& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? "" : it->second.asString();
}
// A missing key reads as 0, just like a stored 0; where the difference matters, the callers ask
// Has.
float Number(const eng::ValueMap& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? 0.f : it->second.asFloat();
}
bool Has(const eng::ValueMap& object, const std::string& key) { return object.count(key) != 0; }

eng::Rect Box(const eng::ValueMap& object) {
  return eng::Rect(Number(object, "x"), Number(object, "y"), Number(object, "width"), Number(object, "height"));
}
eng::Vec2 Centre(const eng::ValueMap& object) {
  eng::Rect box = Box(object);
  return eng::Vec2(box.getMidX(), box.getMidY());
}
// Strictly inside: a piece standing on a wall's edge only touches it.
bool Inside(const eng::Rect& box, const eng::Vec2& p) {
  return p.x > box.getMinX() && p.x < box.getMaxX() && p.y > box.getMinY() && p.y < box.getMaxY();
}
std::string At(const eng::Vec2& p) {
  char text[64];
  // %g leaves out trailing zeros, so 220.f is printed as 220.
  std::snprintf(text, sizeof text, "(%g, %g)", p.x, p.y);
  return text;
}

// The objects of a map as its scene reads them, with the walls among them.
class MapReader {
 public:
  MapReader(const std::string& file, const eng::TMXMapInfo& map, MapFindings& findings)
      : file_(file), map_(map), findings_(findings) {
    for (const eng::TMXObjectGroupInfo& group : map.objectGroups) {
      // The loop does not stop at the first match, so of several groups with this name the last
      // one is used.
      if (group.name == kObjectLayer) layer_ = &group;
    }
    if (!layer_) Problem("", "no object group " + Quote(kObjectLayer) + ", which is all the game reads of the map");
  }

  bool HasLayer() const { return layer_ != nullptr; }
  std::vector<const eng::ValueMap*> Objects() const {
    std::vector<const eng::ValueMap*> objects;
    for (size_t i = 0; layer_ && i < layer_->objects.size(); ++i) {
      if (layer_->objects[i].getType() == eng::Value::Type::MAP) objects.push_back(&layer_->objects[i].asValueMap());
    }
    return objects;
  }
  // Keeps the order of the layer's objects, which the callers rely on when the last spawner or
  // boss counts or when zones must come in order.
  std::vector<const eng::ValueMap*> OfType(const std::string& type) const {
    std::vector<const eng::ValueMap*> found;
    for (const eng::ValueMap* object : Objects()) {
      if (Text(*object, "type") == type) found.push_back(object);
    }
    return found;
  }
  // Walls are the objects whose type is none of the scene's own.
  void SetWalls(const std::set<std::string>& sceneTypes) {
    // An object without a type reads as "" and so becomes a wall too. The list is added to, not
    // replaced, so one call per reader is enough.
    for (const eng::ValueMap* object : Objects()) {
      if (!sceneTypes.count(Text(*object, "type"))) walls_.push_back(object);
    }
  }
  float Width() const { return static_cast<float>(map_.pixelWidth()); }
  float Height() const { return static_cast<float>(map_.pixelHeight()); }

  // Reports a piece the scene puts at p outside the map or inside a wall.
  void NeedRoom(const std::string& who, const eng::Vec2& p) {
    // Inside is strict, so a piece exactly on the map's edge, such as x 0, counts as outside. The
    // walls are then not tried; otherwise each wall around the point gives its own problem.
    if (!Inside(eng::Rect(0, 0, Width(), Height()), p)) {
      return Problem("", who + " stands at " + At(p) + ", outside the map");
    }
    for (const eng::ValueMap* wall : walls_) {
      if (Inside(Box(*wall), p)) Problem("", who + " stands at " + At(p) + ", inside the wall " + Quote(Text(*wall, "name")));
    }
  }
  void NeedClear(const std::string& what, const eng::Rect& area) {
    for (const eng::ValueMap* wall : walls_) {
      eng::Rect overlap = Box(*wall).intersection(area);
      // Edges that merely touch leave no width or height in common and are allowed: a wall ending
      // at x 200 does not cover an area starting there.
      if (overlap.size.width > 0 && overlap.size.height > 0) {
        Problem("", "the wall " + Quote(Text(*wall, "name")) + " covers part of " + what);
      }
    }
  }
  void Problem(const std::string& where, const std::string& what) {
    findings_.problems.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

 private:
  // The reader copies none of these, and layer_ and walls_ point into the map's own objects, so
  // the file name, the map and the findings must all outlive it.
  const std::string& file_;
  const eng::TMXMapInfo& map_;
  MapFindings& findings_;
  const eng::TMXObjectGroupInfo* layer_ = nullptr;
  std::vector<const eng::ValueMap*> walls_;
};

// --- stages ----------------------------------------------------------------------------------

void CheckSpawner(MapReader& map) {
  std::vector<const eng::ValueMap*> spawners = map.OfType("spawner");
  if (spawners.empty()) return map.Problem("", "no \"spawner\" object, so the stage releases no waves");
  if (spawners.size() > 1) {
    map.Problem("", std::to_string(spawners.size()) + " \"spawner\" objects: only the last one read receives the waves");
  }
  // With several spawners only the last is tested for room, as that is the one the waves go to.
  map.NeedRoom("the spawner " + Quote(Text(*spawners.back(), "name")), Centre(*spawners.back()));
}

// The x the enemy side lines up from: the last "enemy" with "boss", else the builder's default.
bool FindTowerX(MapReader& map, StageKind kind, float& towerX) {
  // towerX is filled in even when no boss is found: an endless map 3000 wide gives 2900. The
  // result tells the caller whether that is a real tower or just the default.
  towerX = kind == StageKind::Endless ? map.Width() - kEndlessTowerInsetX : 0.f;
  bool found = false;
  for (const eng::ValueMap* enemy : map.OfType("enemy")) {
    // Only the presence of "boss" counts, not its value. The loop runs on, so a later boss
    // replaces an earlier one.
    if (!Has(*enemy, "boss")) continue;
    towerX = Centre(*enemy).x;
    found = true;
  }
  return found;
}

void CheckSides(MapReader& map, StageKind kind) {
  map.NeedRoom("the player's wizard", kPlayerWizardAt);
  if (kind == StageKind::Campaign) map.NeedRoom("the player's tower", kPlayerTowerAt);
  for (int slot = 0; slot < Level::kSlotCount; ++slot) {
    map.NeedRoom("the hero of formation slot " + std::to_string(slot), Level::SlotPosition(slot));
  }
  float towerX = 0.f;
  // FindTowerX has to stand first in this condition, since it sets towerX for both kinds. An
  // endless stage without a tower carries on with the default x.
  if (!FindTowerX(map, kind, towerX) && kind == StageKind::Campaign) {
    // The enemy side lines up from the tower: without one there is nothing more to place.
    return map.Problem("", "no \"enemy\" object with \"boss\", so the stage has no enemy tower to bring down");
  }
  map.NeedRoom("the enemy wizard", eng::Vec2(towerX + kEnemyWizardOffsetX, kEnemyWizardY));
  // The kind is part of the loop condition, so an endless stage places no opening enemies.
  for (int slot = 0; kind == StageKind::Campaign && slot < Level::kSlotCount; ++slot) {
    map.NeedRoom("opening enemy " + std::to_string(slot),
                 eng::Vec2(towerX + kOpeningEnemiesOffsetX, 0.f) + Level::SlotPosition(slot));
  }
}

// --- the world map ---------------------------------------------------------------------------

bool StageNumber(const std::string& text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  // Comparing end with the end of the text refuses leftovers such as "7a". An empty text already
  // fails in from_chars, which also takes no leading space or plus sign.
  return error == std::errc() && end == text.data() + text.size();
}

// "3, 7-9" for the stages in the set.
std::string Ranges(const std::vector<int>& stages) {
  std::string text;
  for (size_t i = 0; i < stages.size();) {
    // Needs ascending numbers without repeats. For 3, 7, 8, 9 the first run is 3 alone; the next
    // starts at 7 and j moves on to 9, giving "7-9".
    size_t j = i;
    while (j + 1 < stages.size() && stages[j + 1] == stages[j] + 1) ++j;
    text += (text.empty() ? "" : ", ") + std::to_string(stages[i]) + (j > i ? "-" + std::to_string(stages[j]) : "");
    i = j + 1;
  }
  return text;
}

void CheckZone(MapReader& map, const eng::ValueMap& zone, int stages, int& previous, std::map<int, std::string>& zones) {
  std::string index = Text(zone, "index"), where = "zone " + Quote(index);
  int stage = 0;
  if (!StageNumber(index, stage) || stage < 1 || stage > stages) {
    return map.Problem(where, "\"index\" must be a stage number from 1 to " + std::to_string(stages));
  }
  // Leaves before previous changes, so a repeated zone has no effect on the order check of those
  // after it.
  if (zones.count(stage)) return map.Problem(where, "a second zone for this stage, which the world map ignores");
  if (stage < previous) map.Problem(where, "comes after zone " + Quote(std::to_string(previous)) + ": zones go in stage order");
  // Set even when the zone came out of order, so each zone is compared with its direct forerunner:
  // 1, 3, 2, 4 reports only zone 2.
  previous = stage;
  if (Text(zone, "img").empty()) map.Problem(where, "no \"img\", so its tower has no picture");
  if (Text(zone, "name").empty()) map.Problem(where, "names no stage map");
  // Stored even when the name is empty, so the stage is not reported as lacking a zone as well;
  // CheckWorldMap leaves empty names out of stageMaps.
  zones[stage] = Text(zone, "name");
}

// --- stories ---------------------------------------------------------------------------------

void CheckCuts(MapReader& map, MapFindings& findings) {
  std::map<int, int> pictures;  // cut index -> "img" objects
  for (const eng::ValueMap* img : map.OfType("img")) {
    std::string where = "picture " + Quote(Text(*img, "name"));
    if (!Has(*img, "index")) map.Problem(where, "no \"index\", so it is read as cut 0");
    // The cast cuts off a fraction, and a missing index has become 0 by now, so such a picture
    // also counts towards cut 0.
    int index = static_cast<int>(Number(*img, "index"));
    if (index < 0) map.Problem(where, "cut index " + std::to_string(index) + " is below 0");
    ++pictures[index];
  }
  if (pictures.empty()) return map.Problem("", "no \"img\" object, so the story has no cut to show");
  // The map is sorted, so its last key is the highest cut. Pictures at 0, 1 and 3 give 4 cuts, and
  // the loop below then reports cut 2 as having no picture.
  findings.cuts = pictures.rbegin()->first + 1;
  for (int cut = 0; cut < findings.cuts; ++cut) {
    auto found = pictures.find(cut);
    if (found == pictures.end()) {
      map.Problem("cut " + std::to_string(cut), "no picture, so the story breaks off before it");
    } else if (found->second > 1) {
      map.Problem("cut " + std::to_string(cut), std::to_string(found->second) + " pictures; the last one read hides the others");
    }
  }
  for (const eng::ValueMap* talk : map.OfType("talk")) {
    int index = static_cast<int>(Number(*talk, "index"));
    // Asked once per "talk" object, so two speeches on the same cut without a picture give two
    // problems.
    if (!pictures.count(index)) map.Problem("cut " + std::to_string(index), "speech but no picture");
  }
}

void CheckFigures(MapReader& map) {
  for (const eng::ValueMap* figure : map.OfType("character")) {
    // A missing scale reads as 0 and is caught here too; the negated test also refuses a value
    // that is not a number.
    if (!(Number(*figure, "scale") > 0)) {
      map.Problem("character " + Quote(Text(*figure, "name")), "no \"scale\" above 0, so it is never seen");
    }
  }
}

}  // namespace

MapFindings CheckStageMap(const std::string& file, const eng::TMXMapInfo& info, StageKind kind) {
  MapFindings findings;
  MapReader map(file, info, findings);
  if (!map.HasLayer()) return findings;
  map.SetWalls(kStageObjectTypes);
  CheckSpawner(map);
  CheckSides(map, kind);
  return findings;
}

MapFindings CheckWorldMap(const std::string& file, const eng::TMXMapInfo& info, int stages) {
  MapFindings findings;
  MapReader map(file, info, findings);
  if (!map.HasLayer()) return findings;
  std::map<int, std::string> zones;
  // Stage numbers start at 1, so with 0 here the first valid zone can never seem out of order.
  int previous = 0;
  for (const eng::ValueMap* zone : map.OfType("zone")) CheckZone(map, *zone, stages, previous, zones);
  std::vector<int> missing;
  for (int stage = 1; stage <= stages; ++stage) {
    if (!zones.count(stage)) missing.push_back(stage);
  }
  if (!missing.empty()) map.Problem("", std::string("no zone for stage") + (missing.size() > 1 ? "s " : " ") + Ranges(missing));
  // Runs in stage order whatever the order in the file. A map named by two stages is listed twice.
  for (const auto& [stage, name] : zones) {
    if (!name.empty()) findings.stageMaps.push_back(name);
  }
  return findings;
}

MapFindings CheckStoryMap(const std::string& file, const eng::TMXMapInfo& info) {
  MapFindings findings;
  MapReader map(file, info, findings);
  if (!map.HasLayer()) return findings;
  CheckCuts(map, findings);
  CheckFigures(map);
  return findings;
}

MapFindings CheckHomeMap(const std::string& file, const eng::TMXMapInfo& info, const std::vector<NamedPoint>& portals) {
  MapFindings findings;
  MapReader map(file, info, findings);
  if (!map.HasLayer()) return findings;
  // A map that is too small is reported, but the checks below still run, so their problems show up
  // in the same pass.
  if (map.Width() < eng::kDesignWidth || map.Height() < eng::kDesignHeight) {
    map.Problem("", "is smaller than the screen, which the home base fills and scrolls over");
  }
  // At the home base only "effect" objects are no walls; every other type in the layer blocks the
  // portals and the arrival area.
  map.SetWalls({"effect"});
  for (const auto& [who, at] : portals) map.NeedRoom(who, at);
  map.NeedClear("where the heroes arrive " + At(kHomeArrivalArea.origin) + " to " +
                    At(eng::Vec2(kHomeArrivalArea.getMaxX(), kHomeArrivalArea.getMaxY())),
                kHomeArrivalArea);
  return findings;
}
