// The cells of the three contact sheets, from the names list shared with the art: every
// character (idle, attack at its blow, walk), every portrait, every effect (four moments).
#pragma once

#include <string>  // paths, filter
#include <vector>  // the entries

#include "SheetEntry.h"

struct ContactSheetEntries {
  std::vector<SheetEntry> characters, portraits, effects;
};

// False (with error set) when the names list is missing or does not parse. A non-empty filter,
// a comma-separated list of name parts, keeps the entries whose label contains one of them.
bool ReadContactSheetEntries(const std::string& namesFile, const std::string& filter, ContactSheetEntries& out,
                             std::string& error);
