/*
 * Parses with strtod, then requires that the whole word was used; out is overwritten even on
 * failure.
 */
#include "platform/DesktopNumber.h"

#include <cmath>    // isfinite
#include <cstdlib>  // strtod

namespace host {

bool readFiniteNumber(const std::string& word, double& out) {
  char* end = nullptr;
  out = strtod(word.c_str(), &end);
  return !word.empty() && *end == '\0' && std::isfinite(out);
}

}  // namespace host
