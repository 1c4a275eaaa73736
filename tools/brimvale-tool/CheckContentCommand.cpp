// brimvale-tool check-content: do the shipped content and the code agree? Prints every problem
// with its file and key, then the art files still missing, and exits 1 when anything is wrong
// (missing art excepted with --allow-missing-art). --art-list prints only the missing art paths.
#include <cstdio>      // the report
#include <filesystem>  // default folders
#include <string>      // arguments
#include <vector>      // arguments

#include "ContentChecker.h"
#include "ToolCommand.h"

namespace {

const char kUsage[] =
    "check-content [--resources DIR] [--sources DIR]... [--names FILE|none] [--allow-missing-art] [--art-list]";

struct Arguments {
  ContentCheckOptions options;
  bool allowMissingArt = false;
  bool artList = false;
};

// Starts from defaults built around the compiled-in resources folder and lets arguments replace
// them. Returns false after printing the usage on an unknown argument or an option without its
// value.
bool Parse(const std::vector<std::string>& args, Arguments& out) {
  // For /x/Resources this gives /x. A trailing slash would lose only the slash, so the folder must
  // be defined without one.
  std::filesystem::path repo = std::filesystem::path(BRIMVALE_RESOURCES_DIR).parent_path();
  out.options.resourcesDir = BRIMVALE_RESOURCES_DIR;
  out.options.sourceRoot = repo.string();
  out.options.namesFile = (repo / "tools" / "content-names" / "names.json").string();
  std::vector<std::string> sources;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    bool hasValue = i + 1 < args.size();
    if (arg == "--allow-missing-art") {
      out.allowMissingArt = true;
    } else if (arg == "--art-list") {
      out.artList = true;
    } else if (arg == "--resources" && hasValue) {
      out.options.resourcesDir = args[++i];
    } else if (arg == "--sources" && hasValue) {
      sources.push_back(args[++i]);
    } else if (arg == "--names" && hasValue) {
      // The condition is evaluated before either branch, so args[i] is already the option's value
      // there.
      out.options.namesFile = args[++i] == "none" ? "" : args[i];
    } else {
      fprintf(stderr, "check-content: unknown or incomplete argument '%s'\nusage: brimvale-tool %s\n", arg.c_str(), kUsage);
      return false;
    }
  }
  // Collected apart from the defaults so that --sources replaces both folders instead of adding to
  // them.
  if (sources.empty()) sources = {(repo / "Classes").string(), (repo / "platform").string()};
  out.options.sourceDirs = sources;
  return true;
}

int Run(const std::vector<std::string>& args) {
  Arguments arguments;
  if (!Parse(args, arguments)) return 2;
  ContentReport report = CheckContent(arguments.options);
  // This mode prints paths alone and returns 0 whatever the check found, which keeps the output
  // usable as a plain list.
  if (arguments.artList) {
    for (const MissingArt& art : report.missingArt) printf("%s\n", art.path.c_str());
    return 0;
  }
  for (const std::string& problem : report.problems) printf("%s\n", problem.c_str());
  if (!report.missingArt.empty()) {
    printf("missing art (%zu files):\n", report.missingArt.size());
    for (const MissingArt& art : report.missingArt) printf("  %s  (%s)\n", art.path.c_str(), art.neededBy.c_str());
  }
  // With no problems, three missing files and --allow-missing-art, the summary ends in "(allowed)"
  // and the exit code is 0; without the flag it is 1.
  bool artFails = !report.missingArt.empty() && !arguments.allowMissingArt;
  printf("check-content: %zu problems, %zu missing art files%s\n", report.problems.size(), report.missingArt.size(),
         report.missingArt.empty() || artFails ? "" : " (allowed)");
  return report.problems.empty() && !artFails ? 0 : 1;
}

// Nothing here calls Run directly; constructing this object hands over the name, the usage and the
// function.
const ToolCommand kCommand("check-content", kUsage, Run);

}  // namespace
