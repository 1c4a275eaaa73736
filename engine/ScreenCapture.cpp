/*
 * Queues capture requests and answers them after a drawn frame. captureScreen settles the path and
 * adds an entry to the list in pending(); processPendingCaptures reads the frame once, writes it
 * for the entries that have a path and runs the call-backs, while cancelPendingCaptures answers
 * the same list with false. The list has no lock, so these functions belong on one thread.
 */
#include "engine/ScreenCapture.h"

#include <SDL2/SDL.h>  // SDL_FreeSurface

#include <filesystem>  // path checks
#include <vector>      // pending captures

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace eng {
namespace {

struct PendingCapture {
  CaptureCallback callback;
  std::string path;
};

std::vector<PendingCapture>& pending() {
  static std::vector<PendingCapture> list;
  return list;
}

// "" when the name is refused.
std::string resolveCapturePath(const std::string& filename) {
  std::filesystem::path path(filename);
  if (filename.empty()) return "";
  if (path.is_absolute()) return filename;
  for (const auto& part : path) {
    if (part == "..") return "";
  }
  return FileUtils::getInstance()->getWritablePath() + filename;
}

}  // namespace

void captureScreen(const CaptureCallback& callback, const std::string& filename) {
  std::string path = resolveCapturePath(filename);
  if (path.empty()) {
    logError("screen capture refused: bad file name '%s'", filename.c_str());
    // Still answered after the next frame, like every other capture.
    pending().push_back({callback, ""});
    return;
  }
  pending().push_back({callback, path});
}

bool hasPendingCaptures() { return !pending().empty(); }

void processPendingCaptures() {
  if (pending().empty()) return;
  std::vector<PendingCapture> captures;
  // Empties the shared list before any call-back runs: a call-back may call captureScreen, which
  // would otherwise grow the vector being looped over and invalidate its iterators. Such a request
  // waits for the next call.
  captures.swap(pending());
  Renderer* renderer = Director::getInstance()->getRenderer();
  // One read serves the whole batch; without a renderer or a surface every entry is answered with
  // false.
  SDL_Surface* frame = renderer ? renderer->readSurface() : nullptr;
  for (const PendingCapture& capture : captures) {
    bool ok = false;
    if (frame && !capture.path.empty()) {
      std::filesystem::path parent = std::filesystem::path(capture.path).parent_path();
      if (!parent.empty()) FileUtils::createDirectories(parent.string());
      ok = saveImagePNG(frame, capture.path);
    }
    if (capture.callback) capture.callback(ok, capture.path);
  }
  if (frame) SDL_FreeSurface(frame);
}

void cancelPendingCaptures() {
  std::vector<PendingCapture> captures;
  captures.swap(pending());
  for (const PendingCapture& capture : captures) {
    if (capture.callback) capture.callback(false, capture.path);
  }
}

}  // namespace eng
