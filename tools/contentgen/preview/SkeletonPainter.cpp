/*
 * Rasterises a posed skeleton on the CPU. For each slot with an attachment, paint takes the quad's
 * corners from the pose, fetches the atlas page through a cache, and fills two textured triangles
 * with the slot's tint and blend mode. Page pixels are premultiplied when loaded, and both the
 * bilinear sampling and the blending rely on that. The cache lives as long as the painter, so
 * reusing one painter avoids decoding pages again.
 */
#include "tools/contentgen/preview/SkeletonPainter.h"

#include "engine/FileUtils.h"

#include <SDL2/SDL_image.h>  // loading the atlas pages

#include <algorithm>  // min/max/clamp
#include <cmath>      // floor

namespace cg {
namespace {

struct P {
  float x, y, u, v;
};

void sample(const std::vector<float>& px, int w, int h, float u, float v, float out[4]) {
  // Texel centres lie at half positions, hence the -0.5: with w = 4, u = 0.5 gives x = 1.5, an
  // equal mix of texels 1 and 2. Clamping repeats the border texel at the edges.
  const float x = std::clamp(u * w - 0.5f, 0.0f, float(w - 1)), y = std::clamp(v * h - 0.5f, 0.0f, float(h - 1));
  const int x0 = int(x), y0 = int(y), x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
  const float fx = x - x0, fy = y - y0;
  for (int c = 0; c < 4; ++c) {
    auto at = [&](int xx, int yy) { return px[(size_t(yy) * w + xx) * 4 + c]; };
    out[c] = (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
  }
}

}  // namespace

// A page that fails to load is cached too, with w = 0, so the file is not tried again and paint
// skips it. The returned pointer stays valid as pages are added, because std::map does not move
// its elements.
const SkeletonPainter::Page* SkeletonPainter::page(const std::string& contentPath) {
  auto it = pages_.find(contentPath);
  if (it != pages_.end()) return &it->second;
  Page p;
  const std::string full = eng::FileUtils::getInstance()->fullPathForFilename(contentPath);
  if (SDL_Surface* raw = IMG_Load(full.c_str())) {
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(raw);
    if (s) {
      p.w = s->w;
      p.h = s->h;
      p.rgba.resize(size_t(p.w) * p.h * 4);
      for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
          // Rows are stepped by pitch, since SDL may pad them beyond w * 4 bytes.
          const unsigned char* q = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
          const float a = q[3] / 255.0f;
          float* d = &p.rgba[(size_t(y) * p.w + x) * 4];
          d[0] = q[0] / 255.0f * a;
          d[1] = q[1] / 255.0f * a;
          d[2] = q[2] / 255.0f * a;
          d[3] = a;
        }
      SDL_FreeSurface(s);
    }
  }
  return &pages_.emplace(contentPath, std::move(p)).first->second;
}

void SkeletonPainter::paint(const eng::skel::SkeletonPose& pose, Canvas& into, float ox, float oy, float scale) {
  const auto& data = pose.data();
  // Slots are painted in list order, so later ones cover earlier ones.
  for (size_t si = 0; si < pose.slots().size(); ++si) {
    const auto& sp = pose.slots()[si];
    if (sp.attachment < 0) continue;
    const auto& att = data.attachments[sp.attachment];
    if (!data.atlas || att.page >= int(data.atlas->pages.size())) continue;
    const Page* pg = page(data.atlas->pages[att.page].imagePath);
    if (!pg || pg->w == 0) continue;
    const auto c = pose.attachmentCorners(int(si));
    P q[4];
    for (int k = 0; k < 4; ++k) q[k] = {ox + c[k * 2] * scale, oy - c[k * 2 + 1] * scale, att.uvs[k * 2], att.uvs[k * 2 + 1]};
    const auto tint = sp.color * att.color;
    const bool additive = data.slots[si].blend == eng::skel::SlotBlend::Additive;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const P& p : q) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    // Two triangles BL-UL-UR and BL-UR-BR; barycentric lookup of the texture coordinate.
    const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto& t : tris) {
      const P &a = q[t[0]], &b = q[t[1]], &d = q[t[2]];
      const float den = (b.y - d.y) * (a.x - d.x) + (d.x - b.x) * (a.y - d.y);
      // den is twice the signed area, so a collapsed triangle is skipped before dividing by it.
      // Its sign cancels in l1 and l2, so either winding works.
      if (std::fabs(den) < 1e-6f) continue;
      for (int y = std::max(0, int(std::floor(y0))); y <= std::min(into.height() - 1, int(y1)); ++y)
        for (int x = std::max(0, int(std::floor(x0))); x <= std::min(into.width() - 1, int(x1)); ++x) {
          const float px = x + 0.5f, py = y + 0.5f;
          const float l1 = ((b.y - d.y) * (px - d.x) + (d.x - b.x) * (py - d.y)) / den;
          const float l2 = ((d.y - a.y) * (px - d.x) + (a.x - d.x) * (py - d.y)) / den;
          const float l3 = 1 - l1 - l2;
          // The small slack keeps rounding from opening a seam along the shared diagonal.
          if (l1 < -1e-4f || l2 < -1e-4f || l3 < -1e-4f) continue;
          float s[4];
          sample(pg->rgba, pg->w, pg->h, l1 * a.u + l2 * b.u + l3 * d.u, l1 * a.v + l2 * b.v + l3 * d.v, s);
          const float al = s[3] * tint.a;
          float* dst = into.pixelAt(x, y);
          // Normal slots blend as premultiplied source-over: texel alpha 0.5 with tint alpha 0.5
          // gives al = 0.25 and keeps 0.75 of the canvas. Additive slots keep all of it, add their
          // colour and leave the alpha as it was.
          const float k = additive ? 1.0f : 1.0f - al;
          dst[0] = s[0] * tint.r * tint.a + dst[0] * k;
          dst[1] = s[1] * tint.g * tint.a + dst[1] * k;
          dst[2] = s[2] * tint.b * tint.a + dst[2] * k;
          dst[3] = std::min(1.0f, (additive ? 0.0f : al) + dst[3] * k);
        }
    }
  }
}

}  // namespace cg
