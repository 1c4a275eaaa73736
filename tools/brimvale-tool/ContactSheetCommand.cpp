// brimvale-tool contact-sheet: every character, portrait and effect posed and drawn by the
// engine itself (headless), for whoever retunes the art to look the cast over at once.
#include <cstdio>      // messages
#include <filesystem>  // the output folder and defaults
#include <string>      // arguments
#include <vector>      // arguments

#include "ContactSheet.h"
#include "ContactSheetEntries.h"
#include "ToolCommand.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace fs = std::filesystem;

namespace {

const char kUsage[] = "contact-sheet DIR [--resources DIR] [--names FILE] [--only NAME,...]   draw the cast into DIR";

struct Options {
  std::string outDir;
  std::string resourcesDir = BRIMVALE_RESOURCES_DIR;
  // Derived from the compiled-in folder, so --resources does not move the names list; that takes
  // --names.
  std::string namesFile = (fs::path(BRIMVALE_RESOURCES_DIR).parent_path() / "tools" / "content-names" / "names.json").string();
  std::string only;
};

// The first argument not starting with "--" becomes the output folder, which is required. A second
// one, an unknown option or an option without its value makes it return false. A repeated option
// keeps its last value.
bool Parse(const std::vector<std::string>& args, Options& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    bool hasValue = i + 1 < args.size();
    if (args[i] == "--resources" && hasValue) {
      options.resourcesDir = args[++i];
    } else if (args[i] == "--names" && hasValue) {
      options.namesFile = args[++i];
    } else if (args[i] == "--only" && hasValue) {
      options.only = args[++i];
    } else if (args[i].rfind("--", 0) != 0 && options.outDir.empty()) {
      options.outDir = args[i];
    } else {
      return false;
    }
  }
  return !options.outDir.empty();
}

// The three sheets with their grids: figures, the taller portraits, and effects on a night sky.
bool WriteSheets(const ContactSheetEntries& entries, const fs::path& dir) {
  const SheetLayout figures{420, 250, 6, 200, false}, portraits{420, 330, 6, 290, false}, effects{400, 140, 6, 110, true};
  bool ok = true;
  for (const auto& [list, layout, file] : {std::tuple{&entries.characters, figures, "characters.png"},
                                           std::tuple{&entries.portraits, portraits, "portraits.png"},
                                           std::tuple{&entries.effects, effects, "effects.png"}}) {
    // A list emptied by --only writes no picture and is no failure; a file from an earlier run
    // stays in place.
    if (list->empty()) continue;
    std::string path = (dir / file).string();
    bool written = WriteContactSheet(*list, layout, path);
    if (written) printf("contact-sheet: %s (%zu entries)\n", path.c_str(), list->size());
    // The sheet is written before ok is consulted, so one failure does not stop the later sheets
    // but still makes the result false.
    ok = written && ok;
  }
  return ok;
}

// Returns 2 for bad arguments and 1 for later failures. The names are read first, so a bad list
// fails before a folder is made or the renderer started.
int Run(const std::vector<std::string>& args) {
  Options options;
  if (!Parse(args, options)) {
    fprintf(stderr, "usage: brimvale-tool %s\n", kUsage);
    return 2;
  }
  ContactSheetEntries entries;
  std::string error;
  if (!ReadContactSheetEntries(options.namesFile, options.only, entries, error)) {
    fprintf(stderr, "contact-sheet: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  // The error code overload does not throw. The check below decides instead, accepting a folder
  // that already exists and rejecting a plain file in its place.
  fs::create_directories(options.outDir, ec);
  if (!fs::is_directory(options.outDir)) {
    fprintf(stderr, "contact-sheet: %s: cannot make the folder\n", options.outDir.c_str());
    return 1;
  }
  if (!eng::Director::initHeadless(1280, 720)) {
    fprintf(stderr, "contact-sheet: no headless renderer\n");
    return 1;
  }
  // Skeleton paths in the entries are relative to this root, so it must be set before the first
  // sheet.
  eng::FileUtils::getInstance()->setContentRoot(options.resourcesDir);
  bool ok = WriteSheets(entries, options.outDir);
  // Comes after the last sheet because drawing depends on the Director.
  eng::Director::destroyInstance();
  return ok ? 0 : 1;
}

const ToolCommand kCommand("contact-sheet", kUsage, Run);

}  // namespace
