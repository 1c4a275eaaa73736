// render-map: draws a whole tiled map into a PNG with the engine's own renderer, headless.
#include <SDL2/SDL.h>  // the finished picture

#include <charconv>    // the --scale number
#include <cstdio>      // messages
#include <filesystem>  // absolute map paths
#include <string>      // arguments
#include <vector>      // arguments

#include "ToolCommand.h"
#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/tmx/TMXMapImage.h"
#include "engine/tmx/TMXObjectOverlay.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

// Filled by parseOptions, with the defaults standing for any option left out. The scale stays in
// the range above 0 up to 16, which is what lets renderMap divide by it.
struct Options {
  std::string mapPath;
  std::string outPath;
  float scale = 1.0f;
  bool objects = false;
};

bool parseScale(const std::string& text, float& out) {
  // from_chars stops at the first character that doesn't fit, so the end test turns down "2x",
  // which would otherwise pass as 2. The range test also throws out "inf" and "nan", as a
  // comparison with NaN is false.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out > 0.0f && out <= 16.0f;
}

bool parseOptions(const std::vector<std::string>& args, Options& options) {
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--objects") {
      options.objects = true;
    } else if (args[i] == "--scale") {
      // The size test comes first, so that ++i can't step past the end when --scale is the last
      // argument. The increment also consumes the number, which keeps it out of the file list.
      if (i + 1 == args.size() || !parseScale(args[++i], options.scale)) {
        fprintf(stderr, "render-map: --scale needs a number above 0 and at most 16\n");
        return false;
      }
    } else if (args[i].rfind("--", 0) == 0) {
      fprintf(stderr, "render-map: unknown option %s\n", args[i].c_str());
      return false;
    } else {
      files.push_back(args[i]);
    }
  }
  // Prints nothing itself: run answers every false with the usage line.
  if (files.size() != 2) return false;
  options.mapPath = files[0];
  options.outPath = files[1];
  return true;
}

// Loads, draws and saves; false after printing why.
bool renderMap(const Options& options) {
  std::error_code ec;
  // Makes the path independent of the working directory and folds "a/../b.tmx" to "b.tmx" by text
  // alone, without asking the disk.
  std::string mapPath = std::filesystem::absolute(options.mapPath, ec).lexically_normal().string();
  eng::TMXTiledMap* map = eng::TMXTiledMap::create(mapPath);
  if (!map->isLoaded()) {
    fprintf(stderr, "render-map: %s: the map cannot be loaded (see the error above)\n", options.mapPath.c_str());
    return false;
  }
  map->retain();
  if (options.objects) {
    // The overlay gets the inverse of the picture's scale, 0.25 for --scale 4, so a length
    // multiplied by it comes out equally long in the picture at any scale. Without an overlay the
    // map is still drawn.
    if (eng::TMXObjectOverlay* overlay = eng::TMXObjectOverlay::create(map, 1.0f / options.scale)) {
      map->addChild(overlay, 1 << 20);  // over every layer
    }
  }
  SDL_Surface* picture = eng::TMXMapImage::render(map, map->getContentSize(), options.scale);
  map->release();
  // Saving is tried only with a picture in hand; a failed render and a failed write end in the
  // same message. The surface belongs to this function and is freed after its size has been
  // printed.
  bool saved = picture && eng::saveImagePNG(picture, options.outPath);
  if (picture) {
    if (saved) printf("render-map: %s -> %s (%d x %d px)\n", options.mapPath.c_str(), options.outPath.c_str(), picture->w, picture->h);
    SDL_FreeSurface(picture);
  }
  if (!saved) fprintf(stderr, "render-map: %s: could not write the picture\n", options.outPath.c_str());
  return saved;
}

// The exit code is 2 for bad arguments, 1 for a missing renderer or a failed drawing, and 0 once
// the PNG is saved. The director must be up before renderMap creates its nodes, and goes down
// after they are released.
int run(const std::vector<std::string>& args) {
  Options options;
  if (!parseOptions(args, options)) {
    fprintf(stderr, "usage: brimvale-tool render-map MAP.tmx OUT.png [--scale S] [--objects]\n");
    return 2;
  }
  if (!eng::Director::initHeadless(1280, 720)) {
    fprintf(stderr, "render-map: no headless renderer\n");
    return 1;
  }
  bool ok = renderMap(options);
  eng::Director::destroyInstance();
  return ok ? 0 : 1;
}

const ToolCommand kRenderMap("render-map",
                             "render-map MAP.tmx OUT.png [--scale S] [--objects]   draw a whole map to a PNG", run);

}  // namespace
