// Loading a widget's picture from a content path, shared by the picture widgets.
#pragma once

#include <string>  // picture paths

#include "engine/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {

class Scale9Sprite;

namespace ui {

// A nine-slice renderer (scale9 off by default) owned by a widget, not one of its children. Never null.
RefPtr<Scale9Sprite> createWidgetPicture();
// Sets the picture; false when there is none ("" or a missing file, which the sprite logs).
bool loadWidgetPicture(Scale9Sprite* picture, const std::string& file, Widget::TextureResType texType);

}  // namespace ui
}  // namespace eng
