/*
 * Clears the engine's shared state at two depths, the deeper reset running the lighter one first
 * and resetting the log last.
 */
#include "engine/ProcessState.h"

#include "engine/AudioEngine.h"
#include "engine/FileUtils.h"
#include "engine/FontCache.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonDataCache.h"

namespace eng {

void resetRunState() {
  // Drained first, before the caches below are emptied.
  AutoreleasePool::getInstance()->clear();
  AudioEngine::getInstance()->reset();
  FontCache::getInstance().reset();
  skel::SkeletonDataCache::getInstance()->clear();
  Node::resetOrderOfArrival();
}

void resetProcessState() {
  resetRunState();
  FileUtils::getInstance()->reset();
  resetLog();
}

}  // namespace eng
