/*
 * Shows a short text that fades in, fades out and removes itself. The label is placed first, then
 * shifted so that it fits the screen, and only then animated and added to the parent.
 */
#include "FloatingMessage.h"

#include <algorithm>  // clamping into the screen

#include "DataStore.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"

namespace {
// Above every control of a screen.
constexpr int kMessageDepth = 1000000;

// A message near the screen's edge is moved in until the whole text shows.
void KeepOnScreen(eng::Label* label, eng::Node* parent) {
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  const eng::Size size = label->getContentSize();
  // The limits are in screen terms while the label's position is in the parent's space, so it is
  // converted there and back.
  eng::Vec2 at = parent->convertToWorldSpace(label->getPosition());
  // Taking the screen's middle into both limits keeps low from exceeding high, which std::clamp
  // requires. On an 800-wide screen a 200-wide text may centre between 100 and 700, and a
  // 1000-wide one is held at 400.
  at.x = std::clamp(at.x, std::min(size.width / 2, visible.width / 2), std::max(visible.width - size.width / 2, visible.width / 2));
  at.y = std::clamp(at.y, std::min(size.height / 2, visible.height / 2),
                    std::max(visible.height - size.height / 2, visible.height / 2));
  label->setPosition(parent->convertToNodeSpace(at));
}

}  // namespace

eng::Label* ShowFloatingMessage(eng::Node* parent, const std::string& text, float fontSize,
                                const eng::Vec2& position, float fadeOutSeconds) {
  if (!parent) return nullptr;
  eng::Label* label = eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, fontSize, eng::Size::ZERO,
                                                eng::TextHAlignment::CENTER);
  label->enableOutline(eng::Color4B::BLACK, 1);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  label->setPosition(position);
  // Must follow the anchor and position: the half-size limits hold only for a centred anchor.
  KeepOnScreen(label, parent);
  label->setOpacity(0);
  label->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(fadeOutSeconds),
                                         eng::RemoveSelf::create()));
  parent->addChild(label, kMessageDepth);
  return label;
}
