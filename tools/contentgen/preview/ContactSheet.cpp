/*
 * Loads finished skeletons back from the content folder and draws them in labelled grids, one PNG
 * each for characters, large portraits and effects. The name lists become entries, the filter
 * thins them, and each remaining entry is loaded, posed once per listed animation and painted into
 * its cell. A skeleton that fails to load leaves a marked cell instead of ending the run. The
 * content root has to be set before the first load, because skeleton paths are relative to it.
 */
#include "tools/contentgen/preview/ContactSheet.h"

#include "tools/contentgen/core/Output.h"
#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/core/Text.h"
#include "tools/contentgen/preview/SkeletonPainter.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/skeleton/SkeletonJsonLoader.h"

#include <algorithm>  // min
#include <memory>     // shared skeleton data

namespace cg {
namespace {

struct Entry {
  std::string label, folder, file;              // skeleton at <folder>/<file>.json
  std::vector<std::pair<std::string, float>> poses;  // animation and time as a fraction (<0: event time)
};

std::shared_ptr<eng::skel::SkeletonData> load(const std::string& folder, const std::string& file) {
  std::string err;
  auto atlas = eng::skel::loadAtlasFile(folder + "/" + file + ".atlas", err);
  if (!atlas) {
    eng::logWarn("sheet: %s: %s", folder.c_str(), err.c_str());
    return nullptr;
  }
  auto data = std::make_shared<eng::skel::SkeletonData>();
  const std::string text = eng::FileUtils::getInstance()->getStringFromFile(folder + "/" + file + ".json");
  if (!eng::skel::parseSkeletonJson(text, file, atlas, 1.0f, *data, err)) {
    eng::logWarn("sheet: %s: %s", folder.c_str(), err.c_str());
    return nullptr;
  }
  return data;
}

// A negative fraction asks for the time of the first event, or the middle of the clip if it has
// none. Otherwise a 2 s clip at 0.25 is posed at 0.5 s.
float poseTime(const eng::skel::Animation& a, float fraction) {
  if (fraction >= 0) return a.duration * fraction;
  return a.events.empty() ? a.duration * 0.5f : a.events.front().time;
}

// One row-major grid of cells, each showing the entry's poses side by side with its label.
Canvas sheet(const std::vector<Entry>& entries, int cellW, int cellH, int columns, float fitHeight, bool dark = false) {
  // An empty list still gives one column and one row, so the canvas keeps a size. With 13 entries
  // and 6 columns, (13 + 5) / 6 gives 3 rows.
  columns = std::max(1, std::min(columns, int(entries.size())));
  const int rows = int((entries.size() + columns - 1) / columns);
  Canvas c(cellW * columns, std::max(1, rows) * cellH);
  c.fill(Path::roundRect(0, 0, float(c.width()), float(c.height()), 0), Rgba::hex(0xdfe9d8));
  SkeletonPainter painter;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const float x0 = float(i % columns) * cellW, y0 = float(i / columns) * cellH;
    c.fill(Path::roundRect(x0 + 3, y0 + 3, cellW - 6.0f, cellH - 6.0f, 10),
           Rgba::hex(dark ? ((i % 2) ? 0x3a4a5a : 0x34445a) : ((i % 2) ? 0xf4f8ee : 0xeef4f8)));
    drawTextCentred(c, e.label, x0 + cellW * 0.5f, y0 + cellH - 14.0f, 14, Rgba::hex(dark ? 0xe8eef4 : 0x333344));
    auto data = load(e.folder, e.file);
    if (!data) {
      drawTextCentred(c, "missing", x0 + cellW * 0.5f, y0 + cellH * 0.5f, 16, Rgba::hex(0xc03030));
      continue;
    }
    const float slot = float(cellW) / float(e.poses.size());
    for (size_t p = 0; p < e.poses.size(); ++p) {
      const auto* anim = data->findAnimation(e.poses[p].first);
      eng::skel::SkeletonPose pose(data);
      pose.setToSetupPose();
      // Without the animation the setup pose is still drawn, and the red note below names what was
      // not found.
      if (anim) pose.apply(*anim, poseTime(*anim, e.poses[p].second));
      pose.updateWorldTransform();
      const auto b = pose.bounds();
      const float h = b.empty ? 1 : std::max(b.maxY - b.minY, (b.maxX - b.minX) * 0.9f);
      // Skeletons up to 200 units share one scale, so their relative sizes stay visible; larger
      // ones shrink to fit. With fitHeight 200, a height of 160 draws at 1.0 and 400 at 0.5.
      const float scale = std::min(fitHeight / 200.0f, fitHeight / std::max(h, 1.0f));
      const float cx = x0 + slot * (float(p) + 0.5f) - (b.minX + b.maxX) * 0.5f * scale;
      const float base = y0 + cellH - 30.0f - std::max(0.0f, -b.minY) * scale;
      const float top = b.empty ? base : y0 + 10 + (fitHeight - (b.maxY - std::min(b.minY, 0.0f)) * scale);
      // The larger y, meaning the lower baseline, wins. Apart from the shared lift for parts below
      // the origin, characters compare 250 - 30 = 220 with 200 + 10 = 210 and keep base, while
      // effects compare 110 with 120 and move down 10 pixels.
      painter.paint(pose, c, cx, std::max(base, top + (b.maxY) * scale), scale);
      if (!anim) drawTextCentred(c, "no " + e.poses[p].first, x0 + slot * (float(p) + 0.5f), y0 + 20, 12, Rgba::hex(0xc03030));
    }
  }
  return c;
}

}  // namespace

bool writeContactSheets(const std::string& resourcesDir, const Names& names, const std::string& sheetDir,
                        const std::string& filter) {
  eng::FileUtils::getInstance()->setContentRoot(resourcesDir);
  Output out(sheetDir);
  std::vector<Entry> chars, bigs, effects;
  for (const auto& c : names.characters)
    chars.push_back({c.id + " (" + c.cls + ")", "chars/" + c.id, c.id, {{"idle", 0.25f}, {"attack", -1}, {"walk", 0.25f}}});
  for (const auto& b : names.bigSkeletons)
    bigs.push_back({b + "_big", "chars/" + b + "_big", b + "_big", {{"idle", 0.3f}, {"sad", 0.5f}}});
  for (const auto& o : names.otherSkeletons)
    bigs.push_back({o, "chars/" + o, o, {{"idle", 0.3f}, {"idle1", 0.3f}, {"idle2", 0.3f}}});
  for (const auto& [group, list] : names.effects)
    for (const auto& e : list) {
      const std::string anim = group == "animation_only" ? "animation" : group == "boxes" ? "locked" : "idle";
      effects.push_back({e, "effect/" + e, e, {{anim, 0.1f}, {anim, 0.35f}, {anim, 0.6f}, {anim, 0.85f}}});
    }
  // The filter is a comma-separated list of name parts.
  std::vector<std::string> wanted;
  // Empty parts are dropped: "a,,b" gives "a" and "b". A missing comma is clamped to the end of
  // the string, and q + 1 then passes it and stops the loop.
  for (size_t p = 0; p <= filter.size();) {
    const size_t q = std::min(filter.find(',', p), filter.size());
    if (q > p) wanted.push_back(filter.substr(p, q - p));
    p = q + 1;
  }
  auto keep = [&wanted](std::vector<Entry>& list) {
    if (wanted.empty()) return;
    // Matching is on the label, so a part can also pick characters by the class shown in brackets.
    std::erase_if(list, [&wanted](const Entry& e) {
      for (const auto& w : wanted)
        if (e.label.find(w) != std::string::npos) return false;
      return true;
    });
  };
  keep(chars);
  keep(bigs);
  keep(effects);
  bool ok = out.write("characters.png", encodePng(sheet(chars, 420, 250, 6, 200)));
  // The write stands before "&& ok" so that an earlier failure does not skip this sheet.
  ok = out.write("portraits.png", encodePng(sheet(bigs, 420, 330, 6, 290))) && ok;
  ok = out.write("effects.png", encodePng(sheet(effects, 400, 140, 6, 110, true))) && ok;
  return ok;
}

}  // namespace cg
