// Reads the "animations" section of a skeleton document into SkeletonData::animations.
#pragma once

#include <rapidjson/document.h>  // the parsed document

#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonJsonReader.h"

namespace eng::skel {

// Bones, slots, attachments and events of data must be loaded already. name labels warnings.
bool parseAnimations(const rapidjson::Value& animations, const char* name, float scale,
                     JsonReader& reader, SkeletonData& data);

}  // namespace eng::skel
