/*
 * Checks that a skeleton is posed correctly: world matrices passed from parent to child, timelines
 * sampled at a given time, slot colours and attachments, bounding boxes and easing curves. The
 * pose tests parse skeleton and atlas text, build a SkeletonPose over the shared data and compare
 * its bones, slots or bounds with fixed numbers. A new pose already has world values, but after
 * apply() the tests call updateWorldTransform() before reading them. setToSetupPose() undoes one
 * animation before the next is sampled on the same pose.
 */
#include "engine/skeleton/SkeletonPose.h"

#include <gtest/gtest.h>  // test framework

#include <cmath>  // fmod for angles

#include "engine/skeleton/Curve.h"
#include "tests/engine/skeleton/SkeletonTestSupport.h"

using eng::skel::BonePose;
using eng::skel::SkeletonPose;

namespace {

// Only has to parse: the rigs loaded with it have bones but no slots, so the region itself is not
// used.
const char* kAtlas = "p.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 16, 32\n";

// A chain root -> upper (turned 90, stretched 2x) -> lower (turned back) -> tip, one child of
// upper per transform mode, and a mirrored bone with two children.
const char* kRig = R"({ "bones": [
  { "name": "root", "x": 100, "y": 50 },
  { "name": "upper", "parent": "root", "x": 10, "rotation": 90, "scaleX": 2 },
  { "name": "lower", "parent": "upper", "x": 5, "y": 3, "rotation": -90 },
  { "name": "tip", "parent": "lower", "x": 4, "y": 1 },
  { "name": "only", "parent": "upper", "x": 5, "y": 3, "transform": "onlyTranslation" },
  { "name": "noScale", "parent": "upper", "x": 5, "y": 3, "transform": "noScale" },
  { "name": "noRot", "parent": "upper", "x": 5, "y": 3, "transform": "noRotationOrReflection" },
  { "name": "mirror", "parent": "root", "scaleX": -1 },
  { "name": "keepsMirror", "parent": "mirror", "transform": "noScale" },
  { "name": "dropsMirror", "parent": "mirror", "transform": "noScaleOrReflection" },
  { "name": "sheared", "parent": "root", "shearY": 45 }
] })";

// Uses EXPECT_NE because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failed load therefore comes back as null, and callers repeat the
// check with an ASSERT before they dereference the data.
std::shared_ptr<const eng::skel::SkeletonData> load(const std::string& json, const std::string& atlas = kAtlas) {
  std::string error;
  auto data = skeltest::parse(json, atlas, error);
  EXPECT_NE(data, nullptr) << error;
  return data;
}

// The name must exist in the skeleton, since the index found goes straight into bones(). The
// reference points into the pose and shows whatever was applied last.
const BonePose& bone(const SkeletonPose& pose, const std::string& name) {
  return pose.bones()[pose.data().findBone(name)];
}

// std::fmod keeps the sign of its argument, so a negative remainder is moved up one turn: -170
// becomes 190, and 550 also becomes 190.
float normalizedDeg(float deg) {
  float d = std::fmod(deg, 360.0f);
  return d < 0 ? d + 360.0f : d;
}

}  // namespace

TEST(SkeletonPose, WorldTransformsFollowParentRotationAndScale) {
  auto data = load(kRig);
  ASSERT_NE(data, nullptr);
  SkeletonPose pose(data);
  const float h = std::sqrt(0.5f);
  struct Case {
    const char* bone;
    float a, b, c, d, x, y;
  };
  // The columns (a, c) and (b, d) are the world images of the bone's x and y axes. For "lower",
  // local (5, 3) goes through upper's matrix (0, -1, 2, 0): x = 110 + 5*0 + 3*-1 = 107 and y = 50
  // + 5*2 + 3*0 = 60. The other children of upper share that point because the transform modes
  // change the matrix only, not the position. "dropsMirror" has determinant 1, a half turn in
  // place of the mirror.
  const Case cases[] = {
      {"root", 1, 0, 0, 1, 100, 50},
      {"upper", 0, -1, 2, 0, 110, 50},
      {"lower", 1, 0, 0, 2, 107, 60},
      {"tip", 1, 0, 0, 2, 111, 62},
      {"only", 1, 0, 0, 1, 107, 60},
      {"noScale", 0, -1, 1, 0, 107, 60},
      {"noRot", 2, 0, 0, 1, 107, 60},
      {"mirror", -1, 0, 0, 1, 100, 50},
      {"keepsMirror", -1, 0, 0, 1, 100, 50},
      {"dropsMirror", -1, 0, 0, -1, 100, 50},
      {"sheared", 1, -h, 0, h, 100, 50},
  };
  for (const Case& c : cases) {
    const BonePose& b = bone(pose, c.bone);
    EXPECT_NEAR(b.a, c.a, 1e-5) << c.bone;
    EXPECT_NEAR(b.b, c.b, 1e-5) << c.bone;
    EXPECT_NEAR(b.c, c.c, 1e-5) << c.bone;
    EXPECT_NEAR(b.d, c.d, 1e-5) << c.bone;
    // Positions go past 100, where neighbouring floats are about 8e-6 apart, so they get a wider
    // tolerance than the matrix entries.
    EXPECT_NEAR(b.worldX, c.x, 1e-4) << c.bone;
    EXPECT_NEAR(b.worldY, c.y, 1e-4) << c.bone;
  }
}

TEST(SkeletonPose, DemoSetupPoseMatchesItsBox) {
  auto data = load(skeltest::fixtureText("demo.json"), skeltest::fixtureText("demo.atlas"));
  ASSERT_NE(data, nullptr);
  SkeletonPose pose(data);
  const BonePose& arm = bone(pose, "arm");
  EXPECT_NEAR(arm.a, 0, 1e-6);
  EXPECT_NEAR(arm.b, -1, 1e-6);
  EXPECT_NEAR(arm.c, 1, 1e-6);
  EXPECT_NEAR(arm.d, 0, 1e-6);
  // Corners come as x, y pairs, so index 0 starts the first corner and index 4 the third,
  // diagonally opposite. These two already fix the 20 by 80 box checked below.
  std::array<float, 8> corners = pose.attachmentCorners(0);
  EXPECT_NEAR(corners[0], -10, 1e-4);  // BL
  EXPECT_NEAR(corners[1], 10, 1e-4);
  EXPECT_NEAR(corners[4], 10, 1e-4);  // UR
  EXPECT_NEAR(corners[5], 90, 1e-4);
  eng::skel::PoseBounds box = pose.bounds();
  EXPECT_NEAR(box.minX, -10, 1e-4);
  EXPECT_NEAR(box.minY, 10, 1e-4);
  EXPECT_NEAR(box.maxX - box.minX, 20, 1e-4);
  EXPECT_NEAR(box.maxY - box.minY, 80, 1e-4);
}

TEST(SkeletonPose, BoneTimelinesSampleLinearSteppedAndBezierSegments) {
  auto demo = load(skeltest::fixtureText("demo.json"), skeltest::fixtureText("demo.atlas"));
  auto figure = load(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"));
  ASSERT_TRUE(demo && figure);
  struct Case {
    std::shared_ptr<const eng::skel::SkeletonData> data;
    const char* animation;
    const char* bone;
    float time;
    float rotationDeg;
  };
  const Case cases[] = {
      {demo, "attack", "arm", 0, 90},
      {demo, "attack", "arm", 0.15f, 60},  // eased, but symmetric about the middle
      {demo, "attack", "arm", 0.3f, 30},
      {demo, "attack", "arm", 0.45f, 60},  // linear second segment
      {demo, "attack", "arm", 0.6f, 90},
      {demo, "attack", "arm", 5, 90},  // past the end: the last key
      {figure, "attack", "arm", 0.2f, 0},  // stepped holds the first key
      {figure, "attack", "arm", 0.25f, -90},
      {figure, "idle", "arm", 0.25f, 45},
      {figure, "idle", "arm", 0.75f, 45},
  };
  for (const Case& c : cases) {
    // A new pose for each case keeps the values of one sample from leaking into the next.
    SkeletonPose pose(c.data);
    pose.apply(*c.data->findAnimation(c.animation), c.time);
    pose.updateWorldTransform();
    EXPECT_NEAR(bone(pose, c.bone).rotationDeg, c.rotationDeg, 0.01) << c.animation << " at " << c.time;
  }
  SkeletonPose walking(figure);
  walking.apply(*figure->findAnimation("walk"), 0.25f);
  walking.updateWorldTransform();
  EXPECT_NEAR(bone(walking, "hip").worldX, 10, 1e-4);
  EXPECT_NEAR(bone(walking, "hip").worldY, 42, 1e-4);
  // fire_pos is read in world space, so it shows that the sampled move of the skeleton reaches
  // bones further down the chain.
  EXPECT_NEAR(bone(walking, "fire_pos").worldX, 86, 1e-4);  // children follow
}

TEST(SkeletonPose, ValuesBeforeTheFirstKeyStayAtSetupAndTurnsTakeTheShortWay) {
  auto data = load(R"({ "bones": [ { "name": "root" }, { "name": "b", "parent": "root", "rotation": 10, "scaleX": 2 } ],
    "animations": {
      "late": { "bones": { "b": { "rotate": [ { "time": 0.5, "angle": 50 }, { "time": 1, "angle": 60 } ] } } },
      "wrap": { "bones": { "b": { "rotate": [ { "angle": 170 }, { "time": 1, "angle": -170 } ] } } },
      "grow": { "bones": { "b": { "scale": [ { "x": 3, "y": 0.5 } ], "shear": [ { "x": 5, "y": 7 } ] } } }
    } })");
  ASSERT_NE(data, nullptr);
  SkeletonPose pose(data);
  pose.apply(*data->findAnimation("late"), 0.25f);
  EXPECT_FLOAT_EQ(pose.bones()[1].rotationDeg, 10);
  pose.setToSetupPose();
  pose.apply(*data->findAnimation("wrap"), 0.5f);
  // From 170 to -170 the plain difference is -340, which wraps to +20. Halfway gives 180, and the
  // setup rotation of 10 is added on top. The long way round would pass through 0 and give 10.
  // Normalizing accepts -170 as the same angle.
  EXPECT_NEAR(normalizedDeg(pose.bones()[1].rotationDeg), 190, 1e-3);  // 10 + 180, through 180
  pose.setToSetupPose();
  pose.apply(*data->findAnimation("grow"), 0);
  EXPECT_FLOAT_EQ(pose.bones()[1].scaleX, 6);  // scale keys multiply the setup scale
  EXPECT_FLOAT_EQ(pose.bones()[1].scaleY, 0.5f);
  EXPECT_FLOAT_EQ(pose.bones()[1].shearXDeg, 5);
  EXPECT_FLOAT_EQ(pose.bones()[1].shearYDeg, 7);
}

TEST(SkeletonPose, SlotTimelinesSetColourAndAttachment) {
  auto data = load(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"));
  ASSERT_NE(data, nullptr);
  const auto& attack = *data->findAnimation("attack");
  int body = data->findSlot("body"), glow = data->findSlot("glow");
  SkeletonPose pose(data);
  EXPECT_FLOAT_EQ(pose.slots()[glow].color.a, 128 / 255.f);
  pose.apply(attack, 0.1f);
  EXPECT_GE(pose.slots()[glow].attachment, 0);
  // Applied over the sample at 0.1 without a reset, so the key that clears the attachment has to
  // overwrite the earlier one; -1 means no attachment. Body's colour is halfway between two keys
  // here: alpha lies midway between 1 and 128/255, about 0.751.
  pose.apply(attack, 0.25f);
  EXPECT_EQ(pose.slots()[glow].attachment, -1);
  EXPECT_FLOAT_EQ(pose.slots()[body].color.r, 1);
  EXPECT_FLOAT_EQ(pose.slots()[body].color.g, 0.5f);
  EXPECT_FLOAT_EQ(pose.slots()[body].color.a, (1 + 128 / 255.f) / 2);
  pose.setToSetupPose();
  EXPECT_GE(pose.slots()[glow].attachment, 0);
  EXPECT_FLOAT_EQ(pose.slots()[body].color.g, 1);
}

TEST(SkeletonPose, FigureBoxCoversEveryPicture) {
  auto data = load(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"));
  ASSERT_NE(data, nullptr);
  eng::skel::PoseBounds box = SkeletonPose(data).bounds();
  EXPECT_FALSE(box.empty);
  EXPECT_NEAR(box.minX, -16, 1e-4);
  EXPECT_NEAR(box.maxX, 64, 1e-4);
  EXPECT_NEAR(box.minY, 8, 1e-4);
  EXPECT_NEAR(box.maxY, 96, 1e-4);
}

TEST(Curve, EasesBetweenKeys) {
  using eng::skel::Curve;
  using eng::skel::CurveType;
  const Curve linear, stepped{CurveType::Stepped};
  // With control points at one and two thirds of the diagonal, x and y both equal the curve
  // parameter, so this Bezier must match the linear curve.
  const Curve straight{CurveType::Bezier, 1 / 3.f, 1 / 3.f, 2 / 3.f, 2 / 3.f};
  // The control points mirror each other about (0.5, 0.5), which is why the values at p and 1 - p
  // must add up to 1.
  const Curve easeInOut{CurveType::Bezier, 0.25f, 0, 0.75f, 1};
  for (float p : {0.f, 0.1f, 0.3f, 0.5f, 0.9f, 1.f}) {
    EXPECT_FLOAT_EQ(applyCurve(linear, p), p);
    // Holds at p = 1 too: a stepped curve does not reach the next key's value by itself.
    EXPECT_FLOAT_EQ(applyCurve(stepped, p), 0);
    EXPECT_NEAR(applyCurve(straight, p), p, 1e-5);
    EXPECT_NEAR(applyCurve(easeInOut, p) + applyCurve(easeInOut, 1 - p), 1, 1e-5);
  }
  EXPECT_LT(applyCurve(easeInOut, 0.1f), 0.1f);  // slow start
  EXPECT_GT(applyCurve(easeInOut, 0.9f), 0.9f);  // slow end
  EXPECT_NEAR(applyCurve(easeInOut, 0.5f), 0.5f, 1e-5);
  // At curve parameter 1/4: x = 29/128, y = 5/32.
  EXPECT_NEAR(applyCurve(easeInOut, 29 / 128.f), 5 / 32.f, 1e-5);
}
