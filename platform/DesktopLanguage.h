// The platform's two-letter language code, as the desktop answers it.
#pragma once

#include <string>  // language codes

namespace host {

// --lang when given, else the language of $LANG ("ko_KR.UTF-8" -> "ko"), else "en".
std::string getCurrentLanguageCode();
// The rule behind it, on explicit inputs (langEnv may be null).
std::string languageCodeFrom(const std::string& override, const char* langEnv);

}  // namespace host
