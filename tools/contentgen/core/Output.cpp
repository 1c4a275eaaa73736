/*
 * Saves generated files under a root directory, skipping the write when the bytes on disk already
 * match.
 */
#include "tools/contentgen/core/Output.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace cg {

Output::Output(std::string root) : root_(std::move(root)) {}

bool Output::write(const std::string& contentPath, const std::string& bytes) {
  // Recorded before any file access, so unchanged files and failed writes are in the set too.
  written_.insert(contentPath);
  const std::string full = fullPath(contentPath);
  std::string old;
  if (eng::FileUtils::readFile(full, old) && old == bytes) return true;
  const auto slash = full.rfind('/');
  if (slash != std::string::npos) eng::FileUtils::createDirectories(full.substr(0, slash));
  if (eng::FileUtils::writeFile(full, bytes)) return true;
  eng::logError("contentgen: cannot write %s", full.c_str());
  return false;
}

}  // namespace cg
