// The buttons' convention: the click sound when a touch begins, the action when it ends.
#pragma once

#include "engine/ui/Widget.h"

// Plays "sound/single_water_drop.mp3" for BEGAN; true for ENDED, when the button should act.
bool TapEnded(eng::ui::Widget::TouchEventType type);
