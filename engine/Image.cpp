#include "engine/Image.h"

#include <SDL2/SDL.h>        // surfaces
#include <SDL2/SDL_image.h>  // IMG_Load, IMG_SavePNG

#include "engine/Log.h"

namespace eng {

SDL_Surface* loadImageFile(const std::string& path) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) {
    logError("picture '%s' could not be read: %s", path.c_str(), IMG_GetError());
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
