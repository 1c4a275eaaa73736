// Checks that the shipped content (data tables, maps, art) and the game's code agree: every
// table parses and has its keys with the right types, every id one table names exists in the
// other, every loc key the code or the data needs exists in every language, every file the
// tables, the maps, the code and the shared names list need is there, every skeleton loads and
// carries what its roles play, and every map holds what the scene that opens it reads.
#pragma once

#include <string>  // paths and messages
#include <vector>  // the findings

struct ContentCheckOptions {
  std::string resourcesDir;             // the content root ("Resources")
  std::vector<std::string> sourceDirs;  // the game's code, scanned for the names it uses
  std::string sourceRoot;               // stripped from source file names in messages
  std::string namesFile;                // the names list shared with the art; "" = none
};

struct MissingArt {
  std::string path;      // content path, such as "chars/peter/peter.json"
  std::string neededBy;  // who names it
};

struct ContentReport {
  std::vector<std::string> problems;   // "file: where: what is wrong", in check order
  std::vector<MissingArt> missingArt;  // one per file, sorted by path
};

ContentReport CheckContent(const ContentCheckOptions& options);
