/*
 * Checks sprites from loading to the drawn frame: picture caching, failed loads, flipping,
 * repeated texture rects, extreme scales, plain rectangles and nine-slice panels. Most tests add a
 * node to the fixture's scene, call render() and probe the returned pixels with at() and near().
 * Probe points are in design coordinates with y growing upwards, and they are chosen a few pixels
 * away from colour borders.
 */
#include "engine/Sprite.h"

#include <gtest/gtest.h>  // test framework

#include "EngineTestSupport.h"
#include "engine/Log.h"
#include "engine/LayerColor.h"
#include "engine/Scale9Sprite.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

using namespace eng;

class SpriteTest : public HeadlessEngineTest {};

TEST_F(SpriteTest, PicturesLoadOnceThroughTheCache) {
  TextureCache* cache = director->getTextureCache();
  Texture2D* first = cache->addImage("updown.png");
  ASSERT_NE(first, nullptr);
  // Compares pointers: a second load with equal contents would not pass, because both requests
  // must yield the same texture object.
  EXPECT_EQ(cache->addImage("updown.png"), first);
  EXPECT_EQ(first->getPixelsWide(), 4);
  EXPECT_EQ(first->getPixelsHigh(), 4);
  EXPECT_EQ(first->getPixel(0, 0), Color4B(0, 255, 0, 255));  // the top row
  Sprite* sprite = Sprite::create("updown.png");
  EXPECT_EQ(sprite->getTexture(), first);
  EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
  EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, BadPicturesGiveEmptySpritesAndALogLine) {
  setLogQuiet(true);
  for (const char* path : {"missing.png", "not_a_picture.png", "../CMakeLists.txt"}) {
    // The count runs on across the loop, so each path is measured against the value just before
    // its own load. Problems have to be counted even while the log is quiet.
    int problems = logProblemCount();
    Sprite* sprite = Sprite::create(path);
    ASSERT_NE(sprite, nullptr) << path;
    EXPECT_EQ(sprite->getTexture(), nullptr) << path;
    EXPECT_EQ(sprite->getContentSize(), Size::ZERO) << path;
    EXPECT_GT(logProblemCount(), problems) << path;
    scene->addChild(sprite);
  }
  setLogQuiet(false);
  render();  // and drawing them is harmless
}

TEST_F(SpriteTest, UprightFlippedAndMirroredByNegativeScale) {
  struct Case {
    const char* name;
    bool flipY;
    float scaleY;
    Color4B top, bottom;
  };
  // The 4-pixel picture scaled by 10 spans y 180 to 220. Probe 215 falls in its top row of pixels
  // and probe 185 in its bottom row.
  const Case cases[] = {
      {"upright", false, 10.f, Color4B::GREEN, Color4B::RED},
      {"flipped", true, 10.f, Color4B::RED, Color4B::GREEN},
      {"negative scale", false, -10.f, Color4B::RED, Color4B::GREEN},
  };
  for (const Case& c : cases) {
    // Without this the sprites of earlier cases would stay in the scene at the same position.
    scene->removeAllChildren();
    Sprite* sprite = Sprite::create("updown.png");
    sprite->setPosition(Vec2(200, 200));
    sprite->setScale(10.f, c.scaleY);
    sprite->setFlippedY(c.flipY);
    scene->addChild(sprite);
    PixelBuffer pixels = render();
    EXPECT_TRUE(near(at(pixels, 200, 215), c.top)) << c.name << " " << at(pixels, 200, 215);
    EXPECT_TRUE(near(at(pixels, 200, 185), c.bottom)) << c.name << " " << at(pixels, 200, 185);
  }
}

TEST_F(SpriteTest, TextureRectLargerThanThePictureRepeatsIt) {
  // A 16-pixel picture (8 red, 8 blue) repeated over 100000 pixels, drawn only where visible.
  Sprite* ground = Sprite::create("stripes.png");
  // Nearest-texel sampling keeps the stripes pure red and blue, with no mixed colours where they
  // meet.
  ground->getTexture()->setAliasTexParameters();
  ground->setTextureRect(Rect(0, 0, 100000, 1));
  ground->setAnchorPoint(Vec2(0, 0));
  ground->setScale(1.f, 100.f);
  ground->setPosition(Vec2(-50000, 0));
  scene->addChild(ground);
  EXPECT_EQ(ground->getContentSize(), Size(100000, 1));
  PixelBuffer pixels = render();
  // Design x 0 is picture column 50000 = the start of a repeat (50000 = 3125 x 16).
  for (float x : {4.f, 1012.f}) {
    EXPECT_TRUE(near(at(pixels, x, 50), Color4B::RED)) << x << " " << at(pixels, x, 50);
    EXPECT_TRUE(near(at(pixels, x + 8.f, 50), Color4B::BLUE)) << x + 8.f << " " << at(pixels, x + 8.f, 50);
  }
  // One tile per visible repeat, not 6250.
  EXPECT_LE(director->getRenderer()->getTriangleCount(), 2 * 82);
}

TEST_F(SpriteTest, HugelyScaledSpriteCoversTheScreen) {
  // A black sheet: a small white picture scaled ten million times and tinted black, over red.
  scene->addChild(LayerColor::create(Color4B::RED));
  Sprite* sheet = Sprite::create("white.png");
  sheet->setPosition(Vec2(640, 360));
  sheet->setScale(10000000.f);
  // White tinted black gives black, so a sheet that is lost or clipped wrongly leaves the red
  // layer visible at a probe.
  sheet->setColor(Color3B::BLACK);
  scene->addChild(sheet);
  PixelBuffer pixels = render();
  for (Vec2 p : {Vec2(1, 1), Vec2(640, 360), Vec2(1279, 719), Vec2(0, 719)}) {
    EXPECT_TRUE(near(at(pixels, p.x, p.y), Color4B::BLACK)) << p.x << "," << p.y << " " << at(pixels, p.x, p.y);
  }
}

TEST_F(SpriteTest, ColouredRectangleWithoutAPicture) {
  Sprite* rect = Sprite::create();
  // With no texture to take a size from, the rect alone sets it. Centred on (100, 100), it covers
  // x 80 to 120, so the probe at 125 sees the background.
  rect->setTextureRect(Rect(0, 0, 40, 20));
  rect->setColor(Color3B(0, 255, 0));
  rect->setPosition(Vec2(100, 100));
  scene->addChild(rect);
  PixelBuffer pixels = render();
  EXPECT_TRUE(near(at(pixels, 100, 100), Color4B::GREEN));
  EXPECT_TRUE(near(at(pixels, 125, 100), Color4B::BLACK));
}

TEST_F(SpriteTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
  // 12x12 picture: 4-pixel red corners, green edges, blue centre; stretched to 200x100.
  Scale9Sprite* panel = Scale9Sprite::create("nine.png", Rect(4, 4, 4, 4));
  panel->getTexture()->setAliasTexParameters();
  panel->setContentSize(Size(200, 100));
  panel->setAnchorPoint(Vec2(0, 0));
  panel->setPosition(Vec2(100, 100));
  scene->addChild(panel);
  // Stretching changes the content size only, and the original size still reports the picture's
  // own.
  EXPECT_EQ(panel->getOriginalSize(), Size(12, 12));
  PixelBuffer pixels = render();
  struct Probe {
    float x, y;
    Color4B color;
  };
  // Corners keep their 4 pixels, so red ends at x 104 and 106 is already green edge. Scaling the
  // whole picture evenly would make the left third about 66 pixels wide and turn both (106, 102)
  // and (110, 110) red.
  for (Probe p : {Probe{102, 102, Color4B::RED}, Probe{297, 197, Color4B::RED}, Probe{106, 102, Color4B::GREEN},
                  Probe{200, 102, Color4B::GREEN}, Probe{102, 150, Color4B::GREEN}, Probe{200, 150, Color4B::BLUE},
                  Probe{110, 110, Color4B::BLUE}}) {
    EXPECT_TRUE(near(at(pixels, p.x, p.y), p.color)) << p.x << "," << p.y << " " << at(pixels, p.x, p.y);
  }
}
