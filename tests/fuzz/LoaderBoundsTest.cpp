// The inputs that once crashed the game or took all its memory are refused with one line that
// names the file and the limit.
#include <gtest/gtest.h>  // tests

#include <zlib.h>  // compressed layer data

#include <filesystem>  // a folder where a file should be
#include <string>      // inputs and reasons
#include <vector>      // layer bytes

#include "engine/FileUtils.h"
#include "engine/JsonLimits.h"
#include "engine/Log.h"
#include "engine/skeleton/AtlasLoader.h"
#include "engine/tmx/TMXMapInfo.h"
#include "engine/tmx/TMXParser.h"
#include "platform/DesktopScript.h"

namespace {

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// A layer of empty cells, zlib-compressed and in base64, as Tiled writes it.
std::string EmptyLayerData(size_t cells) {
  // Four bytes a cell, as a layer stores each tile number in 32 bits, with 0 for an empty cell.
  const std::vector<unsigned char> zeros(cells * 4, 0);
  // Goes in as the buffer's capacity, the worst case for this input, and comes out of compress as
  // the length actually written. The loop below must therefore stop at packedBytes, not at
  // packed.size().
  uLongf packedBytes = compressBound(static_cast<uLong>(zeros.size()));
  std::vector<unsigned char> packed(packedBytes);
  compress(packed.data(), &packedBytes, zeros.data(), static_cast<uLong>(zeros.size()));
  static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Three bytes form 24 bits, written as four digits of 6 bits each, and '=' stands for digits
  // with no byte behind them. A final pair 78 9C gives the group 0x789C00, digit values 30, 9 and
  // 48, and the text "eJw=".
  for (size_t i = 0; i < packedBytes; i += 3) {
    uint32_t group = static_cast<uint32_t>(packed[i]) << 16;
    if (i + 1 < packedBytes) group |= static_cast<uint32_t>(packed[i + 1]) << 8;
    if (i + 2 < packedBytes) group |= packed[i + 2];
    text += digits[group >> 18 & 63];
    text += digits[group >> 12 & 63];
    text += i + 1 < packedBytes ? digits[group >> 6 & 63] : '=';
    text += i + 2 < packedBytes ? digits[group & 63] : '=';
  }
  return text;
}

// Leaves the map element open, so each user has to add </map> after its own content.
const std::string kMapHead =
    "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"2\" "
    "tilewidth=\"8\" tileheight=\"8\">";

TEST(LoaderBounds, MapsRefuseWhatNoRealMapHolds) {
  struct Case {
    const char* name;
    std::string xml;
    const char* reason;
  };
  // Each input is well-formed XML that breaks a limit: 12000 levels against 32, a tile width of
  // 2147483647 against 4096, a picture width of 100000 against 16384. The reasons are fragments of
  // the parser's messages, so a changed limit or wording there has to be changed here too.
  const Case cases[] = {
      {"nested groups", kMapHead + Repeat("<group>", 12000) + Repeat("</group>", 12000) + "</map>",
       "groups nested deeper than 32 levels"},
      {"nested class properties",
       kMapHead + "<properties>" + Repeat("<property name=\"p\" type=\"class\"><properties>", 12000) +
           Repeat("</properties></property>", 12000) + "</properties></map>",
       "classes nested deeper than 32 levels"},
      {"huge tileset numbers",
       kMapHead + "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"2147483647\" tileheight=\"8\" spacing=\"2147483647\">"
                  "<image source=\"t.png\" width=\"64\" height=\"64\"/></tileset></map>",
       "above 4096 px"},
      {"a huge tileset picture",
       kMapHead + "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                  "<image source=\"t.png\" width=\"100000\" height=\"64\"/></tileset></map>",
       "larger than 16384 px"},
  };
  eng::setLogQuiet(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(eng::TMXParser::parseString(c.xml, "map/bad.tmx", info, error));
    EXPECT_NE(error.find("map/bad.tmx"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  // Many layers, each within its own bound, are bounded together.
  {
    // One layer has 2048 * 1024 = 2097152 cells, half of the shared limit of 4194304. Two layers
    // fit exactly, and the third of the sixteen is the first to go over.
    const std::string head = "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" "
                             "width=\"2048\" height=\"1024\" tilewidth=\"8\" tileheight=\"8\">";
    // Zeros compress to very little, so a short text claims 8 MiB of cells per layer and 128 MiB
    // in all. The size of the text says nothing about the memory it asks for.
    const std::string layer = "<layer name=\"l\" width=\"2048\" height=\"1024\"><data encoding=\"base64\" "
                              "compression=\"zlib\">" + EmptyLayerData(2048 * 1024) + "</data></layer>";
    eng::TMXMapInfo info;
    std::string error;
    EXPECT_FALSE(eng::TMXParser::parseString(head + Repeat(layer, 16) + "</map>", "map/layers.tmx", info, error));
    EXPECT_NE(error.find("more than 4194304 cells together"), std::string::npos) << error;
  }
  // Shallow nesting still loads.
  eng::TMXMapInfo info;
  std::string error;
  EXPECT_TRUE(eng::TMXParser::parseString(kMapHead + Repeat("<group>", 8) + Repeat("</group>", 8) + "</map>",
                                          "map/ok.tmx", info, error))
      << error;
}

TEST(LoaderBounds, JsonNestedTooDeepIsRefusedWithoutRecursion) {
  rapidjson::Document doc;
  std::string error;
  // A parser that called itself once per level could run out of stack here, so coming back at all
  // is part of the check.
  EXPECT_FALSE(eng::ParseJsonBounded(doc, Repeat("[", 300000) + Repeat("]", 300000), error));
  EXPECT_NE(error.find("nested deeper than 64 levels"), std::string::npos) << error;
  // After a refusal the document must be null, so that a caller cannot take a partial tree for a
  // result.
  EXPECT_TRUE(doc.IsNull());
  // Reuses the same document and error string: an earlier refusal must not stop the next parse.
  EXPECT_TRUE(eng::ParseJsonBounded(doc, "{\"a\":[[1,2],{\"b\":3}]}", error)) << error;
}

TEST(LoaderBounds, AtlasNumbersThatWouldOverflowAreRefused) {
  eng::skel::Atlas atlas;
  std::string error;
  // The region would overflow too, as its x and width are both 2147483647. The expected reason
  // names the page size, so that line has to be refused first.
  EXPECT_FALSE(eng::skel::parseAtlas(
      "p.png\nsize: 2147483647,2147483647\nr\n  xy: 2147483647,2147483647\n  size: 2147483647,1\n", "a/b.atlas", atlas,
      error));
  EXPECT_NE(error.find("bad page size"), std::string::npos) << error;
}

// A folder or a device where a file should be: refused with a reason, never an exception.
TEST(LoaderBounds, FoldersAndEndlessFilesAreNotRead) {
  eng::setLogQuiet(true);
  const std::string dir = (std::filesystem::temp_directory_path() / "brimvale-bounds-dir").string();
  std::filesystem::create_directories(dir);
  std::string text;
  // readFile itself only tells success from failure, so the reason comes from lastLogProblem(),
  // which has to keep recording while the log is quiet.
  EXPECT_FALSE(eng::FileUtils::readFile(dir, text));
  EXPECT_NE(eng::lastLogProblem().find("a folder, not a file"), std::string::npos) << eng::lastLogProblem();
  // /dev/zero never ends, and its reported size gives no warning, so only a limit on the bytes
  // read can stop this. Here that is 1 << 16 = 65536.
  EXPECT_FALSE(eng::FileUtils::readFile("/dev/zero", text, 1 << 16));
  EXPECT_NE(eng::lastLogProblem().find("longer than 65536 bytes"), std::string::npos) << eng::lastLogProblem();

  host::InputScript script;
  std::string error;
  EXPECT_FALSE(script.load(dir, error));
  EXPECT_NE(error.find(dir), std::string::npos) << error;
  // No limit is passed here: load() brings its own, 1048576 bytes or 1 << 20.
  EXPECT_FALSE(script.load("/dev/zero", error));
  EXPECT_NE(error.find("at most 1048576 bytes"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

TEST(LoaderBounds, ScriptsAreBoundedAndMayStartWithAByteOrderMark) {
  host::InputScript script;
  std::string error;
  EXPECT_TRUE(script.parse("\xEF\xBB\xBF" "at 1 tap 10 10\nat 2 quit\n", "bom.txt", error)) << error;
  // The text is only 300 * 22 = 6600 bytes, far below the file limit, yet it must pass 200000
  // events. Each drag line therefore expands into more than 666 of them, and the bound has to
  // count events, not bytes.
  EXPECT_FALSE(script.parse(Repeat("at 0 drag 1 1 2 2 600\n", 300), "drags.txt", error));
  EXPECT_NE(error.find("drags.txt:"), std::string::npos) << error;
  EXPECT_NE(error.find("more than 200000 events"), std::string::npos) << error;
}

}  // namespace
