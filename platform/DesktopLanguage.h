// The platform's two-letter language code, as the desktop answers it.
#pragma once

#include <string>  // language codes

namespace host {

// The rule behind getCurrentLanguageCode on the desktop, on explicit inputs (langEnv may be null):
// --lang when given, else the language of $LANG ("ko_KR.UTF-8" -> "ko"), else "en".
std::string languageCodeFrom(const std::string& override, const char* langEnv);

}  // namespace host
