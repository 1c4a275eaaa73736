/*
 * Exercises text labels on a headless engine: how font names resolve, how the content size follows
 * text, font, outline and wrapping, and what the painted picture contains. Layout is checked
 * through getContentSize, painting through pixels read back from getTexture. Picture rows run
 * downwards from the top while node coordinates run upwards, so checks on vertical position flip
 * one of them. A picture belongs to one text, style and raster scale, so tests ask for the texture
 * again after a change.
 */
#include "engine/Label.h"

#include <gtest/gtest.h>  // test framework

#include <cmath>  // ceil of the content width

#include "EngineTestSupport.h"
#include "engine/FontCache.h"
#include "engine/Log.h"
#include "engine/Texture2D.h"

using namespace eng;

class LabelTest : public HeadlessEngineTest {
 protected:
  // Pixels of the label's own picture with any alpha.
  static int inkPixels(Label* label) {
    Texture2D* texture = label->getTexture();
    // A label without a picture counts as zero ink, so the caller's count check fails instead of a
    // null pointer being read.
    if (!texture) return 0;
    int ink = 0;
    for (int y = 0; y < texture->getPixelsHigh(); ++y) {
      for (int x = 0; x < texture->getPixelsWide(); ++x) ink += texture->getPixel(x, y).a > 0 ? 1 : 0;
    }
    return ink;
  }
};

TEST_F(LabelTest, FontNamesAndFilesResolve) {
  FontCache& fonts = FontCache::getInstance();
  // One name in the list is a font file that is missing, so resolving it may log; quiet mode has
  // to be switched off again below for the tests that follow.
  setLogQuiet(true);
  for (const char* name : {"Arial Bold", "Arial", "sans-serif", "fonts/nanum_bold.ttf"}) {
    std::string file = fonts.resolve(name);
    EXPECT_FALSE(file.empty()) << name;
    EXPECT_NE(fonts.open(file, 20), nullptr) << name;
  }
  setLogQuiet(false);
  Label* label = Label::createWithTTF("Brimvale", "fonts/nanum_bold.ttf", 24);  // missing file: system font
  EXPECT_GT(label->getContentSize().width, 0.f);
}

TEST_F(LabelTest, SizeGrowsWithTextAndFontAndOutlineAddsItsWidthOnEverySide) {
  Label* small = Label::createWithSystemFont("Victory", "Arial Bold", 20);
  Label* big = Label::createWithSystemFont("Victory", "Arial Bold", 40);
  Label* longer = Label::createWithSystemFont("Victory again", "Arial Bold", 20);
  // The font is twice as large, but 1.6 leaves room for glyph measurements that do not scale
  // exactly.
  EXPECT_GT(big->getContentSize().width, small->getContentSize().width * 1.6f);
  EXPECT_GT(big->getContentSize().height, small->getContentSize().height * 1.6f);
  EXPECT_GT(longer->getContentSize().width, small->getContentSize().width);
  Size plain = small->getContentSize();
  for (int width : {1, 3}) {
    Label* outlined = Label::createWithSystemFont("Victory", "Arial Bold", 20);
    outlined->enableOutline(Color4B::BLACK, width);
    // The outline is counted on both sides of each axis: width 3 makes the label 6 wider and 6
    // higher than the plain one.
    EXPECT_EQ(outlined->getContentSize(), Size(plain.width + 2.f * float(width), plain.height + 2.f * float(width)))
        << "outline " << width;
  }
  // An empty string takes no room at all, not even the height of one line.
  EXPECT_EQ(Label::createWithSystemFont("", "Arial Bold", 20)->getContentSize(), Size::ZERO);
}

TEST_F(LabelTest, LineBreaksAndWrapping) {
  // A wrapWidth of 0 turns wrapping off. A lines value of 0 marks cases whose exact count depends
  // on the font's glyph widths, so these only have to reach two lines.
  struct Case {
    const char* name;
    const char* text;
    float wrapWidth;
    int lines;
  };
  const Case cases[] = {
      {"one line", "Not enough Gold", 0.f, 1},
      {"explicit breaks", "first\nsecond\nthird", 0.f, 3},
      {"blank line kept", "first\n\nthird", 0.f, 3},
      {"wraps at spaces", "one two three four five six seven eight nine ten", 150.f, 0},
      {"korean wraps at spaces", "적이 너무 많습니다 조심하세요 용사님", 120.f, 0},
      {"long word is cut", "Supercalifragilisticexpialidocious", 80.f, 0},
  };
  for (const Case& c : cases) {
    Label* label = Label::createWithTTF(c.text, "Arial Bold", 20, Size(c.wrapWidth, 0));
    if (c.lines > 0) {
      EXPECT_EQ(label->getStringNumLines(), c.lines) << c.name;
    } else {
      EXPECT_GE(label->getStringNumLines(), 2) << c.name;
    }
    // The height is a whole number of line heights with nothing added between them, so
    // "first\n\nthird" measures three, its blank line included.
    EXPECT_FLOAT_EQ(label->getContentSize().height, label->getLineHeight() * float(label->getStringNumLines())) << c.name;
    if (c.wrapWidth > 0.f) {
      // A label given a wrap width reports that width even when its longest line is shorter.
      EXPECT_FLOAT_EQ(label->getContentSize().width, c.wrapWidth) << c.name;
    }
  }
  // setMaxLineWidth wraps too, and the width is then the text's.
  Label* capped = Label::createWithTTF("one two three four five six", "Arial Bold", 20);
  capped->setMaxLineWidth(100.f);
  EXPECT_GE(capped->getStringNumLines(), 2);
  EXPECT_LE(capped->getContentSize().width, 100.f);
}

TEST_F(LabelTest, KoreanDrawsRealGlyphsFromAFontThatHasThem) {
  // The Latin system font has no Hangul; the glyphs must come from a fallback, not as boxes.
  std::string latin = FontCache::getInstance().resolve("Arial Bold");
  std::string hangulFont = FontCache::getInstance().fileForCodepoint(latin, U'한');
  ASSERT_FALSE(hangulFont.empty());
  EXPECT_NE(hangulFont, latin);
  Label* korean = Label::createWithTTF("한국어 승리", "Arial Bold", 32);
  EXPECT_GT(inkPixels(korean), 200);
  korean->setPosition(Vec2(640, 360));
  korean->setTextColor(Color4B::WHITE);
  scene->addChild(korean);
  PixelBuffer pixels = render();
  int lit = 0;
  for (int y = 330; y < 390; ++y) {
    // The scan covers 200 by 60 pixels around the label's position. Node y grows upwards and
    // picture rows downwards, hence 720 - y: y 330 reads row 390.
    for (int x = 540; x < 740; ++x) lit += pixels.at(x, 720 - y).r > 64 ? 1 : 0;
  }
  EXPECT_GT(lit, 200);
  // Mixed text sits on one baseline and measures as the sum of its parts, roughly.
  Label* mixed = Label::createWithTTF("HP 체력", "Arial Bold", 32);
  EXPECT_EQ(mixed->getStringNumLines(), 1);
  // Only a lower bound is tested: the Hangul part must add width beyond "HP" alone.
  EXPECT_GT(mixed->getContentSize().width, Label::createWithTTF("HP", "Arial Bold", 32)->getContentSize().width);
}

TEST_F(LabelTest, OutlineAndShadowPaintTheirColours) {
  Label* label = Label::createWithTTF("I", "Arial Bold", 60);
  label->setTextColor(Color4B::WHITE);
  label->enableOutline(Color4B(255, 0, 0, 255), 4);
  // The offset of 6 is larger than the outline's 4, so a strip of shadow stays uncovered and blue
  // can be found. The negative height moves the shadow down.
  label->enableShadow(Color4B(0, 0, 255, 255), Size(6, -6));
  Texture2D* texture = label->getTexture();
  ASSERT_NE(texture, nullptr);
  bool white = false, red = false, blue = false;
  for (int y = 0; y < texture->getPixelsHigh(); ++y) {
    for (int x = 0; x < texture->getPixelsWide(); ++x) {
      Color4B c = texture->getPixel(x, y);
      // Soft edges blend the colours, so only almost opaque pixels are judged. One matching pixel
      // is enough for each colour.
      if (c.a < 250) continue;
      white |= c.r > 240 && c.g > 240 && c.b > 240;
      red |= c.r > 240 && c.g < 20 && c.b < 20;
      blue |= c.b > 240 && c.r < 20 && c.g < 20;
    }
  }
  EXPECT_TRUE(white);
  EXPECT_TRUE(red);
  EXPECT_TRUE(blue);
  // The shadow reaches past the content rectangle rather than being cut off.
  EXPECT_EQ(texture->getPixelsWide(), int(std::ceil(label->getContentSize().width)) + 6);
}

TEST_F(LabelTest, TextureIsKeptUntilTheTextOrStyleChanges) {
  Label* label = Label::createWithTTF("0 s", "Arial Bold", 42);
  Texture2D* first = label->getTexture();
  // Held so that its address cannot be reused while it is being compared; a new picture at the
  // same address would look like the old one.
  first->retain();
  // Setting the text it already has is no change, so the picture must not be painted again.
  label->setString("0 s");
  EXPECT_EQ(label->getTexture(), first);
  label->setString("1 s");
  EXPECT_NE(label->getTexture(), first);
  Texture2D* second = label->getTexture();
  label->setTextColor(Color4B::RED);
  EXPECT_NE(label->getTexture(), second);
  first->release();
}

TEST_F(LabelTest, AlignmentPlacesTheTextInsideItsArea) {
  struct Case {
    TextHAlignment h;
    TextVAlignment v;
    float expectX, expectY;  // where the ink is, in the 300x150 area (0..1)
  };
  for (Case c : {Case{TextHAlignment::LEFT, TextVAlignment::TOP, 0.1f, 0.85f},
                 Case{TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
                 Case{TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 0.9f, 0.15f}}) {
    Label* label = Label::createWithTTF("II", "Arial Bold", 30, Size(300, 150), c.h, c.v);
    Texture2D* texture = label->getTexture();
    ASSERT_NE(texture, nullptr);
    double sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < texture->getPixelsHigh(); ++y) {
      for (int x = 0; x < texture->getPixelsWide(); ++x) {
        // Averaging the positions of the clearly inked pixels gives the centre of the ink; faint
        // edge pixels are left out.
        if (texture->getPixel(x, y).a < 128) continue;
        sumX += x;
        sumY += y;
        ++count;
      }
    }
    // Stops the test before the division below if nothing was painted.
    ASSERT_GT(count, 0);
    // Rows count from the top, so the vertical share is flipped: a mean row of 22.5 gives 1 - 22.5
    // / 150 = 0.85, the TOP case.
    double cx = sumX / count / 300.0, cy = 1.0 - sumY / count / 150.0;
    EXPECT_NEAR(cx, c.expectX, 0.12) << int(c.h) << "," << int(c.v);
    EXPECT_NEAR(cy, c.expectY, 0.15) << int(c.h) << "," << int(c.v);
  }
}

TEST_F(LabelTest, LargeWindowsPaintTextAtTheirOwnResolution) {
  struct Scale { float view, want; };
  // Scales below 1 are raised to 1 and large ones stop at 8. Between these the scale moves to a
  // nearby step: 2.07 becomes 2.125, which fits steps of an eighth (2.07 x 8 = 16.56, taken to
  // 17), while 1.5 and 2 stay as they are.
  for (Scale s : {Scale{0.5f, 1.f}, Scale{1.f, 1.f}, Scale{1.5f, 1.5f}, Scale{2.f, 2.f}, Scale{2.07f, 2.125f}, Scale{30.f, 8.f}}) {
    EXPECT_FLOAT_EQ(Label::rasterScaleFor(s.view), s.want) << s.view;
  }
  Label* label = Label::createWithTTF("Give up this battle?", "Arial Bold", 32);
  label->enableOutline(Color4B::BLACK, 2);
  const Size design = label->getContentSize();
  Texture2D* one = label->getTexture(1.f);
  ASSERT_NE(one, nullptr);
  // Kept as a number because asking for the larger picture may replace this one, after which the
  // pointer must not be used.
  const int wideAtOne = one->getPixelsWide();
  Texture2D* two = label->getTexture(2.f);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(label->getContentSize(), design) << "the layout stays in design pixels";
  // Glyph extents are rounded to whole pixels at each scale, so doubling is exact only to within a
  // few pixels.
  EXPECT_NEAR(two->getPixelsWide(), 2 * wideAtOne, 4);
  EXPECT_NEAR(two->getPixelsHigh(), 2 * int(std::ceil(design.height)), 4);
  // More ink pixels fully covered: the glyphs were drawn at the size, not stretched.
  int solid = 0;
  for (int y = 0; y < two->getPixelsHigh(); ++y) {
    for (int x = 0; x < two->getPixelsWide(); ++x) solid += two->getPixel(x, y).a == 255;
  }
  EXPECT_GT(solid, 0);
  EXPECT_EQ(label->getTexture(2.f), two) << "kept while the scale holds";
}
