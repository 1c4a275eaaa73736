/*
 * Parses skeleton JSON together with atlas text and checks the data built from them, or the reason
 * given when there is none. The tests on fixtures check geometry, texture coordinates and scaling,
 * while the table tests wrap a small snippet in a minimal skeleton to try one format variant at a
 * time. In each case the parse helper returns a null pointer on failure and fills the error
 * string, which is why the pointer is asserted before the data is read. The last tests check that
 * damaged input is refused as a whole.
 */
#include "engine/skeleton/SkeletonJsonLoader.h"

#include <gtest/gtest.h>  // test framework

#include "tests/engine/skeleton/SkeletonTestSupport.h"

using eng::skel::BoneProperty;
using eng::skel::CurveType;
using eng::skel::SkeletonData;
using eng::skel::TransformMode;

namespace {

// The page states its size, so no image file is needed to parse it.
const char* kOneRegionAtlas = "p.png\nsize: 64,64\nr\n  xy: 0, 0\n  size: 16, 32\n";

// A skeleton around the given extra sections (a root bone, one slot with region "r").
std::string skeletonJson(const std::string& extra, const std::string& version = "3.8.99") {
  // The extra text is pasted in as further top-level members, with the comma added only when there
  // is some, since a trailing comma would not be valid JSON. The version is a parameter so that a
  // test can ask for one that is refused.
  return R"({ "skeleton": { "spine": ")" + version + R"(" },
    "bones": [ { "name": "root" } ],
    "slots": [ { "name": "s", "bone": "root", "attachment": "r" } ])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

}  // namespace

TEST(SkeletonJsonLoader, ReadsTheDemoSkeleton) {
  std::string error;
  auto data = skeltest::parse(skeltest::fixtureText("demo.json"), skeltest::fixtureText("demo.atlas"), error);
  ASSERT_NE(data, nullptr) << error;
  EXPECT_EQ(data->hash, "demo-0001");
  ASSERT_EQ(data->bones.size(), 2u);
  // Parents are stored as indexes into bones, so 0 is the root.
  EXPECT_EQ(data->bones[1].parent, 0);
  EXPECT_FLOAT_EQ(data->bones[1].y, 10);
  EXPECT_FLOAT_EQ(data->bones[1].rotationDeg, 90);
  EXPECT_FLOAT_EQ(data->bones[1].length, 80);

  ASSERT_EQ(data->slots.size(), 1u);
  // An index into data->attachments, already resolved from the slot's attachment name.
  ASSERT_EQ(data->slots[0].setupAttachment, 0);
  const auto& blade = data->attachments[0];
  // Bone-space corners BL, UL, UR, BR: the 20x80 picture turned -90 degrees and moved 40 along x.
  const float corners[8] = {0, 10, 80, 10, 80, -10, 0, -10};
  // Same corner order as above. The region starts at (2, 2) on a 32x128 page, so it ends at 2 + 20
  // = 22 and 2 + 80 = 82. v grows downwards, which is why the bottom corners take the larger
  // value.
  const float uvs[8] = {2 / 32.f, 82 / 128.f, 2 / 32.f, 2 / 128.f, 22 / 32.f, 2 / 128.f, 22 / 32.f, 82 / 128.f};
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(blade.corners[i], corners[i], 1e-4) << i;
    EXPECT_FLOAT_EQ(blade.uvs[i], uvs[i]) << i;
  }

  const auto* attack = data->findAnimation("attack");
  ASSERT_NE(attack, nullptr);
  EXPECT_FLOAT_EQ(attack->duration, 0.6f);
  ASSERT_EQ(attack->bones.size(), 1u);
  // The curve belongs to the key at the start of a span and shapes the way to the next key.
  const auto& first = attack->bones[0].keys[0];
  EXPECT_EQ(first.curve.type, CurveType::Bezier);
  EXPECT_FLOAT_EQ(first.curve.cx1, 0.25f);
  EXPECT_FLOAT_EQ(first.curve.cy1, 0);
  EXPECT_FLOAT_EQ(first.curve.cx2, 0.75f);
  EXPECT_FLOAT_EQ(first.curve.cy2, 1);
  ASSERT_EQ(attack->events.size(), 1u);
  EXPECT_EQ(attack->events[0].intValue, 1);  // from the definition
  EXPECT_FLOAT_EQ(attack->events[0].floatValue, 2.5f);  // the key's own
  EXPECT_EQ(attack->events[0].stringValue, "");
}

TEST(SkeletonJsonLoader, ScaleMultipliesLengthsNotAngles) {
  std::string error;
  auto data = skeltest::parse(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"),
                              error, 2);
  ASSERT_NE(data, nullptr) << error;
  // Twice the unscaled 16.
  EXPECT_FLOAT_EQ(data->bones[2].x, 32);
  EXPECT_FLOAT_EQ(data->bones[2].y, 32);
  // findSlot gives the slot index that findAttachment needs along with the name, and the result
  // indexes attachments. Neither lookup is checked here, so both names must exist in the fixture.
  const auto& body = data->attachments[data->findAttachment(data->findSlot("body"), "body")];
  EXPECT_FLOAT_EQ(body.corners[0], -32);  // BL of the 32x64 picture, doubled
  EXPECT_FLOAT_EQ(body.corners[1], -64);
  const auto& walk = *data->findAnimation("walk");
  // Translation keys are lengths and are doubled too, here from (20, 4).
  EXPECT_FLOAT_EQ(walk.bones[0].keys[1].x, 40);
  EXPECT_FLOAT_EQ(walk.bones[0].keys[1].y, 8);
  // A rotation key keeps its angle in x, the field that holds a length in a translation key, so
  // scaling has to look at the property and leave this 90 alone.
  EXPECT_FLOAT_EQ(data->findAnimation("idle")->bones[0].keys[1].x, 90);
}

TEST(SkeletonJsonLoader, StrippedRegionKeepsItsPlaceInTheOriginalRectangle) {
  std::string error;
  auto data = skeltest::parse(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"), error);
  ASSERT_NE(data, nullptr) << error;
  // glow: 12x10 packed out of 16x16 with 1 px stripped left and 2 px below, drawn at 32x32, y 48.
  const auto& glow = data->attachments[data->findAttachment(data->findSlot("glow"), "glow")];
  // The 16x16 original is drawn at 32x32, so each pixel counts 2. The full rectangle starts at
  // (-16, 48 - 16 = 32); stripping moves that corner to (-16 + 2, 32 + 4) = (-14, 36), and the
  // packed 12x10 adds 24 and 20, ending at (10, 56).
  const float corners[8] = {-14, 36, -14, 56, 10, 56, 10, 36};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(glow.corners[i], corners[i], 1e-4) << i;
}

TEST(SkeletonJsonLoader, RotatedRegionMapsItsTextureTurned) {
  std::string error;
  auto data = skeltest::parse(skeltest::fixtureText("figure.json"), skeltest::fixtureText("figure.atlas"), error);
  ASSERT_NE(data, nullptr) << error;
  // arm: 8x24 stored turned at (16, 0), footprint 24x8 on the 64x64 page.
  const auto& arm = data->attachments[data->findAttachment(data->findSlot("arm"), "arm")];
  const float u = 16 / 64.f, v = 0, u2 = 40 / 64.f, v2 = 8 / 64.f;
  // Going up the picture from BL to UL changes u and not v, because the stored copy lies on its
  // side. The footprint ends at 16 + 24 = 40 and 0 + 8 = 8.
  const float uvs[8] = {u2, v2, u, v2, u, v, u2, v};  // BL, UL, UR, BR
  for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(arm.uvs[i], uvs[i]) << i;
}

TEST(SkeletonJsonLoader, ReadsBothSkinLayoutsAndSkipsWhatItDoesNotDraw) {
  struct Case {
    const char* skins;
    int regions;
  };
  // Skins may be a list or an object keyed by skin name. Meshes, skins other than "default" and
  // unknown slots are passed over without an error, even where the other skin names a region the
  // atlas lacks. The third case draws one region through two attachments, found by "path" and by
  // "name".
  const Case cases[] = {
      {R"("skins": [ { "name": "default", "attachments": { "s": { "r": {}, "m": { "type": "mesh" } } } },
                     { "name": "other", "attachments": { "s": { "r2": { "path": "gone" } } } } ])", 1},
      {R"("skins": { "default": { "s": { "r": { "width": 4, "height": 4 } }, "nope": { "x": {} } } })", 1},
      {R"("skins": [ { "name": "default", "attachments": { "s": { "a": { "path": "r" }, "b": { "name": "r" } } } } ])", 2},
      {R"("skins": [])", 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto data = skeltest::parse(skeletonJson(c.skins), kOneRegionAtlas, error);
    ASSERT_NE(data, nullptr) << error << "\n" << c.skins;
    EXPECT_EQ(int(data->attachments.size()), c.regions) << c.skins;
    // The region name is the resolved one, not the key in the skin: attachments "a" and "b" both
    // end up with "r".
    for (const auto& att : data->attachments) EXPECT_EQ(att.regionName, "r");
  }
}

TEST(SkeletonJsonLoader, ReadsEveryCurveForm) {
  struct Case {
    const char* key;
    CurveType type;
    float cx1, cy1, cx2, cy2;
  };
  // Linear and stepped keys keep the default control points 0, 0, 1, 1. A lone number sets cx1 and
  // leaves the other three at those defaults. In the last case the x values are clamped to 0..1,
  // so 1.5 becomes 1 and -2 becomes 0.
  const Case cases[] = {
      {R"({ "angle": 1 })", CurveType::Linear, 0, 0, 1, 1},
      {R"({ "angle": 1, "curve": "stepped" })", CurveType::Stepped, 0, 0, 1, 1},
      {R"({ "angle": 1, "curve": 0.1, "c2": 0.2, "c3": 0.3, "c4": 0.4 })", CurveType::Bezier, 0.1f, 0.2f, 0.3f, 0.4f},
      {R"({ "angle": 1, "curve": 0.5 })", CurveType::Bezier, 0.5f, 0, 1, 1},
      {R"({ "angle": 1, "curve": [0.6, 0.7, 0.8, 0.9] })", CurveType::Bezier, 0.6f, 0.7f, 0.8f, 0.9f},
      {R"({ "angle": 1, "curve": [1.5, 0, -2, 1] })", CurveType::Bezier, 1, 0, 0, 1},  // time kept forwards
  };
  for (const Case& c : cases) {
    // The key under test has no time and sorts before the one at 1, so it is keys[0] and has a
    // span for its curve to act on.
    std::string json = skeletonJson(std::string(R"("animations": { "a": { "bones": { "root": { "rotate": [ )") +
                                    c.key + R"(, { "time": 1 } ] } } } })");
    std::string error;
    auto data = skeltest::parse(json, kOneRegionAtlas, error);
    ASSERT_NE(data, nullptr) << error;
    const auto& curve = data->animations[0].bones[0].keys[0].curve;
    EXPECT_EQ(curve.type, c.type) << c.key;
    EXPECT_FLOAT_EQ(curve.cx1, c.cx1) << c.key;
    EXPECT_FLOAT_EQ(curve.cy1, c.cy1) << c.key;
    EXPECT_FLOAT_EQ(curve.cx2, c.cx2) << c.key;
    EXPECT_FLOAT_EQ(curve.cy2, c.cy2) << c.key;
  }
}

TEST(SkeletonJsonLoader, ReadsTransformModesOldAndNew) {
  struct Case {
    const char* bone;
    TransformMode mode;
  };
  // The last three rows are the older pair of flags: each one switched off maps to a mode of its
  // own, and both off leave only the translation. An unknown mode name is not an error and falls
  // back to Normal.
  const Case cases[] = {
      {R"("transform": "normal")", TransformMode::Normal},
      {R"("transform": "onlyTranslation")", TransformMode::OnlyTranslation},
      {R"("transform": "noRotationOrReflection")", TransformMode::NoRotationOrReflection},
      {R"("transform": "noScale")", TransformMode::NoScale},
      {R"("transform": "noScaleOrReflection")", TransformMode::NoScaleOrReflection},
      {R"("transform": "sideways")", TransformMode::Normal},
      {R"("inheritRotation": false)", TransformMode::NoRotationOrReflection},
      {R"("inheritScale": false)", TransformMode::NoScale},
      {R"("inheritRotation": false, "inheritScale": false)", TransformMode::OnlyTranslation},
  };
  for (const Case& c : cases) {
    // Bones alone make a valid skeleton: there are no slots, skins or version header here.
    std::string json = std::string(R"({ "bones": [ { "name": "root" }, { "name": "b", "parent": "root", )") +
                       c.bone + " } ] }";
    std::string error;
    auto data = skeltest::parse(json, kOneRegionAtlas, error);
    ASSERT_NE(data, nullptr) << error;
    EXPECT_EQ(data->bones[1].transform, c.mode) << c.bone;
  }
}

TEST(SkeletonJsonLoader, DurationCountsTimelinesThatAreNotPlayed) {
  std::string json = skeletonJson(R"("animations": { "a": {
      "bones": { "root": { "rotate": [ { "time": 0.5, "angle": 3 } ], "inherit": [ { "time": 9 } ] } },
      "deform": { "default": { "s": { "m": [ { "time": 2 } ] } } },
      "drawOrder": [ { "time": 1.5 } ] } })");
  std::string error;
  auto data = skeltest::parse(json, kOneRegionAtlas, error);
  ASSERT_NE(data, nullptr) << error;
  // The longest time in any timeline wins, here the 9 of "inherit" against 0.5, 2 and 1.5,
  // although that timeline is not kept, as the next check shows.
  EXPECT_FLOAT_EQ(data->animations[0].duration, 9);
  EXPECT_EQ(data->animations[0].bones.size(), 1u);
}

TEST(SkeletonJsonLoader, SortsKeysAndSkipsUnknownTargets) {
  // The keys are written out of time order on purpose, and the bone "ghost", the slot "ghost" and
  // the event "unknown" are not defined anywhere in the file. They must be dropped without failing
  // the load.
  std::string json = skeletonJson(R"("events": { "e": { "int": 4, "string": "def" } },
    "animations": { "a": {
      "bones": { "root": { "translate": [ { "time": 1, "x": 1 }, { "time": 0.5, "x": 2 } ] }, "ghost": { "rotate": [] } },
      "slots": { "ghost": { "color": [] }, "s": { "attachment": [ { "time": 0.2, "name": "nope" } ] } },
      "events": [ { "time": 0.7, "name": "e", "string": "own" }, { "time": 0.1, "name": "e" }, { "name": "unknown" } ] } })");
  std::string error;
  auto data = skeltest::parse(json, kOneRegionAtlas, error);
  ASSERT_NE(data, nullptr) << error;
  const auto& a = data->animations[0];
  ASSERT_EQ(a.bones.size(), 1u);
  EXPECT_EQ(a.bones[0].property, BoneProperty::Translate);
  EXPECT_FLOAT_EQ(a.bones[0].keys[0].time, 0.5f);
  // This is the key written second, with x 2 and no y, so the missing value reads as 0.
  EXPECT_FLOAT_EQ(a.bones[0].keys[0].y, 0);
  EXPECT_EQ(a.attachments[0].keys[0].attachment, -1);  // not a drawable attachment
  // Sorted by time, the event at 0.1 comes first and takes its string from the definition. The one
  // at 0.7 overrides the string but still inherits the 4, so each value falls back separately.
  ASSERT_EQ(a.events.size(), 2u);
  EXPECT_EQ(a.events[0].stringValue, "def");
  EXPECT_EQ(a.events[1].stringValue, "own");
  EXPECT_EQ(a.events[1].intValue, 4);
}

TEST(SkeletonJsonLoader, RefusesMalformedSkeletonsWithAReason) {
  struct Case {
    // An owning string, because many rows hold the temporary result of skeletonJson, and a pointer
    // into that would dangle once the table is built.
    std::string json;
    const char* error;
  };
  // The expected text is a fragment of the message, mostly with the name of the offending item.
  // Bones must be listed after their parents, so "b" is refused as a parent although it exists
  // further down. 1e300 is valid JSON but too large for a float.
  const Case cases[] = {
      {"", "JSON error"},
      {"{ \"bones\": [ { \"name\": \"root\" } ", "JSON error"},
      {"[1, 2]", "the top level is not an object"},
      {"{}", "no bones"},
      {R"({ "bones": { "root": {} } })", "\"bones\" is not an array"},
      {R"({ "bones": [ { "parent": "x" } ] })", "a bone without a name"},
      {R"({ "bones": [ 7 ] })", "a bone without a name"},
      {R"({ "bones": [ { "name": "a" }, { "name": "a" } ] })", "bone \"a\": bone name used twice"},
      {R"({ "bones": [ { "name": "a", "parent": "b" }, { "name": "b" } ] })", "parent \"b\" is not an earlier bone"},
      {R"({ "bones": [ { "name": "a", "x": "left" } ] })", "bone \"a\": \"x\" is not a usable number"},
      {R"({ "bones": [ { "name": "a", "y": 1e300 } ] })", "\"y\" is not a usable number"},
      {R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "bone": "b" } ] })", "slot \"s\": bone \"b\" not found"},
      {skeletonJson(R"("skins": 5)"), "\"skins\" is neither a list nor an object"},
      {R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "bone": "a", "color": "red" } ] })", "not an RGBA hex colour"},
      {R"({ "bones": [ { "name": "a" } ], "slots": [ { "name": "s", "bone": "a", "blend": "glow" } ] })", "unknown blend \"glow\""},
      {skeletonJson(R"("skins": [ { "name": "default", "attachments": { "s": { "r": { "path": "missing" } } } } ])"),
       "region \"missing\" is not in the atlas"},
      {skeletonJson("", "4.0.31"), "only 3.8 files are read"},
      {skeletonJson(R"("events": { "e": { "int": 1.5 } })"), "event \"e\": \"int\" is not an integer"},
      {skeletonJson(R"("events": [ { "name": "e" } ])"), "\"events\" is not an object"},
      {skeletonJson(R"("animations": { "a": { "bones": { "root": { "rotate": [ { "curve": {} } ] } } } })"),
       "animation \"a\": unreadable \"curve\""},
      {skeletonJson(R"("animations": { "a": { "bones": { "root": { "scale": 3 } } } })"), "is not a list"},
      {skeletonJson(R"("animations": { "a": { "slots": { "s": { "color": [ { "color": "12" } ] } } } })"),
       "not an RGBA hex colour"},
      {skeletonJson(R"("animations": { "a": [] })"), "animation \"a\": not an object"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(skeltest::parse(c.json, kOneRegionAtlas, error), nullptr) << c.json;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\ngot: " << error;
  }
}

TEST(SkeletonJsonLoader, TruncatedOrGarbageFilesNeverLoadHalfway) {
  std::string json = skeltest::fixtureText("figure.json");
  std::string atlas = skeltest::fixtureText("figure.atlas");
  // Every cut of the file fails cleanly except the complete one (trailing whitespace aside).
  for (size_t cut = 0; cut + 2 < json.size(); cut += 7) {
    std::string error;
    EXPECT_EQ(skeltest::parse(json.substr(0, cut), atlas, error), nullptr) << cut;
    EXPECT_FALSE(error.empty());
  }
  std::string garbage;
  // 131 is odd, so any 256 bytes in a row contain every byte value once. The garbage is the same
  // on each run, which keeps a failure repeatable.
  for (int i = 0; i < 4096; ++i) garbage.push_back(char((i * 131 + 7) % 256));
  // 200000 nested arrays would exhaust the stack of a parser that recurses without a depth limit;
  // this must come back as an ordinary JSON error instead.
  std::string deep(200000, '[');
  for (const std::string& text : {garbage, deep, std::string("{\"bones\":") + deep}) {
    std::string error;
    EXPECT_EQ(skeltest::parse(text, atlas, error), nullptr);
    EXPECT_NE(error.find("JSON error"), std::string::npos) << error;
  }
}
