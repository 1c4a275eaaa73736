// Every character's battle skeleton: chars/<id>/<id>.json, .atlas and .png.
#include "tools/contentgen/Context.h"
#include "tools/contentgen/art/FigureRig.h"

namespace cg {

void generateCharacters(Context& ctx) {
  for (const CastEntry& c : ctx.names.characters) {
    if (!ctx.wants(c.id)) continue;
    const SpineAsset asset = buildFigure(ctx.lookOf(c.id));
    asset.write(ctx.out, "chars/" + c.id, c.id);
  }
}

}  // namespace cg
