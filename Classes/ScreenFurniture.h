// The furniture every screen shares: the back button, the gold and gem bars, the back key, the
// refusal message and the yes/no question. A screen builds its own parts and takes these from here.
#pragma once

#include <cstdint>     // opacity
#include <functional>  // handlers
#include <string>      // texts

namespace eng {
class Label;
class Node;
namespace ui {
class Button;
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

// The back key of a screen: on release it stops the owner's timers and, through the once-off
// timer "back" of 0.1 s, runs onBack (usually GoTo(Screen::Home)).
void InstallBackKey(eng::Node* owner, std::function<void()> onBack);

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
