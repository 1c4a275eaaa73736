// Tiled maps: loading a stage-sized map (100 x 30 cells, three tilesets: a sheet, an external
// .tsx and an image collection; two compressed tile layers and an object layer), and drawing it
// headless, scrolling (vertices refilled every frame) and standing still (last frame reused).
#include <SDL2/SDL.h>             // the generated tile pictures
#include <benchmark/benchmark.h>  // the benchmark harness

#include <string>  // map text

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/Renderer.h"
#include "engine/tmx/TMXParser.h"
#include "engine/tmx/TMXTiledMap.h"
#include "tests/engine/tmx/TmxTestSupport.h"

namespace {

constexpr int kWidth = 100, kHeight = 30;

void writePicture(const std::string& path, int width, int height, uint8_t shade) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      uint8_t* p = row + x * 4;
      p[0] = static_cast<uint8_t>(x * 7 + shade), p[1] = static_cast<uint8_t>(y * 5), p[2] = shade, p[3] = 255;
    }
  }
  eng::saveImagePNG(surface, path);
  SDL_FreeSurface(surface);
}

// A layer's cells, zlib-compressed and base64-encoded; `gidOf` picks each cell's gid.
template <typename GidOf>
std::string layerXml(const char* name, GidOf gidOf) {
  std::string raw;
  for (int row = 0; row < kHeight; ++row) {
    for (int col = 0; col < kWidth; ++col) {
      uint32_t gid = gidOf(col, row);
      for (int b = 0; b < 4; ++b) raw += static_cast<char>(gid >> (8 * b) & 0xFF);
    }
  }
  return std::string(" <layer name=\"") + name + "\" width=\"100\" height=\"30\">\n  <data encoding=\"base64\" "
         "compression=\"zlib\">" + tmxtest::base64(tmxtest::zlibCompress(raw)) + "</data>\n </layer>\n";
}

// Writes the stage map and its pictures once per process; returns the map's path.
const std::string& stageMap() {
  static std::string path;
  if (!path.empty()) return path;
  static tmxtest::TempDir folder;  // removed when the benchmarks end
  const std::string& dir = folder.path();
  writePicture(dir + "/ground.png", 256, 256, 40);   // 8 x 8 tiles of 32 px
  writePicture(dir + "/props.png", 128, 64, 120);    // the external set: 4 x 2 tiles
  writePicture(dir + "/tree.png", 64, 96, 200);      // collection tiles larger than a cell
  writePicture(dir + "/rock.png", 32, 32, 90);
  eng::FileUtils::writeFile(dir + "/props.tsx",
                            "<tileset name=\"props\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"8\" columns=\"4\">"
                            "<image source=\"props.png\" width=\"128\" height=\"64\"/></tileset>\n");
  std::string xml = "<map version=\"1.8\" orientation=\"orthogonal\" width=\"100\" height=\"30\" tilewidth=\"32\" "
                    "tileheight=\"32\" infinite=\"0\">\n"
                    " <tileset firstgid=\"1\" name=\"ground\" tilewidth=\"32\" tileheight=\"32\" tilecount=\"64\" "
                    "columns=\"8\"><image source=\"ground.png\" width=\"256\" height=\"256\"/></tileset>\n"
                    " <tileset firstgid=\"65\" source=\"props.tsx\"/>\n"
                    " <tileset firstgid=\"73\" name=\"big\" tilewidth=\"64\" tileheight=\"96\" tilecount=\"2\" "
                    "columns=\"0\"><tile id=\"0\"><image source=\"tree.png\" width=\"64\" height=\"96\"/></tile>"
                    "<tile id=\"1\"><image source=\"rock.png\" width=\"32\" height=\"32\"/></tile></tileset>\n";
  xml += layerXml("Ground", [](int col, int row) { return uint32_t(1 + (col * 7 + row * 3) % 64); });
  xml += layerXml("Props", [](int col, int row) -> uint32_t {
    if ((col + row) % 5 == 0) return 65 + (col % 8);
    if ((col * 3 + row) % 11 == 0) return 73 + (col % 2);
    return 0;
  });
  xml += " <objectgroup name=\"Object Layer 1\">\n";
  for (int i = 0; i < 60; ++i) {
    xml += "  <object id=\"" + std::to_string(i + 1) + "\" name=\"rat_soldier\" type=\"spawn\" x=\"" +
           std::to_string(i * 50) + "\" y=\"400\" width=\"40\" height=\"40\"><properties><property name=\"wave\" "
           "type=\"int\" value=\"" + std::to_string(i % 5) + "\"/></properties></object>\n";
  }
  xml += " </objectgroup>\n</map>\n";
  eng::FileUtils::writeFile(dir + "/stage.tmx", xml);
  path = dir + "/stage.tmx";
  return path;
}

void BM_TmxParseStageMap(benchmark::State& state) {
  const std::string& path = stageMap();
  for (auto _ : state) {
    eng::TMXMapInfo info;
    std::string error;
    benchmark::DoNotOptimize(eng::TMXParser::parseFile(path, info, error));
  }
}
BENCHMARK(BM_TmxParseStageMap)->Unit(benchmark::kMillisecond);

void BM_TmxLoadStageMap(benchmark::State& state) {
  const std::string& path = stageMap();
  eng::Director::initHeadless(1280, 720);
  for (auto _ : state) {
    eng::TMXTiledMap* map = eng::TMXTiledMap::create(path);  // parse, pictures, layer nodes
    map->retain();
    map->release();
  }
  eng::Director::destroyInstance();
}
BENCHMARK(BM_TmxLoadStageMap)->Unit(benchmark::kMillisecond);

// One frame of the map alone; `scroll` moves it a pixel each frame as the battle camera does.
void drawStageMap(benchmark::State& state, bool scroll) {
  eng::Director::initHeadless(1280, 720);
  eng::Renderer* renderer = eng::Director::getInstance()->getRenderer();
  eng::TMXTiledMap* map = eng::TMXTiledMap::create(stageMap());
  map->retain();
  float x = 0;
  for (auto _ : state) {
    if (scroll) map->setPosition(-(x = x >= 1900 ? 0 : x + 1), 0);
    renderer->beginFrame();
    map->visit(renderer, eng::AffineTransform::IDENTITY);
    renderer->endFrame();
  }
  state.counters["triangles"] = renderer->getTriangleCount();
  map->release();
  eng::Director::destroyInstance();
}

void BM_TmxDrawStageMapScrolling(benchmark::State& state) { drawStageMap(state, true); }
void BM_TmxDrawStageMapStill(benchmark::State& state) { drawStageMap(state, false); }
BENCHMARK(BM_TmxDrawStageMapScrolling)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TmxDrawStageMapStill)->Unit(benchmark::kMillisecond);

}  // namespace
