#include "NumberText.h"

#include <cctype>   // isspace, isdigit
#include <charconv> // from_chars: locale-independent number parsing
#include <climits>  // INT_MIN, INT_MAX
#include <cmath>    // trunc, isnan
#include <locale>   // the classic locale for float output
#include <sstream>  // default float formatting

namespace {

// Skips what scanf skips before a number and a '+' (from_chars takes only '-').
const char* NumberStart(const std::string& text) {
  const char* p = text.c_str();
  while (isspace(static_cast<unsigned char>(*p))) ++p;
  if (*p == '+' && p[1] != '-' && p[1] != '+') ++p;
  return p;
}

}  // namespace

int ReadIntText(const std::string& text) {
  const char* start = NumberStart(text);
  const char* end = text.c_str() + text.size();
  long long value = 0;
  auto [stop, error] = std::from_chars(start, end, value);
  if (error == std::errc::result_out_of_range) return *start == '-' ? INT_MIN : INT_MAX;
  if (error != std::errc()) return 0;
  return ClampToInt(value);
}

float ReadFloatText(const std::string& text) {
  const char* start = NumberStart(text);
  const char* end = text.c_str() + text.size();
  float value = 0.0f;
  // Out of the float range reads as 0: no value the game writes comes near it.
  auto [stop, error] = std::from_chars(start, end, value);
  return error == std::errc() ? value : 0.0f;
}

std::string FloatText(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

int ClampToInt(long long value) {
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  double whole = std::trunc(value);
  if (whole <= INT_MIN) return INT_MIN;
  if (whole >= INT_MAX) return INT_MAX;
  return static_cast<int>(whole);
}
