// The drawing back end over SDL2's SDL_Renderer: design space (1280x720, y up) mapped to pixels.
#pragma once

#include <cstdint>  // pixel bytes
#include <memory>   // headless ownership
#include <vector>   // batches, scissor stack, pixel read-back

#include <SDL2/SDL_rect.h>  // the clip in pixels

#include "engine/DirtyTiles.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_FRect;
struct SDL_FPoint;

namespace eng {

class Texture2D;

// position in design space (already through the node's world transform); texCoord 0..1 over the
// whole texture, y down (0 = the image's top row).
struct Vertex {
  Vec2 position;
  Color4B color;
  Vec2 texCoord;
};

// One frame read back from the target, rows top to bottom, RGBA bytes.
struct PixelBuffer {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Color4B at(int x, int y) const;
};

// Show-all: the design area is scaled uniformly to fit the output, centred, with black bars; nothing
// draws into the bars. Draw calls with the same texture and blend are batched into one
// SDL_RenderGeometry call. Blending: built-in SDL modes where they are exact, a custom composed
// mode where the SDL renderer supports it, else the nearest built-in (SDL's software renderer has
// no custom modes: premultiplied colours are then drawn as the equivalent straight "over", or as
// ADD when their alpha is 0). ALPHA_PREMULTIPLIED means the vertex colours are premultiplied by
// their alpha; textures stay straight-alpha in memory.
// On SDL's software renderer, upright one-colour quads (drawQuad, or kQuadIndices pairs) are
// blitted: fast and texel-exact; headless, one drawn scaled again is blitted from a copy stretched
// once. Other textured triangles, and headless the upright quads tinted or faded by their
// colour, are filled headless by our own code (fillTriangles), several times faster than SDL's
// rasteriser and its modulating blitter; in a software window SDL rasterises them, mapping their
// texture span one texel short.
class Renderer {
 public:
  // Draws over an existing SDL renderer (a window's); not owned.
  explicit Renderer(SDL_Renderer* renderer);
  // Draws into an owned offscreen surface through SDL's software renderer.
  static std::unique_ptr<Renderer> createHeadless(int pixelWidth, int pixelHeight);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  SDL_Renderer* getSDLRenderer() const { return sdl_; }
  bool isHeadless() const { return surface_ != nullptr; }
  int getPixelWidth() const;
  int getPixelHeight() const;
  // Pixels per design unit, and the design area's pixel rectangle (y down).
  float getViewScale() const { return viewScale_; }
  Rect getViewportInPixels() const;
  // Window pixels (y down) <-> design space (y up); touches go through this.
  Vec2 pixelToDesign(const Vec2& pixel) const;
  Vec2 designToPixel(const Vec2& design) const;

  // Off: nodes skip their drawing (textures, poses and text pictures are not even made), nothing
  // is filled and the target keeps its old contents (headless frames that nobody looks at).
  void setFillsPixels(bool fills) { fillsPixels_ = fills; }
  bool fillsPixels() const { return fillsPixels_; }

  // Frame: clear, draw calls, end (flush batches), present.
  void beginFrame(const Color4B& clearColor = Color4B::BLACK);
  void endFrame();
  void present();

  // texture null = solid colour. Triangles entirely off screen are dropped, huge ones clipped.
  void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount, BlendFunc blend);
  // The two triangles of a quad given as bottom-left, bottom-right, top-right, top-left. Split along
  // the bottom-right/top-left diagonal: SDL's software renderer then recognises an axis-aligned
  // pair as a rectangle and blits it (several times faster than rasterising two triangles).
  static constexpr int kQuadIndices[6] = {0, 1, 3, 1, 2, 3};
  // Corners in order bottom-left, bottom-right, top-right, top-left.
  void drawQuad(Texture2D* texture, const Vertex quad[4], BlendFunc blend);
  // A solid design-space rectangle.
  void drawRect(const Rect& rect, const Color4B& color, BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED);
  void drawLine(const Vec2& from, const Vec2& to, const Color4B& color, float width = 1.f);

  // Headless only: an opaque ARGB8888 picture copied one texel a pixel, its top-left corner at
  // this design point (on whole pixels at a view scale of 1), clipped; false (nothing drawn)
  // otherwise. `contentStamp` names the picture's contents (0: unknown): when the last frame
  // began with the same picture in the same place, only what was drawn over it is copied again.
  bool copyOpaquePicture(const SDL_Surface* picture, const Vec2& topLeft, uint64_t contentStamp = 0);

  // Clip to a design-space rectangle (intersected with the enclosing clip) until the matching pop.
  void pushScissor(const Rect& designRect);
  void popScissor();
  // The current clip in design space: what can be seen; nodes use it to skip invisible parts.
  Rect getClipInDesign() const;

  // Whether the SDL renderer can do this blend exactly.
  bool supportsExactBlend(BlendFunc blend) const;
  // The target's pixels now (exact after a headless frame; in a window use ScreenCapture).
  bool readPixels(PixelBuffer& out) const;
  // The target as a new RGBA surface (caller frees), or null.
  SDL_Surface* readSurface() const;

  // Frames begun so far (nodes tell this frame from the last one by it).
  uint64_t getFrameCount() const { return frames_; }
  // Counters of the last finished frame.
  int getDrawCallCount() const { return lastDrawCalls_; }
  int getTriangleCount() const { return lastTriangles_; }

 private:
  struct Batch;
  void updateView();
  void flush();
  void submit(const Batch& batch);
  void applyClip();
  void clearNow();
  void markDrawnOver(const Batch& batch);
  bool coversTarget(bool unblended, bool quad) const;
  bool coversTarget(const SDL_Rect& pixels) const;
  void appendTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c);
  // Flushes when the batch is of the other kind (SDL's or our own filling).
  void useFilling(bool filled);
  // Where the current call's converted vertices start in the batch (added on first use).
  int callFirstVertex();
  bool appendIfRectangle(std::vector<SDL_Vertex>& polygon, const SDL_FPoint& textureSize);
  void appendClipped(const SDL_Vertex* corners, size_t count, const SDL_FRect& clip, const SDL_FPoint& textureSize);
  void draw(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
            BlendFunc blend, bool quad);
  void appendQuad(const SDL_FPoint& textureSize);
  SDL_Texture* stretchedCopy(Texture2D* texture, SDL_FPoint& textureSize);
  void appendTriangles(const int* indices, int indexCount, const SDL_FPoint& textureSize);
  SDL_FRect clipInPixels() const;

  SDL_Renderer* sdl_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  bool ownsRenderer_ = false;
  bool customBlendSupported_ = false;
  bool fillsPixels_ = true;
  Color4B clearColor_ = Color4B::BLACK;
  mutable bool clearPending_ = false;  // the frame's clear, not done yet
  // The opaque picture the last frames began with, and what was drawn over it since.
  mutable uint64_t underStamp_ = 0;
  uint64_t underFrame_ = 0;
  SDL_Rect underPlace_{0, 0, 0, 0}, underArea_{0, 0, 0, 0};
  bool drawnThisFrame_ = false;
  DirtyTiles drawnOver_;
  float viewScale_ = 1.f;
  Vec2 viewOffset_;
  Rect designClip_;
  SDL_Rect pixelClip_{0, 0, 0, 0};  // what SDL clips to now
  bool fillable_ = false;           // the current call's triangles may be filled by our own code
  int callFirstVertex_ = -1;
  bool fillsBlits_ = false;        // and even its upright quads that SDL could blit
  uint64_t frames_ = 0;  // frames begun
  std::vector<Rect> scissorStack_;
  std::unique_ptr<Batch> batch_;
  int drawCalls_ = 0;
  int triangles_ = 0;
  int lastDrawCalls_ = 0;
  int lastTriangles_ = 0;
};

}  // namespace eng
