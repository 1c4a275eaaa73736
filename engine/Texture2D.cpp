/*
 * Keeps a picture as an RGBA surface in memory and derives from it whatever a renderer needs: a
 * straight or premultiplied texture, stretched copies, and a half-size surface. The surface is the
 * lasting source; the SDL textures are made on demand, belong to one renderer at a time (owner_)
 * and are dropped when another renderer asks or when forgetRenderer is called. Textures with a
 * surface are listed in liveTextures() from initWithSurface until the destructor, which is how
 * forgetRenderer reaches them. None of this is locked, so calls must not overlap between threads.
 */
#include "engine/Texture2D.h"

#include <SDL2/SDL.h>  // surfaces and textures

#include <algorithm>  // find/erase in the live list
#include <cstdint>    // pixel bytes
#include <vector>     // live textures

#include "engine/Image.h"
#include "engine/Log.h"

namespace eng {
namespace {

// Every texture alive, so a renderer going away can take its SDL textures with it.
std::vector<Texture2D*>& liveTextures() {
  static std::vector<Texture2D*> live;
  return live;
}

}  // namespace

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& path) {
  return initialised(new Texture2D(), [&](Texture2D& made) { return made.initWithSurface(surface, path); });
}

Texture2D* Texture2D::createWithImageFile(const std::string& filePath) {
  SDL_Surface* surface = loadImageFile(filePath);
  if (!surface) return nullptr;
  Texture2D* texture = createWithSurface(surface, filePath);
  // The texture holds its own converted copy, so the loaded surface is freed whether or not
  // creation worked.
  SDL_FreeSurface(surface);
  return texture;
}

bool Texture2D::initWithSurface(SDL_Surface* surface, const std::string& path) {
  if (!surface) return false;
  // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order; the pixel loops below
  // index them that way.
  surface_ = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!surface_) {
    logError("texture '%s': %s", path.c_str(), SDL_GetError());
    return false;
  }
  width_ = surface_->w;
  height_ = surface_->h;
  path_ = path;
  // Registered only once the surface exists; the destructor removes the entry under the same
  // condition.
  liveTextures().push_back(this);
  return true;
}

Texture2D::~Texture2D() {
  dropSDLTextures();
  if (halfSize_) SDL_FreeSurface(halfSize_);
  if (surface_) {
    SDL_FreeSurface(surface_);
    auto& live = liveTextures();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
}

// Returns to the state before the first draw but keeps the surface, so textures can be made again.
// The failure flags are cleared too, which gives the next renderer a fresh try.
void Texture2D::dropSDLTextures() {
  for (const Stretch& stretch : stretches_) {
    if (stretch.texture) SDL_DestroyTexture(stretch.texture);
  }
  stretches_.clear();
  stretchesAsked_.clear();
  if (straight_) SDL_DestroyTexture(straight_);
  if (premultiplied_) SDL_DestroyTexture(premultiplied_);
  straight_ = premultiplied_ = nullptr;
  straightFailed_ = premultipliedFailed_ = false;
  owner_ = nullptr;
}

// Must run while the renderer still exists: SDL_DestroyRenderer frees the renderer's textures
// itself, and the pointers kept here would then dangle. Dropping does not change the live list, so
// looping over it is fine.
void Texture2D::forgetRenderer(SDL_Renderer* renderer) {
  for (Texture2D* texture : liveTextures()) {
    if (texture->owner_ == renderer) texture->dropSDLTextures();
  }
}

void Texture2D::setAntiAliasTexParameters() {
  antiAlias_ = true;
  // Updates textures already made; getSDLTexture reads antiAlias_ for those made later.
  for (SDL_Texture* t : {straight_, premultiplied_}) {
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
}

// Stretched copies stay stored, but getStretchedSDLTexture returns null while antiAlias_ is false.
void Texture2D::setAliasTexParameters() {
  antiAlias_ = false;
  for (SDL_Texture* t : {straight_, premultiplied_}) {
    if (t) SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
  }
}

Color4B Texture2D::getPixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
  // Rows are stepped by pitch, not by width * 4, because SDL may pad them.
  const uint8_t* p = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch) + size_t(x) * 4;
  return Color4B(p[0], p[1], p[2], p[3]);
}

bool Texture2D::isOpaqueIn(int x0, int y0, int x1, int y1) const {
  // x1 and y1 are exclusive, so they may equal the width and height.
  if (!surface_ || x0 < 0 || y0 < 0 || x1 > width_ || y1 > height_ || x0 >= x1 || y0 >= y1) return false;
  for (int y = y0; y < y1; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
    for (int x = x0; x < x1; ++x) {
      if (row[size_t(x) * 4 + 3] != 255) return false;
    }
  }
  return true;
}

// The surface stays owned by the texture. Pictures under 2x2 fall out at the first test with
// halfSize_ still null.
const SDL_Surface* Texture2D::getHalfSizeSurface() {
  if (halfSizeTried_ || !surface_ || width_ < 2 || height_ < 2) return halfSize_;
  // Set before the work, so a failed allocation is not tried and logged again on later calls.
  halfSizeTried_ = true;
  const int w = width_ / 2, h = height_ / 2;  // an odd last row or column is dropped
  halfSize_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!halfSize_) {
    logError("texture '%s': no half-size copy: %s", path_.c_str(), SDL_GetError());
    return nullptr;
  }
  const auto* from = static_cast<const uint8_t*>(surface_->pixels);
  const size_t pitch = size_t(surface_->pitch);
  for (int y = 0; y < h; ++y) {
    auto* to = static_cast<uint8_t*>(halfSize_->pixels) + size_t(y) * size_t(halfSize_->pitch);
    for (int x = 0; x < w; ++x) {
      // Two source texels of 4 bytes per output texel make the step 8 * x; the second of the pair
      // lies 4 bytes further on.
      const uint8_t* block[4] = {from + size_t(2 * y) * pitch + size_t(8 * x), from + size_t(2 * y) * pitch + size_t(8 * x + 4),
                                 from + size_t(2 * y + 1) * pitch + size_t(8 * x),
                                 from + size_t(2 * y + 1) * pitch + size_t(8 * x + 4)};
      // Clear texels' colours (often black) must not darken the edges: weight by alpha.
      unsigned alpha = 0, weighted[3] = {0, 0, 0};
      for (const uint8_t* texel : block) {
        alpha += texel[3];
        for (int c = 0; c < 3; ++c) weighted[c] += unsigned(texel[c]) * texel[3];
      }
      uint8_t* out = to + size_t(x) * 4;
      // One opaque texel with red 200 beside three clear ones: alpha is 255, weighted red 51000,
      // so red stays 200 while the output alpha becomes (255 + 2) / 4 = 64. A fully clear block
      // has no weights to divide by and becomes transparent black.
      for (int c = 0; c < 3; ++c) out[c] = alpha ? uint8_t((weighted[c] + alpha / 2) / alpha) : 0;
      out[3] = uint8_t((alpha + 2) / 4);
    }
  }
  return halfSize_;
}

// By hand: SDL 2.26's SDL_PremultiplyAlpha accepts only ARGB8888 and refuses our RGBA32 copy.
SDL_Surface* Texture2D::premultipliedCopy() const {
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (!copy) {
    logError("texture '%s' could not be premultiplied: %s", path_.c_str(), SDL_GetError());
    return nullptr;
  }
  for (int y = 0; y < height_; ++y) {
    const auto* from = static_cast<const uint8_t*>(surface_->pixels) + size_t(y) * size_t(surface_->pitch);
    auto* to = static_cast<uint8_t*>(copy->pixels) + size_t(y) * size_t(copy->pitch);
    for (int x = 0; x < width_ * 4; x += 4) {
      const unsigned a = from[x + 3];
      // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100.
      for (int c = 0; c < 3; ++c) to[x + c] = uint8_t((from[x + c] * a + 127) / 255);
      to[x + 3] = uint8_t(a);
    }
  }
  return copy;
}

// Makes the texture on the first call and returns the stored one afterwards. The texture stays
// owned here: the pointer holds until another renderer asks, forgetRenderer runs or this object
// goes.
SDL_Texture* Texture2D::getSDLTexture(SDL_Renderer* renderer, bool premultiplied) {
  if (!surface_ || !renderer) return nullptr;
  if (owner_ && owner_ != renderer) dropSDLTextures();
  owner_ = renderer;
  // A reference to the member, so the assignment further down fills the right slot.
  SDL_Texture*& slot = premultiplied ? premultiplied_ : straight_;
  if (slot) return slot;
  // A texture that failed once fails again: tried (and logged) once per renderer, not every frame.
  bool& failed = premultiplied ? premultipliedFailed_ : straightFailed_;
  if (failed) return nullptr;
  // Marked as failed up front and cleared at the very end, so each early return in between leaves
  // the mark set.
  failed = true;
  SDL_Surface* source = surface_;
  SDL_Surface* scratch = nullptr;
  if (premultiplied) {
    scratch = premultipliedCopy();
    if (!scratch) return nullptr;
    source = scratch;
  }
  // An opaque picture is stored as the renderer's targets usually are: SDL's software blitter
  // then copies it without converting each texel. (Its faster blending of that format rounds
  // differently, so pictures with see-through texels keep their own format.)
  SDL_Surface* native = isOpaqueIn(0, 0, width_, height_) ? SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  slot = SDL_CreateTextureFromSurface(renderer, native ? native : source);
  if (native) SDL_FreeSurface(native);
  if (scratch) SDL_FreeSurface(scratch);
  if (!slot) {
    logError("texture '%s' could not be uploaded: %s", path_.c_str(), SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(slot, antiAlias_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  failed = false;
  return slot;
}

// Works as two lists: a first request goes into stretchesAsked_, a second one for the same part
// and size moves it to stretches_ with a real texture. A null result is normal, so the caller
// needs another way to draw.
SDL_Texture* Texture2D::getStretchedSDLTexture(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height,
                                              uint64_t frame) {
  constexpr size_t kMade = 16, kAsked = 24;  // per texture
  constexpr uint64_t kIdleFrames = 60;       // a copy unused this long may give way to another
  if (!surface_ || !renderer || !antiAlias_ || width <= 0 || height <= 0) return nullptr;
  if (owner_ && owner_ != renderer) dropSDLTextures();
  owner_ = renderer;
  // Serves as the search key and as the entry for the asked list, hence the null texture.
  const Stretch wanted{part, width, height, nullptr, frame};
  auto same = [&wanted](const Stretch& s) {
    // Texture and frame are left out: they do not tell one stretch from another.
    return s.width == wanted.width && s.height == wanted.height && SDL_RectEquals(&s.part, &wanted.part);
  };
  auto made = std::find_if(stretches_.begin(), stretches_.end(), same);
  if (made != stretches_.end()) {
    made->lastFrame = frame;
    return made->texture;
  }
  // Many pictures of many sizes only cycle through the asked list: nothing is made for them.
  auto asked = std::find_if(stretchesAsked_.begin(), stretchesAsked_.end(), same);
  if (asked == stretchesAsked_.end()) {
    // New entries go in at the front, so the back holds the oldest request.
    if (stretchesAsked_.size() == kAsked) stretchesAsked_.pop_back();
    stretchesAsked_.insert(stretchesAsked_.begin(), wanted);
    return nullptr;
  }
  // Full of copies in use: more sizes than are worth keeping (nothing is made and thrown away
  // frame after frame).
  auto idlest = std::min_element(stretches_.begin(), stretches_.end(),
                                 [](const Stretch& a, const Stretch& b) { return a.lastFrame < b.lastFrame; });
  // With the idlest copy last drawn in frame 100, nothing is made up to frame 159; from 160 on it
  // may be replaced. Testing the size first also keeps idlest from being read when the list is
  // empty.
  if (stretches_.size() == kMade && idlest->lastFrame + kIdleFrames > frame) return nullptr;
  // Taken off before the attempt, so after a failure the stretch must be asked for twice more
  // before it is tried again.
  stretchesAsked_.erase(asked);
  SDL_Texture* texture = makeStretched(renderer, part, width, height);
  if (!texture) return nullptr;
  // The old copy goes only once the new one exists, so a failure costs nothing. The list has not
  // changed since idlest was found, so the iterator is still valid.
  if (stretches_.size() == kMade) {
    SDL_DestroyTexture(idlest->texture);
    stretches_.erase(idlest);
  }
  stretches_.push_back(Stretch{part, width, height, texture, frame});
  return texture;
}

// SDL_SoftStretchLinear wants both surfaces in the same 32-bit format, so the whole picture is
// converted first, even for a small part. Both scratch surfaces are freed on success and failure
// alike; the alpha stays straight.
SDL_Texture* Texture2D::makeStretched(SDL_Renderer* renderer, const SDL_Rect& part, int width, int height) const {
  SDL_Surface* source = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* stretched = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* texture = nullptr;
  SDL_Rect from = part;
  if (source && stretched && SDL_SoftStretchLinear(source, &from, stretched, nullptr) == 0) {
    texture = SDL_CreateTextureFromSurface(renderer, stretched);
  }
  if (source) SDL_FreeSurface(source);
  if (stretched) SDL_FreeSurface(stretched);
  return texture;
}

}  // namespace eng
