/*
 * Paints small UI images from formulas and saves them as PNG files. Each picture in a fixed list
 * pairs a file name and size with a painter, a function giving the colour at a point in pixel
 * units, with y running down. writeDemoPictures walks the list, and writePicture fills a surface
 * pixel by pixel from averaged painter samples before saving it.
 */
#include "platform/DemoPictures.h"

#include <algorithm>   // clamp, min
#include <cmath>       // distances for rounded corners and the star
#include <functional>  // the painters
#include <vector>      // the picture list

#include <SDL2/SDL.h>  // RGBA surfaces

#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Types.h"

namespace host {
namespace {

using eng::Color4B;
using Painter = std::function<Color4B(float x, float y)>;  // straight-alpha colour at a point

struct Picture {
  const char* file;
  int width;
  int height;
  Painter paint;
};

Color4B mix(const Color4B& a, const Color4B& b, float t) {
  // The difference is taken in int, so a falling channel works: from 90 to 40 at t 0.5 gives 65.
  // Clamping t keeps the result between the two ends, and so within a byte.
  auto channel = [t](uint8_t p, uint8_t q) { return static_cast<uint8_t>(std::lround(p + (q - p) * std::clamp(t, 0.f, 1.f))); };
  return Color4B(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b), channel(a.a, b.a));
}

// Signed distance to a rounded rectangle of this size (negative inside).
float roundedDistance(float x, float y, float width, float height, float radius) {
  // qx and qy measure how far the point lies beyond the box shrunk by the radius. For 200x64 and
  // radius 16, the top middle (100, 0) gives qx -84, qy 16 and a distance of 0, on the edge; the
  // corner (0, 0) gives 16 and 16, about 6.6 outside.
  const float qx = std::fabs(x - width * 0.5f) - (width * 0.5f - radius);
  const float qy = std::fabs(y - height * 0.5f) - (height * 0.5f - radius);
  const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
  return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

// A rounded box with a border and a top-to-bottom gradient.
Painter box(float width, float height, float radius, float border, Color4B top, Color4B bottom, Color4B edge) {
  return [=](float x, float y) {
    const float d = roundedDistance(x, y, width, height, radius);
    if (d > 0.f) return Color4B(0, 0, 0, 0);
    return d > -border ? edge : mix(top, bottom, y / height);
  };
}

bool insideStar(float x, float y, float cx, float cy, float outer, float inner) {
  // Crossing count over the ten-sided outline.
  bool inside = false;
  // Edge i joins corner i to the one before it; starting j at 9 closes the outline.
  for (int i = 0, j = 9; i < 10; j = i++) {
    auto corner = [&](int k, float& px, float& py) {
      const float angle = eng::kPi / 2.f + k * eng::kPi / 5.f;
      const float r = k % 2 == 0 ? outer : inner;
      px = cx + r * std::cos(angle);
      py = cy - r * std::sin(angle);
    };
    float xi, yi, xj, yj;
    corner(i, xi, yi);
    corner(j, xj, yj);
    // An edge counts when its ends lie on different sides of y, which also rules out a level edge
    // and a division by zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

const std::vector<Picture>& pictures() {
  // The sizes given to box must match the picture's own, because painters work in its pixel units.
  static const std::vector<Picture> list = {
      {"button.png", 200, 64, box(200, 64, 16, 3, {90, 150, 235, 255}, {40, 90, 185, 255}, {200, 225, 255, 255})},
      {"button_pressed.png", 200, 64, box(200, 64, 16, 3, {250, 175, 60, 255}, {205, 110, 20, 255}, {255, 235, 180, 255})},
      {"button_disabled.png", 200, 64, box(200, 64, 16, 3, {130, 130, 130, 255}, {95, 95, 95, 255}, {170, 170, 170, 255})},
      {"panel.png", 48, 48, box(48, 48, 12, 4, {36, 44, 66, 235}, {22, 26, 40, 235}, {215, 180, 90, 255})},
      {"bar_back.png", 300, 24, box(300, 24, 10, 2, {25, 25, 30, 255}, {45, 45, 55, 255}, {120, 120, 130, 255})},
      {"bar_fill.png", 300, 24, box(300, 24, 10, 2, {120, 230, 110, 255}, {40, 160, 50, 255}, {190, 255, 180, 255})},
      {"star.png", 64, 64,
       [](float x, float y) {
         if (!insideStar(x, y, 32, 34, 30, 12)) return Color4B(0, 0, 0, 0);
         return mix(Color4B(255, 245, 150, 255), Color4B(240, 170, 20, 255), y / 64.f);
       }},
      {"dot.png", 32, 32,
       [](float x, float y) {
         const float t = std::hypot(x - 16.f, y - 16.f) / 16.f;
         return Color4B(255, 255, 255, static_cast<uint8_t>(std::lround(255 * std::clamp(1.f - t, 0.f, 1.f))));
       }},
  };
  return list;
}

// 4x4 samples a pixel, averaged with their alpha so the edges stay clean.
Color4B sample(const Picture& picture, int px, int py) {
  float r = 0, g = 0, b = 0, a = 0;
  for (int sy = 0; sy < 4; ++sy) {
    for (int sx = 0; sx < 4; ++sx) {
      Color4B c = picture.paint(px + (sx + 0.5f) / 4.f, py + (sy + 0.5f) / 4.f);
      // Weighting by alpha keeps transparent samples from darkening the rim: with 8 of 16 samples
      // opaque, the colour is unchanged and alpha becomes 128.
      r += c.r * c.a;
      g += c.g * c.a;
      b += c.b * c.a;
      a += c.a;
    }
  }
  // A fully transparent pixel has no weight to divide by.
  if (a == 0) return Color4B(0, 0, 0, 0);
  return Color4B(static_cast<uint8_t>(std::lround(r / a)), static_cast<uint8_t>(std::lround(g / a)),
                 static_cast<uint8_t>(std::lround(b / a)), static_cast<uint8_t>(std::lround(a / 16)));
}

bool writePicture(const Picture& picture, const std::string& path) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, picture.width, picture.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    eng::logError("%s: cannot make a surface (%s)", path.c_str(), SDL_GetError());
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    // Rows are stepped by pitch, which may be larger than width * 4.
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < picture.width; ++x) {
      const Color4B c = sample(picture, x, y);
      uint8_t* p = row + x * 4;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  const bool saved = eng::saveImagePNG(surface, path);
  SDL_FreeSurface(surface);
  return saved;
}

}  // namespace

bool writeDemoPictures(const std::string& dir) {
  if (!eng::FileUtils::createDirectories(dir)) {
    eng::logError("%s: cannot create the folder", dir.c_str());
    return false;
  }
  for (const Picture& picture : pictures()) {
    // Stops at the first failure; files already written stay.
    if (!writePicture(picture, dir + "/" + picture.file)) return false;
  }
  return true;
}

}  // namespace host
