// Story episodes: map/<id>.tmx (Korean) and map/<id>_en.tmx (English), each cut a picture
// ("img", ui/toon/<id>_<cut>.png) with its speech bubbles ("talk") and the hero standing by.
// The lines come from datatable/story.json (<id>_<cut>_<line>).
#include "tools/contentgen/Context.h"
#include "tools/contentgen/art/Sketch.h"
#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/maps/MapKit.h"
#include "tools/contentgen/maps/Scenery.h"
#include "tools/contentgen/preview/SkeletonPainter.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

#include <rapidjson/document.h>  // story and wave tables

#include <map>  // lines by cut

namespace cg {
namespace {

constexpr int kCutW = 900, kCutH = 460;
constexpr float kTalkX = 450;

struct Line {
  std::string en, ko;
};

rapidjson::Document readTable(const std::string& path) {
  rapidjson::Document d;
  std::string text;
  if (!eng::FileUtils::readFile(path, text)) {
    eng::logWarn("contentgen: %s is missing; stories get placeholder lines", path.c_str());
    d.SetObject();
    return d;
  }
  d.Parse(text.c_str(), text.size());
  if (d.HasParseError() || !d.IsObject()) d.SetObject();
  return d;
}

// cut -> lines, from keys "<id>_<cut>_<line>".
std::map<int, std::map<int, Line>> linesOf(const rapidjson::Document& story, const std::string& id) {
  std::map<int, std::map<int, Line>> cuts;
  if (!story.HasMember("text") || !story["text"].IsObject()) return cuts;
  for (auto it = story["text"].MemberBegin(); it != story["text"].MemberEnd(); ++it) {
    const std::string key = it->name.GetString();
    if (key.rfind(id + "_", 0) != 0) continue;
    int cut = -1, line = -1;
    if (std::sscanf(key.c_str() + id.size() + 1, "%d_%d", &cut, &line) != 2 || cut < 0 || line < 0) continue;
    const auto& v = it->value;
    Line l;
    if (v.IsObject() && v.HasMember("en") && v["en"].IsString()) l.en = v["en"].GetString();
    l.ko = v.IsObject() && v.HasMember("ko") && v["ko"].IsString() ? v["ko"].GetString() : l.en;
    cuts[cut][line] = l;
  }
  return cuts;
}

// The region of the first stage whose story this is (the opening plays in the meadow).
std::string regionOf(const rapidjson::Document& wave, const std::string& id) {
  static const char* regions[] = {"meadow", "forest", "desert", "snow", "castle"};
  if (!wave.HasMember("wave") || !wave["wave"].IsObject()) return "meadow";
  for (int n = 1; n <= 150; ++n) {
    const std::string k = std::to_string(n);
    if (!wave["wave"].HasMember(k.c_str())) continue;
    const auto& e = wave["wave"][k.c_str()];
    if (e.IsObject() && e.HasMember("story_map") && e["story_map"].IsString() && id == e["story_map"].GetString())
      return regions[std::min(4, (n - 1) / 30)];
  }
  return "meadow";
}

// Poses a character skeleton already written under the output folder into the picture.
void figure(Canvas& c, SkeletonPainter& painter, const std::string& id, const std::string& anim, float x, float base,
            float scale, bool faceRight) {
  std::string err;
  auto atlas = eng::skel::loadAtlasFile("chars/" + id + "/" + id + ".atlas", err);
  if (!atlas) return;
  auto data = std::make_shared<eng::skel::SkeletonData>();
  const std::string text = eng::FileUtils::getInstance()->getStringFromFile("chars/" + id + "/" + id + ".json");
  if (!eng::skel::parseSkeletonJson(text, id, atlas, faceRight ? 1.0f : 1.0f, *data, err)) return;
  eng::skel::SkeletonPose pose(data);
  pose.setToSetupPose();
  if (const auto* a = data->findAnimation(anim)) pose.apply(*a, a->events.empty() ? a->duration * 0.3f : a->events.front().time);
  pose.updateWorldTransform();
  if (!faceRight) {
    painter.paint(pose, c, x, base, scale);
    return;
  }
  // Mirror by painting into a scratch canvas and flipping it.
  Canvas tmp(c.width(), c.height());
  painter.paint(pose, tmp, float(c.width()) - x, base, scale);
  Canvas flipped(c.width(), c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int px = 0; px < c.width(); ++px) {
      const float* s = tmp.pixel(c.width() - 1 - px, y);
      float* d = flipped.pixelAt(px, y);
      for (int k = 0; k < 4; ++k) d[k] = s[k];
    }
  c.draw(flipped, 0, 0);
}

std::string enemyOf(const Names& names, const std::string& region, int cut) {
  std::vector<std::string> ids;
  for (const auto& c : names.characters)
    if (c.region == region) ids.push_back(c.id);
  return ids.empty() ? "slime" : ids[size_t(cut) % ids.size()];
}

void cutPicture(Context& ctx, SkeletonPainter& painter, const std::string& path, const std::string& region, int cut,
                const std::string& enemy) {
  Canvas bd = paintBackdrop(region, kCutW, kCutH);
  Canvas c(kCutW, kCutH);
  c.draw(bd, 0, 0);
  static const char* heroAnims[] = {"idle", "attack", "happy", "walk"};
  const bool withEnemy = cut % 2 == 1;
  figure(c, painter, "aria", heroAnims[cut % 4], withEnemy ? 260.0f : 450.0f, kCutH - 40.0f, 1.2f, true);
  if (withEnemy) figure(c, painter, enemy, "attack", 640, kCutH - 40.0f, 1.2f, false);
  if (cut % 3 == 2) figure(c, painter, "peter", "happy", 620, kCutH - 40.0f, 1.1f, false);
  // A comic panel frame, square outside so no backdrop peeks past its corners.
  Path frame = Path::roundRect(0, 0, kCutW, kCutH, 0);
  frame.add(Path::roundRect(8, 8, kCutW - 16, kCutH - 16, 12).contours()[0], true);
  c.fill(frame, Rgba::hex(0x3a2a4a));
  ctx.out.write(path, encodePng(c));
}

void storyMap(Context& ctx, const std::string& id, const std::map<int, std::map<int, Line>>& cuts, const std::string& region,
              bool korean) {
  TmxMap m = landscape(ctx, "story", 16, "tiles/", 7, false);
  TmxObjectGroup& g = objectLayer(m);
  for (const auto& [cut, lines] : cuts) {
    m.place(g, "img", id + "_" + std::to_string(cut), 190, 230, kCutW, kCutH).prop("index", cut);
    // Under the picture, left of the Next and Skip buttons in the bottom right corner.
    float y = 20;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      std::string text = korean ? it->second.ko : it->second.en;
      m.place(g, "talk", text, kTalkX, y, 0, 0).prop("index", cut);
      y += 100;
    }
  }
  // The hero and the foe stand in the margins either side of the picture.
  m.place(g, "character", "aria", 95, 300, 0, 0).propFloat("scale", 0.7f).propFloat("scalex", -0.7f);
  m.place(g, "character", enemyOf(ctx.names, region, 0), 1185, 300, 0, 0).propFloat("scale", 0.7f).propFloat("fadein", 1.0f);
  m.place(g, "effect", "sparkle", 60, 600, 80, 80).prop("additive", 1).propFloat("scale", 1.0f);
  writeMap(ctx, "map/" + id + (korean ? "" : "_en") + ".tmx", m);
}

}  // namespace

void generateStoryMaps(Context& ctx) {
  const auto story = readTable(ctx.sourceDir + "/Resources/datatable/story.json");
  const auto wave = readTable(ctx.sourceDir + "/Resources/datatable/wave.json");
  eng::FileUtils::getInstance()->setContentRoot(ctx.out.root());
  SkeletonPainter painter;
  for (const auto& id : ctx.names.storyIds) {
    if (!ctx.wants(id)) continue;
    // Cut numbers are made contiguous from 0: the scene counts on one picture per index.
    std::map<int, std::map<int, Line>> cuts;
    for (auto& [n, lines] : linesOf(story, id)) cuts[int(cuts.size())] = lines;
    if (cuts.empty()) cuts[0][0] = {"...", "..."};
    const std::string region = regionOf(wave, id);
    for (const auto& [cut, lines] : cuts)
      cutPicture(ctx, painter, "ui/toon/" + id + "_" + std::to_string(cut) + ".png", region, cut, enemyOf(ctx.names, region, cut));
    storyMap(ctx, id, cuts, region, true);
    storyMap(ctx, id, cuts, region, false);
  }
}

}  // namespace cg
