/*
 * Builds a speech bubble from raw story text. CreateStoryBubble has SpreadBubbleText open the
 * marks and count the lines, then sizes the picture from the label's width and that count.
 */
#include "StoryBubble.h"

#include "engine/Label.h"
#include "engine/ui/ImageView.h"

BubbleText SpreadBubbleText(const std::string& written) {
  BubbleText result{written, 1};
  size_t from = 0;
  while (result.lines <= kMaxBubbleBreaks) {
    const size_t mark = result.text.find("\\n", from);
    if (mark == std::string::npos) break;
    result.text.replace(mark, 2, "\n\n");
    from = mark + 2;
    ++result.lines;
  }
  return result;
}

float BubbleHeight(int lines) { return 50.f * static_cast<float>(lines) + 25.f; }

eng::ui::ImageView* CreateStoryBubble(const std::string& written, const std::string& fontName) {
  const BubbleText text = SpreadBubbleText(written);
  eng::Label* label = eng::Label::createWithTTF(text.text, fontName, 25);
  eng::ui::ImageView* bubble = eng::ui::ImageView::create(kBubblePicture);
  if (!label || !bubble) return nullptr;
  label->setTextColor(eng::Color4B::BLACK);
  // The fraction is cut off: a label 143.7 wide gives 143 + 20 = 163.
  const float width = static_cast<float>(static_cast<int>(label->getContentSize().width)) + 20.f;
  const float height = BubbleHeight(text.lines);
  bubble->setScale9Enabled(true);
  bubble->ignoreContentAdaptWithSize(false);
  bubble->setContentSize(eng::Size(width, height));
  bubble->setAnchorPoint(eng::Vec2(0.5f, 0.f));
  label->setAnchorPoint(eng::Vec2(0.f, 0.5f));
  label->setPosition(8.f, height * 0.5f);
  bubble->addChild(label, 1000);
  return bubble;
}
