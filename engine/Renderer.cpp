#include "engine/Renderer.h"

#include <SDL2/SDL.h>  // SDL_Renderer, SDL_RenderGeometry, surfaces

#include <algorithm>  // min/max, clamp
#include <array>      // quad index patterns
#include <cmath>      // floor/ceil for pixel rectangles
#include <cstring>    // copying opaque pictures row by row

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/SoftwareTriangles.h"
#include "engine/Texture2D.h"

namespace eng {
namespace {

// Triangles reaching further than this many pixels outside the clip are clipped before SDL sees
// them (huge coordinates overflow the software rasteriser and waste fill time).
constexpr float kGuardBandPixels = 2048.f;
// Batches flush at this many vertices to bound memory.
constexpr size_t kMaxBatchVertices = 1 << 16;

SDL_BlendFactor toSDL(BlendFactor f) {
  switch (f) {
    case BlendFactor::ZERO: return SDL_BLENDFACTOR_ZERO;
    case BlendFactor::ONE: return SDL_BLENDFACTOR_ONE;
    case BlendFactor::SRC_COLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case BlendFactor::ONE_MINUS_SRC_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case BlendFactor::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case BlendFactor::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case BlendFactor::DST_COLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case BlendFactor::ONE_MINUS_DST_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case BlendFactor::DST_ALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    case BlendFactor::ONE_MINUS_DST_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
  return SDL_BLENDFACTOR_ONE;
}

SDL_BlendMode customMode(BlendFunc blend) {
  // Alpha accumulates as "over" so the target stays a sensible picture for captures.
  return SDL_ComposeCustomBlendMode(toSDL(blend.src), toSDL(blend.dst), SDL_BLENDOPERATION_ADD,
                                    SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                    SDL_BLENDOPERATION_ADD);
}

// The built-in SDL mode that is exactly this blend, if any.
bool exactBuiltIn(BlendFunc blend, SDL_BlendMode& mode) {
  if (blend == BlendFunc::ALPHA_NON_PREMULTIPLIED) {
    mode = SDL_BLENDMODE_BLEND;
  } else if (blend == BlendFunc::ADDITIVE) {
    mode = SDL_BLENDMODE_ADD;
  } else if (blend == BlendFunc::DISABLE) {
    mode = SDL_BLENDMODE_NONE;
  } else {
    return false;
  }
  return true;
}

// Without custom modes: additive-looking blends become ADD, replacing ones NONE, the rest BLEND.
SDL_BlendMode nearestBuiltIn(BlendFunc blend) {
  if (blend.dst == BlendFactor::ONE) return SDL_BLENDMODE_ADD;
  if (blend.dst == BlendFactor::ZERO) return SDL_BLENDMODE_NONE;
  return SDL_BLENDMODE_BLEND;
}

SDL_Color unpremultiplied(const Color4B& c) {
  if (c.a == 0) return SDL_Color{0, 0, 0, 0};
  auto un = [&c](uint8_t v) { return uint8_t(std::min(255, (int(v) * 255 + c.a / 2) / c.a)); };
  return SDL_Color{un(c.r), un(c.g), un(c.b), c.a};
}

SDL_Vertex lerpVertex(const SDL_Vertex& a, const SDL_Vertex& b, float t) {
  auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::clamp(float(x) + (float(y) - float(x)) * t + 0.5f, 0.f, 255.f)); };
  SDL_Vertex v;
  v.position.x = a.position.x + (b.position.x - a.position.x) * t;
  v.position.y = a.position.y + (b.position.y - a.position.y) * t;
  v.tex_coord.x = a.tex_coord.x + (b.tex_coord.x - a.tex_coord.x) * t;
  v.tex_coord.y = a.tex_coord.y + (b.tex_coord.y - a.tex_coord.y) * t;
  v.color = SDL_Color{mix(a.color.r, b.color.r), mix(a.color.g, b.color.g), mix(a.color.b, b.color.b),
                      mix(a.color.a, b.color.a)};
  return v;
}

// Sutherland-Hodgman against one axis-aligned edge: keeps the side where the coordinate is at
// least (keepAbove) or at most `edge`. New points lie exactly on the edge, so clipped rectangles
// stay exact rectangles.
void clipAgainst(std::vector<SDL_Vertex>& poly, bool vertical, float edge, bool keepAbove) {
  auto coord = [vertical](const SDL_Vertex& v) { return vertical ? v.position.y : v.position.x; };
  auto inside = [&](const SDL_Vertex& v) { return keepAbove ? coord(v) >= edge : coord(v) <= edge; };
  std::vector<SDL_Vertex> out;
  for (size_t i = 0; i < poly.size(); ++i) {
    const SDL_Vertex& cur = poly[i];
    const SDL_Vertex& prev = poly[(i + poly.size() - 1) % poly.size()];
    bool curIn = inside(cur), prevIn = inside(prev);
    if (curIn != prevIn) {
      SDL_Vertex cut = lerpVertex(prev, cur, (edge - coord(prev)) / (coord(cur) - coord(prev)));
      (vertical ? cut.position.y : cut.position.x) = edge;
      out.push_back(cut);
    }
    if (curIn) out.push_back(cur);
  }
  poly.swap(out);
}

// A picture turned a quarter (or three quarters) within an upright quad: its texture's x runs
// along the screen's y. SDL's software renderer takes any two triangles sharing an upright
// rectangle's diagonal for a blit, and its blitter can only mirror: it would draw it unturned.
// Rotated corners miss their column by float noise (cos 90 degrees is not 0), hence the slack.
bool isTurned(const SDL_Vertex* q) {
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      if (same(q[i].position.x, q[j].position.x) && q[i].tex_coord.x != q[j].tex_coord.x) return true;
      if (same(q[i].position.y, q[j].position.y) && q[i].tex_coord.y != q[j].tex_coord.y) return true;
    }
  }
  return false;
}

// Four triangles meeting at the centre: never taken for a blit.
constexpr std::array<int, 12> kCentreFan = {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};

SDL_Vertex centreOf(const SDL_Vertex* q) {
  return lerpVertex(lerpVertex(q[0], q[1], 0.5f), lerpVertex(q[3], q[2], 0.5f), 0.5f);
}

// The software renderer fills an untextured blitted rectangle with plain alpha blending whatever
// the mode; splitting along the other diagonal keeps such quads rasterised, in their own mode.
const std::array<int, 6>& quadIndicesFor(SDL_Texture* texture, SDL_BlendMode mode) {
  static const std::array<int, 6> blit = {Renderer::kQuadIndices[0], Renderer::kQuadIndices[1], Renderer::kQuadIndices[2],
                                          Renderer::kQuadIndices[3], Renderer::kQuadIndices[4], Renderer::kQuadIndices[5]};
  static const std::array<int, 6> raster = {0, 1, 2, 0, 2, 3};
  return texture || mode == SDL_BLENDMODE_BLEND ? blit : raster;
}

// A piece showing less than one texel along an axis (a tiny picture scaled up enormously) is given
// that whole texel: the same colour everywhere, and a source SDL's software blitter accepts (it
// cannot blit from a zero-sized one).
void widenSubTexel(SDL_Vertex* corners, size_t count, float texels, bool vertical) {
  if (texels <= 0.f) return;
  auto coord = [vertical](SDL_Vertex& v) -> float& { return vertical ? v.tex_coord.y : v.tex_coord.x; };
  float lo = 1.f, hi = 0.f;
  for (size_t i = 0; i < count; ++i) {
    lo = std::min(lo, coord(corners[i]));
    hi = std::max(hi, coord(corners[i]));
  }
  if ((hi - lo) * texels >= 1.f) return;
  float texel = std::min(std::floor((lo + hi) * 0.5f * texels), texels - 1.f);
  float mid = (lo + hi) * 0.5f;
  for (size_t i = 0; i < count; ++i) coord(corners[i]) = (coord(corners[i]) <= mid ? texel : texel + 1.f) / texels;
}

// The corner of a rectangle furthest right (or left) and down (or up); pixel y grows downwards.
const SDL_Vertex& cornerOf(const std::vector<SDL_Vertex>& poly, bool right, bool bottom) {
  auto score = [=](const SDL_Vertex& v) {
    return (right ? v.position.x : -v.position.x) + (bottom ? v.position.y : -v.position.y);
  };
  size_t best = 0;
  for (size_t i = 1; i < poly.size(); ++i) {
    if (score(poly[i]) > score(poly[best])) best = i;
  }
  return poly[best];
}

// Puts an upright rectangle's corners in the order bottom-left, bottom-right, top-right, top-left
// on screen (a mirrored quad arrives in another order), keeping each corner's texture point, so
// that SDL's software renderer recognises it and blits it mirrored.
void orderCorners(SDL_Vertex* q) {
  SDL_Vertex sorted[4];
  for (int i = 0; i < 4; ++i) {
    bool right = q[i].position.x > std::min({q[0].position.x, q[1].position.x, q[2].position.x, q[3].position.x});
    bool top = q[i].position.y < std::max({q[0].position.y, q[1].position.y, q[2].position.y, q[3].position.y});
    sorted[top ? (right ? 2 : 3) : (right ? 1 : 0)] = q[i];
  }
  std::copy(sorted, sorted + 4, q);
}

// Four corners going round (in any order) of an upright, non-empty rectangle in one colour: what
// SDL's software renderer can blit instead of rasterising, once the corners are in its order.
bool isBlittableQuad(const SDL_Vertex* q) {
  auto same = [](const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; };
  bool upright = (q[0].position.x == q[3].position.x && q[1].position.x == q[2].position.x &&
                  q[0].position.y == q[1].position.y && q[2].position.y == q[3].position.y) ||
                 (q[0].position.y == q[3].position.y && q[1].position.y == q[2].position.y &&
                  q[0].position.x == q[1].position.x && q[2].position.x == q[3].position.x);
  bool degenerate = q[0].position.x == q[2].position.x || q[0].position.y == q[2].position.y;
  return upright && !degenerate && !isTurned(q) && same(q[0].color, q[1].color) && same(q[0].color, q[2].color) &&
         same(q[0].color, q[3].color);
}

// How one draw call's vertices reach SDL.
struct DrawMode {
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  // Premultiplied colours drawn as straight "over": their colour is unpremultiplied first.
  bool unpremultiply = false;
  // Premultiplied colours without a custom mode, in any other way: drawn opaque.
  bool opaqueAlpha = false;
  // The texture's colours must be premultiplied too.
  bool premultipliedTexels = false;
};

// Premultiplied colours: exact with a custom mode; otherwise straight "over" of the
// unpremultiplied colours, or plain ADD when every alpha is 0 (the premultiplied "add light").
DrawMode drawModeFor(BlendFunc blend, const Vertex* vertices, int vertexCount, bool customBlendSupported) {
  DrawMode how;
  bool premultiplied = blend.src == BlendFactor::ONE && blend.dst == BlendFactor::ONE_MINUS_SRC_ALPHA;
  how.opaqueAlpha = premultiplied && !customBlendSupported;
  how.premultipliedTexels = premultiplied && customBlendSupported;
  if (exactBuiltIn(blend, how.blend)) return how;
  if (customBlendSupported) {
    how.blend = customMode(blend);
  } else if (premultiplied) {
    bool allClear = std::all_of(vertices, vertices + vertexCount, [](const Vertex& v) { return v.color.a == 0; });
    how.blend = allClear ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    how.unpremultiply = !allClear;
  } else {
    how.blend = nearestBuiltIn(blend);
  }
  return how;
}

SDL_Color vertexColor(const Color4B& c, const DrawMode& how) {
  if (how.unpremultiply) return unpremultiplied(c);
  if (how.opaqueAlpha) return SDL_Color{c.r, c.g, c.b, 255};
  return SDL_Color{c.r, c.g, c.b, c.a};
}

// Corners 0..3 of an upright one-colour quad already in the order bottom-left, bottom-right,
// top-right, top-left on screen (y down): given as kQuadIndices, SDL's software renderer blits it.
bool isBlitReady(const SDL_Vertex* q) {
  return isBlittableQuad(q) && q[0].position.x < q[1].position.x && q[0].position.y > q[3].position.y &&
         q[0].position.y == q[1].position.y && q[0].position.x == q[3].position.x;
}

// indices[0..5] are kQuadIndices over four vertices starting at `first`.
bool isQuadPattern(const int* indices, int& first) {
  first = indices[0] - Renderer::kQuadIndices[0];
  for (int k = 0; k < 6; ++k) {
    if (indices[k] != first + Renderer::kQuadIndices[k]) return false;
  }
  return true;
}

// Pixel bounds (y down).
struct Bounds {
  float minX, minY, maxX, maxY;
};

Bounds boundsOf(const SDL_Vertex* const* corners, size_t count) {
  Bounds b{corners[0]->position.x, corners[0]->position.y, corners[0]->position.x, corners[0]->position.y};
  for (size_t i = 1; i < count; ++i) {
    b.minX = std::min(b.minX, corners[i]->position.x);
    b.maxX = std::max(b.maxX, corners[i]->position.x);
    b.minY = std::min(b.minY, corners[i]->position.y);
    b.maxY = std::max(b.maxY, corners[i]->position.y);
  }
  return b;
}

bool offScreen(const Bounds& b, const SDL_FRect& clip) {
  return b.maxX < clip.x || b.minX > clip.x + clip.w || b.maxY < clip.y || b.minY > clip.y + clip.h;
}

// Positions on a 1/256-pixel grid: exact in float, so two pictures meeting at an edge get exact
// whole-pixel widths (SDL's software blitter truncates a width of 79.99999 to 79, leaving a gap).
Vec2 onPixelGrid(const Vec2& p) {
  constexpr float kSteps = 256.f;
  return Vec2(std::round(p.x * kSteps) / kSteps, std::round(p.y * kSteps) / kSteps);
}

// Reaching past the guard band around the clip: too big for SDL to draw as it is.
bool beyondGuardBand(const Bounds& b, const SDL_FRect& clip) {
  return b.minX < clip.x - kGuardBandPixels || b.maxX > clip.x + clip.w + kGuardBandPixels ||
         b.minY < clip.y - kGuardBandPixels || b.maxY > clip.y + clip.h + kGuardBandPixels;
}

}  // namespace

Color4B PixelBuffer::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return Color4B(0, 0, 0, 0);
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return Color4B(p[0], p[1], p[2], p[3]);
}

struct Renderer::Batch {
  SDL_Texture* texture = nullptr;
  Texture2D* source = nullptr;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  // Filled by fillTriangles into the headless surface instead of going through SDL.
  bool filled = false;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // Scratch for the current call.
  std::vector<SDL_Vertex> converted;
  std::vector<SDL_Vertex> polygon;
};

Renderer::Renderer(SDL_Renderer* renderer) : sdl_(renderer), batch_(std::make_unique<Batch>()) {
  if (!sdl_) {
    logError("renderer: no SDL renderer given");
    return;
  }
  customBlendSupported_ =
      SDL_SetRenderDrawBlendMode(sdl_, customMode(BlendFunc::ALPHA_PREMULTIPLIED)) == 0;
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  updateView();
}

std::unique_ptr<Renderer> Renderer::createHeadless(int pixelWidth, int pixelHeight) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(pixelWidth, 1), std::max(pixelHeight, 1), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!sdl) {
    logError("headless renderer: %s", SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return std::make_unique<Renderer>(nullptr);
  }
  auto renderer = std::make_unique<Renderer>(sdl);
  renderer->surface_ = surface;
  renderer->ownsRenderer_ = true;
  renderer->updateView();
  return renderer;
}

Renderer::~Renderer() {
  if (!sdl_) return;
  Texture2D::forgetRenderer(sdl_);
  if (ownsRenderer_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
}

int Renderer::getPixelWidth() const {
  int w = 0, h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  return w;
}

int Renderer::getPixelHeight() const {
  int w = 0, h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  return h;
}

void Renderer::updateView() {
  int w = getPixelWidth(), h = getPixelHeight();
  if (w <= 0 || h <= 0) return;
  viewScale_ = std::min(float(w) / kDesignWidth, float(h) / kDesignHeight);
  viewOffset_ = Vec2((float(w) - kDesignWidth * viewScale_) / 2.f, (float(h) - kDesignHeight * viewScale_) / 2.f);
  designClip_ = Rect(0.f, 0.f, kDesignWidth, kDesignHeight);
}

Rect Renderer::getViewportInPixels() const {
  return Rect(viewOffset_, Size(kDesignWidth * viewScale_, kDesignHeight * viewScale_));
}

Vec2 Renderer::pixelToDesign(const Vec2& pixel) const {
  return Vec2((pixel.x - viewOffset_.x) / viewScale_, kDesignHeight - (pixel.y - viewOffset_.y) / viewScale_);
}

Vec2 Renderer::designToPixel(const Vec2& design) const {
  return Vec2(viewOffset_.x + design.x * viewScale_, viewOffset_.y + (kDesignHeight - design.y) * viewScale_);
}

void Renderer::beginFrame(const Color4B& clearColor) {
  if (!sdl_) return;
  updateView();
  ++frames_;
  drawCalls_ = 0;
  triangles_ = 0;
  scissorStack_.clear();
  SDL_RenderSetClipRect(sdl_, nullptr);
  clearColor_ = clearColor;
  drawnThisFrame_ = false;
  // Headless, the clear waits for the first draw: an opaque picture over the whole frame (a
  // battle's map) makes it needless.
  clearPending_ = fillsPixels_;
  if (!surface_) clearNow();
  applyClip();
}

void Renderer::clearNow() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
  SDL_RenderClear(sdl_);  // the whole target, whatever the clip
  drawnOver_.markAll();
  drawnThisFrame_ = true;
}

// The call about to be added replaces every pixel of the target: an unblended quad covering it,
// with nothing clipped away.
bool Renderer::coversTarget(bool unblended, bool quad) const {
  if (!unblended || !quad || !surface_) return false;
  const std::vector<SDL_Vertex>& q = batch_->converted;
  if (q.size() != 4 || !isBlittableQuad(q.data())) return false;
  const SDL_Vertex* corners[4] = {&q[0], &q[1], &q[2], &q[3]};
  const Bounds bounds = boundsOf(corners, 4);
  return coversTarget(SDL_Rect{int(std::ceil(bounds.minX)), int(std::ceil(bounds.minY)),
                               int(std::floor(bounds.maxX) - std::ceil(bounds.minX)),
                               int(std::floor(bounds.maxY) - std::ceil(bounds.minY))});
}

bool Renderer::coversTarget(const SDL_Rect& pixels) const {
  const SDL_Rect& clip = pixelClip_;
  const int w = surface_->w, h = surface_->h;
  return clip.x <= 0 && clip.y <= 0 && clip.x + clip.w >= w && clip.y + clip.h >= h && pixels.x <= 0 &&
         pixels.y <= 0 && pixels.x + pixels.w >= w && pixels.y + pixels.h >= h;
}

bool Renderer::copyOpaquePicture(const SDL_Surface* picture, const Vec2& topLeft, uint64_t contentStamp) {
  if (!surface_ || !picture || picture->format->format != SDL_PIXELFORMAT_ARGB8888 || viewScale_ != 1.f) return false;
  const Vec2 at = designToPixel(topLeft);
  if (std::floor(at.x) != at.x || std::floor(at.y) != at.y) return false;
  const SDL_Rect placed{int(at.x), int(at.y), picture->w, picture->h};
  if (clearPending_ && coversTarget(placed)) clearPending_ = false;
  clearNow();
  flush();
  SDL_RenderFlush(sdl_);  // what SDL still holds goes under the picture
  const SDL_Rect bounds{0, 0, surface_->w, surface_->h};
  SDL_Rect visible, area;
  if (!SDL_IntersectRect(&placed, &pixelClip_, &visible) || !SDL_IntersectRect(&visible, &bounds, &area)) return true;
  auto copy = [&](int x, int y, int w, int h) {
    SDL_Rect part{x, y, w, h}, inside;
    if (!SDL_IntersectRect(&part, &area, &inside)) return;
    for (int row = inside.y; row < inside.y + inside.h; ++row) {
      const auto* from = static_cast<const uint8_t*>(picture->pixels) + size_t(row - placed.y) * size_t(picture->pitch) +
                         size_t(inside.x - placed.x) * 4;
      auto* to = static_cast<uint8_t*>(surface_->pixels) + size_t(row) * size_t(surface_->pitch) + size_t(inside.x) * 4;
      std::memcpy(to, from, size_t(inside.w) * 4);
    }
  };
  // The target still holds last frame's copy wherever nothing was drawn over it since.
  const bool sameUnder = contentStamp != 0 && contentStamp == underStamp_ && underFrame_ + 1 == frames_ &&
                         !drawnThisFrame_ && SDL_RectEquals(&placed, &underPlace_) && SDL_RectEquals(&area, &underArea_);
  if (sameUnder) {
    drawnOver_.forEachRun(copy);
  } else {
    copy(area.x, area.y, area.w, area.h);
  }
  drawnOver_.reset(surface_->w, surface_->h);
  underStamp_ = contentStamp;
  underFrame_ = frames_;
  underPlace_ = placed;
  underArea_ = area;
  drawnThisFrame_ = true;
  ++drawCalls_;
  triangles_ += 2;
  return true;
}

// Headless: the pixels a batch may touch are marked drawn over.
void Renderer::markDrawnOver(const Batch& b) {
  drawnThisFrame_ = true;
  if (!surface_) return;
  const std::vector<SDL_Vertex>& v = b.vertices;
  for (size_t i = 0; i + 2 < b.indices.size(); i += 3) {
    const SDL_Vertex* corners[3] = {&v[size_t(b.indices[i])], &v[size_t(b.indices[i + 1])], &v[size_t(b.indices[i + 2])]};
    const Bounds bounds = boundsOf(corners, 3);
    drawnOver_.mark(bounds.minX, bounds.minY, bounds.maxX, bounds.maxY);
  }
}

void Renderer::endFrame() {
  clearNow();
  flush();
  lastDrawCalls_ = drawCalls_;
  lastTriangles_ = triangles_;
}

void Renderer::present() {
  if (sdl_) SDL_RenderPresent(sdl_);
}

Rect Renderer::getClipInDesign() const {
  return scissorStack_.empty() ? designClip_ : scissorStack_.back();
}

void Renderer::applyClip() {
  Rect clip = getClipInDesign();
  Vec2 topLeft = designToPixel(Vec2(clip.getMinX(), clip.getMaxY()));
  Vec2 bottomRight = designToPixel(Vec2(clip.getMaxX(), clip.getMinY()));
  SDL_Rect r;
  r.x = int(std::floor(topLeft.x + 0.5f));
  r.y = int(std::floor(topLeft.y + 0.5f));
  r.w = std::max(0, int(std::floor(bottomRight.x + 0.5f)) - r.x);
  r.h = std::max(0, int(std::floor(bottomRight.y + 0.5f)) - r.y);
  // SDL treats an empty clip as "no clip"; a 1-pixel rect off screen hides everything instead.
  if (r.w == 0 || r.h == 0) r = SDL_Rect{-2, -2, 1, 1};
  SDL_RenderSetClipRect(sdl_, &r);
  pixelClip_ = r;
}

void Renderer::pushScissor(const Rect& designRect) {
  flush();
  Rect clip = getClipInDesign().intersection(designRect);
  scissorStack_.push_back(clip);
  if (sdl_) applyClip();
}

void Renderer::popScissor() {
  flush();
  if (!scissorStack_.empty()) scissorStack_.pop_back();
  if (sdl_) applyClip();
}

bool Renderer::supportsExactBlend(BlendFunc blend) const {
  SDL_BlendMode mode;
  return exactBuiltIn(blend, mode) || customBlendSupported_;
}

void Renderer::flush() {
  Batch& b = *batch_;
  callFirstVertex_ = -1;
  if (b.indices.empty() || !sdl_) {
    b.vertices.clear();
    b.indices.clear();
    return;
  }
  if (fillsPixels_) markDrawnOver(b);
  if (fillsPixels_ && b.filled) {
    SDL_RenderFlush(sdl_);  // what SDL still holds goes under these triangles
    fillTriangles(surface_, pixelClip_, b.source->getSurface(), b.mode, b.vertices.data(), b.indices.data(),
                  int(b.indices.size()), [&b] { return b.source->getHalfSizeSurface(); });
  } else if (fillsPixels_) {
    submit(b);
  }
  ++drawCalls_;
  triangles_ += int(b.indices.size() / 3);
  b.vertices.clear();
  b.indices.clear();
}

void Renderer::submit(const Batch& b) {
  if (b.texture) {
    SDL_SetTextureBlendMode(b.texture, b.mode);
  } else {
    SDL_SetRenderDrawBlendMode(sdl_, b.mode);
  }
  if (SDL_RenderGeometry(sdl_, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                         int(b.indices.size())) != 0) {
    logError("draw failed: %s", SDL_GetError());
  }
}

void Renderer::useFilling(bool filled) {
  Batch& b = *batch_;
  if (b.filled != filled && !b.indices.empty()) flush();
  b.filled = filled;
}

int Renderer::callFirstVertex() {
  Batch& b = *batch_;
  if (callFirstVertex_ < 0) {
    callFirstVertex_ = int(b.vertices.size());
    b.vertices.insert(b.vertices.end(), b.converted.begin(), b.converted.end());
  }
  return callFirstVertex_;
}

void Renderer::appendTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) {
  useFilling(false);
  Batch& batch = *batch_;
  int base = int(batch.vertices.size());
  batch.vertices.push_back(a);
  batch.vertices.push_back(b);
  batch.vertices.push_back(c);
  batch.indices.push_back(base);
  batch.indices.push_back(base + 1);
  batch.indices.push_back(base + 2);
}

// Cuts a huge triangle down to the clip rectangle (in pixels) and adds the pieces.
void Renderer::appendClipped(const SDL_Vertex* corners, size_t count, const SDL_FRect& clip,
                             const SDL_FPoint& textureSize) {
  std::vector<SDL_Vertex>& poly = batch_->polygon;
  poly.assign(corners, corners + count);
  clipAgainst(poly, false, clip.x, true);
  clipAgainst(poly, false, clip.x + clip.w, false);
  clipAgainst(poly, true, clip.y, true);
  clipAgainst(poly, true, clip.y + clip.h, false);
  if (appendIfRectangle(poly, textureSize)) return;
  for (size_t i = 2; i < poly.size(); ++i) appendTriangle(poly[0], poly[i - 1], poly[i]);
}

// An axis-aligned rectangle (what a clipped sprite usually is) goes in as one indexed quad, so
// that the software renderer can still blit it.
bool Renderer::appendIfRectangle(std::vector<SDL_Vertex>& poly, const SDL_FPoint& textureSize) {
  if (poly.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i) {
    const SDL_FPoint& a = poly[i].position;
    const SDL_FPoint& b = poly[(i + 1) % 4].position;
    if (a.x != b.x && a.y != b.y) return false;
  }

  SDL_Vertex quad[5] = {cornerOf(poly, false, true), cornerOf(poly, true, true), cornerOf(poly, true, false),
                        cornerOf(poly, false, false)};
  useFilling(false);
  Batch& batch = *batch_;
  int base = int(batch.vertices.size());
  if (isTurned(quad)) {
    quad[4] = centreOf(quad);
    batch.vertices.insert(batch.vertices.end(), quad, quad + 5);
    for (int k : kCentreFan) batch.indices.push_back(base + k);
    return true;
  }
  widenSubTexel(quad, 4, textureSize.x, false);
  widenSubTexel(quad, 4, textureSize.y, true);
  batch.vertices.insert(batch.vertices.end(), quad, quad + 4);
  for (int k : quadIndicesFor(batch.texture, batch.mode)) batch.indices.push_back(base + k);
  return true;
}

void Renderer::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                             int indexCount, BlendFunc blend) {
  draw(texture, vertices, vertexCount, indices, indexCount, blend, false);
}

SDL_FRect Renderer::clipInPixels() const {
  Rect clip = getClipInDesign();
  Vec2 tl = designToPixel(Vec2(clip.getMinX(), clip.getMaxY()));
  Vec2 br = designToPixel(Vec2(clip.getMaxX(), clip.getMinY()));
  return SDL_FRect{tl.x, tl.y, br.x - tl.x, br.y - tl.y};
}

// quad: the four vertices are a convex polygon in order, which is clipped whole when it is huge.
void Renderer::draw(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                    BlendFunc blend, bool quad) {
  if (!sdl_ || !vertices || !indices || vertexCount <= 0 || indexCount < 3) return;
  DrawMode how = drawModeFor(blend, vertices, vertexCount, customBlendSupported_);
  SDL_Texture* sdlTexture = texture ? texture->getSDLTexture(sdl_, how.premultipliedTexels) : nullptr;
  if (texture && !sdlTexture) return;

  Batch& b = *batch_;
  // To pixels.
  std::vector<SDL_Vertex>& conv = b.converted;
  conv.resize(size_t(vertexCount));
  for (int i = 0; i < vertexCount; ++i) {
    Vec2 p = onPixelGrid(designToPixel(vertices[i].position));
    const Vec2& uv = vertices[i].texCoord;
    conv[size_t(i)] = SDL_Vertex{SDL_FPoint{p.x, p.y}, vertexColor(vertices[i].color, how),
                                 SDL_FPoint{std::clamp(uv.x, 0.f, 1.f), std::clamp(uv.y, 0.f, 1.f)}};
  }
  SDL_FPoint textureSize{texture ? float(texture->getPixelsWide()) : 0.f, texture ? float(texture->getPixelsHigh()) : 0.f};
  // Headless, what SDL would rasterise pixel by pixel is filled by our own, faster code.
  if (clearPending_ && coversTarget(how.blend == SDL_BLENDMODE_NONE, quad && texture)) clearPending_ = false;
  clearNow();
  fillable_ = surface_ && texture && !how.premultipliedTexels && canFillTriangles(how.blend);
  // SDL's blitter modulates texels by a colour other than opaque white through its slowest path
  // (several times our filling's cost a pixel): such quads are filled too, even upright ones.
  fillsBlits_ = fillable_ && std::any_of(conv.begin(), conv.end(), [](const SDL_Vertex& v) {
    return v.color.r != 255 || v.color.g != 255 || v.color.b != 255 || v.color.a != 255;
  });
  if (quad && fillable_ && !fillsBlits_) {
    if (SDL_Texture* stretched = stretchedCopy(texture, textureSize)) {
      sdlTexture = stretched;
      fillable_ = false;
    }
  }
  if (b.texture != sdlTexture || b.mode != how.blend || b.vertices.size() + size_t(vertexCount) > kMaxBatchVertices) {
    flush();
    b.texture = sdlTexture;
    b.source = texture;
    b.mode = how.blend;
  }
  callFirstVertex_ = -1;
  if (quad) {
    appendQuad(textureSize);
  } else {
    appendTriangles(indices, indexCount, textureSize);
  }
}

// A scaled upright picture SDL would blit by stretching it into a scratch surface first: the copy
// stretched to its size on screen once, which SDL then copies as it is. The converted quad then
// maps that copy whole (textureSize is its size).
SDL_Texture* Renderer::stretchedCopy(Texture2D* texture, SDL_FPoint& textureSize) {
  std::vector<SDL_Vertex>& q = batch_->converted;
  if (isBlittableQuad(q.data())) orderCorners(q.data());
  if (!isBlitReady(q.data()) || !(q[0].tex_coord.x < q[1].tex_coord.x) || !(q[3].tex_coord.y < q[0].tex_coord.y)) {
    return nullptr;
  }
  // A copy bigger than any screen would cost more memory than the stretch saves.
  constexpr float kLargestCopyPixels = 4096.f;
  const float widthPixels = q[1].position.x - q[0].position.x, heightPixels = q[0].position.y - q[3].position.y;
  if (!(widthPixels <= kLargestCopyPixels && heightPixels <= kLargestCopyPixels)) return nullptr;
  // SDL's blit truncates the quad's size to whole pixels; the part must be whole texels.
  const int width = int(widthPixels), height = int(heightPixels);
  const float texels[4] = {q[0].tex_coord.x * textureSize.x, q[3].tex_coord.y * textureSize.y,
                           q[1].tex_coord.x * textureSize.x, q[0].tex_coord.y * textureSize.y};
  int whole[4];
  for (int i = 0; i < 4; ++i) {
    whole[i] = int(std::lround(texels[i]));
    if (std::fabs(texels[i] - float(whole[i])) > 1e-3f) return nullptr;
  }
  const SDL_Rect part{whole[0], whole[1], whole[2] - whole[0], whole[3] - whole[1]};
  if (part.w == width && part.h == height) return nullptr;  // not scaled: blitted as it is
  // Small pictures stretch quickly enough; a copy of each would only break the batches.
  constexpr int kSmallestStretchPixels = 32 * 32;
  if (width * height < kSmallestStretchPixels) return nullptr;
  SDL_Texture* stretched = texture->getStretchedSDLTexture(sdl_, part, width, height, frames_);
  if (!stretched) return nullptr;
  const SDL_FPoint corners[4] = {{0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}, {0.f, 0.f}};
  for (int i = 0; i < 4; ++i) q[size_t(i)].tex_coord = corners[i];
  textureSize = SDL_FPoint{float(width), float(height)};
  return stretched;
}

// The converted quad: dropped when off screen, clipped whole when huge (so that no part of it is
// drawn twice), else its two triangles.
void Renderer::appendQuad(const SDL_FPoint& textureSize) {
  std::vector<SDL_Vertex>& conv = batch_->converted;
  if (isBlittableQuad(conv.data())) orderCorners(conv.data());
  SDL_FRect clip = clipInPixels();
  const SDL_Vertex* corners[4] = {&conv[0], &conv[1], &conv[2], &conv[3]};
  Bounds bounds = boundsOf(corners, 4);
  if (offScreen(bounds, clip)) return;
  if (beyondGuardBand(bounds, clip)) {
    appendClipped(conv.data(), 4, clip, textureSize);
    return;
  }
  if (isTurned(conv.data())) {
    conv.push_back(centreOf(conv.data()));
    appendTriangles(kCentreFan.data(), int(kCentreFan.size()), textureSize);
    return;
  }
  appendTriangles(quadIndicesFor(batch_->texture, batch_->mode).data(), 6, textureSize);
}

// The converted vertices by index, one triangle at a time: off-screen ones dropped, huge ones
// clipped; quads SDL blits go to SDL, the rest to our own filling when it can draw them.
void Renderer::appendTriangles(const int* indices, int indexCount, const SDL_FPoint& textureSize) {
  Batch& b = *batch_;
  const std::vector<SDL_Vertex>& conv = b.converted;
  const int vertexCount = int(conv.size());
  SDL_FRect clip = clipInPixels();
  int blitEnd = -1;  // indices before this belong to a quad SDL blits
  for (int i = 0; i + 2 < indexCount; i += 3) {
    int ia = indices[i], ib = indices[i + 1], ic = indices[i + 2];
    if (ia < 0 || ib < 0 || ic < 0 || ia >= vertexCount || ib >= vertexCount || ic >= vertexCount) continue;
    const SDL_Vertex* corners[3] = {&conv[size_t(ia)], &conv[size_t(ib)], &conv[size_t(ic)]};
    Bounds bounds = boundsOf(corners, 3);
    if (offScreen(bounds, clip)) continue;
    if (beyondGuardBand(bounds, clip)) {
      SDL_Vertex copies[3] = {*corners[0], *corners[1], *corners[2]};
      appendClipped(copies, 3, clip, textureSize);
      continue;
    }
    int first = 0;
    if (!fillsBlits_ && i >= blitEnd && i + 5 < indexCount && isQuadPattern(indices + i, first) && first >= 0 &&
        first + 3 < vertexCount && isBlitReady(&conv[size_t(first)])) {
      blitEnd = i + 6;
    }
    useFilling(fillable_ && i >= blitEnd);
    int base = callFirstVertex();
    b.indices.push_back(base + ia);
    b.indices.push_back(base + ib);
    b.indices.push_back(base + ic);
  }
}

void Renderer::drawQuad(Texture2D* texture, const Vertex quad[4], BlendFunc blend) {
  draw(texture, quad, 4, kQuadIndices, 6, blend, true);
}

void Renderer::drawRect(const Rect& rect, const Color4B& color, BlendFunc blend) {
  Vertex quad[4] = {
      {Vec2(rect.getMinX(), rect.getMinY()), color, Vec2()},
      {Vec2(rect.getMaxX(), rect.getMinY()), color, Vec2()},
      {Vec2(rect.getMaxX(), rect.getMaxY()), color, Vec2()},
      {Vec2(rect.getMinX(), rect.getMaxY()), color, Vec2()},
  };
  drawQuad(nullptr, quad, blend);
}

void Renderer::drawLine(const Vec2& from, const Vec2& to, const Color4B& color, float width) {
  Vec2 dir = (to - from).getNormalized();
  if (dir.isZero()) return;
  Vec2 side = Vec2(-dir.y, dir.x) * (width * 0.5f);
  Vertex quad[4] = {
      {from - side, color, Vec2()},
      {to - side, color, Vec2()},
      {to + side, color, Vec2()},
      {from + side, color, Vec2()},
  };
  drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

SDL_Surface* Renderer::readSurface() const {
  if (!sdl_) return nullptr;
  if (clearPending_) {  // read before anything was drawn
    SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(sdl_);
    clearPending_ = false;
    underStamp_ = 0;  // nothing of a picture under it is left
  }
  int w = getPixelWidth(), h = getPixelHeight();
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out) return nullptr;
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out->pixels, out->pitch) != 0) {
    logError("reading the frame failed: %s", SDL_GetError());
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

bool Renderer::readPixels(PixelBuffer& out) const {
  SDL_Surface* surface = readSurface();
  if (!surface) return false;
  out.width = surface->w;
  out.height = surface->h;
  out.rgba.resize(size_t(surface->w) * size_t(surface->h) * 4);
  for (int y = 0; y < surface->h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch);
    std::copy(row, row + size_t(surface->w) * 4, out.rgba.begin() + long(size_t(y) * size_t(surface->w) * 4));
  }
  SDL_FreeSurface(surface);
  return true;
}

}  // namespace eng
