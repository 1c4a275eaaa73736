/*
 * Opens the window and its renderer, switches full screen and reports the state worth saving. open
 * sets up SDL video, then the window, then the renderer, and undoes the earlier steps if one of
 * these fails. noteWindowedPlace keeps the last windowed position and size, which toggleFullScreen
 * refreshes before it enters full screen and remembered copies into the settings.
 */
#include "platform/DesktopWindow.h"

#include <SDL2/SDL.h>  // window, renderer, video subsystem

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace host {
// The renderer goes before the window it draws to. A failed open has already shut video down and
// left both pointers null, so nothing is shut down twice.
DesktopWindow::~DesktopWindow() {
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (window_ || renderer_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The taskbar and the window switcher show the program's icon; without it they show a blank.
void DesktopWindow::setIcon() {
  const std::string path = eng::FileUtils::getInstance()->fullPathForFilename("icon/brimvale_64.png");
  SDL_Surface* icon = path.empty() ? nullptr : eng::loadImageFile(path);
  if (!icon) return;
  // SDL makes its own copy of the icon, so the surface can be freed straight after.
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool DesktopWindow::open(const DesktopSettings& settings, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that show nothing; that is no display, and headless does it better.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if (driver == "offscreen" || driver == "dummy") {
    error = "only SDL's " + driver + " video driver is available";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  const int x = settings.windowX.value_or(int(SDL_WINDOWPOS_CENTERED));
  const int y = settings.windowY.value_or(int(SDL_WINDOWPOS_CENTERED));
  window_ = SDL_CreateWindow("Brimvale", x, y, settings.windowWidth, settings.windowHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) setIcon();
  if (window_) noteWindowedPlace();
  if (window_ && settings.fullScreen) toggleFullScreen();
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Machines without a GPU driver still get a window, drawn in software.
  if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    SDL_RendererInfo info;
    const char* rendererName = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "an unknown";
    eng::logInfo("window: %s video, %s renderer", driver.c_str(), rendererName);
    return true;
  }
  // Copied before the clean-up, whose SDL calls could replace the message.
  error = SDL_GetError();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

bool DesktopWindow::isFullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void DesktopWindow::noteWindowedPlace() {
  // In full screen SDL would report the full-screen size, and the windowed one would be lost.
  if (!window_ || isFullScreen()) return;
  SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
  SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
  placeKnown_ = true;
}

void DesktopWindow::toggleFullScreen() {
  if (!window_) return;
  const bool toFull = !isFullScreen();
  if (toFull) noteWindowedPlace();
  if (SDL_SetWindowFullscreen(window_, toFull ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    eng::logWarn("window: full screen could not be %s: %s", toFull ? "entered" : "left", SDL_GetError());
    return;
  }
  eng::logInfo("window: %s", toFull ? "full screen" : "windowed");
}

DesktopSettings DesktopWindow::remembered(DesktopSettings settings) {
  if (!window_) return settings;
  // Does nothing in full screen, so the earlier place is used: a 1280x720 window switched to full
  // screen at 2560x1440 is still remembered as 1280x720, with fullScreen true.
  noteWindowedPlace();
  settings.fullScreen = isFullScreen();
  if (!placeKnown_) return settings;
  settings.windowX = windowedX_;
  settings.windowY = windowedY_;
  settings.windowWidth = windowedWidth_;
  settings.windowHeight = windowedHeight_;
  return settings;
}

// Both window_ and renderer_ must exist. Each axis is scaled by output size over window size: with
// a 1280x720 window and a 2560x1440 output, (100, 50) becomes (200, 100).
eng::Vec2 DesktopWindow::windowToPixels(int x, int y) const {
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  // Avoids a division by zero; the coordinates come back unscaled.
  if (windowWidth <= 0 || windowHeight <= 0) return eng::Vec2(float(x), float(y));
  return eng::Vec2(x * float(outputWidth) / float(windowWidth), y * float(outputHeight) / float(windowHeight));
}

}  // namespace host
