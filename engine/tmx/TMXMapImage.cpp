/*
 * Renders a node larger than the renderer's target by moving it under the viewport, one frame per
 * piece, and copying each frame's pixels into one surface. Size checks come first, so nothing is
 * allocated or moved for a refused picture. Each pass then follows a fixed order: place the node,
 * draw, read back, copy. The node's own position and scale are saved before the loop and restored
 * after it, also when a read fails.
 */
#include "engine/tmx/TMXMapImage.h"

#include <SDL2/SDL.h>  // the assembled picture

#include <cmath>    // ceil
#include <cstring>  // row copies

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace eng {

namespace {

// Copies the frame's pixels (its viewport) onto the picture with the frame's top-left at (x, y).
void blit(const PixelBuffer& frame, const Rect& viewport, SDL_Surface* picture, int x, int y) {
  int frameX = static_cast<int>(viewport.origin.x), frameY = static_cast<int>(viewport.origin.y);
  // The last column and row of frames usually hang over the picture. With 720 px frames and a 1000
  // px picture, the second copy is cut to 280.
  int width = std::min(static_cast<int>(viewport.size.width), picture->w - x);
  int height = std::min(static_cast<int>(viewport.size.height), picture->h - y);
  for (int row = 0; row < height; ++row) {
    const uint8_t* from = frame.rgba.data() + (static_cast<size_t>(frameY + row) * frame.width + frameX) * 4;
    auto* to = static_cast<uint8_t*>(picture->pixels) + static_cast<size_t>(y + row) * picture->pitch + x * 4;
    std::memcpy(to, from, static_cast<size_t>(width) * 4);
  }
}

}  // namespace

SDL_Surface* TMXMapImage::render(Node* content, const Size& contentSizePx, float scale) {
  Renderer* renderer = Director::getInstance()->getRenderer();
  // The small subtraction keeps float noise from adding a pixel: 640.0005 gives 640, not 641.
  double widthPx = std::ceil(contentSizePx.width * scale - 1e-3), heightPx = std::ceil(contentSizePx.height * scale - 1e-3);
  if (!renderer || !content || !(scale > 0) || widthPx < 1 || heightPx < 1 || widthPx > kMaxSidePx ||
      heightPx > kMaxSidePx) {
    logError("map picture of %.0f x %.0f px cannot be drawn (at most %d px a side, and a renderer is needed)",
             widthPx, heightPx, kMaxSidePx);
    return nullptr;
  }
  // Both sides can be within their limit and the area still too large: 8192 x 8192 just fits,
  // 32768 x 32768 does not.
  if (widthPx * heightPx > static_cast<double>(kMaxPixels)) {
    logError("map picture of %.0f x %.0f px is more than the %lld pixels a map picture may have; draw it smaller",
             widthPx, heightPx, static_cast<long long>(kMaxPixels));
    return nullptr;
  }
  int width = static_cast<int>(widthPx), height = static_cast<int>(heightPx);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!picture) {
    logError("map picture of %d x %d px: %s", width, height, SDL_GetError());
    return nullptr;
  }
  Vec2 oldPosition = content->getPosition();
  float oldScaleX = content->getScaleX(), oldScaleY = content->getScaleY();
  // One design unit is viewScale pixels: scale the node so that a node pixel is `scale` pixels.
  Rect viewport = renderer->getViewportInPixels();
  float view = renderer->getViewScale();
  content->setScale(scale / view);
  int frameW = static_cast<int>(viewport.size.width), frameH = static_cast<int>(viewport.size.height);
  PixelBuffer frame;
  // Pieces run from the top down while node y runs up. For height 1000, frameH 720 and view 1, top
  // 0 puts the node at y -280 and top 720 puts it at 440.
  for (int top = 0; top < height; top += frameH) {
    for (int left = 0; left < width; left += frameW) {
      // Picture pixel (left, top) lands on the frame's top-left corner.
      content->setPosition(Vec2(-left / view, (frameH - (height - top)) / view));
      // Cleared to zero alpha, so parts the content leaves bare stay transparent.
      renderer->beginFrame(Color4B(0, 0, 0, 0));
      content->visit(renderer, AffineTransform::IDENTITY);
      renderer->endFrame();
      if (!renderer->readPixels(frame)) {
        logError("map picture: the renderer's pixels cannot be read");
        SDL_FreeSurface(picture);
        picture = nullptr;
        break;
      }
      blit(frame, viewport, picture, left, top);
    }
    // The inner break ends only one row of frames; this one ends the rest and still reaches the
    // restore below.
    if (!picture) break;
  }
  content->setPosition(oldPosition);
  content->setScale(oldScaleX, oldScaleY);
  return picture;
}

}  // namespace eng
