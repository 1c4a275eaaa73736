// Effects as skeletons of particles: each layer is a picture repeated `count` times, moved by
// one motion over a window of the animation. Effects face left like everything else.
#pragma once

#include "tools/contentgen/art/Sketch.h"
#include "tools/contentgen/spine/SpineAsset.h"

#include <functional>  // custom pictures
#include <string>      // names
#include <vector>      // layers

namespace cg {

enum class Motion { Burst, Ring, Flash, Rise, Spin, Pulse, Bob, Fall, Orbit, Hold, Wobble, Stretch };

struct Layer {
  std::string picture;  // glow, spark, ring, puff, flame, bolt, shard, leaf, bubble, plus, drop, flake, star, rays,
                        // orb, wave, or "custom" with draw set
  Rgba colour = Rgba::hex(0xffffff);
  Motion motion = Motion::Flash;
  int count = 1;
  float size = 30;    // picture radius, units
  float reach = 60;   // travel distance, units
  float start = 0, length = 0.5f;  // window in seconds
  bool additive = true;
  float x = 0, y = 0;  // centre of the layer
  std::function<void(Sketch&, float)> draw;  // for "custom": draws centred within the radius
};

struct EffectRecipe {
  std::vector<Layer> layers;
  float duration = 0.6f;
};

// Builds a skeleton whose animation `animation` plays the recipe once.
void addRecipe(SpineAsset& asset, const EffectRecipe& recipe, const std::string& animation, const std::string& prefix);
SpineAsset buildEffect(const EffectRecipe& recipe, const std::string& animation = "idle");
// A picture of the kit at radius r units.
Sketch effectPicture(const Layer& layer);

}  // namespace cg
