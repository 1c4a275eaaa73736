// brimvale-tool render-map, run as the level designer runs it.
#include <SDL2/SDL.h>     // reading the written pictures
#include <gtest/gtest.h>  // test framework

#include <string>  // commands and output

#include "engine/Image.h"
#include "tests/engine/tmx/TmxTestSupport.h"
#include "tests/tools/ToolProcess.h"

using tmxtest::fixture;
using tmxtest::TempDir;

namespace {

using tooltest::ToolRun;

// Passes a command line to the tool through renderMap(), then loads the written picture with the
// engine's image loader and compares its size and single pixels with colours worked out from the
// map. Failing runs are judged by exit code and a piece of the printed text instead: 1 for a map
// that cannot be drawn or a picture that cannot be written, 2 for bad arguments. Pictures go into
// a TempDir, and shellQuoted() wraps the paths put on the command line.
ToolRun renderMap(const std::string& arguments) { return tooltest::RunBrimvaleTool("render-map " + arguments); }

struct Rgba {
  int r, g, b, a;
  bool operator==(const Rgba&) const = default;
};

// Reads four bytes per pixel in the order red, green, blue, alpha, and does not check the range.
// Rows are found by pitch, which may exceed width * 4: with a pitch of 768, (80, 40) is at byte 40
// * 768 + 80 * 4 = 31040.
Rgba pixel(const SDL_Surface* picture, int x, int y) {
  const auto* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
  return Rgba{p[0], p[1], p[2], p[3]};
}

std::string shellQuoted(const std::string& path) { return "'" + path + "'"; }

}  // namespace

TEST(RenderMapTool, DrawsTheWholeMapAtTheAskedScale) {
  TempDir dir;
  struct Case {
    const char* options;
    int width, height;
    int probeX, probeY;
    Rgba colour;
  };
  // Probes move with the scale: (80, 40) at scale 1 and (160, 80) at scale 2 are the same green
  // spot of the map. At 0.5 the 192 x 128 map shrinks to 96 x 64, and (4, 4) shows map point (8,
  // 8).
  const Case cases[] = {
      {"", 192, 128, 80, 40, {0, 255, 0, 255}},
      {"--scale 2", 384, 256, 160, 80, {0, 255, 0, 255}},
      {"--scale 0.5", 96, 64, 4, 4, {255, 255, 255, 255}},
      {"--objects", 192, 128, 32, 48, {255, 64, 64, 255}},  // the left edge of the "box" object
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string out = dir.path() + "/out.png";
    ToolRun run = renderMap(shellQuoted(fixture("render.tmx")) + " " + shellQuoted(out) + " " + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    SDL_Surface* picture = eng::loadImageFile(out);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, c.width);
    EXPECT_EQ(picture->h, c.height);
    EXPECT_EQ(pixel(picture, c.probeX, c.probeY), c.colour);
    SDL_FreeSurface(picture);
  }
}

TEST(RenderMapTool, PutsLargeMapsTogetherFromManyFrames) {
  // 150 x 40 cells of 32 px (4800 x 1280): four frames across, two down. Columns alternate red and
  // green, the top row is blue, so every seam between frames shows.
  std::string csv;
  for (int row = 0; row < 40; ++row) {
    // A comma goes before each cell but the very first. Tile 3 is the blue one, 2 green and 1 red,
    // which the expected colours below rely on.
    for (int col = 0; col < 150; ++col) csv += std::string(row || col ? "," : "") + (row == 0 ? "3" : col % 2 ? "2" : "1");
  }
  TempDir dir;
  std::string map = dir.write("big.tmx", "<map orientation=\"orthogonal\" width=\"150\" height=\"40\" tilewidth=\"32\" "
                                         "tileheight=\"32\">\n" + tmxtest::sheetTileset(fixture("tiles.png")) +
                                         " <layer name=\"G\" width=\"150\" height=\"40\"><data encoding=\"csv\">" +
                                         csv + "</data></layer>\n</map>\n");
  std::string out = dir.path() + "/big.png";
  ToolRun run = renderMap(shellQuoted(map) + " " + shellQuoted(out));
  ASSERT_EQ(run.exitCode, 0) << run.output;
  SDL_Surface* picture = eng::loadImageFile(out);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->w, 4800);
  ASSERT_EQ(picture->h, 1280);
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  int wrong = 0;
  for (int y = 0; y < 1280; y += 16) {  // two samples per cell each way, and both sides of every seam
    for (int x = 0; x < 4800; x += 16) {
      // For example, (1296, 48) falls in column 40, row 1: an even column below the top row, so
      // red.
      int col = x / 32, row = y / 32;
      Rgba want = row == 0 ? blue : col % 2 ? green : red;
      wrong += pixel(picture, x, y) == want ? 0 : 1;
    }
  }
  // The 16 px grid above reaches x = 1280 and y = 720 but skips 1279 and 719, the last pixels
  // before a seam. Column 1280 / 32 = 40 is red and column 1279 / 32 = 39 is green; both y values
  // lie in row 22, so the colours must not change between them.
  for (int y : {719, 720}) wrong += pixel(picture, 1280, y) == red && pixel(picture, 1279, y) == green ? 0 : 1;
  EXPECT_EQ(wrong, 0);
  SDL_FreeSurface(picture);
}

TEST(RenderMapTool, ReportsBadMapsAndBadArguments) {
  TempDir dir;
  std::string broken = dir.write("broken.tmx", "<map orientation=\"isometric\" width=\"1\" height=\"1\"/>");
  struct Case {
    std::string arguments;
    int exitCode;
    const char* message;
  };
  // The missing folder in the third case must stay missing: the tool is expected to fail with 1,
  // not to create it.
  const Case cases[] = {
      {shellQuoted(broken) + " " + shellQuoted(dir.path() + "/o.png"), 1, "unsupported orientation"},
      {shellQuoted(dir.path() + "/absent.tmx") + " " + shellQuoted(dir.path() + "/o.png"), 1, "file not found"},
      {shellQuoted(fixture("render.tmx")) + " " + shellQuoted(dir.path() + "/no/such/dir/o.png"), 1, "could not write"},
      {shellQuoted(fixture("render.tmx")), 2, "usage"},
      {shellQuoted(fixture("render.tmx")) + " o.png --scale 0", 2, "--scale"},
      {shellQuoted(fixture("render.tmx")) + " o.png --scale", 2, "--scale"},
      {shellQuoted(fixture("render.tmx")) + " o.png --colour", 2, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    ToolRun run = renderMap(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
  }
}
