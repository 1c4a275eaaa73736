// TrueType fonts by file or system name, opened once per size and outline; glyph fallback.
#pragma once

#include <map>            // open fonts by key
#include <memory>         // the system font lookup
#include <string>         // font names and paths
#include <unordered_map>  // name and code-point lookups
#include <utility>        // pair keys

#include "engine/SystemFontLookup.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
 public:
  static FontCache& getInstance();
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // A real font file for a content-path font file ("fonts/x.ttf") or a system font name
  // ("Arial Bold"); "" when nothing at all matches.
  std::string resolve(const std::string& fileOrName);
  // The font at a pixel size with an outline width (0 = none); null when it cannot be opened.
  TTF_Font* open(const std::string& path, int pixelSize, int outline = 0);
  // A font file that has this character, preferring `preferred`; "" when none does.
  std::string fileForCodepoint(const std::string& preferred, char32_t codepoint);
  // Closes every open font and forgets every match (a content font's path follows the content root).
  void reset();
  // Where system font names are looked up (fontconfig by default); forgets earlier answers.
  void setSystemFontLookup(std::unique_ptr<SystemFontLookup> lookup);

 private:
  FontCache();
  std::string matchSystemFont(const std::string& name);
  std::string matchCodepoint(char32_t codepoint);
  bool fileHasGlyph(const std::string& path, char32_t codepoint);

  std::unique_ptr<SystemFontLookup> lookup_;
  bool ready_ = false;
  std::unordered_map<std::string, std::string> resolved_;
  std::map<std::pair<std::string, std::pair<int, int>>, TTF_Font*> fonts_;
  std::unordered_map<char32_t, std::string> codepointFiles_;
  std::string hangulFile_;
};

}  // namespace eng
