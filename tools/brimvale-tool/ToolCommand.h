// Sub-commands of brimvale-tool. Each sub-command's file registers itself with a static
// ToolCommand, so adding a command touches no shared file.
#pragma once

#include <functional>  // the command's entry
#include <string>      // names and help lines
#include <vector>      // the arguments after the command name

struct ToolCommand {
  using Run = std::function<int(const std::vector<std::string>& args)>;
  ToolCommand(std::string name, std::string usage, Run run);

  std::string name;
  std::string usage;
  Run run;

  static const std::vector<const ToolCommand*>& all();
};
