// DesktopWindow: the resizable 1280x720 window titled "brimvale" and its SDL renderer.
#pragma once

#include <string>  // the reason a window could not open

#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Window;

namespace host {

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False, with SDL's reason, when there is no display.
  bool open(std::string& error);
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Window coordinates (as the mouse reports them) to renderer output pixels, which differ on
  // high-density screens.
  eng::Vec2 windowToPixels(int x, int y) const;

 private:
  void setIcon();
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace host
