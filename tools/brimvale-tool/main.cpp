// brimvale-tool: the level designer's and content team's command line (see README.md).
#include <cstdio>   // usage output
#include <string>   // argument handling
#include <vector>   // arguments

#include "ToolCommand.h"

namespace {
std::vector<const ToolCommand*>& registry() {
  // Commands register from static constructors in other source files, whose order is not fixed; a
  // static inside the function exists from the first call on.
  static std::vector<const ToolCommand*> commands;
  return commands;
}
}  // namespace

ToolCommand::ToolCommand(std::string n, std::string u, Run r)
    : name(std::move(n)), usage(std::move(u)), run(std::move(r)) {
  // Keeps the bare address, so a command must live as long as the program.
  registry().push_back(this);
}

const std::vector<const ToolCommand*>& ToolCommand::all() { return registry(); }

int main(int argc, char** argv) {
  // Drops the program's name, leaving the command in args[0].
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    for (const ToolCommand* command : ToolCommand::all()) {
      if (command->name == args[0]) return command->run({args.begin() + 1, args.end()});
    }
  }
  fprintf(stderr, "usage: brimvale-tool COMMAND ...\n");
  for (const ToolCommand* command : ToolCommand::all()) fprintf(stderr, "  %s\n", command->usage.c_str());
  return 2;
}
