// Picture files: PNG/JPEG reading and PNG writing through SDL2_image.
#pragma once

#include <string>  // file paths

struct SDL_Surface;

namespace eng {

// A new RGBA surface from a picture at a real path (caller frees), or null with a log line.
SDL_Surface* loadImageFile(const std::string& path);
// Writes the surface as PNG; false (logged) on failure.
bool saveImagePNG(SDL_Surface* surface, const std::string& path);

}  // namespace eng
