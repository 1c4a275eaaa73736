// Texts that must stay inside their picture: shrinking a label to a width, and the caption of an
// answer button ("ui/ui_yes_01.png", "ui/ui_no_01.png"), whose icon sits in the left end.
#pragma once

namespace eng {
class Label;
namespace ui {
class Button;
}  // namespace ui
}  // namespace eng

// Scales the label down (never up) until it is at most maxWidth wide (its parent's units).
void ShrinkToWidth(eng::Label* label, float maxWidth);
// The caption beside the icon, shrunk to the face that is left; width > 0 stretches the button to
// that width first (its ends keep their shape).
void FitAnswerCaption(eng::ui::Button* button, float width = 0.f);
