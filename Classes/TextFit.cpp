#include "TextFit.h"

#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {
// The answer pictures: the icon ends this far from the left edge; the rest is plain face.
constexpr float kIconEnd = 50.f;
constexpr float kCaptionMargin = 8.f;
}  // namespace

void ShrinkToWidth(eng::Label* label, float maxWidth) {
  if (!label) return;
  const float width = label->getContentSize().width;
  label->setScale(width > maxWidth && width > 0.f ? maxWidth / width : 1.f);
}

void FitAnswerCaption(eng::ui::Button* button, float width) {
  if (!button) return;
  if (width > 0.f) {
    const eng::Size picture = button->getNormalTextureSize();
    button->setScale9Enabled(true);
    // The icon's end and the right end keep their shape; the plain middle stretches.
    button->setCapInsets(eng::Rect(kIconEnd + 4.f, 0.f, picture.width - kIconEnd - 24.f, picture.height));
    button->setContentSize(eng::Size(width, picture.height));
  }
  eng::Label* caption = button->getTitleRenderer();
  if (!caption) return;
  const eng::Size size = button->getContentSize();
  caption->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  caption->setPosition(eng::Vec2((kIconEnd + size.width - kCaptionMargin) / 2, size.height / 2));
  ShrinkToWidth(caption, size.width - kIconEnd - 2 * kCaptionMargin);
}
