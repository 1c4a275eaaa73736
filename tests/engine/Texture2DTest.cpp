#include "engine/Texture2D.h"

#include <gtest/gtest.h>  // test framework

#include <SDL2/SDL.h>  // surfaces, copying the uploaded texture into the frame

#include "EngineTestSupport.h"
#include "engine/Log.h"

using namespace eng;

namespace {

// A row of pixels, one per colour.
SDL_Surface* rowOf(std::initializer_list<Color4B> colours) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, int(colours.size()), 1, 32, SDL_PIXELFORMAT_RGBA32);
  auto* p = static_cast<Uint8*>(surface->pixels);
  for (const Color4B& c : colours) {
    *p++ = c.r;
    *p++ = c.g;
    *p++ = c.b;
    *p++ = c.a;
  }
  return surface;
}

}  // namespace

class Texture2DTest : public HeadlessEngineTest {
 protected:
  // The SDL texture's texels as they reach the frame, copied 1:1 without blending.
  PixelBuffer uploaded(Texture2D* texture, bool premultiplied) {
    SDL_Renderer* sdl = director->getRenderer()->getSDLRenderer();
    SDL_Texture* t = texture->getSDLTexture(sdl, premultiplied);
    EXPECT_NE(t, nullptr);
    PixelBuffer pixels;
    if (!t) return pixels;
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
    SDL_RenderClear(sdl);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_Rect to{0, 0, texture->getPixelsWide(), texture->getPixelsHigh()};
    SDL_RenderCopy(sdl, t, nullptr, &to);
    EXPECT_TRUE(director->getRenderer()->readPixels(pixels));
    return pixels;
  }
};

// Premultiplying is ours on every renderer (the installed SDL refuses RGBA pixels for it), so the
// texture the window's renderer blends exactly is the one checked here.
TEST_F(Texture2DTest, PremultipliedUploadScalesColoursByAlphaAndKeepsStraightOne) {
  struct Case {
    Color4B straight;
    Color4B premultiplied;
  };
  const Case cases[] = {
      {Color4B(255, 255, 255, 255), Color4B(255, 255, 255, 255)},
      {Color4B(255, 128, 0, 128), Color4B(128, 64, 0, 128)},
      {Color4B(200, 100, 50, 51), Color4B(40, 20, 10, 51)},
      {Color4B(255, 255, 255, 0), Color4B(0, 0, 0, 0)},
      {Color4B(10, 20, 30, 255), Color4B(10, 20, 30, 255)},
  };
  SDL_Surface* surface = rowOf({cases[0].straight, cases[1].straight, cases[2].straight, cases[3].straight,
                                cases[4].straight});
  Texture2D* texture = Texture2D::createWithSurface(surface, "row.png");
  SDL_FreeSurface(surface);
  ASSERT_NE(texture, nullptr);

  PixelBuffer pre = uploaded(texture, true);
  PixelBuffer straight = uploaded(texture, false);
  ASSERT_EQ(pre.width, 1280);
  for (int i = 0; i < 5; ++i) {
    const Color4B got = pre.at(i, 0);
    const Color4B& want = cases[i].premultiplied;
    EXPECT_TRUE(near(got, want, 1) && got.a == want.a) << "pixel " << i << ": " << got << " want " << want;
    EXPECT_TRUE(near(straight.at(i, 0), cases[i].straight, 0)) << "straight pixel " << i << ": " << straight.at(i, 0);
  }
  // The picture in memory stays straight.
  EXPECT_EQ(texture->getPixel(1, 0).r, 255);
}

TEST_F(Texture2DTest, ATextureThatCannotBeUploadedIsTriedAndReportedOnce) {
  // SDL makes no texture of zero pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 0, 0, 32, SDL_PIXELFORMAT_RGBA32);
  Texture2D* texture = Texture2D::createWithSurface(surface, "empty.png");
  SDL_FreeSurface(surface);
  ASSERT_NE(texture, nullptr);
  SDL_Renderer* sdl = director->getRenderer()->getSDLRenderer();
  setLogQuiet(true);
  const int before = logProblemCount();
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_EQ(texture->getSDLTexture(sdl, true), nullptr);
    EXPECT_EQ(texture->getSDLTexture(sdl, false), nullptr);
  }
  setLogQuiet(false);
  EXPECT_EQ(logProblemCount() - before, 2) << lastLogProblem();
  EXPECT_NE(lastLogProblem().find("empty.png"), std::string::npos) << lastLogProblem();
}

// Each half-size texel is the mean of its 2x2 block, colours weighted by alpha so that clear
// texels (black here) do not darken an edge; an odd last column is dropped; too small: none.
TEST_F(Texture2DTest, HalfSizeCopyAveragesBlocksWeightedByAlpha) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 5, 2, 32, SDL_PIXELFORMAT_RGBA32);
  const Color4B texels[2][5] = {
      {Color4B(200, 0, 0, 255), Color4B(0, 0, 0, 0), Color4B(10, 20, 30, 255), Color4B(30, 40, 50, 255), Color4B::WHITE},
      {Color4B(200, 0, 0, 255), Color4B(0, 0, 0, 0), Color4B(10, 20, 30, 255), Color4B(30, 40, 50, 255), Color4B::WHITE},
  };
  for (int y = 0; y < 2; ++y) {
    auto* row = static_cast<Uint8*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < 5; ++x) {
      const Color4B& c = texels[y][x];
      const Uint8 bytes[4] = {c.r, c.g, c.b, c.a};
      std::copy(bytes, bytes + 4, row + x * 4);
    }
  }
  Texture2D* texture = Texture2D::createWithSurface(surface, "blocks");
  SDL_FreeSurface(surface);
  ASSERT_NE(texture, nullptr);
  const SDL_Surface* half = texture->getHalfSizeSurface();
  ASSERT_NE(half, nullptr);
  EXPECT_EQ(half->w, 2);
  EXPECT_EQ(half->h, 1);
  const auto* p = static_cast<const Uint8*>(half->pixels);
  EXPECT_EQ(Color4B(p[0], p[1], p[2], p[3]), Color4B(200, 0, 0, 128));
  EXPECT_EQ(Color4B(p[4], p[5], p[6], p[7]), Color4B(20, 30, 40, 255));

  SDL_Surface* row = rowOf({Color4B::WHITE, Color4B::WHITE});
  Texture2D* tiny = Texture2D::createWithSurface(row, "tiny");
  SDL_FreeSurface(row);
  ASSERT_NE(tiny, nullptr);
  EXPECT_EQ(tiny->getHalfSizeSurface(), nullptr);
}
