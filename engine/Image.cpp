/*
 * Loads pictures as RGBA surfaces and writes surfaces as PNG. A PNG's size is checked from its
 * header, so an oversized one is refused before memory goes into decoding; other formats are
 * checked after IMG_Load. The surface as first decoded is freed here, and the caller receives only
 * the converted one.
 */
#include "engine/Image.h"

#include <SDL2/SDL.h>        // surfaces
#include <SDL2/SDL_image.h>  // IMG_Load, IMG_SavePNG

#include <cstdint>  // pixel counts
#include <cstring>  // memcmp
#include <fstream>  // the PNG header

#include "engine/Log.h"

namespace eng {

namespace {

// 8192 x 8192: far above any picture the game ships, 256 MB once decoded.
constexpr uint64_t kMaxPicturePixels = 8192ull * 8192ull;

// A PNG's size from its header, read before anything is decoded; false when it is not a PNG.
bool PngHeaderSize(const std::string& path, uint64_t& width, uint64_t& height) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
  // The signature takes 8 bytes and the chunk length 4, so the tag is at 12, the width at 16 and
  // the height at 20. A file shorter than 24 bytes has already counted as no PNG.
  if (memcmp(header, "\x89PNG\r\n\x1a\n", 8) != 0 || memcmp(header + 12, "IHDR", 4) != 0) return false;
  // Big-endian: the bytes 0, 0, 2, 0 give 512. Widening before the shift keeps a high first byte
  // from overflowing int.
  auto be32 = [&header](int at) {
    return uint64_t{header[at]} << 24 | uint64_t{header[at + 1]} << 16 | uint64_t{header[at + 2]} << 8 |
           uint64_t{header[at + 3]};
  };
  width = be32(16);
  height = be32(20);
  return true;
}

bool TooLarge(const std::string& path, uint64_t width, uint64_t height) {
  // Both sizes come from at most 32 bits, so the product fits in 64. 8192 x 8192 passes, 8193 x
  // 8192 does not.
  if (width * height <= kMaxPicturePixels) return false;
  logError("picture '%s' is %llux%llu, more than the %llu pixels a picture may have; not loaded", path.c_str(),
           static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
           static_cast<unsigned long long>(kMaxPicturePixels));
  return true;
}

}  // namespace

SDL_Surface* loadImageFile(const std::string& path) {
  uint64_t width = 0;
  uint64_t height = 0;
  if (PngHeaderSize(path, width, height) && TooLarge(path, width, height)) return nullptr;
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    logError("picture '%s' could not be read: %s", path.c_str(), IMG_GetError());
    return nullptr;
  }
  // Covers pictures the header check did not recognise, JPEG among them.
  if (TooLarge(path, static_cast<uint64_t>(loaded->w), static_cast<uint64_t>(loaded->h))) {
    SDL_FreeSurface(loaded);
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) logError("picture '%s' could not be converted: %s", path.c_str(), SDL_GetError());
  return rgba;
}

bool saveImagePNG(SDL_Surface* surface, const std::string& path) {
  if (!surface) return false;
  if (IMG_SavePNG(surface, path.c_str()) != 0) {
    logError("picture '%s' could not be written: %s", path.c_str(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace eng
