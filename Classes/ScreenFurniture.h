// The furniture every screen shares: the back button, the gold and gem bars, the back key, the
// refusal message and the yes/no question. A screen builds its own parts and takes these from here.
#pragma once

#include <cstdint>     // opacity
#include <functional>  // handlers
#include <string>      // texts

#include "engine/Types.h"  // positions

namespace eng {
class Label;
class Node;
class Sprite;
namespace ui {
class Button;
class ScrollView;
}
}  // namespace eng

class MsgDlg;

// "ui/ui_back.png" named "back", centred 20 px in from the top-right corner, depth 2000, the
// click sound on touch and onBack when the touch ends. Null when parent is null.
eng::ui::Button* AddBackButton(eng::Node* parent, std::function<void()> onBack, std::uint8_t opacity = 200);

// The gold bar "ui/ui_bar_03.png" and the gem bar "ui/ui_bar_02.png" along the top edge, 10 px
// below it, their left edges at goldBarX and gemBarX; each holds a size-30 label named "gold" or
// "gem" anchored left-middle at (70, 28) showing the saved amount.
struct CurrencyBars {
  eng::Label* goldLabel = nullptr;
  eng::Label* gemLabel = nullptr;
  // Shows the saved "gold" and "gem" again.
  void Refresh() const;
};
CurrencyBars AddCurrencyBars(eng::Node* parent, float goldBarX = 10.f, float gemBarX = 250.f);

// The progression screens' backdrop: "ui/ui_background.png", the panel "ui/ui_big_panel.png"
// centred over it, and the screen's title (already localised, size 42) at the top centre.
void AddScreenBackdrop(eng::Node* parent, const std::string& title);

// A horizontal scroll view without a scroll bar, its lower-left corner at `at`, added to parent.
eng::ui::ScrollView* AddHorizontalList(eng::Node* parent, float x, float y, float width, float height, int depth);

// A button of that picture carrying a caption (already localised) in the game font; centred
// anchor, not yet added anywhere.
eng::ui::Button* MakeCaptionButton(const std::string& picture, const std::string& caption, float fontSize);

// The back key of a screen: on release it stops the owner's timers and, through the once-off
// timer "back" of 0.1 s, runs onBack (usually GoTo(Screen::Home)).
void InstallBackKey(eng::Node* owner, std::function<void()> onBack);

// The mouse wheel (or a touchpad's sideways scroll) over a horizontally scrolling screen drags it
// as a finger would: onDragX gets the x pixels the content moves. Views in front (lists) take
// the wheel first.
void InstallWheelScroll(eng::Node* owner, std::function<void(float dragX)> onDragX);

// A refusal or notice (already localised): size 40, black outline, centred on the visible area,
// fading in over 0.1 s and out over 3 s. Nothing when parent is null.
void ShowScreenMessage(eng::Node* parent, const std::string& text);

// Which touch event a question's answer buttons act on: the roster, gacha and upgrade questions
// answer as soon as a touch begins and play no sound; the others play the click and act when it ends.
enum class AnswerOn { TouchBegan, TapEnded };

// A yes/no question (a MsgDlg with "ui/ui_game_end.png" unless another panel is given) added to
// parent. Each answer removes the dialog, then runs its action (either may be empty). Null when
// parent is null.
MsgDlg* AskQuestion(eng::Node* parent, const std::string& message, std::function<void()> onYes,
                    std::function<void()> onNo = {}, AnswerOn answerOn = AnswerOn::TapEnded,
                    const std::string& panel = "ui/ui_game_end.png");

// A picture with its anchor at a point of parent; an empty sprite stands in for a missing file,
// so a screen's layout still holds.
// A text in the game font with its anchor at a point of parent; null when the font cannot draw it.
// Screens add their own colour or outline.
eng::Label* AddLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at,
                     const eng::Vec2& anchor = eng::Vec2(0.5f, 0.5f), int depth = 0);

eng::Sprite* AddPicture(eng::Node* parent, const std::string& file, const eng::Vec2& anchor, const eng::Vec2& at,
                        int depth = 0);
