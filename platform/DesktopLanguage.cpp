#include "platform/DesktopLanguage.h"

#include <cctype>   // isalpha, tolower
#include <cstdlib>  // getenv

#include "platform/HostActivity.h"
#include "platform/LaunchOptions.h"

namespace host {

std::string languageCodeFrom(const std::string& override, const char* langEnv) {
  if (!override.empty()) return override;
  const std::string lang = langEnv ? langEnv : "";
  // "C", "POSIX" and anything without a two-letter language in front fall back to English.
  const bool twoLetters = lang.size() >= 2 && isalpha(static_cast<unsigned char>(lang[0])) &&
                          isalpha(static_cast<unsigned char>(lang[1])) &&
                          (lang.size() == 2 || lang[2] == '_' || lang[2] == '.' || lang[2] == '@');
  if (!twoLetters) return "en";
  std::string code;
  for (int i = 0; i < 2; ++i) code += static_cast<char>(tolower(static_cast<unsigned char>(lang[i])));
  return code;
}

std::string getCurrentLanguageCode() { return languageCodeFrom(launchOptions().lang, getenv("LANG")); }

}  // namespace host
