/*
 * Plays the click sound when a touch begins and reports when the touch has ended.
 */
#include "ButtonTap.h"

#include "engine/AudioEngine.h"

bool TapEnded(eng::ui::Widget::TouchEventType type) {
  if (type == eng::ui::Widget::TouchEventType::BEGAN) {
    eng::AudioEngine::getInstance()->playEffect("sound/single_water_drop.mp3");
  }
  return type == eng::ui::Widget::TouchEventType::ENDED;
}
