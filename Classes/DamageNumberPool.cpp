/*
 * Recycles labels by a key of text and colour, holding one reference to each idle label. Take
 * passes that reference on to the autorelease pool; Give takes a new one and files the label under
 * the text and colour it shows at that moment.
 */
#include "DamageNumberPool.h"

#include "engine/Label.h"

DamageNumberPool& DamageNumberPool::Get() {
  // Lives until the process ends, like the effect pool.
  static DamageNumberPool* pool = new DamageNumberPool();
  return *pool;
}

std::string DamageNumberPool::KeyOf(const std::string& text, const eng::Color4B& colour) {
  std::string key = text;
  key += '\0';
  key.append({static_cast<char>(colour.r), static_cast<char>(colour.g), static_cast<char>(colour.b),
              static_cast<char>(colour.a)});
  return key;
}

eng::Label* DamageNumberPool::Take(const std::string& text, const eng::Color4B& colour) {
  eng::Label* label = nullptr;
  auto found = idle_.find(KeyOf(text, colour));
  if (found != idle_.end()) {
    label = found->second;
    idle_.erase(found);
    // The pool's reference goes to the end of the frame, as a new label's would.
    label->autorelease();
  } else {
    label = eng::Label::createWithTTF(text, "Arial Bold", 50);
    if (!label) return nullptr;
    label->setTextColor(colour);
    label->enableShadow(eng::Color4B::BLACK, eng::Size(2.f, -2.f));
  }
  // DamageNumberRise hands labels back swollen, at up to one and a half times their size.
  label->setScale(1.f);
  return label;
}

void DamageNumberPool::Give(eng::Label* label) {
  if (idle_.size() >= kMaxIdle) {
    label->removeFromParentAndCleanup(true);
    return;
  }
  // Held first, because leaving the parent may drop the last other reference and free the label.
  label->retain();
  label->removeFromParentAndCleanup(true);
  idle_.emplace(KeyOf(label->getString(), label->getTextColor()), label);
}

void DamageNumberPool::Clear() {
  std::unordered_multimap<std::string, eng::Label*> idle;
  idle.swap(idle_);
  for (auto& [key, label] : idle) label->release();
}
