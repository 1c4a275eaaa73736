/*
 * Checks that TMX text becomes a TMXMapInfo with the right gids, tilesets, flattened layers,
 * objects and properties, and that bad input is refused with a useful message. The tests parse
 * fixture maps, or small maps written to a temporary folder, through TMXParser::parseFile and then
 * inspect the filled structure or the error string. Coordinates in the result have y pointing up
 * from the bottom of the map, while the files count down from the top. Unsupported or corrupt
 * content fails the whole parse, but a tileset file that is absent is only logged.
 */
#include "engine/tmx/TMXParser.h"

#include <gtest/gtest.h>  // test framework

#include <cstdint>  // gids
#include <string>   // map text
#include <vector>   // expected gids

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "tests/engine/tmx/TmxTestSupport.h"

using eng::TMXLayerInfo;
using eng::TMXMapInfo;
using eng::TMXParser;
using eng::Value;
using eng::ValueMap;
using tmxtest::fixture;
using tmxtest::TempDir;
using tmxtest::base64;
using tmxtest::withAttribute;
using tmxtest::zlibCompress;

namespace {

// Flip flags in the three top bits of a gid. They travel together with the tile number, so a
// flagged gid has to be masked before it is compared with a tileset's range.
constexpr uint32_t H = 0x80000000u, V = 0x40000000u, D = 0x20000000u;

// For maps that must load. A failure is recorded with the parser's message but does not stop the
// test, and the info is still returned, so tests that index into it can check sizes first.
TMXMapInfo parseOk(const std::string& path) {
  TMXMapInfo info;
  std::string error;
  EXPECT_TRUE(TMXParser::parseFile(path, info, error)) << error;
  return info;
}

// Returns the first match. Objects need not have a name, so the key is looked for before it is
// read. The result points into info, which must outlive it. When nothing matches, the test is
// marked as failed and the static empty map gives the reference something valid to refer to.
const ValueMap& objectNamed(const TMXMapInfo& info, const std::string& group, const std::string& name) {
  static const ValueMap none;
  for (const auto& objectGroup : info.objectGroups) {
    if (objectGroup.name != group) continue;
    for (const Value& object : objectGroup.objects) {
      const ValueMap& values = object.asValueMap();
      if (values.count("name") && values.at("name").asString() == name) return values;
    }
  }
  ADD_FAILURE() << "no object " << name;
  return none;
}

}  // namespace

TEST(TMXParser, EveryEncodingGivesTheSameGids) {
  // Twelve cells for a map of 4 by 3, covering each flag alone, each pair of flags and the empty
  // cell 0. The last cell carries one more high bit, which must also come through: layer gids are
  // kept raw, flags included.
  const std::vector<uint32_t> expected = {1,         2,         3,     4,           4 | H,       4 | V,
                                          4 | D,     4 | H | V, 4 | D | H, 4 | D | V, 0, 7 | 0x10000000u};
  for (const char* encoding : {"xml", "csv", "base64", "zlib", "gzip", "zstd"}) {
    SCOPED_TRACE(encoding);
    TMXMapInfo info = parseOk(fixture(std::string("encoding_") + encoding + ".tmx"));
    ASSERT_EQ(info.layers.size(), 1u);
    EXPECT_EQ(info.layers[0].gids, expected);
    EXPECT_EQ(info.widthTiles, 4);
    EXPECT_EQ(info.heightTiles, 3);
    EXPECT_EQ(info.pixelWidth(), 128);
    EXPECT_EQ(info.pixelHeight(), 96);
  }
}

TEST(TMXParser, ReadsSpacingMarginCollectionsAndExternalTilesets) {
  TMXMapInfo info = parseOk(fixture("render.tmx"));
  ASSERT_EQ(info.tilesets.size(), 3u);
  const auto& sheet = info.tilesets[0];
  int x = 0, y = 0, w = 0, h = 0;
  // sourceRect takes the tile's index within its tileset, counted from 0, not a gid. Index 3 is
  // the second tile of the second row, so x and y come out alike; index 4 is the first one past
  // the end and is refused.
  ASSERT_TRUE(sheet.sourceRect(3, x, y, w, h));
  EXPECT_EQ(x, 35);  // margin 1 + one tile of 32 + spacing 2
  EXPECT_EQ(y, 35);
  EXPECT_FALSE(sheet.sourceRect(4, x, y, w, h));

  const auto& collection = info.tilesets[1];
  EXPECT_FALSE(collection.hasImage);
  ASSERT_EQ(collection.tiles.size(), 2u);
  EXPECT_EQ(collection.tiles.at(0).imageWidthPx, 64);
  EXPECT_EQ(collection.tiles.at(0).type, "wide_tile");
  EXPECT_TRUE(collection.tiles.at(0).properties.at("solid").asBool());
  EXPECT_EQ(collection.tiles.at(1).image.source, fixture("tall.png"));

  const auto& external = info.tilesets[2];
  EXPECT_EQ(external.firstGid, 7u);
  EXPECT_EQ(external.name, "ext");
  EXPECT_EQ(external.image.source, fixture("tilesets/ext.png"));  // relative to the .tsx, not the map
  EXPECT_EQ(external.tileCount, 2);

  // The external tileset starts at gid 7 and holds 2 tiles, so it covers 7 and 8, and 9 belongs to
  // nothing. Gid 0 is the empty cell. For 6 | H the flag must be ignored, or the number would lie
  // beyond every range. The result is a pointer to the entry in info.tilesets itself, hence the
  // comparison of addresses.
  EXPECT_EQ(info.tilesetForGid(8), &external);
  EXPECT_EQ(info.tilesetForGid(6 | H), &collection);
  EXPECT_EQ(info.tilesetForGid(0), nullptr);
  EXPECT_EQ(info.tilesetForGid(9), nullptr);
}

TEST(TMXParser, FlattensGroupsAndKeepsLayerAttributes) {
  TMXMapInfo info = parseOk(fixture("render.tmx"));
  std::vector<std::string> names;
  for (const TMXLayerInfo& layer : info.layers) names.push_back(layer.name);
  // Layers inside groups and image layers share one flat list with the tile layers. The order
  // matters because the checks below use positions in that list.
  EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Flips", "Big", "Half", "Hidden", "Shifted", "Grouped",
                                              "Backdrop"}));
  EXPECT_FLOAT_EQ(info.layers[3].opacity, 0.5f);
  EXPECT_FALSE(info.layers[4].visible);
  EXPECT_FLOAT_EQ(info.layers[5].offsetXPx, 16);
  EXPECT_FLOAT_EQ(info.layers[5].offsetYPx, 8);
  const TMXLayerInfo& grouped = info.layers[6];
  EXPECT_FLOAT_EQ(grouped.offsetXPx, 16);  // group 8 + layer 8
  EXPECT_FLOAT_EQ(grouped.opacity, 0.5f);
  const TMXLayerInfo& backdrop = info.layers[7];
  EXPECT_EQ(backdrop.kind, eng::TMXLayerKind::Image);
  EXPECT_EQ(backdrop.image.source, fixture("backdrop.png"));
  EXPECT_FLOAT_EQ(backdrop.offsetXPx, 144);
}

TEST(TMXParser, ObjectsCarryTheirLeftAndBottomEdgeYUp) {
  TMXMapInfo info = parseOk(fixture("objects.tmx"));  // 10x5 cells of 32 px: 160 px high
  struct Case {
    const char* name;
    float x, y, width, height;
  };
  // With y up, a rectangle's bottom edge is map height minus file y minus its own height: spawn_a
  // gives 160 - 32 - 32 = 96. For a tile object the file already gives the bottom edge, so the
  // height is not subtracted again: statue gives 160 - 150 = 10. Offsets are added in file space,
  // before the flip: moved has file y 27 and height 10, which gives 123.
  const Case cases[] = {
      {"spawn_a", 32, 160 - 32 - 32, 64, 32},      // rectangle: file y is the top edge
      {"statue", 100, 160 - 150, 64, 32},          // tile object: file y is already the bottom edge
      {"plain", -16.25f, 160 - 10.5f - 30, 20, 30},
      {"flipped", 64, 160 - 96, 32, 32},           // tile object without a size takes its tile's
      {"spot", 12, 160 - 20, 0, 0},
      {"moved", 5 + 10 + 1, 160 - (5 + 20 + 2) - 10, 10, 10},  // group and layer offsets add up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // "moved" is the one case in another object group; the lookup goes by the group's own name,
    // even for a nested one.
    const ValueMap& group = std::string(c.name) == "moved" ? objectNamed(info, "Inner", c.name)
                                                           : objectNamed(info, "Object Layer 1", c.name);
    EXPECT_FLOAT_EQ(group.at("x").asFloat(), c.x);
    EXPECT_FLOAT_EQ(group.at("y").asFloat(), c.y);
    EXPECT_FLOAT_EQ(group.at("width").asFloat(), c.width);
    EXPECT_FLOAT_EQ(group.at("height").asFloat(), c.height);
  }
}

TEST(TMXParser, ObjectsKeepTypedPropertiesAndOnlyTheKeysTheyHave) {
  TMXMapInfo info = parseOk(fixture("objects.tmx"));
  const ValueMap& spawn = objectNamed(info, "Object Layer 1", "spawn_a");
  struct Case {
    const char* key;
    Value::Type type;
    const char* text;
  };
  // Colour properties stay strings and object references become integer ids. An empty text means
  // that only the type is compared in the loop, as for texture, whose resolved path depends on the
  // source folder and is checked separately below.
  const Case cases[] = {
      {"name", Value::Type::STRING, "spawn_a"}, {"type", Value::Type::STRING, "spawner"},
      {"enemy", Value::Type::STRING, "slime"},  {"count", Value::Type::INT, "3"},
      {"scale", Value::Type::FLOAT, "1.5"},     {"boss", Value::Type::BOOL, "true"},
      {"tint", Value::Type::STRING, "#ff00ff00"}, {"texture", Value::Type::STRING, ""},
      {"target", Value::Type::INT, "2"},        {"dlg_0", Value::Type::STRING, "line one\nline two"},
      {"rotation", Value::Type::FLOAT, "0"},    {"id", Value::Type::INT, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Stops the test when a key is absent, before at() is called with it.
    ASSERT_TRUE(spawn.count(c.key));
    EXPECT_EQ(spawn.at(c.key).getType(), c.type);
    if (*c.text) { EXPECT_EQ(spawn.at(c.key).asString(), c.text); }
  }
  EXPECT_EQ(spawn.at("texture").asString(), std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/fx/fire.png")
      << "file properties resolve against the map's folder";
  EXPECT_FLOAT_EQ(spawn.at("x").asFloat(), 32) << "a property named x must not move the object";
  EXPECT_FALSE(spawn.count("gid"));

  const ValueMap& statue = objectNamed(info, "Object Layer 1", "statue");
  EXPECT_EQ(statue.at("gid").asInt(), 5);
  EXPECT_FLOAT_EQ(statue.at("rotation").asFloat(), 90);
  EXPECT_EQ(statue.at("type").asString(), "statue");
  EXPECT_TRUE(statue.at("solid").asBool()) << "tile objects inherit their tile's properties";

  const ValueMap& flipped = objectNamed(info, "Object Layer 1", "flipped");
  // For objects the flip flags are taken out of the gid and turned into separate keys, unlike the
  // raw gids of a layer. A flag that is not set leaves no key at all, so readers must test for the
  // key before they use its value.
  EXPECT_EQ(flipped.at("gid").asInt(), 7);
  EXPECT_TRUE(flipped.at("flipX").asBool());
  EXPECT_FALSE(flipped.count("flipY"));

  const ValueMap& plain = objectNamed(info, "Object Layer 1", "plain");
  // Absent attributes are left out, not filled with defaults: a visible object has no "visible"
  // key, while the hidden one below has it set to false.
  EXPECT_FALSE(plain.count("type"));
  EXPECT_FALSE(plain.count("visible"));
  EXPECT_EQ(objectNamed(info, "Object Layer 1", "newer").at("type").asString(), "zone");
  EXPECT_FALSE(objectNamed(info, "Object Layer 1", "hidden").at("visible").asBool());
  EXPECT_TRUE(objectNamed(info, "Object Layer 1", "spot").at("point").asBool());

  const ValueMap& poly = objectNamed(info, "Object Layer 1", "poly");
  const auto& points = poly.at("points").asValueVector();
  ASSERT_EQ(points.size(), 3u);
  EXPECT_FLOAT_EQ(points[2].asValueMap().at("x").asFloat(), 16);
  EXPECT_FLOAT_EQ(points[2].asValueMap().at("y").asFloat(), 8);  // y up: -8 in the file

  EXPECT_EQ(info.properties.at("music").asString(), "music/battle.mp3");
  EXPECT_EQ(info.properties.at("r").asInt(), 12);
}

TEST(TMXParser, ContentPathsResolveInsideTheContentRoot) {
  eng::FileUtils::getInstance()->setContentRoot(fixture(""));
  // A path relative to the content root goes in, and paths relative to that root come out. The
  // tileset's image is joined to the folder of the .tsx, which gives "tilesets/ext.png" and not
  // "ext.png".
  TMXMapInfo info = parseOk("render.tmx");
  EXPECT_EQ(info.tilesets[0].image.source, "tiles.png");
  EXPECT_EQ(info.tilesets[2].sourceFile, "tilesets/ext.tsx");
  EXPECT_EQ(info.tilesets[2].image.source, "tilesets/ext.png");

  TempDir dir;
  eng::FileUtils::getInstance()->setContentRoot(dir.path() + "/root");
  dir.write("outside.tsx", "<tileset name=\"x\" tilewidth=\"32\" tileheight=\"32\"/>");
  // From root/map, "../../outside.tsx" climbs one level above the root. The target was written
  // just before and does exist, so the failure can only come from the rule that paths stay inside
  // the root, and not from a missing file, which would merely be logged.
  dir.write("root/map/escape.tmx", tmxtest::mapXml(" <tileset firstgid=\"1\" source=\"../../outside.tsx\"/>\n"));
  std::string error;
  EXPECT_FALSE(TMXParser::parseFile("map/escape.tmx", info, error));
  EXPECT_NE(error.find("map/escape.tmx"), std::string::npos) << error;
  EXPECT_NE(error.find("leaves the content folder"), std::string::npos) << error;
}

TEST(TMXParser, BadInputIsAnErrorNamingTheFile) {
  const std::string sheet = tmxtest::sheetTileset(tmxtest::fixture("tiles.png"));
  // Two cells of 4 bytes each, lowest byte first: gid 1, then gid 2. Twice this block is valid
  // zlib data that unpacks to 16 bytes where the layer needs 8, so only the length is wrong.
  std::string raw(8, '\0');
  raw[0] = 1;
  raw[4] = 2;
  const std::string tooLong = zlibCompress(raw + raw);
  // The label also serves as the file name, so labels must differ and be valid in a path. The
  // message is just a fragment that the full error has to contain.
  struct Case {
    const char* label;
    std::string xml;
    const char* message;
  };
  // Most cases change one thing in a small map of 2 by 1 cells, so the expected message points to
  // that change alone. Some values are chosen to reach a certain check: 900000000 still fits in a
  // 32-bit int and so passes number parsing and fails on map size, while "2x" must not be read as
  // 2. Cells are counted from 0 in messages, so the second entry of "1,9" is column 1, row 0.
  const Case cases[] = {
      {"malformed XML", "<map width=\"2\"><layer></map>", "malformed XML at line 1"},
      {"not a map", "<tileset/>", "root element is not <map>"},
      {"isometric", withAttribute(tmxtest::mapXml(""), "orientation", "isometric"),
       "unsupported orientation \"isometric\""},
      {"infinite", withAttribute(tmxtest::mapXml(""), "infinite", "1"),
       "infinite maps are not supported"},
      {"no size", "<map orientation=\"orthogonal\" tilewidth=\"32\" tileheight=\"32\"/>", "needs positive width"},
      {"bad number", withAttribute(tmxtest::mapXml(""), "width", "2x"),
       "width=\"2x\" is not an integer"},
      {"huge map", withAttribute(tmxtest::mapXml(""), "width", "900000000"),
       "map too large"},
      {"gid beyond every tileset", tmxtest::mapXml(sheet + tmxtest::csvLayer("1,9")),
       "gid 9 at column 1, row 0 is beyond every tileset"},
      {"too few cells", tmxtest::mapXml(sheet + tmxtest::csvLayer("1")), "corrupt layer data"},
      {"csv garbage", tmxtest::mapXml(sheet + tmxtest::csvLayer("1,x")), "bad CSV tile data"},
      {"wrong byte count", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data "
                                                   "encoding=\"base64\">AQAAAA==</data></layer>\n"),
       "corrupt layer data: 4 bytes instead of 8"},
      {"bad base64", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data "
                                             "encoding=\"base64\">AQ*AAA==</data></layer>\n"),
       "corrupt base64"},
      {"corrupt zlib", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data encoding=\"base64\" "
                                               "compression=\"zlib\">" + base64("not zlib at all") + "</data></layer>\n"),
       "corrupt compressed layer data"},
      {"zlib longer than the layer", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data "
                                                             "encoding=\"base64\" compression=\"zlib\">" +
                                                     base64(tooLong) + "</data></layer>\n"),
       "more bytes than the layer has cells"},
      {"corrupt zstd", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data encoding=\"base64\" "
                                               "compression=\"zstd\">" + base64("garbage!") + "</data></layer>\n"),
       "zstd"},
      {"layer size", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"3\" height=\"1\"><data "
                                             "encoding=\"csv\">1,1,1</data></layer>\n"),
       "size differs from the map's"},
      {"chunks", tmxtest::mapXml(sheet + " <layer name=\"L\" width=\"2\" height=\"1\"><data encoding=\"csv\"><chunk "
                                         "x=\"0\" y=\"0\" width=\"2\" height=\"1\">1,1</chunk></data></layer>\n"),
       "chunked data"},
      {"template", tmxtest::mapXml(" <objectgroup name=\"o\"><object id=\"1\" template=\"t.tx\"/></objectgroup>\n"),
       "templates not supported"},
      {"bad property", tmxtest::mapXml(" <properties><property name=\"n\" type=\"int\" value=\"many\"/></properties>\n"),
       "property \"n\" value \"many\" is not an integer"},
      {"object gid", tmxtest::mapXml(sheet + " <objectgroup name=\"o\"><object id=\"1\" name=\"rock\" gid=\"40\"/>"
                                             "</objectgroup>\n"),
       "gid 40 is beyond every tileset"},
      {"blend mode", tmxtest::mapXml(sheet + tmxtest::csvLayer("1,1", " mode=\"multiply\"")), "blend mode"},
      {"grid render size", tmxtest::mapXml(" <tileset firstgid=\"1\" name=\"g\" tilewidth=\"32\" tileheight=\"32\" "
                                           "tilerendersize=\"grid\"/>\n"),
       "tilerendersize"},
      {"embedded image", tmxtest::mapXml(" <tileset firstgid=\"1\" name=\"g\" tilewidth=\"32\" tileheight=\"32\">"
                                         "<image format=\"png\"><data>AAAA</data></image></tileset>\n"),
       "embedded images"},
  };
  TempDir dir;
  // Applies to the whole process, so it is switched back at the end of the test. The checks in
  // between are EXPECTs, which do not return early and skip that.
  eng::setLogQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.write(std::string(c.label) + ".tmx", c.xml);
    TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(TMXParser::parseFile(path, info, error));
    // rfind with start position 0 can match only at the very beginning, so this tests that the
    // error starts with the path.
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  TMXMapInfo info;
  std::string error;
  EXPECT_FALSE(TMXParser::parseFile(dir.path() + "/absent.tmx", info, error));
  EXPECT_NE(error.find("absent.tmx: file not found"), std::string::npos) << error;
  eng::setLogQuiet(false);
}

TEST(TMXParser, AMissingTilesetLoadsTheMapAndIsLogged) {
  TempDir dir;
  std::string path = dir.write("m.tmx", tmxtest::mapXml(" <tileset firstgid=\"1\" source=\"gone.tsx\"/>\n" +
                                                        tmxtest::csvLayer("1,2")));
  eng::setLogQuiet(true);
  // The counter keeps running across tests, so the increase is compared, not the total. It also
  // counts while the log is quiet.
  int problems = eng::logProblemCount();
  TMXMapInfo info = parseOk(path);
  // Comes before the ASSERT below, which would leave the test early and keep the log quiet for
  // later tests.
  eng::setLogQuiet(false);
  EXPECT_EQ(eng::logProblemCount(), problems + 1);
  EXPECT_NE(eng::lastLogProblem().find("gone.tsx"), std::string::npos);
  ASSERT_EQ(info.tilesets.size(), 1u);
  // The entry stays in the list, marked as missing, so the other tilesets keep their places. The
  // gids are kept as well, although without the file no tile count is known to check them against.
  EXPECT_TRUE(info.tilesets[0].missing);
  EXPECT_EQ(info.layers[0].gids, (std::vector<uint32_t>{1, 2}));
}
