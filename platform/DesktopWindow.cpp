#include "platform/DesktopWindow.h"

#include <SDL2/SDL.h>  // window, renderer, video subsystem

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"

namespace host {
namespace {
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
}  // namespace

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
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

bool DesktopWindow::open(std::string& error) {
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
  window_ = SDL_CreateWindow("Brimvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) setIcon();
  if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  // Machines without a GPU driver still get a window, drawn in software.
  if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_) {
    SDL_RendererInfo info;
    const char* rendererName = SDL_GetRendererInfo(renderer_, &info) == 0 && info.name ? info.name : "an unknown";
    eng::logInfo("window: %s video, %s renderer", driver.c_str(), rendererName);
    return true;
  }
  error = SDL_GetError();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

eng::Vec2 DesktopWindow::windowToPixels(int x, int y) const {
  int windowWidth = 0, windowHeight = 0, outputWidth = 0, outputHeight = 0;
  SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (windowWidth <= 0 || windowHeight <= 0) return eng::Vec2(float(x), float(y));
  return eng::Vec2(x * float(outputWidth) / float(windowWidth), y * float(outputHeight) / float(windowHeight));
}

}  // namespace host
