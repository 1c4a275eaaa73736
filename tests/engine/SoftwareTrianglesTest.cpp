/*
 * Draws small textured quads with eng::fillTriangles into an SDL surface in memory and checks the
 * pixels that come out. Each test fills a fresh Surfaces pair, draws over it, then reads pixels
 * back with at() and compares them through near(), which allows for rounding. The turned quad from
 * fillTurnedQuad serves the tests of blending, coverage, clipping and texture mapping. The last
 * test builds its own quads and pictures, because it depends on the ratio of texels to pixels.
 */
#include "engine/SoftwareTriangles.h"

#include <gtest/gtest.h>  // test framework

#include <cmath>    // a turned quad
#include <cstdint>  // pixels
#include <cstring>  // reading a pixel

namespace {

// An ARGB8888 target filled with one colour, and an RGBA32 picture of one colour.
struct Surfaces {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 200, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  // SDL_FillRect stores the colour as given, without blending, so a texel with alpha 0 keeps its
  // colour channels and alpha exactly as passed.
  Surfaces(SDL_Color under, SDL_Color texel) {
    SDL_FillRect(target, nullptr, SDL_MapRGBA(target->format, under.r, under.g, under.b, under.a));
    SDL_FillRect(picture, nullptr, SDL_MapRGBA(picture->format, texel.r, texel.g, texel.b, texel.a));
  }
  ~Surfaces() {
    SDL_FreeSurface(target);
    SDL_FreeSurface(picture);
  }
  SDL_Color at(int x, int y) const {
    uint32_t pixel;
    // Rows are pitch bytes apart, which may be more than 200 * 4. The factor 4 holds for the
    // 32-bit target only, and nothing checks the range, so x and y must stay within 0 to 199.
    std::memcpy(&pixel, static_cast<const uint8_t*>(target->pixels) + y * target->pitch + x * 4, 4);
    SDL_Color c;
    SDL_GetRGBA(pixel, target->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

// A quad around (100, 100) turned by `radians`, its two triangles sharing a diagonal.
void fillTurnedQuad(Surfaces& s, float radians, SDL_Color color, SDL_BlendMode mode, const SDL_Rect& clip) {
  const float corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
  const float uvs[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  SDL_Vertex quad[4];
  for (int i = 0; i < 4; ++i) {
    float x = corners[i][0], y = corners[i][1];
    // A plain rotation about the centre. As y grows downwards, a positive angle turns the quad
    // clockwise on screen: at a quarter turn the bottom-left corner (-50, 50) lands at (50, 50),
    // the top left.
    quad[i].position = {100.f + x * std::cos(radians) - y * std::sin(radians), 100.f + x * std::sin(radians) + y * std::cos(radians)};
    quad[i].color = color;
    quad[i].tex_coord = {uvs[i][0], uvs[i][1]};
  }
  // Corners 0 and 2 appear in both triangles, so they meet along that diagonal with exactly equal
  // end points.
  const int indices[6] = {0, 1, 2, 2, 3, 0};
  eng::fillTriangles(s.target, clip, s.picture, mode, quad, indices, 6);
}

// The 8-bit channels are promoted to int before the subtraction, so a difference below zero does
// not wrap.
bool near(const SDL_Color& a, const SDL_Color& b, int tolerance = 1) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
         std::abs(a.a - b.a) <= tolerance;
}

const SDL_Rect kWhole{0, 0, 200, 200};

}  // namespace

TEST(SoftwareTriangles, BlendModesCombineAsSDLDoes) {
  struct Case {
    const char* name;
    SDL_Color texel, vertex;
    SDL_BlendMode mode;
    SDL_Color expected;  // over opaque grey 100
  };
  // The source colour is texel times vertex colour, and its alpha is the product of both alphas.
  // For "half over" red is 200 * 128/255 + 100 * 127/255, about 150. For "add" the target keeps
  // its full weight: 100 + 200 * 128/255, about 200.
  const Case cases[] = {
      {"opaque over", {200, 40, 0, 255}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, {200, 40, 0, 255}},
      {"half over", {200, 40, 0, 255}, {255, 255, 255, 128}, SDL_BLENDMODE_BLEND, {150, 70, 50, 255}},
      {"half-clear texel", {255, 255, 255, 128}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, {178, 178, 178, 255}},
      {"tinted", {255, 255, 255, 255}, {255, 0, 128, 255}, SDL_BLENDMODE_BLEND, {255, 0, 128, 255}},
      {"tinted half", {255, 255, 255, 255}, {0, 255, 0, 128}, SDL_BLENDMODE_BLEND, {50, 178, 50, 255}},
      {"add", {200, 40, 0, 255}, {255, 255, 255, 128}, SDL_BLENDMODE_ADD, {200, 120, 100, 255}},
      {"add saturates", {255, 255, 255, 255}, {255, 255, 255, 255}, SDL_BLENDMODE_ADD, {255, 255, 255, 255}},
      {"add tinted", {255, 255, 255, 255}, {255, 0, 0, 255}, SDL_BLENDMODE_ADD, {255, 100, 100, 255}},
      {"clear texel adds nothing", {255, 255, 255, 0}, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, {100, 100, 100, 255}},
      {"replace", {10, 20, 30, 255}, {255, 255, 255, 255}, SDL_BLENDMODE_NONE, {10, 20, 30, 255}},
  };
  for (const Case& c : cases) {
    // New surfaces for each case, since blending over the previous result would change the grey
    // that the expected values start from.
    Surfaces s({100, 100, 100, 255}, c.texel);
    // The centre stays at (100, 100) whatever the angle, so the pixel read below is covered by the
    // quad.
    fillTurnedQuad(s, 0.4f, c.vertex, c.mode, kWhole);
    SDL_Color got = s.at(100, 100);
    EXPECT_TRUE(near(got, c.expected)) << c.name << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b)
                                       << "," << int(got.a);
  }
}

TEST(SoftwareTriangles, HalvesOfATurnedQuadCoverEachPixelOnce) {
  // Half-transparent white over black: a pixel covered twice would be lighter, a gap black.
  for (float radians : {0.f, 0.3f, 0.7853982f, 1.f, 2.5f}) {
    Surfaces s({0, 0, 0, 255}, {255, 255, 255, 255});
    fillTurnedQuad(s, radians, {255, 255, 255, 128}, SDL_BLENDMODE_BLEND, kWhole);
    // One layer gives 255 * 128/255 = 128. A second layer would give 128 + 128 * 127/255, about
    // 192, which matches neither colour and counts as other.
    int once = 0, other = 0;
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 200; ++x) {
        SDL_Color c = s.at(x, y);
        if (near(c, {128, 128, 128, 255})) ++once;
        else if (!near(c, {0, 0, 0, 255})) ++other;
      }
    }
    EXPECT_EQ(other, 0) << radians << " radians";
    // Turning keeps the area at 100 * 100. The outline is 400 pixels long, and the margin of 200
    // allows for how edge pixels are rounded in or out at each angle.
    EXPECT_NEAR(once, 100 * 100, 200) << radians << " radians: the quad's area";
  }
}

TEST(SoftwareTriangles, NothingIsDrawnOutsideTheClip) {
  Surfaces s({0, 0, 0, 255}, {255, 255, 255, 255});
  // The farthest corner of this clip is about 28 pixels from the quad's centre, while the quad
  // reaches at least 50 in every direction. The clip therefore lies wholly inside it, and each
  // clip pixel must be white.
  const SDL_Rect clip{90, 80, 30, 20};
  fillTurnedQuad(s, 0.5f, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, clip);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      bool inside = x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h;
      // ASSERT stops at the first wrong pixel instead of reporting up to 40000 of them.
      ASSERT_TRUE(near(s.at(x, y), inside ? SDL_Color{255, 255, 255, 255} : SDL_Color{0, 0, 0, 255}))
          << "pixel " << x << "," << y;
    }
  }
}

TEST(SoftwareTriangles, TexelsAreMappedAcrossTheWholeQuad) {
  // Left half of the picture red, right half blue, turned a quarter: red lands on top.
  Surfaces s({0, 0, 0, 255}, {0, 0, 255, 255});
  SDL_Rect left{0, 0, 4, 8};
  SDL_FillRect(s.picture, &left, SDL_MapRGBA(s.picture->format, 255, 0, 0, 255));
  fillTurnedQuad(s, 1.5707964f, {255, 255, 255, 255}, SDL_BLENDMODE_BLEND, kWhole);
  // After the quarter turn the screen row follows the picture's u: row 55 is about 5 pixels into
  // the 100, u near 0.05, which is texel column 0 of 8. Row 145 has u near 0.95, column 7.
  EXPECT_TRUE(near(s.at(100, 55), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.at(100, 145), {0, 0, 255, 255}));
  // The outermost rows still show the picture's edge texels, not a texel short.
  EXPECT_TRUE(near(s.at(100, 51), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.at(100, 148), {0, 0, 255, 255}));
}

// A picture of red and clear texel columns, drawn at a quarter of its size: the half-size copy
// shows red at half strength everywhere (clear texels weighted out of the colour), where the
// full picture alone would show whichever column each pixel hits.
TEST(SoftwareTriangles, PicturesShownSmallSampleTheHalfSizeCopy) {
  Surfaces s({0, 0, 0, 255}, {0, 0, 0, 0});
  SDL_Surface* stripes = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 64; ++y) {
    auto* row = static_cast<uint8_t*>(stripes->pixels) + y * stripes->pitch;
    for (int x = 0; x < 64; ++x) {
      // SDL_PIXELFORMAT_RGBA32 means the bytes R, G, B, A in memory order on any byte order, so
      // the array can be copied straight in.
      const uint8_t texel[4] = {255, 0, 0, uint8_t(x % 2 == 0 ? 255 : 0)};
      std::memcpy(row + x * 4, texel, 4);
    }
  }
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 32; ++y) {
    auto* row = static_cast<uint8_t*>(half->pixels) + y * half->pitch;
    for (int x = 0; x < 32; ++x) {
      // A 2x2 block of the stripes holds two opaque and two clear texels: alpha averages to 127.5,
      // rounded to 128, and red stays 255.
      const uint8_t texel[4] = {255, 0, 0, 128};
      std::memcpy(row + x * 4, texel, 4);
    }
  }
  const SDL_Color white{255, 255, 255, 255};
  // Both quads start at row 20 but cover columns 10 to 25 and 60 to 123, so neither draws over the
  // other.
  auto quadAt = [&](float left, float size, SDL_Vertex quad[4]) {
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
      quad[i].position = {left + corners[i][0] * size, 20.f + corners[i][1] * size};
      quad[i].color = white;
      quad[i].tex_coord = {corners[i][0], corners[i][1]};
    }
  };
  const int indices[6] = {0, 1, 2, 2, 3, 0};
  SDL_Vertex small[4], large[4];
  quadAt(10.f, 16.f, small);   // four texels a pixel each way
  quadAt(60.f, 64.f, large);   // one texel a pixel: the full picture
  // Counts the calls of the callback, which shows when the half-size copy is requested as well as
  // how often.
  int asked = 0;
  auto halfSize = [&]() -> const SDL_Surface* {
    ++asked;
    return half;
  };
  // The large quad goes first so that the counter can be seen still at 0 before the small one
  // raises it.
  eng::fillTriangles(s.target, kWhole, stripes, SDL_BLENDMODE_BLEND, large, indices, 6, halfSize);
  EXPECT_EQ(asked, 0) << "not made for a picture shown at its size";
  eng::fillTriangles(s.target, kWhole, stripes, SDL_BLENDMODE_BLEND, small, indices, 6, halfSize);
  EXPECT_EQ(asked, 1) << "asked once for both triangles";
  // Half-strength red over black is 255 * 128/255 = 128. Sampling the full picture would step four
  // columns a pixel and so keep hitting columns of one kind, giving 255 or 0 all along the row.
  for (int x = 10; x < 26; ++x) EXPECT_TRUE(near(s.at(x, 28), {128, 0, 0, 255})) << "small, x " << x;
  // At one texel a pixel, x 60 is column 0, opaque red, and x 61 is column 1, clear, where the
  // black target shows through.
  EXPECT_TRUE(near(s.at(60, 28), {255, 0, 0, 255}));
  EXPECT_TRUE(near(s.at(61, 28), {0, 0, 0, 255}));
  // The callback only lends its surface, so both pictures are freed here, after the last draw that
  // reads them.
  SDL_FreeSurface(half);
  SDL_FreeSurface(stripes);
}
