// Runs brimvale-tool the way its users do, through the shell, and keeps what it printed.
#pragma once

#include <sys/wait.h>  // the tool's exit status

#include <cstdio>  // popen
#include <string>  // command line and output

namespace tooltest {

struct ToolRun {
  int exitCode = -1;  // -1 when it did not run or did not exit normally
  std::string output;  // stdout and stderr together
};

// brimvale-tool with the arguments as written (quote paths yourself).
inline ToolRun RunBrimvaleTool(const std::string& arguments) {
  ToolRun run;
  FILE* pipe = popen(("'" BRIMVALE_BINARY_DIR "/brimvale-tool' " + arguments + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace tooltest
