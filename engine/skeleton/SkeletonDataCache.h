// Parsed skeletons and atlases by file, so many instances share one load.
#pragma once

#include <map>     // the caches
#include <memory>  // shared data
#include <string>  // paths, error
#include <tuple>   // skeleton cache key

#include "engine/skeleton/SkeletonData.h"

namespace eng::skel {

class SkeletonDataCache {
 public:
  static SkeletonDataCache* getInstance();

  // The skeleton of jsonPath with atlasPath at a load scale, loaded on first use. Null on failure,
  // with error naming the file and what was wrong. Failures are not cached.
  std::shared_ptr<const SkeletonData> get(const std::string& jsonPath, const std::string& atlasPath,
                                          float scale, std::string& error);
  // Forgets everything (instances keep what they hold).
  void clear();

 private:
  std::shared_ptr<const Atlas> atlas(const std::string& atlasPath, std::string& error);

  std::map<std::tuple<std::string, std::string, float>, std::shared_ptr<const SkeletonData>> skeletons_;
  std::map<std::string, std::shared_ptr<const Atlas>> atlases_;
};

}  // namespace eng::skel
