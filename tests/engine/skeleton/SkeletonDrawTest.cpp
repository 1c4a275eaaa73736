#include <gtest/gtest.h>  // test framework

#include <SDL2/SDL.h>  // freeing the captured surface

#include <cstdlib>  // getenv for an extra copy of the screenshot

#include "engine/Image.h"
#include "engine/LayerColor.h"
#include "engine/Renderer.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using eng::BlendFunc;
using eng::Color4B;
using eng::SkeletonAnimation;

namespace {

struct Rgb {
  int r, g, b;
};

class SkeletonDrawTest : public skeltest::SkeletonScene {
 protected:
  const eng::PixelBuffer& shoot() {
    director_->drawScene();
    director_->getRenderer()->readPixels(pixels_);
    return pixels_;
  }
  // The pixel under a design point (y up; the headless target is 1:1 with the design).
  Color4B at(float x, float y) const { return pixels_.at(int(x), int(720 - y)); }
  void expectColor(float x, float y, Rgb want, const char* what, int tolerance = 3) const {
    Color4B got = at(x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
  }
  bool lit(float x, float y) const {
    Color4B c = at(x, y);
    return c.r + c.g + c.b > 0;
  }

  eng::PixelBuffer pixels_;
};

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kYellow{255, 255, 0}, kBlack{0, 0, 0};

}  // namespace

TEST_F(SkeletonDrawTest, PicturesSitOnTheirBonesTheRightWayUp) {
  ASSERT_NE(addFigure({200, 100}), nullptr);
  shoot();
  // body: 32x64 around the hip at (200, 140).
  expectColor(192, 164, kRed, "body top-left");
  expectColor(208, 164, kGreen, "body top-right");
  expectColor(192, 116, kBlue, "body bottom-left");
  expectColor(208, 116, kYellow, "body bottom-right");
  // arm: stored turned in the atlas, drawn turned -90 degrees: its top points along +x.
  expectColor(258, 160, kRed, "arm top-left");
  expectColor(258, 152, kGreen, "arm top-right");
  expectColor(222, 160, kBlue, "arm bottom-left");
  expectColor(222, 152, kYellow, "arm bottom-right");
  // glow: additive white at half alpha over black.
  expectColor(198, 186, {128, 128, 128}, "glow");
  expectColor(300, 300, kBlack, "background");
}

TEST_F(SkeletonDrawTest, NodeColourOpacityAndMirroringApplyToEverySlot) {
  SkeletonAnimation* cyan = addFigure({200, 100});
  SkeletonAnimation* faded = addFigure({500, 100});
  SkeletonAnimation* mirrored = addFigure({800, 100});
  ASSERT_TRUE(cyan && faded && mirrored);
  cyan->setColor(eng::Color3B(0, 255, 255));
  faded->setOpacity(128);
  mirrored->setScaleX(-1);
  shoot();
  expectColor(192, 164, kBlack, "red quarter tinted cyan");
  expectColor(208, 164, kGreen, "green quarter tinted cyan");
  expectColor(492, 164, {128, 0, 0}, "red quarter at half opacity");
  expectColor(808, 164, kRed, "mirrored: red quarter on the right");
  expectColor(792, 164, kGreen, "mirrored: green quarter on the left");
  EXPECT_TRUE(lit(760, 156)) << "mirrored arm on the left";
  EXPECT_FALSE(lit(840, 156)) << "nothing where the arm was";
}

TEST_F(SkeletonDrawTest, SkeletonBlendReplacesNormalSlotsOnly) {
  scene_->addChild(eng::LayerColor::create(Color4B(50, 50, 50, 255)), -1);
  SkeletonAnimation* normal = addFigure({200, 100});
  SkeletonAnimation* additive = addFigure({500, 100});
  SkeletonAnimation* premultiplied = addFigure({800, 100});
  ASSERT_TRUE(normal && additive && premultiplied);
  additive->setBlendFunc(BlendFunc::ADDITIVE);
  premultiplied->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
  premultiplied->setOpacity(128);
  EXPECT_EQ(additive->getBlendFunc(), BlendFunc::ADDITIVE);
  EXPECT_EQ(normal->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
  shoot();
  expectColor(192, 164, kRed, "normal over grey");
  expectColor(492, 164, {255, 50, 50}, "additive over grey");
  expectColor(792, 164, {152, 25, 25}, "premultiplied at half opacity over grey");
  // The glow slot is additive itself: 50 + 255 * 128/255 whatever the skeleton's blend.
  expectColor(198, 186, {178, 178, 178}, "glow of the normal figure");
  expectColor(498, 186, {178, 178, 178}, "glow of the additive figure");
}

TEST_F(SkeletonDrawTest, PremultipliedPageDrawsLikeItsStraightTwin) {
  // The same half-transparent white glow, stored premultiplied on a page marked so.
  std::string atlas = skeltest::fixtureText("figure.atlas");
  atlas.insert(atlas.find("format:"), "pma: true\n");
  content_.write("pma/figure.json", skeltest::fixtureText("figure.json"));
  content_.write("pma/figure.atlas", atlas);
  ASSERT_TRUE(skeltest::writeFigurePage(content_.full("pma/figure.png"), {128, 128, 128, 128}));
  content_.write("straight/figure.json", skeltest::fixtureText("figure.json"));
  content_.write("straight/figure.atlas", skeltest::fixtureText("figure.atlas"));
  ASSERT_TRUE(skeltest::writeFigurePage(content_.full("straight/figure.png"), {255, 255, 255, 128}));
  for (const char* dir : {"pma", "straight"}) {
    std::string base = std::string(dir) + "/figure";
    auto* s = SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas");
    ASSERT_NE(s, nullptr) << dir;
    s->setPosition(std::string(dir) == "pma" ? 200 : 500, 100);
    scene_->addChild(s);
  }
  shoot();
  // Additive: 255 * (128/255 texel alpha) * (128/255 slot alpha).
  expectColor(198, 186, {64, 64, 64}, "premultiplied page");
  expectColor(498, 186, {64, 64, 64}, "straight page");
}

TEST_F(SkeletonDrawTest, PosesOfAnAnimationInOneScreenshot) {
  struct Pose {
    const char* animation;
    float seconds;
  };
  const Pose poses[] = {{nullptr, 0}, {"idle", 0.25f}, {"idle", 0.5f}, {"attack", 0.3f}, {"walk", 0.25f}};
  for (int i = 0; i < 5; ++i) {
    SkeletonAnimation* s = addFigure({150.f + 240 * i, 300}, 1.5f);
    ASSERT_NE(s, nullptr);
    if (poses[i].animation) s->setAnimation(0, poses[i].animation, true);
    s->update(poses[i].seconds);
  }
  shoot();
  SDL_Surface* surface = director_->getRenderer()->readSurface();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(eng::saveImagePNG(surface, content_.full("poses.png")));
  if (const char* keep = std::getenv("BRIMVALE_TEST_SHOTS")) {
    eng::saveImagePNG(surface, std::string(keep) + "/skeleton_poses.png");
  }
  SDL_FreeSurface(surface);
  // Setup: the arm points right from (24, 84) * 1.5 above the node.
  EXPECT_TRUE(lit(150 + 24 + 60, 300 + 84));
  // idle at 0.5 s: the arm turned a quarter up; nothing where it was.
  EXPECT_TRUE(lit(630 + 24, 300 + 84 + 60));
  EXPECT_FALSE(lit(630 + 24 + 60, 300 + 84));
  // attack at 0.3 s: the arm points down over the hip; the glow is hidden; the body turns red.
  EXPECT_TRUE(lit(870 + 30, 300 + 30));
  EXPECT_FALSE(lit(870, 300 + 129));
  Color4B body = at(870 + 12, 300 + 96);  // the body's green quarter
  EXPECT_LT(body.g, 100);
  // walk at 0.25 s: the whole figure moved 10 * 1.5 right.
  EXPECT_TRUE(lit(1110 + 24 + 8, 300 + 40));
  EXPECT_FALSE(lit(1110 - 24 + 4, 300 + 40));
}
