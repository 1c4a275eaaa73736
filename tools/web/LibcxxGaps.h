// What the browser build's C++ library (emscripten 3.1.6's libc++) lacks of C++20, filled in for
// the web build alone (force-included there): std::bit_cast, and <charconv> for floats with the
// same results (shortest text that reads back to the same value; reading in the "C" locale's
// format without leading blanks or '+').
#pragma once

#include <cctype>        // digits
#include <cerrno>        // ERANGE from strtod
#include <charconv>      // the library's own part
#include <cstdio>        // snprintf
#include <cstdlib>       // strtod
#include <cstring>       // strlen
#include <string>        // a terminated copy to read from
#include <system_error>  // errc
#include <type_traits>   // bit_cast's requirements
#include <version>       // what the library has

namespace brimvale_web {

template <typename T>
std::to_chars_result shortestFloatText(char* first, char* last, T value) {
  char text[64];
  int length = 0;
  for (int digits = 1; digits <= 17; ++digits) {
    length = std::snprintf(text, sizeof text, "%.*g", digits, double(value));
    if (T(std::strtod(text, nullptr)) == value) break;
  }
  if (length < 0 || length > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, size_t(length));
  return {first + length, std::errc()};
}

template <typename T>
std::from_chars_result readFloat(const char* first, const char* last, T& value) {
  if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first))) {
    return {first, std::errc::invalid_argument};
  }
  // from_chars takes no hexadecimal without its format flag.
  const char* digits = first + (*first == '-' ? 1 : 0);
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = T(0);
    return {digits + 1, std::errc()};
  }
  const std::string copy(first, last);
  char* end = nullptr;
  errno = 0;
  const double read = std::strtod(copy.c_str(), &end);
  if (end == copy.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - copy.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = T(read);
  return {stop, std::errc()};
}

}  // namespace brimvale_web

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>);
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, float value) {
  return brimvale_web::shortestFloatText(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return brimvale_web::shortestFloatText(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return brimvale_web::readFloat(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return brimvale_web::readFloat(first, last, value);
}

}  // namespace std
