// Contact sheets: every character (idle and attack poses) and every effect, posed by the
// engine's skeleton loader and pose code and drawn into PNG sheets for a look-over.
#pragma once

#include "tools/contentgen/content/Names.h"

#include <string>  // folders

namespace cg {

// Reads skeletons from resourcesDir, writes characters.png, portraits.png, effects*.png into sheetDir.
// A non-empty filter keeps only the entries whose name contains it.
bool writeContactSheets(const std::string& resourcesDir, const Names& names, const std::string& sheetDir,
                        const std::string& filter = "");

}  // namespace cg
