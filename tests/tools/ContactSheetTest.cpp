// brimvale-tool contact-sheet, run as the art team runs it: real shipped skeletons posed and
// drawn by the engine headless, read back from the written picture.
#include <SDL2/SDL.h>     // reading the written pictures
#include <gtest/gtest.h>  // test framework

#include <cstdlib>     // abs
#include <filesystem>  // the output folder
#include <string>      // commands and output

#include "engine/Image.h"
#include "tests/engine/tmx/TmxTestSupport.h"
#include "tests/tools/ToolProcess.h"

namespace fs = std::filesystem;
using tmxtest::TempDir;
using tooltest::RunBrimvaleTool;
using tooltest::ToolRun;

namespace {

ToolRun ContactSheet(const std::string& arguments) { return RunBrimvaleTool("contact-sheet " + arguments); }

struct Picture {
  explicit Picture(const std::string& path) : surface(eng::loadImageFile(path)) {}
  ~Picture() {
    if (surface) SDL_FreeSurface(surface);
  }
  const uint8_t* At(int x, int y) const {
    return static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
  }
  SDL_Surface* surface;
};

// Pixels of the rectangle that differ from the colour at its top-left corner (the cell's own).
int PixelsOffBackground(const Picture& picture, int left, int top, int width, int height) {
  const uint8_t* background = picture.At(left, top);
  int count = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const uint8_t* p = picture.At(x, y);
      if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 60) ++count;
    }
  }
  return count;
}

// Pixels of two equal rectangles that differ clearly.
int PixelsDiffering(const Picture& picture, int leftA, int leftB, int top, int width, int height) {
  int count = 0;
  for (int y = top; y < top + height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t *a = picture.At(leftA + x, y), *b = picture.At(leftB + x, y);
      if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60) ++count;
    }
  }
  return count;
}

}  // namespace

TEST(ContactSheetTool, DrawsEachPoseOfAShippedCharacterInItsOwnSlot) {
  TempDir dir;
  ToolRun run = ContactSheet("'" + dir.path() + "' --only peter");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Picture sheet(dir.path() + "/characters.png");
  ASSERT_TRUE(sheet.surface) << run.output;
  // One cell of three poses (idle, attack at its blow, walk), 140 px each, the name below.
  ASSERT_EQ(sheet.surface->w, 420);
  ASSERT_EQ(sheet.surface->h, 250);
  const int slot = 140, top = 10, height = 200;
  for (int pose = 0; pose < 3; ++pose) {
    EXPECT_GT(PixelsOffBackground(sheet, pose * slot + 6, top, slot - 12, height), 2000) << "pose " << pose;
  }
  // The swing is not the idle stance.
  EXPECT_GT(PixelsDiffering(sheet, 0, slot, top, slot, height), 500);
  // Nothing else matched the filter, so no other sheet was drawn.
  EXPECT_FALSE(fs::exists(dir.path() + "/portraits.png"));
  EXPECT_FALSE(fs::exists(dir.path() + "/effects.png"));
}

TEST(ContactSheetTool, MarksASkeletonThatDoesNotLoad) {
  TempDir dir, empty;
  ToolRun run = ContactSheet("'" + dir.path() + "' --only gone --resources '" + empty.path() + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  Picture sheet(dir.path() + "/effects.png");
  ASSERT_TRUE(sheet.surface) << run.output;
  ASSERT_EQ(sheet.surface->w, 400);
  // Each of the four moments says "missing" in red over the dark cell.
  int red = 0;
  for (int y = 0; y < sheet.surface->h; ++y) {
    for (int x = 0; x < sheet.surface->w; ++x) {
      const uint8_t* p = sheet.At(x, y);
      if (p[0] > 150 && p[1] < 100 && p[2] < 100) ++red;
    }
  }
  EXPECT_GT(red, 40);
}

TEST(ContactSheetTool, BadArgumentsPrintTheUsage) {
  for (const char* arguments : {"", "--only", "a b"}) {
    ToolRun run = ContactSheet(arguments);
    EXPECT_EQ(run.exitCode, 2) << arguments;
    EXPECT_NE(run.output.find("usage: brimvale-tool contact-sheet DIR"), std::string::npos) << run.output;
  }
}
