// The demo scene's pictures, drawn in code: the committed copies under Resources/ui/demo/ are
// made with `brimvale-tool demo-pictures Resources/ui/demo`.
#pragma once

#include <string>  // the output folder

namespace host {

// Writes every picture as PNG into dir (created when missing); false (logged) on failure.
bool writeDemoPictures(const std::string& dir);

}  // namespace host
