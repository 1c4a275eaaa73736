// One cell of a contact sheet: a skeleton shown in a few poses under its name.
#pragma once

#include <string>  // names
#include <vector>  // the poses

struct SheetPose {
  std::string animation;
  float at = 0;  // a fraction of the animation's length; below 0: the time of its first event
};

struct SheetEntry {
  std::string label;
  std::string stem;  // "chars/peter/peter": .json and .atlas
  std::vector<SheetPose> poses;
};

// The grid the cells are laid out in, in pixels.
struct SheetLayout {
  int cellWidth = 420;
  int cellHeight = 250;
  int columns = 6;
  float fitHeight = 200;  // the tallest pose is scaled to this height (never above 1:1 at 200)
  bool dark = false;      // a night background, for glowing effects
};
