/*
 * Formats the caller's message, reports it with the failed condition and its place to the log and
 * stderr, then aborts the program.
 */
#include "engine/Assert.h"

#include <cstdarg>  // the message's arguments
#include <cstdio>   // stderr
#include <cstdlib>  // abort

#include "engine/Log.h"

namespace eng {

void assertFailed(const char* condition, const char* file, int line, const char* fmt, ...) {
  char message[512];
  va_list args;
  va_start(args, fmt);
  // Longer messages are cut to 511 characters plus the terminator.
  std::vsnprintf(message, sizeof message, fmt, args);
  va_end(args);
  logError("engine misuse: %s (%s:%d, '%s')", message, file, line, condition);
  flushRepeatedLogLines();
  std::fprintf(stderr, "engine misuse: %s\n  at %s:%d, failed: %s\n", message, file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace eng
