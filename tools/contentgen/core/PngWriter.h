// Encodes RGBA8 pictures as PNG with zlib: no time stamps or text chunks, so equal pixels
// always give equal bytes.
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include <string>  // encoded bytes

namespace cg {

std::string encodePng(const unsigned char* rgba, int width, int height);
std::string encodePng(const Canvas& canvas);

}  // namespace cg
