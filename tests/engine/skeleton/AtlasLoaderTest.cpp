/*
 * Feeds atlas text to parseAtlas and checks the pages, regions and error text that come back
 * through its two output parameters. The good atlases cover both layouts, path joining, turned
 * regions and a page whose size comes from its image. The refused ones are checked by a fragment
 * of their message. Regions are looked up by name through findRegion, so the first test also pins
 * what happens to duplicate and unknown names.
 */
#include "engine/skeleton/AtlasLoader.h"

#include <gtest/gtest.h>  // test framework

#include "tests/engine/skeleton/SkeletonTestSupport.h"

using eng::skel::Atlas;
using eng::skel::AtlasRegion;
using eng::skel::parseAtlas;

namespace {

// Two pages, the first in the 3.8 layout, the second in the newer one.
const char* kTwoPages = R"(
chars/hero.png
size: 256,128
format: RGBA8888
filter: Linear,Linear
repeat: none
torso
  rotate: false
  xy: 2, 2
  size: 60, 90
  orig: 64, 96
  offset: 2, 3
  index: -1
sword
  rotate: true
  xy: 100, 4
  size: 20, 120
  orig: 20, 120
  offset: 0, 0
  index: -1
torso
  xy: 0, 0
  size: 1, 1

hero2.png
size: 64,64
pma: true
gem
bounds: 8, 16, 10, 12
offsets: 1, 2, 12, 16
rotate: 90
)";

}  // namespace

TEST(AtlasLoader, ReadsPagesRegionsRotationAndStripping) {
  Atlas atlas;
  std::string error;
  // The atlas path matters even though the text is passed in: its directory goes in front of each
  // page name, so "chars/hero.png" becomes "chars/hero/chars/hero.png".
  ASSERT_TRUE(parseAtlas(kTwoPages, "chars/hero/hero.atlas", atlas, error)) << error;
  ASSERT_EQ(atlas.pages.size(), 2u);
  EXPECT_EQ(atlas.pages[0].imagePath, "chars/hero/chars/hero.png");
  EXPECT_EQ(atlas.pages[1].imagePath, "chars/hero/hero2.png");
  EXPECT_FALSE(atlas.pages[0].premultipliedAlpha);
  EXPECT_TRUE(atlas.pages[1].premultipliedAlpha);

  // w and h are the size of the upright picture, while u2 and v2 follow the area on the page,
  // which has the two swapped when rotated is true.
  struct Case {
    const char* name;
    int page, x, y, w, h, origW, origH, offX, offY;
    bool rotated;
    float u, v, u2, v2;
  };
  // In the newer layout, bounds holds x, y, w, h and offsets holds offX, offY, origW, origH.
  // "rotate: 90" means the same as "rotate: true", so the 10x12 gem covers 12x10 on the page and
  // ends at 8 + 12 = 20 and 16 + 10 = 26.
  const Case cases[] = {
      // The first "torso" wins over the later one of the same name.
      {"torso", 0, 2, 2, 60, 90, 64, 96, 2, 3, false, 2 / 256.f, 2 / 128.f, 62 / 256.f, 92 / 128.f},
      // Rotated: the page footprint is 120 wide and 20 high.
      {"sword", 0, 100, 4, 20, 120, 20, 120, 0, 0, true, 100 / 256.f, 4 / 128.f, 220 / 256.f, 24 / 128.f},
      {"gem", 1, 8, 16, 10, 12, 12, 16, 1, 2, true, 8 / 64.f, 16 / 64.f, 20 / 64.f, 26 / 64.f},
  };
  for (const Case& c : cases) {
    const AtlasRegion* r = atlas.findRegion(c.name);
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->page, c.page) << c.name;
    EXPECT_EQ(r->xPx, c.x) << c.name;
    EXPECT_EQ(r->yPx, c.y) << c.name;
    EXPECT_EQ(r->widthPx, c.w) << c.name;
    EXPECT_EQ(r->heightPx, c.h) << c.name;
    EXPECT_EQ(r->origWidthPx, c.origW) << c.name;
    EXPECT_EQ(r->origHeightPx, c.origH) << c.name;
    EXPECT_EQ(r->offsetXPx, c.offX) << c.name;
    EXPECT_EQ(r->offsetYPx, c.offY) << c.name;
    EXPECT_EQ(r->rotated, c.rotated) << c.name;
    EXPECT_FLOAT_EQ(r->u, c.u) << c.name;
    EXPECT_FLOAT_EQ(r->v, c.v) << c.name;
    EXPECT_FLOAT_EQ(r->u2, c.u2) << c.name;
    EXPECT_FLOAT_EQ(r->v2, c.v2) << c.name;
  }
  EXPECT_EQ(atlas.findRegion("shield"), nullptr);
}

TEST(AtlasLoader, PageWithoutSizeTakesTheImageSize) {
  skeltest::ContentDir dir;
  // The page must exist before parsing, because without a size line its 64x64 dimensions are read
  // from the image. The region's lower edge is then 32 / 64 = 0.5.
  ASSERT_TRUE(skeltest::writeFigurePage(dir.full("figure.png")));
  Atlas atlas;
  std::string error;
  ASSERT_TRUE(parseAtlas("figure.png\nbody\n  xy: 0, 0\n  size: 16, 32\n", "figure.atlas", atlas, error))
      << error;
  EXPECT_EQ(atlas.pages[0].widthPx, 64);
  EXPECT_EQ(atlas.pages[0].heightPx, 64);
  EXPECT_FLOAT_EQ(atlas.regions[0].v2, 0.5f);
}

TEST(AtlasLoader, RefusesMalformedAtlases) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Line numbers in messages count from 1. The outside-page cases end at 60 + 8 = 68 on a 64 px
  // page; the turned one would fit upright, ending at 60 + 2 = 62.
  const Case cases[] = {
      {"", "no pages"},
      {"p.png\nsize: 64,64\nr\n  rotate: 45\n  size: 4, 4\n", "unsupported rotation \"45\""},
      {"p.png\nsize: 64,64\nr\n  xy: 0, 0\n", "region \"r\" has no size"},
      {"p.png\nsize: 64,64\nr\n  size: 4, x\n", "line 4: bad region size"},
      {"p.png\nsize: 64\n", "line 2: bad page size"},
      {"p.png\nsize: 64,64\nr\n  xy: 60, 0\n  size: 8, 4\n", "region \"r\" lies outside its page"},
      {"p.png\nsize: 64,64\nr\n  rotate: true\n  xy: 0, 60\n  size: 8, 2\n", "lies outside its page"},  // only turned
      {"p.png\nsize: 64,64\nr\n  size: 4, 4\n  orig: 0, 4\n", "has no original size"},
      {"missing.png\nr\n  size: 4, 4\n", "has no size and its image cannot be read"},
  };
  skeltest::ContentDir dir;  // an empty content root: no page images
  for (const Case& c : cases) {
    Atlas atlas;
    std::string error;
    EXPECT_FALSE(parseAtlas(c.text, "a.atlas", atlas, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error;
  }
}

TEST(AtlasLoader, MissingFileIsAnError) {
  skeltest::ContentDir dir;
  std::string error;
  EXPECT_EQ(eng::skel::loadAtlasFile("nothing/here.atlas", error), nullptr);
  EXPECT_EQ(error, "missing or empty file");
}
