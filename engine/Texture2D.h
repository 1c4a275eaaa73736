// A picture in memory (straight-alpha RGBA) with its SDL textures made on first draw.
#pragma once

#include <cstdint>  // frame numbers
#include <string>   // source path
#include <vector>  // stretched copies

#include <SDL2/SDL_rect.h>  // the stretched part

#include "engine/Ref.h"
#include "engine/Types.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace eng {

class Texture2D : public Ref {
 public:
  // Takes a copy of the pixels (any format; stored as RGBA). Null when the surface is null.
  static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& path = "");
  // A picture from a file outside the content (a screenshot in the writable directory), read
  // anew every time, never cached. Null, logged, when it cannot be read.
  static Texture2D* createWithImageFile(const std::string& filePath);
  ~Texture2D() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  const std::string& getPath() const { return path_; }

  // Repeat wrapping for sprites whose texture rect is larger than the picture (drawn as tiles).
  void setRepeat(bool repeat) { repeat_ = repeat; }
  // Linear (default) or nearest filtering.
  void setAntiAliasTexParameters();
  void setAliasTexParameters();

  // The pixel at (x, y), y down; transparent outside.
  Color4B getPixel(int x, int y) const;
  // Whether every texel of the pixel rectangle [x0, x1) x [y0, y1) (y down) is fully opaque:
  // such a part can be drawn without blending. False for an empty or out-of-range rectangle.
  bool isOpaqueIn(int x0, int y0, int x1, int y1) const;
  const SDL_Surface* getSurface() const { return surface_; }
  // The picture at half the size (RGBA32, each texel the mean of a 2x2 block, colours weighted by
  // their alpha), made on first ask: a picture drawn at less than half its size samples it
  // instead of skipping texels (fewer texels fetched, less shimmer). Null for a picture under
  // 2x2 texels or on failure.
  const SDL_Surface* getHalfSizeSurface();
  // The SDL texture for this renderer (premultiplied: colour channels pre-scaled by alpha).
  SDL_Texture* getSDLTexture(SDL_Renderer* renderer, bool premultiplied);
  // The texel rectangle `part` stretched linearly to width x height pixels, as its own SDL texture
  // for this renderer: SDL's software renderer would stretch the picture anew into a scratch
  // surface every time it is drawn scaled. Made the second time the same stretch is asked for (a
  // picture whose scale keeps changing is not worth a copy); a few are kept while they are used
  // (`frame` counts the renderer's frames). Null the first time, while the kept ones are all in
  // use, for a nearest-filtered texture, or on failure.
  SDL_Texture* getStretchedSDLTexture(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height,
                                      uint64_t frame);
  // Frees every SDL texture made for this renderer (called before the renderer goes away).
  static void forgetRenderer(SDL_Renderer* renderer);

 private:
  Texture2D() = default;
  bool initWithSurface(SDL_Surface* surface, const std::string& path);
  void dropSDLTextures();
  // A new surface with the colours scaled by alpha (caller frees), or null (logged).
  SDL_Surface* premultipliedCopy() const;
  SDL_Texture* makeStretched(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height) const;

  struct Stretch {
    SDL_Rect part{0, 0, 0, 0};
    int width = 0, height = 0;
    SDL_Texture* texture = nullptr;
    uint64_t lastFrame = 0;  // the renderer's frame it was last drawn in
  };

  SDL_Surface* surface_ = nullptr;
  SDL_Surface* halfSize_ = nullptr;
  bool halfSizeTried_ = false;
  SDL_Renderer* owner_ = nullptr;
  SDL_Texture* straight_ = nullptr;
  SDL_Texture* premultiplied_ = nullptr;
  bool straightFailed_ = false;
  bool premultipliedFailed_ = false;
  int width_ = 0;
  int height_ = 0;
  std::string path_;
  std::vector<Stretch> stretches_;       // made
  std::vector<Stretch> stretchesAsked_;  // asked for once, not made yet
  bool repeat_ = false;
  bool antiAlias_ = true;
};

}  // namespace eng
