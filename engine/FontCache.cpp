/*
 * Turns font names and characters into font files and keeps the opened SDL_ttf fonts for reuse. A
 * name goes through resolve to a path, open turns the path into a font, and fileForCodepoint picks
 * another file when the preferred one lacks a character. Failures are cached like successes, so a
 * missing font is not searched for again until the caches are cleared. The cache owns the fonts it
 * returns, and pointers to them dangle after reset.
 */
#include "engine/FontCache.h"

#include <SDL2/SDL_ttf.h>        // TTF_OpenFont, glyph queries

#include <algorithm>  // transform for lower-case checks
#include <cctype>     // tolower
#include <vector>     // style words

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {
namespace {

// Opened at this size only to ask which glyphs a file has.
constexpr int kProbeSize = 16;

bool endsWithFontExtension(const std::string& name) {
  std::string lower = name;
  // tolower needs a value that fits unsigned char, so the parameter type matters for non-ASCII
  // bytes.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  for (const char* ext : {".ttf", ".otf", ".ttc"}) {
    size_t len = std::char_traits<char>::length(ext);
    if (lower.size() >= len && lower.compare(lower.size() - len, len, ext) == 0) return true;
  }
  return false;
}

// "Arial Bold Italic" -> "Arial:bold:italic", the fontconfig pattern syntax.
std::string toPattern(const std::string& name) {
  static const std::vector<std::string> styles = {"bold", "italic", "oblique", "light", "medium", "black", "regular"};
  std::string family = name, suffix;
  // Takes style words off the end until another word turns up. For "Arial Bold Italic" the suffix
  // is first ":italic", then ":bold:italic", which keeps the order. A name of one word is left
  // whole, even if it is a style word.
  while (true) {
    size_t space = family.find_last_of(' ');
    if (space == std::string::npos) break;
    std::string word = family.substr(space + 1);
    std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (std::find(styles.begin(), styles.end(), word) == styles.end()) break;
    suffix = ":" + word + suffix;
    family.erase(space);
  }
  return family + suffix;
}

}  // namespace

FontCache& FontCache::getInstance() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() {
  ready_ = TTF_WasInit() || TTF_Init() == 0;
  if (!ready_) logError("fonts: TTF_Init failed: %s", TTF_GetError());
  lookup_ = makeDefaultSystemFontLookup();
  // Needs lookup_ to be set first; without a lookup the match is "".
  hangulFile_ = matchSystemFont("NanumGothic:bold");
}

// hangulFile_ stays, since it comes from the system lookup and not from the content root.
void FontCache::reset() {
  for (auto& entry : fonts_) TTF_CloseFont(entry.second);
  fonts_.clear();
  resolved_.clear();
  codepointFiles_.clear();
}

FontCache::~FontCache() {
  // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit.
  reset();
  if (ready_) TTF_Quit();
  lookup_.reset();
}

void FontCache::setSystemFontLookup(std::unique_ptr<SystemFontLookup> lookup) {
  lookup_ = std::move(lookup);
  // These answers came from the old lookup. Open fonts may stay, because they are keyed by path
  // and not by name.
  resolved_.clear();
  codepointFiles_.clear();
  hangulFile_ = matchSystemFont("NanumGothic:bold");
}

std::string FontCache::matchSystemFont(const std::string& pattern) { return lookup_ ? lookup_->match(pattern) : ""; }

std::string FontCache::resolve(const std::string& fileOrName) {
  auto found = resolved_.find(fileOrName);
  if (found != resolved_.end()) return found->second;
  std::string file;
  if (endsWithFontExtension(fileOrName)) {
    FileUtils* files = FileUtils::getInstance();
    if (files->isFileExist(fileOrName)) {
      file = files->fullPathForFilename(fileOrName);
    } else {
      logWarn("font file '%s' is missing; using a system font", fileOrName.c_str());
      file = matchSystemFont("sans-serif:bold");
    }
  } else {
    file = matchSystemFont(toPattern(fileOrName.empty() ? "sans-serif" : fileOrName));
  }
  if (file.empty()) logError("no font matches '%s'", fileOrName.c_str());
  resolved_[fileOrName] = file;
  return file;
}

TTF_Font* FontCache::open(const std::string& path, int pixelSize, int outline) {
  if (!ready_ || path.empty() || pixelSize <= 0) return nullptr;
  // The outline is set on the font itself, so it belongs in the key; a shared font would change
  // the glyphs of its other users.
  auto key = std::make_pair(path, std::make_pair(pixelSize, outline));
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  TTF_Font* font = TTF_OpenFont(path.c_str(), pixelSize);
  if (!font) {
    logError("font '%s' could not be opened: %s", path.c_str(), TTF_GetError());
  } else if (outline > 0) {
    TTF_SetFontOutline(font, outline);
  }
  fonts_[key] = font;
  return font;
}

bool FontCache::fileHasGlyph(const std::string& path, char32_t codepoint) {
  // The probe font stays in the cache, so further questions about the same file do not open it
  // again.
  TTF_Font* probe = open(path, kProbeSize);
  return probe && TTF_GlyphIsProvided32(probe, Uint32(codepoint));
}

std::string FontCache::matchCodepoint(char32_t codepoint) { return lookup_ ? lookup_->forCodepoint(codepoint) : ""; }

std::string FontCache::fileForCodepoint(const std::string& preferred, char32_t codepoint) {
  if (fileHasGlyph(preferred, codepoint)) return preferred;
  // Keyed by the character alone, which works because the preferred file was tried above and the
  // fallback search does not depend on it.
  auto found = codepointFiles_.find(codepoint);
  if (found != codepointFiles_.end()) return found->second;
  std::string file;
  if (!hangulFile_.empty() && fileHasGlyph(hangulFile_, codepoint)) {
    file = hangulFile_;
  } else {
    std::string candidate = matchCodepoint(codepoint);
    // A lookup may offer its closest font even when that lacks the character, so the glyph is
    // checked before the file is accepted.
    if (!candidate.empty() && fileHasGlyph(candidate, codepoint)) file = candidate;
  }
  codepointFiles_[codepoint] = file;
  return file;
}

}  // namespace eng
