// The desktop program: files and log, a window (or an offscreen target), sound, the game (or the
// engine demo) and the frame loop.
#pragma once

#include <functional>  // the application factory
#include <memory>      // the application object

#include "engine/Application.h"
#include "platform/LaunchOptions.h"

namespace host {

using ApplicationFactory = std::function<std::unique_ptr<eng::Application>()>;

// Runs until the game ends, the window closes, --seconds pass or the script quits. The
// application is made once the renderer exists (not at all with --demo). Returns the exit status:
// 0, 1 when a screenshot or the scene dump failed or the launch refused, 2 for a bad script.
int runDesktop(const LaunchOptions& options, const ApplicationFactory& makeApplication);

}  // namespace host
