// Draws a contact sheet of skeletons with the engine's own skeleton runtime and renderer:
// every entry's poses side by side in a grid of labelled cells, saved as one PNG.
#pragma once

#include <string>  // the picture's path
#include <vector>  // the entries

#include "SheetEntry.h"

// Needs a headless Director and the content root set to the content folder. A skeleton that
// does not load, or lacks a pose's animation, is marked in its cell. False when the picture
// cannot be drawn or written.
bool WriteContactSheet(const std::vector<SheetEntry>& entries, const SheetLayout& layout, const std::string& pngPath);
