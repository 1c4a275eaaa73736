#include "platform/web/WebFonts.h"

#include <cctype>   // lower-case families
#include <string>   // patterns and paths
#include <utility>  // the fixed list's pairs
#include <vector>   // the fixed list

#include "engine/FileUtils.h"

namespace host {
namespace {

// Family (as the game names it, lower case) → content font. The first entry stands in for every
// family not listed, and for every character a font lacks.
const std::vector<std::pair<std::string, std::string>>& fontList() {
  static const std::vector<std::pair<std::string, std::string>> list = {
      {"nanumgothic", "fonts/nanum_bold.ttf"},
      {"arial", "fonts/nanum_bold.ttf"},
      {"sans-serif", "fonts/nanum_bold.ttf"},
  };
  return list;
}

std::string familyOf(const std::string& pattern) {
  std::string family = pattern.substr(0, pattern.find(':'));
  for (char& c : family) c = char(std::tolower(static_cast<unsigned char>(c)));
  return family;
}

std::string contentFont(const std::string& relative) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  return files->isFileExist(relative) ? files->fullPathForFilename(relative) : "";
}

class WebFontLookup : public eng::SystemFontLookup {
 public:
  std::string match(const std::string& pattern) override {
    const std::string family = familyOf(pattern);
    for (const auto& [name, file] : fontList()) {
      if (name == family) return contentFont(file);
    }
    return contentFont(fontList().front().second);
  }
  std::string forCodepoint(char32_t) override { return contentFont(fontList().front().second); }
};

}  // namespace

std::unique_ptr<eng::SystemFontLookup> makeWebFontLookup() { return std::make_unique<WebFontLookup>(); }

}  // namespace host
