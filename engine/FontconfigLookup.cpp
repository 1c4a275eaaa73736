// The desktop's system fonts, through fontconfig.
#include "engine/SystemFontLookup.h"

#ifdef BRIMVALE_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>  // system font matching
#endif

#include "engine/Log.h"

namespace eng {
namespace {

#ifdef BRIMVALE_HAVE_FONTCONFIG
// The two substitutions apply the configured rules and fill in defaults, which FcFontMatch needs
// beforehand. The path string belongs to the match, so it is copied before the match is destroyed.
// The pattern remains the caller's to free, and "" means no match.
std::string bestMatch(FcPattern* pattern) {
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<char*>(path);
  if (match) FcPatternDestroy(match);
  return file;
}

// Ties fontconfig's start and shutdown to the object's lifetime; each query builds its own pattern
// and frees it before returning.
class FontconfigLookup : public SystemFontLookup {
 public:
  FontconfigLookup() {
    if (!FcInit()) logError("fonts: fontconfig could not start");
  }
  // Frees fontconfig's parsed configuration too (otherwise reported as leaked at exit).
  ~FontconfigLookup() override { FcFini(); }

  std::string match(const std::string& patternText) override {
    // Reads text such as "Arial:bold:italic" as a family followed by its styles; null means it
    // could not be parsed.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(patternText.c_str()));
    if (!pattern) return "";
    std::string file = bestMatch(pattern);
    FcPatternDestroy(pattern);
    return file;
  }

  std::string forCodepoint(char32_t codepoint) override {
    FcCharSet* charset = FcCharSetCreate();
    FcCharSetAddChar(charset, FcChar32(codepoint));
    FcPattern* pattern = FcPatternCreate();
    // The pattern holds its own reference to the set, so the one created here must still be
    // destroyed below.
    FcPatternAddCharSet(pattern, FC_CHARSET, charset);
    std::string file = bestMatch(pattern);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(charset);
    return file;
  }
};
#else
// Answers each query with "", which callers already treat as no match.
class NoSystemFonts : public SystemFontLookup {
 public:
  std::string match(const std::string&) override { return ""; }
  std::string forCodepoint(char32_t) override { return ""; }
};
#endif

}  // namespace

std::unique_ptr<SystemFontLookup> makeDefaultSystemFontLookup() {
#ifdef BRIMVALE_HAVE_FONTCONFIG
  return std::make_unique<FontconfigLookup>();
#else
  return std::make_unique<NoSystemFonts>();
#endif
}

}  // namespace eng
