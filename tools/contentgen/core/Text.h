// Text drawn with a TrueType font into a canvas (SDL_ttf), for labels baked into pictures.
#pragma once

#include "tools/contentgen/core/Canvas.h"

#include <string>  // text and font path

namespace cg {

// The font every baked label uses (Hangul included).
std::string labelFontPath();
// Rendered text with an optional outline; a 1x1 empty canvas when the font is missing.
Canvas renderText(const std::string& utf8, int sizePx, Rgba colour, Rgba outline = Rgba{0, 0, 0, 0}, int outlinePx = 0);

}  // namespace cg
