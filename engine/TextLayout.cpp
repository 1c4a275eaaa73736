/*
 * Turns a UTF-8 string into measured lines of font runs. layoutText decodes the text to code
 * points, splitLines cuts it at line breaks and, when a width is set, passes each paragraph to
 * wrapParagraph, and a Measurer then splits every finished line into runs and adds up their
 * widths. Wrapping and the final measurement go through the same Measurer, so a line is broken by
 * the same widths it is later given. Fonts come from the shared FontCache; nothing else is kept
 * between calls.
 */
#include "engine/TextLayout.h"

#include <SDL2/SDL_ttf.h>  // measuring

#include <algorithm>  // max of the line widths

#include "engine/FontCache.h"

namespace eng {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// 0x3000 is the ideographic space. A no-break space is not listed, so it neither ends a token nor
// gets trimmed.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Scripts written without spaces may break between any two characters.
bool breaksAnywhere(char32_t c) {
  // The ranges are hiragana with katakana, CJK extension A, the unified ideographs, and the
  // halfwidth and fullwidth forms.
  return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// Holds the style by reference, so the style must outlive the Measurer; layoutText keeps both
// within one call.
struct Measurer {
  const TextStyle& style;

  // When the cache names no file for the character, the primary font stands in, so a run still has
  // a font to draw with.
  std::string fontFor(char32_t c) const {
    std::string file = FontCache::getInstance().fileForCodepoint(style.fontFile, c);
    return file.empty() ? style.fontFile : file;
  }

  // Splits into runs of one font and measures them.
  TextLine measure(const std::u32string& text) const {
    TextLine line;
    size_t i = 0;
    int x = 0;
    while (i < text.size()) {
      std::string file = fontFor(text[i]);
      // Spaces join the run before them whatever font they would get, so words in one font stay a
      // single run. A space that starts a run does choose the font.
      size_t j = i + 1;
      while (j < text.size() && (isSpace(text[j]) || fontFor(text[j]) == file)) ++j;
      TextRun run;
      run.utf8 = encodeUtf8(text.substr(i, j - i));
      run.fontFile = file;
      run.x = x;
      int w = 0, h = 0;
      // If the font does not open, the run stays in the line with width 0 and the next run starts
      // at the same x.
      if (TTF_Font* font = FontCache::getInstance().open(file, style.pixelSize)) TTF_SizeUTF8(font, run.utf8.c_str(), &w, &h);
      run.width = w;
      x += w;
      line.runs.push_back(std::move(run));
      i = j;
    }
    line.width = x;
    return line;
  }

  int width(const std::u32string& text) const { return measure(text).width; }
};

std::u32string trimTrailingSpaces(std::u32string text) {
  while (!text.empty() && isSpace(text.back())) text.pop_back();
  return text;
}

// Words with their following spaces; CJK characters stand alone.
std::vector<std::u32string> tokens(const std::u32string& paragraph) {
  std::vector<std::u32string> out;
  std::u32string current;
  for (size_t i = 0; i < paragraph.size(); ++i) {
    char32_t c = paragraph[i];
    // A token ends at the last space of a group: "ab  cd" gives "ab  " and "cd".
    bool endsToken = isSpace(c) && (i + 1 >= paragraph.size() || !isSpace(paragraph[i + 1]));
    current += c;
    // The last condition cuts before a character that stands alone: "ab" followed by two
    // ideographs gives three tokens.
    if (endsToken || breaksAnywhere(c) || (i + 1 < paragraph.size() && breaksAnywhere(paragraph[i + 1]) && !isSpace(c))) {
      out.push_back(current);
      current.clear();
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

// Greedy: tokens are added while the line fits. At least one line is appended, so an empty
// paragraph still takes up a line.
void wrapParagraph(const std::u32string& paragraph, const Measurer& m, float maxWidth, std::vector<std::u32string>& lines) {
  std::u32string line;
  for (const std::u32string& token : tokens(paragraph)) {
    std::u32string candidate = line + token;
    // Trailing spaces do not count towards the width. The first token is taken even when too wide,
    // and the loop below cuts it.
    if (line.empty() || float(m.width(trimTrailingSpaces(candidate))) <= maxWidth) {
      line = candidate;
    } else {
      lines.push_back(trimTrailingSpaces(line));
      line = token;
    }
    // A word longer than the whole line is cut by character.
    while (float(m.width(trimTrailingSpaces(line))) > maxWidth && line.size() > 1) {
      // Starting at 1 makes every pass consume a character, so the loop ends even if a single
      // glyph is wider than the limit.
      size_t fit = 1;
      while (fit < line.size() && float(m.width(line.substr(0, fit + 1))) <= maxWidth) ++fit;
      lines.push_back(line.substr(0, fit));
      line = line.substr(fit);
    }
  }
  lines.push_back(trimTrailingSpaces(line));
}

// The length of the UTF-8 sequence at `at` and its code point; 0 when the bytes there are not one.
size_t sequenceAt(const std::string& utf8, size_t at, char32_t& cp) {
  unsigned char lead = static_cast<unsigned char>(utf8[at]);
  size_t extra = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07;
  } else {
    return 0;  // not a lead byte
  }
  // The sequence would run past the end of the string.
  if (at + extra >= utf8.size()) return 0;
  for (size_t k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(utf8[at + k]);
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (next & 0x3F);
  }
  return extra + 1;
}

// The text's lines: split at line breaks (a CR before one dropped), wrapped when a width is set.
std::vector<std::u32string> splitLines(const std::u32string& text, const Measurer& measurer, float maxLineWidth) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  // The comparison includes the end, so "a\n" gives "a" and an empty line, and an empty text gives
  // one empty line.
  while (start <= text.size()) {
    size_t end = text.find(U'\n', start);
    if (end == std::u32string::npos) end = text.size();
    std::u32string paragraph = text.substr(start, end - start);
    if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();
    if (maxLineWidth > 0.f) {
      wrapParagraph(paragraph, measurer, maxLineWidth, lines);
    } else {
      lines.push_back(paragraph);
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::u32string decodeUtf8(const std::string& utf8) {
  std::u32string out;
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    size_t length = sequenceAt(utf8, i, cp);
    if (length == 0) {
      out += kReplacement;
      // Skipping a single byte lets decoding pick up again at the next valid lead byte.
      ++i;
      continue;
    }
    out += cp;
    i += length;
  }
  return out;
}

std::string encodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TextLayout layoutText(const std::string& utf8, const TextStyle& style) {
  TextLayout layout;
  TTF_Font* primary = FontCache::getInstance().open(style.fontFile, style.pixelSize);
  // Without the primary font there are no line metrics, so the layout stays empty with zero
  // height.
  if (!primary) return layout;
  layout.ascent = TTF_FontAscent(primary);
  // The fraction of the spacing is cut off: 2.9 adds 2 pixels.
  layout.lineHeight = TTF_FontLineSkip(primary) + int(style.lineSpacing);
  Measurer measurer{style};
  for (const std::u32string& line : splitLines(decodeUtf8(utf8), measurer, style.maxLineWidth)) {
    // Unwrapped lines arrive with their trailing spaces, so they are trimmed here before the width
    // is taken.
    TextLine measured = measurer.measure(trimTrailingSpaces(line));
    layout.width = std::max(layout.width, measured.width);
    layout.lines.push_back(std::move(measured));
  }
  layout.height = int(layout.lines.size()) * layout.lineHeight;
  return layout;
}

}  // namespace eng
