// Logging: levels, to stderr and to a log file in the writable directory.
#pragma once

#include <string>  // log file path

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warn = 2, Error = 3 };

// Lines below the minimum level are dropped (default Info).
void setLogLevel(LogLevel level);
// Also append every line to this file; an empty path stops file logging.
void setLogFile(const std::string& path);
// Silences stderr (the file still gets every line); tests use it for noisy error cases.
void setLogQuiet(bool quiet);

void logDebug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logWarn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// How many Warn/Error lines were written since start; tests read it to see a bad input was reported.
int logProblemCount();
// The last Warn/Error line, without its prefix.
std::string lastLogProblem();

}  // namespace eng
