// Large portrait skeletons (chars/<name>_big) and the level-up figure (chars/aria_levelup):
// the battle figure drawn 2.4 times larger with portrait motions ("idle", "sad", "title").
#include "tools/contentgen/Context.h"
#include "tools/contentgen/art/FigureRig.h"

namespace cg {
namespace {

// Multiplies the look's own size, so a look of size 1.5 is built at 3.6.
constexpr float kPortraitScale = 2.4f;

// The last key at 2.4 s repeats the first pose, so the loop has no jump. Between 0.6 s and 1.8 s
// head and torso hold their droop while the hip dips by 3 and returns.
Animation sad() {
  Animation a;
  a.attachment("head", 0, "head_sad");
  a.rotate("head", 0, 0).rotate("head", 0.6f, 12).rotate("head", 1.8f, 12).rotate("head", 2.4f, 0);
  a.rotate("torso", 0, 0).rotate("torso", 0.6f, 6).rotate("torso", 1.8f, 6).rotate("torso", 2.4f, 0);
  a.rotate("arm_f", 0, 0).rotate("arm_f", 0.6f, 8).rotate("arm_f", 2.4f, 0);
  a.translate("hip", 0, 0, 0).translate("hip", 1.2f, 0, -3).translate("hip", 2.4f, 0, 0);
  return a;
}

// Works on a copy, so the skeleton's own "idle" keeps its events. at() throws if there is no
// "idle".
Animation calmIdle(const Skeleton& sk) {
  Animation a = sk.animations.at("idle");
  a.events.clear();
  return a;
}

SpineAsset bigFigure(const Context& ctx, const std::string& id, float scale) {
  Look l = ctx.lookOf(id);
  l.size *= scale;
  return buildFigure(l);
}

}  // namespace

void generatePortraits(Context& ctx) {
  for (const auto& id : ctx.names.bigSkeletons) {
    if (!ctx.wants(id + "_big")) continue;
    SpineAsset a = bigFigure(ctx, id, kPortraitScale);
    auto& anims = a.skeleton.animations;
    Animation title = anims.at("happy");
    // The right side is built in full before the map is replaced, so calmIdle can still look up
    // the old "idle" here.
    anims = {{"idle", calmIdle(a.skeleton)}, {"sad", sad()}, {"title", title}};
    a.skeleton.events.clear();
    a.write(ctx.out, "chars/" + id + "_big", id + "_big");
  }
  // Each name in this list gets the same "aria" figure; only the output path differs.
  for (const auto& id : ctx.names.otherSkeletons) {
    if (!ctx.wants(id)) continue;
    // The level-up figure is the hero cheering in three ways.
    SpineAsset a = bigFigure(ctx, "aria", 2.0f);
    auto& anims = a.skeleton.animations;
    Animation cast = anims.at("attack");
    // The copy of "attack" drops its events, since the skeleton's event list is emptied below.
    cast.events.clear();
    anims = {{"idle", calmIdle(a.skeleton)}, {"idle1", anims.at("happy")}, {"idle2", cast}};
    a.skeleton.events.clear();
    a.write(ctx.out, "chars/" + id, id);
  }
}

}  // namespace cg
