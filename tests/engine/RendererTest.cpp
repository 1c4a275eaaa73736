/*
 * Checks the headless renderer by drawing and reading pixels back. Some tests build a scene and
 * render it; others drive the renderer directly, where drawing goes between beginFrame and
 * endFrame and readPixels follows. They cover the fit of the 1280 by 720 design area into other
 * window sizes, blending, clipping, batching and textured triangles. Two coordinate systems meet
 * here: `pixels.at` takes window pixels with y down, while the `at` helper takes design points
 * with y up.
 */
#include "engine/Renderer.h"

#include <gtest/gtest.h>  // test framework

#include <SDL2/SDL.h>  // a two-colour picture

#include <memory>  // owned headless renderers
#include <vector>  // tile vertices

#include "EngineTestSupport.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"

using namespace eng;

// The scale is the smaller of width / 1280 and height / 720, and the rest is split into two equal
// bars. For 1024 x 768 that is min(0.8, 1.07) = 0.8, a picture 576 pixels high and bars of (768 -
// 576) / 2 = 96. For 2000 x 720 the scale is 1 and the side bars are (2000 - 1280) / 2 = 360.
TEST(RendererView, ShowAllScalesUniformlyWithBars) {
  struct Case {
    int w, h;
    float scale;
    Rect viewport;
  };
  for (Case c : {Case{1280, 720, 1.f, Rect(0, 0, 1280, 720)}, Case{1920, 1080, 1.5f, Rect(0, 0, 1920, 1080)},
                 Case{1024, 768, 0.8f, Rect(0, 96, 1024, 576)}, Case{2000, 720, 1.f, Rect(360, 0, 1280, 720)}}) {
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(c.w, c.h);
    EXPECT_FLOAT_EQ(renderer->getViewScale(), c.scale) << c.w << "x" << c.h;
    EXPECT_EQ(renderer->getViewportInPixels(), c.viewport) << c.w << "x" << c.h;
    // Design y is up, pixel y is down, and the two maps undo each other.
    Vec2 topLeft = renderer->designToPixel(Vec2(0, 720));
    EXPECT_EQ(topLeft, c.viewport.origin);
    Vec2 back = renderer->pixelToDesign(renderer->designToPixel(Vec2(321, 123)));
    EXPECT_NEAR(back.x, 321.f, 1e-3f);
    EXPECT_NEAR(back.y, 123.f, 1e-3f);
  }
}

// A 4:3 window, so the picture fills rows 96 to 671 and leaves a bar of 96 rows above and below.
class RendererTest : public HeadlessEngineTest {
 protected:
  int pixelWidth() const override { return 1024; }
  int pixelHeight() const override { return 768; }
};

TEST_F(RendererTest, NothingDrawsIntoTheBars) {
  // Far larger than the design area: it runs on past the top edge, so clipping to the viewport is
  // what keeps the upper bar black.
  scene->addChild(LayerColor::create(Color4B::WHITE, 5000, 5000));
  PixelBuffer pixels = render();
  EXPECT_TRUE(near(pixels.at(512, 50), Color4B::BLACK));   // bar above
  EXPECT_TRUE(near(pixels.at(512, 700), Color4B::BLACK));  // bar below
  EXPECT_TRUE(near(pixels.at(512, 384), Color4B::WHITE));
  // The first pixel of the picture's top left corner, which catches a viewport that starts a row
  // too low.
  EXPECT_TRUE(near(pixels.at(0, 96), Color4B::WHITE));
}

class BlendTest : public HeadlessEngineTest {};

TEST_F(BlendTest, BlendModesCombineAsNamed) {
  // Grey 128 under each test patch; each row: a drawn colour, its blend and the expected result.
  struct Case {
    const char* name;
    Color4B color;
    BlendFunc blend;
    Color4B expected;
  };
  // Worked for the red channel over grey 128. Straight alpha: 255 x 128/255 + 128 x 127/255 is
  // about 191. Additive: 128 + 128 is capped at 255. Premultiplied colour is added as it stands,
  // so with alpha 0 nothing of the grey is taken away and 100 + 128 = 228.
  const Case cases[] = {
      {"straight alpha half red", Color4B(255, 0, 0, 128), BlendFunc::ALPHA_NON_PREMULTIPLIED, Color4B(191, 64, 64, 255)},
      {"additive half red", Color4B(255, 0, 0, 128), BlendFunc::ADDITIVE, Color4B(255, 128, 128, 255)},
      {"premultiplied half red", Color4B(128, 0, 0, 128), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(191, 64, 64, 255)},
      {"premultiplied adds light at alpha 0", Color4B(100, 0, 0, 0), BlendFunc::ALPHA_PREMULTIPLIED, Color4B(228, 128, 128, 255)},
      {"disable replaces", Color4B(0, 0, 255, 255), BlendFunc::DISABLE, Color4B(0, 0, 255, 255)},
  };
  scene->addChild(LayerColor::create(Color4B(128, 128, 128, 255)));
  float x = 10;
  for (const Case& c : cases) {
    LayerColor* patch = LayerColor::create(c.color, 50, 50);
    patch->setBlendFunc(c.blend);
    patch->setPosition(Vec2(x, 10));
    scene->addChild(patch);
    x += 60;
  }
  PixelBuffer pixels = render();
  // Walks the same positions as the drawing loop: patches start at x = 10 and sit 60 apart, and x
  // + 25, 35 is the middle of a 50 by 50 patch. Both loops must keep the same start and step.
  x = 10;
  for (const Case& c : cases) {
    EXPECT_TRUE(near(at(pixels, x + 25, 35), c.expected, 3)) << c.name << ": " << at(pixels, x + 25, 35);
    x += 60;
  }
}

TEST_F(BlendTest, SpriteTintAndOpacityMultiplyThePicture) {
  Sprite* sprite = Sprite::create("white.png");
  sprite->setScale(20.f);
  sprite->setPosition(Vec2(100, 100));
  sprite->setColor(Color3B(255, 128, 0));
  scene->addChild(sprite);
  Sprite* faded = Sprite::create("white.png");
  faded->setScale(20.f);
  faded->setPosition(Vec2(300, 100));
  faded->setOpacity(64);
  scene->addChild(faded);
  PixelBuffer pixels = render();
  EXPECT_TRUE(near(at(pixels, 100, 100), Color4B(255, 128, 0, 255), 3)) << at(pixels, 100, 100);
  // White at opacity 64 over the black background gives 255 x 64/255 = 64 in each colour channel.
  EXPECT_TRUE(near(at(pixels, 300, 100), Color4B(64, 64, 64, 255), 3)) << at(pixels, 300, 100);
}

TEST_F(BlendTest, ScissorClipsUntilPopped) {
  Renderer* renderer = director->getRenderer();
  renderer->beginFrame();
  renderer->pushScissor(Rect(0, 0, 100, 100));
  renderer->drawRect(Rect(0, 0, 400, 400), Color4B::RED);
  renderer->popScissor();
  // Lies wholly outside the clip that was just popped, so it shows only if the pop really lifted
  // the clip.
  renderer->drawRect(Rect(300, 300, 50, 50), Color4B::GREEN);
  renderer->endFrame();
  PixelBuffer pixels;
  ASSERT_TRUE(renderer->readPixels(pixels));
  EXPECT_TRUE(near(at(pixels, 50, 50), Color4B::RED));
  EXPECT_TRUE(near(at(pixels, 150, 150), Color4B::BLACK));
  EXPECT_TRUE(near(at(pixels, 325, 325), Color4B::GREEN));
}

TEST_F(BlendTest, AnEmptyScissorHidesEverything) {
  // Clips that meet nowhere (or have no area) show nothing, not the whole screen.
  for (Rect inner : {Rect(200, 200, 50, 50), Rect(20, 20, 0, 40), Rect(20, 20, 40, 0)}) {
    Renderer* renderer = director->getRenderer();
    renderer->beginFrame();
    renderer->pushScissor(Rect(0, 0, 100, 100));
    renderer->pushScissor(inner);
    renderer->drawRect(Rect(0, 0, 400, 400), Color4B::RED);
    renderer->popScissor();
    renderer->popScissor();
    renderer->endFrame();
    PixelBuffer pixels;
    ASSERT_TRUE(renderer->readPixels(pixels));
    // One point in the outer clip, one in the separate inner clip, one in the span of the clips
    // without area, and one that only the rectangle covers.
    for (Vec2 point : {Vec2(50, 50), Vec2(225, 225), Vec2(30, 30), Vec2(350, 350)}) {
      EXPECT_TRUE(near(at(pixels, int(point.x), int(point.y)), Color4B::BLACK))
          << "clip " << inner.origin.x << "," << inner.origin.y << " " << inner.size.width << "x"
          << inner.size.height << " at " << point.x << "," << point.y;
    }
  }
}

// Sprites with the same texture and blend, added one after another, are batched: 100 quads of two
// triangles make 200 triangles in a single call.
TEST_F(BlendTest, SameTextureSpritesShareOneDrawCall) {
  for (int i = 0; i < 100; ++i) {
    Sprite* sprite = Sprite::create("white.png");
    sprite->setPosition(Vec2(float(10 + i * 12), 300));
    scene->addChild(sprite);
  }
  render();
  EXPECT_EQ(director->getRenderer()->getDrawCallCount(), 1);
  EXPECT_EQ(director->getRenderer()->getTriangleCount(), 200);
}

TEST_F(BlendTest, AHugeQuadIsDrawnOnceWhereItsTrianglesMeet) {
  // One corner far past the screen: the quad is clipped whole, so half-transparent white over
  // black is half grey everywhere (a triangle drawn twice would be lighter).
  Renderer* renderer = director->getRenderer();
  const Color4B halfWhite(255, 255, 255, 128);
  // Both points sampled inside the quad lie on the line x = y between the first and the far
  // corner, where two triangles split along that diagonal share an edge. Drawn once, a pixel there
  // is 128; drawn twice it would be about 192, far outside the tolerance of 3.
  const Vertex quad[4] = {{Vec2(100, 100), halfWhite, Vec2()},
                          {Vec2(300, 100), halfWhite, Vec2()},
                          {Vec2(50000, 50000), halfWhite, Vec2()},
                          {Vec2(100, 300), halfWhite, Vec2()}};
  renderer->beginFrame();
  renderer->drawQuad(nullptr, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
  renderer->endFrame();
  PixelBuffer pixels;
  ASSERT_TRUE(renderer->readPixels(pixels));
  const Color4B halfGrey(128, 128, 128, 255);
  EXPECT_TRUE(near(at(pixels, 150, 150), halfGrey, 3)) << "first triangle: " << at(pixels, 150, 150);
  EXPECT_TRUE(near(at(pixels, 400, 400), halfGrey, 3)) << "second triangle: " << at(pixels, 400, 400);
  EXPECT_TRUE(near(at(pixels, 50, 50), Color4B::BLACK)) << "outside: " << at(pixels, 50, 50);
}

TEST_F(BlendTest, TurnedPicturesAreDrawnTurned) {
  // Red left half, blue right half; each row: the rotation and where each half must land.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      // Rows are stepped by pitch because SDL may pad them. RGBA32 means the bytes lie in the
      // order red, green, blue, alpha on any machine.
      auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      p[0] = x < 2 ? 255 : 0, p[1] = 0, p[2] = x < 2 ? 0 : 255, p[3] = 255;
    }
  }
  Texture2D* texture = Texture2D::createWithSurface(surface, "halves.png");
  SDL_FreeSurface(surface);
  ASSERT_NE(texture, nullptr);
  // Nearest-pixel sampling keeps the border between the halves sharp, so no sample is a mix of red
  // and blue.
  texture->setAliasTexParameters();
  struct Case {
    float rotation;
    Vec2 redAt, blueAt;  // offsets from the centre
  };
  // Positive angles turn clockwise and offsets have y up, so at 90 degrees the left, red half
  // points up. Scaled by 20 the picture is 80 by 40, and an offset of 30 falls inside the outer
  // pixel column of a half.
  const Case cases[] = {{0.f, Vec2(-30, 0), Vec2(30, 0)},
                        {-90.f, Vec2(0, -30), Vec2(0, 30)},
                        {90.f, Vec2(0, 30), Vec2(0, -30)},
                        {180.f, Vec2(30, 0), Vec2(-30, 0)}};
  float x = 150;
  for (const Case& c : cases) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(20.f);
    sprite->setRotation(c.rotation);
    sprite->setPosition(Vec2(x, 300));
    scene->addChild(sprite);
    x += 200;
  }
  PixelBuffer pixels = render();
  x = 150;
  for (const Case& c : cases) {
    const Vec2 centre(x, 300);
    EXPECT_TRUE(near(at(pixels, centre.x + c.redAt.x, centre.y + c.redAt.y), Color4B::RED))
        << c.rotation << " degrees: " << at(pixels, centre.x + c.redAt.x, centre.y + c.redAt.y);
    EXPECT_TRUE(near(at(pixels, centre.x + c.blueAt.x, centre.y + c.blueAt.y), Color4B::BLUE))
        << c.rotation << " degrees: " << at(pixels, centre.x + c.blueAt.x, centre.y + c.blueAt.y);
    x += 200;
  }
}

TEST_F(BlendTest, TilesSideBySideLeaveNoGapWhereverTheCameraStands) {
  // Map tiles 80 pixels wide scrolled by a fraction of a pixel: their shared edge once came out
  // at 79.99999 pixels of width, which SDL's blitter cut to 79, leaving a black column.
  Texture2D* white = Sprite::create("white.png")->getTexture();
  Renderer* renderer = director->getRenderer();
  for (float scroll : {92.5187f, 0.5f, 37.25f, 1.49f}) {
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    // Eighteen tiles span 1440 pixels. Even at the largest scroll they reach 1440 - 92.5 = 1347.5,
    // past the last column at 1279, so a dark column can only be a gap.
    for (int tile = 0; tile < 18; ++tile) {
      // The right edge is the rounded left edge plus 80, while the next tile works out its own
      // left edge. The two floats for one shared edge can therefore differ slightly.
      const float left = float(tile * 80) - scroll, right = left + 80.f;
      const int base = int(vertices.size());
      for (const Vertex& v : {Vertex{Vec2(left, 0), Color4B::WHITE, Vec2(0, 1)}, Vertex{Vec2(right, 0), Color4B::WHITE, Vec2(1, 1)},
                              Vertex{Vec2(right, 720), Color4B::WHITE, Vec2(1, 0)}, Vertex{Vec2(left, 720), Color4B::WHITE, Vec2(0, 0)}}) {
        vertices.push_back(v);
      }
      // The quad's indices count from 0, so each tile shifts them by the number of vertices stored
      // before it.
      for (int k : Renderer::kQuadIndices) indices.push_back(base + k);
    }
    renderer->beginFrame();
    renderer->drawTriangles(white, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()),
                            BlendFunc::ALPHA_NON_PREMULTIPLIED);
    renderer->endFrame();
    PixelBuffer pixels;
    ASSERT_TRUE(renderer->readPixels(pixels));
    for (int x = 0; x < 1280; ++x) {
      ASSERT_TRUE(near(pixels.at(x, 360), Color4B::WHITE)) << "scrolled " << scroll << ": column " << x << " is "
                                                           << pixels.at(x, 360);
    }
  }
}

TEST_F(BlendTest, AScaledPictureLooksTheSameOnceItsStretchedCopyIsKept) {
  // Headless, a picture drawn at the same scale again is blitted from a copy stretched once; the
  // frames before and after the copy exists must be the same pixels.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      auto* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
      // Red follows x, green follows y and alpha rises from 128 to 248, so a shifted, flipped or
      // differently blended copy changes some bytes.
      p[0] = Uint8(x * 16), p[1] = Uint8(y * 16), p[2] = 90, p[3] = Uint8(128 + x * 8);
    }
  }
  Texture2D* texture = Texture2D::createWithSurface(surface, "gradient.png");
  SDL_FreeSurface(surface);
  ASSERT_NE(texture, nullptr);
  // Covers a fractional enlargement (16 x 2.6 = 41.6 pixels), a reduction and a whole factor. The
  // x position depends on the scale, which keeps the three sprites apart.
  for (float scale : {2.6f, 0.45f, 3.f}) {
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setScale(scale);
    sprite->setOpacity(200);
    sprite->setPosition(Vec2(100.f + 150.f * scale, 300.3f));
    scene->addChild(sprite);
  }
  PixelBuffer first = render();
  // This frame draws the same scales a second time, so the first and third pictures fall on either
  // side of the copy being made.
  render();
  PixelBuffer kept = render();
  ASSERT_EQ(first.rgba.size(), kept.rgba.size());
  size_t differing = 0;
  for (size_t i = 0; i < first.rgba.size(); ++i) differing += first.rgba[i] != kept.rgba[i];
  EXPECT_EQ(differing, 0u);
  // Two black frames would also be equal, so this makes sure that the comparison saw a picture.
  EXPECT_FALSE(near(at(first, 100 + 150 * 2.6f, 300), Color4B::BLACK)) << "the picture is drawn";
}
