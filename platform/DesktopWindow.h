// DesktopWindow: the resizable 1280x720 window titled "brimvale" and its SDL renderer.
#pragma once

#include <string>  // the reason a window could not open

#include "engine/Types.h"
#include "platform/DesktopSettings.h"

struct SDL_Renderer;
struct SDL_Window;

namespace host {

class DesktopWindow {
 public:
  DesktopWindow() = default;
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // False, with SDL's reason, when there is no display. The window takes the remembered size,
  // position and full-screen state.
  bool open(const DesktopSettings& settings, std::string& error);
  // Full screen (at the desktop's resolution) and back to the window it was.
  void toggleFullScreen();
  bool isFullScreen() const;
  // The settings with this window's present state: the windowed size and position (those from
  // before full screen while it is full screen) and the full-screen state.
  DesktopSettings remembered(DesktopSettings settings);
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  // Window coordinates (as the mouse reports them) to renderer output pixels, which differ on
  // high-density screens.
  eng::Vec2 windowToPixels(int x, int y) const;

 private:
  void setIcon();
  // The window's own size and position, kept while it is not full screen.
  void noteWindowedPlace();
  int windowedX_ = 0;
  int windowedY_ = 0;
  int windowedWidth_ = 0;
  int windowedHeight_ = 0;
  bool placeKnown_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace host
