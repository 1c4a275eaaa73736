// Draws a whole node tree of any size (a map) into one picture, frame by frame through the
// Director's renderer: the renderer's target is only as large as the design area, so the
// picture is put together from as many frames as it takes.
#pragma once

#include "engine/Types.h"

struct SDL_Surface;

namespace eng {

class Node;

class TMXMapImage {
 public:
  // `content` is drawn with its bottom-left at the picture's bottom-left, `contentSizePx` (node
  // units) times `scale` giving the picture's size in pixels (rounded up). Needs a Director
  // with a renderer (Director::initHeadless). The node's position and scale are changed while
  // drawing and put back. Returns a new RGBA surface (caller frees), or null (logged) when the
  // picture would be empty or too large.
  static SDL_Surface* render(Node* content, const Size& contentSizePx, float scale);

  // Pictures above this many pixels a side are refused.
  static constexpr int kMaxSidePx = 32768;
  // 256 MB of picture at most.
  static constexpr long long kMaxPixels = 1ll << 26;
};

}  // namespace eng
