// Where the system's fonts come from: a font file for a family pattern ("Arial:bold") or for one
// character. The desktop asks fontconfig; a host without it (the browser) sets its own list.
#pragma once

#include <memory>  // the default lookup
#include <string>  // patterns and paths

namespace eng {

class SystemFontLookup {
 public:
  virtual ~SystemFontLookup() = default;
  // A font file for a pattern in fontconfig's syntax ("sans-serif:bold"); "" when none matches.
  virtual std::string match(const std::string& pattern) = 0;
  // A font file that may have this character; "" when none does.
  virtual std::string forCodepoint(char32_t codepoint) = 0;
};

// fontconfig where the build has it, else a lookup that finds nothing.
std::unique_ptr<SystemFontLookup> makeDefaultSystemFontLookup();

}  // namespace eng
