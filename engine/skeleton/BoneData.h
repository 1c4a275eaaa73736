// Setup-pose data of one bone.
#pragma once

#include <string>  // bone name

namespace eng::skel {

// What a bone takes over from its parent's world transform.
enum class TransformMode {
  Normal,                 // rotation, scale, shear and reflection
  OnlyTranslation,        // position only
  NoRotationOrReflection, // scale only
  NoScale,                // rotation and reflection
  NoScaleOrReflection,    // rotation only
};

struct BoneData {
  std::string name;
  int parent = -1;  // index into SkeletonData::bones; parents come before children
  float length = 0;  // skeleton units (debug only)
  float x = 0, y = 0;  // skeleton units, in the parent's space
  float rotationDeg = 0;  // counter-clockwise
  float scaleX = 1, scaleY = 1;
  float shearXDeg = 0, shearYDeg = 0;
  TransformMode transform = TransformMode::Normal;
};

}  // namespace eng::skel
