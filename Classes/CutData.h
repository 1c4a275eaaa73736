// One cut of a story episode: its picture and its speech bubbles. The widgets belong to the story
// layer; the record only points at them.
#pragma once

#include <vector>  // the bubbles

namespace eng::ui {
class ImageView;
}

struct CutData {
  int cutIndex = 0;
  eng::ui::ImageView* picture = nullptr;  // null until the cut's "img" object is read
  std::vector<eng::ui::ImageView*> bubbles;  // in file order
};
