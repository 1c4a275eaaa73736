// A speech bubble of a story cut: the text with its "\n" marks opened into empty lines, in a
// nine-slice bubble sized to it.
#pragma once

#include <string>  // texts

namespace eng::ui {
class ImageView;
}

struct BubbleText {
  std::string text;
  int lines = 1;  // 1 + the line breaks made
};

// The nine-slice picture of every speech bubble, a story cut's and a battle character's.
constexpr const char* kBubblePicture = "ui/story_1.png";

// At most this many "\n" marks are opened; the rest stay as written.
constexpr int kMaxBubbleBreaks = 20;

// Each backslash-n (two characters) becomes two line breaks, so the parts stand an empty line apart.
BubbleText SpreadBubbleText(const std::string& written);

// 75 for one line, 50 more for each further line.
float BubbleHeight(int lines);

// kBubblePicture stretched to the label's width + 20 and BubbleHeight, anchored at its bottom
// centre, holding the black size-25 label at its left middle.
eng::ui::ImageView* CreateStoryBubble(const std::string& written, const std::string& fontName);
