#include "FloatingMessage.h"

#include "DataStore.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"

namespace {
// Above every control of a screen.
constexpr int kMessageDepth = 1000000;
}  // namespace

eng::Label* ShowFloatingMessage(eng::Node* parent, const std::string& text, float fontSize,
                                const eng::Vec2& position, float fadeOutSeconds) {
  if (!parent) return nullptr;
  eng::Label* label = eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, fontSize, eng::Size::ZERO,
                                                eng::TextHAlignment::CENTER);
  if (!label) return nullptr;
  label->enableOutline(eng::Color4B::BLACK, 1);
  label->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  label->setPosition(position);
  label->setOpacity(0);
  label->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(fadeOutSeconds),
                                         eng::RemoveSelf::create()));
  parent->addChild(label, kMessageDepth);
  return label;
}
