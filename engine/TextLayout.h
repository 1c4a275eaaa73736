// Text broken into lines and font runs, measured: what a Label draws.
#pragma once

#include <string>  // run text
#include <vector>  // lines and runs

#include "engine/Types.h"

namespace eng {

// A stretch of one line drawn with one font file.
struct TextRun {
  std::string utf8;
  std::string fontFile;
  int x = 0;      // from the line's left edge, pixels
  int width = 0;  // pixels
};

struct TextLine {
  std::vector<TextRun> runs;
  int width = 0;  // pixels, trailing spaces excluded
};

struct TextStyle {
  std::string fontFile;  // resolved primary font file
  int pixelSize = 12;
  int outline = 0;
  float maxLineWidth = 0.f;  // 0 = no wrapping
  float lineSpacing = 0.f;
};

struct TextLayout {
  std::vector<TextLine> lines;
  int lineHeight = 0;  // pixels from one line's top to the next
  int ascent = 0;      // of the primary font
  // The text itself, no outline.
  int width = 0;
  int height = 0;
};

// Breaks at '\n', wraps at spaces (and between CJK ideographs) when a line would pass the
// maximum width, and splits overlong words by character. Each character gets a font that has it.
TextLayout layoutText(const std::string& utf8, const TextStyle& style);

// UTF-8 to code points; bad bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& utf8);
std::string encodeUtf8(const std::u32string& text);

}  // namespace eng
