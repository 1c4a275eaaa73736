/*
 * Renders a line of text with SDL_ttf in white and uses only its alpha, so blit can tint the same
 * kind of surface for the outline and for the letters. Both are stacked on one canvas, and a
 * failure to start the library, open the font or render the body gives a 1x1 canvas.
 */
#include "tools/contentgen/core/Text.h"

#include "engine/Log.h"

#include <SDL2/SDL_ttf.h>  // glyph rendering

namespace cg {
namespace {

// Blends a TTF-rendered surface of the given colour into a canvas at (x, y).
void blit(Canvas& into, SDL_Surface* s, int x, int y, Rgba colour) {
  // A fixed pixel format puts alpha in the fourth byte on little-endian machines.
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!c) return;
  Canvas layer(c->w, c->h);
  for (int py = 0; py < c->h; ++py)
    for (int px = 0; px < c->w; ++px) {
      const unsigned char* q = static_cast<unsigned char*>(c->pixels) + py * c->pitch + px * 4;
      float* d = layer.pixelAt(px, py);
      // Colour is stored multiplied by alpha: half coverage of an opaque colour with red 1 stores
      // red 0.5.
      const float a = q[3] / 255.0f * colour.a;
      d[0] = colour.r * a;
      d[1] = colour.g * a;
      d[2] = colour.b * a;
      d[3] = a;
    }
  SDL_FreeSurface(c);
  into.draw(layer, x, y);
}

}  // namespace

std::string labelFontPath() { return "/usr/share/fonts/truetype/nanum/NanumGothicBold.ttf"; }

Canvas renderText(const std::string& utf8, int sizePx, Rgba colour, Rgba outline, int outlinePx) {
  if (!TTF_WasInit() && TTF_Init() != 0) return Canvas(1, 1);
  TTF_Font* font = TTF_OpenFont(labelFontPath().c_str(), sizePx);
  if (!font) {
    eng::logWarn("contentgen: cannot open font %s", labelFontPath().c_str());
    return Canvas(1, 1);
  }
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* body = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  SDL_Surface* edge = nullptr;
  if (outlinePx > 0) {
    // Set after the body is rendered, so that the body stays plain. The outlined picture is larger
    // by outlinePx on each side, hence the body's offset below.
    TTF_SetFontOutline(font, outlinePx);
    edge = TTF_RenderUTF8_Blended(font, utf8.c_str(), white);
  }
  TTF_CloseFont(font);
  if (!body) return Canvas(1, 1);
  const int w = edge ? edge->w : body->w, h = edge ? edge->h : body->h;
  Canvas out(w, h);
  if (edge) blit(out, edge, 0, 0, outline);
  blit(out, body, outlinePx, outlinePx, colour);
  SDL_FreeSurface(body);
  if (edge) SDL_FreeSurface(edge);
  return out;
}

}  // namespace cg
