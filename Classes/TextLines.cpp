/*
 * Copies text, converting escaped line breaks up to a limit.
 */
#include "TextLines.h"

std::string BreakLines(const std::string& text, int maxBreaks) {
  std::string out;
  out.reserve(text.size());
  int breaks = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The bound check lets a trailing backslash through unchanged.
    if (breaks < maxBreaks && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out += '\n';
      ++breaks;
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}
