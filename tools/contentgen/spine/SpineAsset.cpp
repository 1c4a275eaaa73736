/*
 * Keeps part pictures beside their skeleton and writes both as one set of files. The key ties them
 * together, serving as region key and atlas name alike.
 */
#include "tools/contentgen/spine/SpineAsset.h"

#include "tools/contentgen/core/PngWriter.h"
#include "tools/contentgen/spine/AtlasPacker.h"
#include "tools/contentgen/spine/SkeletonWriter.h"

namespace cg {

RegionDef& SpineAsset::part(const std::string& slot, const std::string& key, const Canvas& picture, float x, float y,
                            float pixelsPerUnit) {
  bool known = false;
  // The first picture under a key is kept, yet the region size comes from the one passed now, so a
  // repeated key should bring the same picture.
  for (const auto& [name, c] : parts_) known = known || name == key;
  if (!known) parts_.emplace_back(key, picture);
  return skeleton.region(slot, key, x, y, float(picture.width()) / pixelsPerUnit,
                         float(picture.height()) / pixelsPerUnit);
}

bool SpineAsset::write(Output& out, const std::string& folder, const std::string& name) const {
  const std::string base = folder + "/" + name;
  const PackedAtlas atlas = packAtlas(name + ".png", parts_);
  // Pruning a copy leaves the caller's skeleton with all its timelines.
  Skeleton pruned = skeleton;
  pruned.pruneAnimations();
  return out.write(base + ".json", writeSkeletonJson(pruned)) && out.write(base + ".atlas", atlas.atlasText) &&
         out.write(base + ".png", encodePng(atlas.page));
}

}  // namespace cg
