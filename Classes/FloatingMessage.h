// A refusal or notice that floats up for a moment: the game font with a black outline, centred,
// faded in and out, then removed.
#pragma once

#include <string>  // the text

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
}  // namespace eng

// Added to parent at position (parent space); null when the label cannot be made or there is no
// parent.
eng::Label* ShowFloatingMessage(eng::Node* parent, const std::string& text, float fontSize,
                                const eng::Vec2& position, float fadeOutSeconds);
