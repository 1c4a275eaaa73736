/*
 * Formats messages and sends them to stderr and a log file, each with its own conditions. The
 * public entries meet in write(), which filters by level, counts problems and lets firstTimeSeen()
 * hold back repeated warnings and errors; emit() then adds the prefix and outputs the line.
 * Levels, file and repeat counts share one LogState, so closing or resetting has to flush the
 * counts first.
 */
#include "engine/Log.h"

#include <cstdarg>        // va_list for the printf-style entries
#include <cstdio>         // vsnprintf, FILE, rename
#include <unordered_map>  // repeated lines by text
#include <vector>         // repeated lines in the order first seen

namespace eng {
namespace {

// Distinct repeated lines remembered; lines beyond are written as they come.
constexpr size_t kMaxTrackedLines = 4096;

struct Repeat {
  LogLevel level = LogLevel::Error;
  long count = 0;
  long reported = 0;  // the count last written
};

struct LogState {
  LogLevel minLevel = LogLevel::Debug;
  LogLevel terminalLevel = LogLevel::Warn;
  FILE* file = nullptr;
  size_t fileBytes = 0;
  size_t fileLimit = size_t(16) << 20;
  bool fileFull = false;
  bool quiet = false;
  int problems = 0;
  std::string lastProblem;
  std::unordered_map<std::string, Repeat> repeats;
  std::vector<std::string> repeatOrder;
};

LogState& state() {
  // Built on first use, so logging also works from other static initialisers.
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

void writeToFile(LogState& s, const std::string& line) {
  if (!s.file || s.fileFull) return;
  // The line that would pass the limit is replaced by the notice, and fileFull then blocks even
  // shorter lines. With a limit of 100 and 90 bytes written, a 15-byte line triggers it.
  if (s.fileBytes + line.size() > s.fileLimit) {
    s.fileFull = true;
    fprintf(s.file, "[warn] the log file reached its limit of %zu bytes; later lines are not written to it\n",
            s.fileLimit);
  } else {
    fputs(line.c_str(), s.file);
    s.fileBytes += line.size();
  }
  // Flushing after each line keeps what was logged if the process crashes.
  fflush(s.file);
}

void emit(LogLevel level, const std::string& text) {
  LogState& s = state();
  const std::string line = std::string("[") + prefix(level) + "] " + text + "\n";
  if (!s.quiet && level >= s.terminalLevel) fputs(line.c_str(), stderr);
  writeToFile(s, line);
}

bool isPowerOfTen(long n) {
  // Starts at 10 because the first occurrence has already been written in full.
  for (long p = 10; p > 0 && p <= n; p *= 10) {
    if (p == n) return true;
  }
  return false;
}

// True when the line is to be written as it is; false for a repeat (written with its count at
// each power of ten).
bool firstTimeSeen(LogLevel level, const std::string& text) {
  LogState& s = state();
  // The key is the text alone, so the same text logged as a warning and as an error shares one
  // count.
  auto found = s.repeats.find(text);
  if (found == s.repeats.end()) {
    if (s.repeats.size() < kMaxTrackedLines) {
      s.repeats.emplace(text, Repeat{level, 1, 1});
      s.repeatOrder.push_back(text);
    }
    return true;
  }
  Repeat& r = found->second;
  ++r.count;
  if (isPowerOfTen(r.count)) {
    emit(level, text + " (" + std::to_string(r.count) + " times so far)");
    r.reported = r.count;
  }
  return false;
}

void write(LogLevel level, const char* fmt, va_list args) {
  LogState& s = state();
  // Lines dropped here do not count as problems either.
  if (level < s.minLevel) return;
  char buffer[2048];
  // Longer messages are cut to 2047 characters, and those with the same first 2047 count as
  // repeats.
  vsnprintf(buffer, sizeof buffer, fmt, args);
  if (level >= LogLevel::Warn) {
    ++s.problems;
    s.lastProblem = buffer;
    if (!firstTimeSeen(level, buffer)) return;
  }
  emit(level, buffer);
}

}  // namespace

void setLogLevel(LogLevel level) { state().minLevel = level; }

void setTerminalLogLevel(LogLevel level) { state().terminalLevel = level; }

LogLevel terminalLogLevel() { return state().terminalLevel; }

void flushRepeatedLogLines() {
  LogState& s = state();
  for (const std::string& text : s.repeatOrder) {
    const Repeat& r = s.repeats[text];
    // A line logged 25 times was last reported at 10, so it gets a final count; one logged exactly
    // 10 times does not.
    if (r.count > r.reported) emit(r.level, text + " (" + std::to_string(r.count) + " times in all)");
  }
  s.repeats.clear();
  s.repeatOrder.clear();
}

void setLogFile(const std::string& path) {
  LogState& s = state();
  // A new file starts with no memory of repeats: each is written in full once more.
  flushRepeatedLogLines();
  if (s.file) fclose(s.file);
  s.file = path.empty() ? nullptr : fopen(path.c_str(), "a");
  s.fileBytes = 0;
  s.fileFull = false;
}

void startLogFile(const std::string& path) {
  // Closes the old file before the rename, so its repeat counts end up in it and not in the new
  // one.
  setLogFile("");
  if (!path.empty()) std::rename(path.c_str(), (path + ".1").c_str());  // fails harmlessly when there is none
  setLogFile(path);
}

void resetLog() {
  // The file must be closed before the state is replaced, or its handle would be lost.
  setLogFile("");
  state() = LogState();
}

void setLogFileLimit(size_t bytes) { state().fileLimit = bytes; }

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
