// Logging: levels, to stderr and to a log file in the writable directory.
//
// Every line at or above the minimum level reaches the file; the terminal only shows lines from its
// own level up (warnings and errors unless asked for more), so normal play keeps it quiet. A warning
// or error repeated word for word is written once, then again with its count at 10, 100, 1000, ...
// times and when the file is closed, never once per frame.
#pragma once

#include <cstddef>  // file size limit
#include <string>   // log file path

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Lines below the minimum level are dropped everywhere (default Debug).
void setLogLevel(LogLevel level);
// The terminal shows lines from this level up (default Warn).
void setTerminalLogLevel(LogLevel level);
LogLevel terminalLogLevel();
// Also append every line to this file; an empty path stops file logging. First the counts of
// repeated lines are written (and forgotten) where the lines went so far.
void setLogFile(const std::string& path);
// A fresh log file for a new launch: a file already at path is kept beside it as path + ".1"
// (replacing the one kept before), so the logs of one launch and the one before remain.
void startLogFile(const std::string& path);
// One launch's file stops growing at this many bytes, with a line saying so (default 16 MiB).
void setLogFileLimit(size_t bytes);
// Silences stderr (the file still gets every line); tests use it for noisy error cases.
void setLogQuiet(bool quiet);
// Writes the count of every repeated line not yet reported with its final count.
void flushRepeatedLogLines();
// Back to the start: the file closed (its repeat counts written first), every level, limit and
// count as a new process has them.
void resetLog();

void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// How many Warn/Error lines were logged since start (repeats included, though not all written);
// tests read it to see a bad input was reported.
int logProblemCount();
// The last Warn/Error line, without its prefix.
std::string lastLogProblem();

}  // namespace eng
