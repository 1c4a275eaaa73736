// Programmer errors in the use of the engine (a double release, adding a node that already has a
// parent, a timer whose target was freed) stop Debug and sanitizer builds at once, naming the fix.
// Other builds compile the checks away and the engine refuses the call as before. Bad content and
// bad saves are never asserted: they log one line and the game goes on.
#pragma once

namespace eng {

#if defined(BRIMVALE_ASSERTS)
inline constexpr bool kAssertsEnabled = true;
#else
inline constexpr bool kAssertsEnabled = false;
#endif

// Writes the failed check, where it is and what to do instead to stderr and the log, then aborts.
[[noreturn]] void assertFailed(const char* condition, const char* file, int line, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace eng

#if defined(BRIMVALE_ASSERTS)
#define ENG_ASSERT(condition, ...) \
  ((condition) ? (void)0 : ::eng::assertFailed(#condition, __FILE__, __LINE__, __VA_ARGS__))
#else
#define ENG_ASSERT(condition, ...) ((void)sizeof(!(condition)))
#endif
