// Loads one skeleton with the engine's own loader and checks it against what its roles need.
#pragma once

#include <string>  // paths and messages
#include <vector>  // the findings

#include "SkeletonNeed.h"

struct SkeletonFindings {
  std::vector<std::string> problems;     // "chars/x/x.json: where: what"
  std::vector<std::string> pageImages;   // content paths of the atlas pages, which must exist
  std::vector<std::string> projectiles;  // effects that its "proj" events fire
};

// The engine's content root must be the content folder (FileUtils::setContentRoot).
SkeletonFindings CheckSkeleton(const SkeletonNeed& need);
