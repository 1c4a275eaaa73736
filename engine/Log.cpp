#include "engine/Log.h"

#include <cstdarg>  // va_list for the printf-style entries
#include <cstdio>   // vsnprintf, FILE

namespace eng {
namespace {

struct LogState {
  LogLevel minLevel = LogLevel::Info;
  FILE* file = nullptr;
  bool quiet = false;
  int problems = 0;
  std::string lastProblem;
};

LogState& state() {
  static LogState s;
  return s;
}

const char* prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void write(LogLevel level, const char* fmt, va_list args) {
  LogState& s = state();
  if (level < s.minLevel) return;
  char buffer[2048];
  vsnprintf(buffer, sizeof buffer, fmt, args);
  if (level >= LogLevel::Warn) {
    ++s.problems;
    s.lastProblem = buffer;
  }
  if (!s.quiet) fprintf(stderr, "[%s] %s\n", prefix(level), buffer);
  if (s.file) {
    fprintf(s.file, "[%s] %s\n", prefix(level), buffer);
    fflush(s.file);
  }
}

}  // namespace

void setLogLevel(LogLevel level) { state().minLevel = level; }

void setLogFile(const std::string& path) {
  LogState& s = state();
  if (s.file) fclose(s.file);
  s.file = path.empty() ? nullptr : fopen(path.c_str(), "a");
}

void setLogQuiet(bool quiet) { state().quiet = quiet; }

#define ENG_LOG_ENTRY(name, level)   \
  void name(const char* fmt, ...) {  \
    va_list args;                    \
    va_start(args, fmt);             \
    write(level, fmt, args);         \
    va_end(args);                    \
  }
ENG_LOG_ENTRY(logDebug, LogLevel::Debug)
ENG_LOG_ENTRY(logInfo, LogLevel::Info)
ENG_LOG_ENTRY(logWarn, LogLevel::Warn)
ENG_LOG_ENTRY(logError, LogLevel::Error)
#undef ENG_LOG_ENTRY

int logProblemCount() { return state().problems; }
std::string lastLogProblem() { return state().lastProblem; }

}  // namespace eng
