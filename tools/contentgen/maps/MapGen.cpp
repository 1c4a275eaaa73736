// The game's maps: stage maps (one look per region), the world map of 150 zones, the two
// home maps and the enemy gallery. Story maps are in StoryGen.cpp.
#include "tools/contentgen/Context.h"
#include "tools/contentgen/maps/MapKit.h"

#include <algorithm>  // std::find, std::min
#include <cmath>      // the zone path
#include <map>        // looks by map

namespace cg {

// Defined with the story maps; generateMaps calls it last.
void generateStoryMaps(Context& ctx);

namespace {

constexpr int kStageTiles = 32;  // 2560 px: two screens of battlefield
constexpr int kZones = 150;
constexpr int kZonesPerRegion = 30;
constexpr float kZoneStep = 128;
constexpr float kFirstZoneX = 300;
constexpr float kScrollTail = 2500;  // the world map's scrolling never shows its last 2500 px

// The first match in list order wins, and a name with no match counts as meadow. A look added here
// also needs an entry in the decor table of decorate, whose lookup throws on an unknown key.
std::string lookOfMap(const std::string& name) {
  for (const char* r : {"meadow", "forest", "desert", "snow", "castle", "pond", "mine", "arena"})
    if (name.find(r) != std::string::npos) return r;
  return "meadow";
}

// Places an 80 x 80 box centred on cx. A scale of 0 means that no scale property is written.
void effect(TmxMap& m, TmxObjectGroup& g, const std::string& name, float cx, float bottom, bool additive, float scale = 0) {
  TmxObject& o = m.place(g, "effect", name, cx - 40, bottom, 80, 80);
  if (additive) o.prop("additive", 1);
  if (scale > 0) o.propFloat("scale", scale);
}

// Heights count up from the bottom edge: the floor box fills 0 to floorTop and the ceiling box
// fills from ceiling to the top. Stage maps pass 130 and 500, which leaves a band 370 px high
// between side walls of 40 px.
void walls(TmxMap& m, TmxObjectGroup& g, float floorTop, float ceiling) {
  const float W = float(m.pixelWidth()), H = float(m.pixelHeight());
  m.place(g, "wall", "floor", 0, 0, W, floorTop);
  m.place(g, "wall", "ceiling", 0, ceiling, W, H - ceiling);
  m.place(g, "wall", "back", 0, 0, 40, H);
  m.place(g, "wall", "end", W - 40, 0, 40, H);
}

void decorate(TmxMap& m, TmxObjectGroup& g, const std::string& look, int seed) {
  const float W = float(m.pixelWidth());
  static const std::map<std::string, std::vector<std::pair<std::string, bool>>> decor = {
      {"meadow", {{"sparkle", true}, {"leaves", false}}}, {"forest", {{"leaves", false}, {"sparkle", true}}},
      {"desert", {{"smoke_puff", false}, {"sparkle", true}}}, {"snow", {{"snowfall", true}, {"sparkle", true}}},
      {"castle", {{"torch", true}, {"campfire", true}}}, {"pond", {{"waterfall", false}, {"sparkle", true}}},
      {"mine", {{"torch", true}, {"smoke_puff", false}}}, {"arena", {{"torch", true}, {"campfire", true}}}};
  const auto& list = decor.at(look);
  for (int i = 0; i < 4; ++i) {
    // The seed shifts the starting entry, so maps with the same look can differ: with two entries,
    // seed 0 starts on the first and seed 1 on the second, and they alternate from there.
    const auto& [name, add] = list[size_t(i + seed) % list.size()];
    // On a stage 2560 px wide the four effects stand at 500, 1053, 1607 and 2160.
    effect(m, g, name, 500.0f + i * (W - 900) / 3, 480, add);
  }
  if (look == "castle" || look == "mine" || look == "arena") {
    TmxObject& p = m.place(g, "particle", look == "mine" ? "smoke" : "fire", W * 0.45f, 470, 60, 40);
    p.prop("texture", look == "mine" ? "sprite/particle_smoke.png" : "sprite/particle_fire.png");
  }
}

void stageMap(Context& ctx, const std::string& name, int seed) {
  const std::string look = lookOfMap(name);
  TmxMap m = landscape(ctx, look, kStageTiles, "tiles/", seed);
  m.properties.push_back({"look", "", look});
  // This refers to an element inside m.groups, so no group may be added to m while g is in use.
  TmxObjectGroup& g = objectLayer(m);
  const float W = float(m.pixelWidth());
  walls(m, g, 130, 500);
  // Measured from the right end: on 2560 px the spawner covers 2000 to 2220 and the tower 2300 to
  // 2420, both short of the end wall at 2520.
  m.place(g, "spawner", "spawner", W - 560, 170, 220, 280);
  m.place(g, "enemy", "enemy_tower", W - 260, 250, 120, 160).prop("level", 1).flag("boss");
  decorate(m, g, look, seed);
  if (name.ends_with("_npc")) {
    const std::string who = look == "meadow" ? "lucy" : look == "forest" ? "sage_oak" : "borin";
    TmxObject& npc = m.place(g, "npc", who, 760, 300, 60, 80);
    const auto it = ctx.names.npcDialogue.find(who);
    // At most five lines are taken, as dlg_0 to dlg_4. A speaker without dialogue is still placed.
    if (it != ctx.names.npcDialogue.end())
      for (size_t i = 0; i < it->second.size() && i < 5; ++i) npc.prop("dlg_" + std::to_string(i), it->second[i]);
    npc.prop("npc_type", "ally");
  }
  if (name.ends_with("_statue")) {
    const std::string boss = look == "desert" ? "sand_golem" : "demon_king";
    m.place(g, "statue", look == "desert" ? "statue_stone" : "statue_gold", W * 0.62f, 280, 90, 120)
        .prop("level", 1)
        .prop("boss", boss)
        .prop("boss_level", 5)
        .propFloat("boss_scale", 1.0f);
  }
  writeMap(ctx, "map/" + name + ".tmx", m);
}

// The stage map of zone n (1-based): the region's plain maps, with its special maps sprinkled in.
std::string zoneMap(const Names& names, int n) {
  static const char* regions[] = {"meadow", "forest", "desert", "snow", "castle"};
  // Zones 1 to 30 give index 0 and zone 31 gives 1. The limit of 4 keeps zones past 150 in the
  // last region.
  const std::string region = regions[std::min(4, (n - 1) / kZonesPerRegion)];
  std::vector<std::string> plain, special;
  for (const auto& s : names.stageMaps) {
    if (s.rfind("stage_" + region, 0) != 0) continue;
    (s.ends_with("_npc") || s.ends_with("_statue") ? special : plain).push_back(s);
  }
  // A region without plain maps falls back to the first stage map of all, even if it has special
  // ones.
  if (plain.empty()) return names.stageMaps.empty() ? "stage_meadow" : names.stageMaps.front();
  // Zones 5, 15, 25 and so on take a special map in turn: with two of them, these zones get
  // entries 0, 1 and 0.
  if (!special.empty() && n % 10 == 5) return special[size_t(n / 10) % special.size()];
  return plain[size_t(n) % plain.size()];
}

void worldMap(Context& ctx) {
  static const char* regions[] = {"meadow", "forest", "desert", "snow", "castle"};
  const float lastX = kFirstZoneX + (kZones - 1) * kZoneStep;
  // The last zone stands at 300 + 149 * 128 = 19372; with the margin and the tail that is 22172
  // px, or 278 tiles.
  const int widthTiles = int((lastX + 300 + kScrollTail) / 80) + 1;
  // Meadow is painted over the full width first and the other regions then replace their columns.
  // The map file lies one folder deeper than the stage maps, hence "../tiles/".
  TmxMap m = landscape(ctx, "meadow", widthTiles, "../tiles/", 1, false);
  const int regionCols = int(kZonesPerRegion * kZoneStep / 80);
  for (int r = 1; r < 5; ++r) {
    // The border falls half a step before a region's first zone: for r = 1 at x = 4076, between
    // zone 30 at 4012 and zone 31 at 4140, so column 50. The last region runs on to the map's end
    // to cover the tail.
    const int from = int((kFirstZoneX + (r * kZonesPerRegion - 0.5f) * kZoneStep) / 80);
    paintColumns(ctx, m, regions[r], from, r == 4 ? widthTiles : from + regionCols, "../tiles/");
  }
  TmxObjectGroup& g = objectLayer(m);
  for (int n = 1; n <= kZones; ++n) {
    const float cx = kFirstZoneX + (n - 1) * kZoneStep;
    // The path is a wave between heights 190 and 410.
    const float cy = 300 + 110 * std::sin(float(n) * 0.55f);
    const std::string region = regions[std::min(4, (n - 1) / kZonesPerRegion)];
    std::string img = "tower_" + region;
    // The region's own tower is kept if it is listed or if the list is empty; otherwise the first
    // listed tower stands in.
    if (!ctx.names.zoneTowers.empty() && std::find(ctx.names.zoneTowers.begin(), ctx.names.zoneTowers.end(), img) == ctx.names.zoneTowers.end())
      img = ctx.names.zoneTowers.front();
    m.place(g, "zone", zoneMap(ctx.names, n), cx - 50, cy - 55, 100, 110).prop("img", img).prop("index", std::to_string(n));
  }
  static const char* walkers[] = {"slime", "bat", "goblin", "hornet", "scorpion", "vulture", "penguin_knight", "ice_bat", "imp", "butterfly"};
  static const char* effects[] = {"sparkle", "leaves", "smoke_puff", "snowfall", "torch"};
  for (int i = 0; i < 10; ++i) {
    // One walker every 15 zones, starting at zone 8, with an effect four zones further on. Each
    // effect name serves two walkers in a row.
    const float x = kFirstZoneX + (i * 15 + 7) * kZoneStep;
    m.place(g, "spine", walkers[i], x - 30, 560 + 60 * (i % 2), 60, 60).propFloat("scale", 0.8f);
    effect(m, g, effects[i / 2], x + kZoneStep * 4, 520, i % 2 == 0, 1.0f);
  }
  writeMap(ctx, "map/worldmap/worldmap.tmx", m);
}

// Both home maps share this layout; the look changes the scenery, the seed and the last effect.
void homeMap(Context& ctx, const std::string& name, const std::string& look) {
  TmxMap m = landscape(ctx, look, kStageTiles, "tiles/", look == "home" ? 3 : 4);
  TmxObjectGroup& g = objectLayer(m);
  walls(m, g, 120, 540);
  effect(m, g, "campfire", 640, 420, true, 1.0f);
  effect(m, g, "torch", 300, 470, true);
  effect(m, g, "torch", 980, 470, true);
  effect(m, g, "sparkle", 1500, 470, true);
  effect(m, g, look == "home" ? "leaves" : "sparkle", 2000, 480, false);
  writeMap(ctx, "map/" + name + ".tmx", m);
}

void gallery(Context& ctx) {
  TmxMap m = landscape(ctx, "castle", 16, "../tiles/", 5);
  TmxObjectGroup& g = objectLayer(m);
  int i = 0;
  for (const auto& c : ctx.names.characters) {
    if (c.role != "enemy" && c.role != "wizard" && c.role != "champion") continue;
    // Eight to a row, 150 px apart, filling downwards: the ninth goes to x = 110, y = 425. Five
    // rows fit before y drops below zero. The counter i moves only for accepted roles, so skipped
    // characters leave no gaps.
    const float x = 110 + (i % 8) * 150.0f, y = 560 - (i / 8) * 135.0f;
    m.place(g, "enemy", c.id, x - 50, y, 100, 100);
    ++i;
  }
  effect(m, g, "sparkle", 200, 40, true, 1.0f);
  effect(m, g, "sparkle", 1100, 40, true, 1.0f);
  writeMap(ctx, "map/worldmap/show_enemy.tmx", m);
}

}  // namespace

void generateMaps(Context& ctx) {
  // Goes up only for maps that are drawn, so a stage's seed is its position among the wanted
  // stages.
  int seed = 0;
  for (const auto& s : ctx.names.stageMaps)
    if (ctx.wants(s)) stageMap(ctx, s, seed++);
  if (ctx.wants("worldmap")) worldMap(ctx);
  if (ctx.wants("Zone_character")) homeMap(ctx, "Zone_character", "home");
  if (ctx.wants("Zone_character1")) homeMap(ctx, "Zone_character1", "home_night");
  if (ctx.wants("show_enemy")) gallery(ctx);
  generateStoryMaps(ctx);
}

}  // namespace cg
