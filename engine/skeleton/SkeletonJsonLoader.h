// Reads skeleton JSON (the 3.8 export format): bones, slots, the default skin's regions,
// events and animations.
#pragma once

#include <memory>  // the shared atlas
#include <string>  // text, names, error

#include "engine/skeleton/SkeletonData.h"

namespace eng::skel {

// Parses text against its atlas. scale multiplies positions, lengths and attachment sizes
// (not rotations or scale factors). name only labels warnings. On failure returns false and
// says what was wrong in error.
bool parseSkeletonJson(const std::string& text, const std::string& name,
                       std::shared_ptr<const Atlas> atlas, float scale, SkeletonData& out,
                       std::string& error);

}  // namespace eng::skel
