// The browser host: the page's canvas, its fingers and keys, sound, the save in the page's
// persistent storage, and the frame loop driven by the browser's frame callback.
#pragma once

#include "platform/DesktopHost.h"
#include "platform/LaunchOptions.h"

namespace host {

// Where the page keeps the save and the device identifier (mounted on persistent storage by the
// page before the program starts), and where the content was preloaded.
constexpr const char* kWebSaveFolder = "/save/";
constexpr const char* kWebContentRoot = "/Resources";

// Starts the game and hands the frame loop to the browser; returns at once (0), or 1 when the
// game refused to launch.
int runWeb(const LaunchOptions& options, const ApplicationFactory& makeApplication);

}  // namespace host
