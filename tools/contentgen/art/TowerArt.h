// Towers and idols (class "statue"): a building with a waving flag, or a carved idol.
#pragma once

#include "tools/contentgen/art/Look.h"
#include "tools/contentgen/spine/SpineAsset.h"

namespace cg {

SpineAsset buildTower(const Look& look, float k);

}  // namespace cg
