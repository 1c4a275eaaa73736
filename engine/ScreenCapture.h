// Saving the next drawn frame to a PNG.
#pragma once

#include <functional>  // the completion call-back
#include <string>      // file names

namespace eng {

using CaptureCallback = std::function<void(bool succeeded, const std::string& path)>;

// After the next frame is drawn, writes it as PNG and calls back on the main thread. A relative
// file name lands in the writable directory; names climbing out of it ("..") are refused (the
// call-back gets false). Absolute paths are written as given.
void captureScreen(const CaptureCallback& callback, const std::string& filename);

// Whether the next drawn frame is wanted as a picture.
bool hasPendingCaptures();
// Internal: the Director calls this after drawing each frame.
void processPendingCaptures();
// Internal: drops captures that never ran (Director teardown); their call-backs get false.
void cancelPendingCaptures();

}  // namespace eng
