// The game's yes/no question box: a panel picture with a message and two buttons, above
// everything else. The caller attaches the button handlers; each handler removes the dialog.
// Enter answers yes and Escape no (KeyBindings).
#pragma once

#include <string>   // picture and message
#include <utility>  // the pair of answer buttons

#include "engine/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace eng {
class Scene;
}

class MsgDlg : public eng::ui::ImageView {
 public:
  MsgDlg();
  ~MsgDlg() override;

  // Null when the panel picture cannot be loaded (the sprite logs it), so no question appears
  // without its panel.
  static MsgDlg* create(const std::string& image, std::string message, TextureResType kind);

  // message is already localised; kind 0 loads the picture from a file. The layout is built
  // whatever the picture's result, which is the result.
  bool init(const std::string& image, std::string message, TextureResType kind);
  using eng::ui::ImageView::init;

  // The home base's quit question: the same layout on its own panel "quit_dlg", added to the UI
  // layer, both buttons going to the handler.
  static eng::ui::ImageView* CreateQuitPanel(eng::Node* uiLayer, const ccWidgetTouchCallback& handler);

  eng::ui::Button* yesButton = nullptr;
  eng::ui::Button* noButton = nullptr;
  eng::Handle<eng::Node> owner;

 private:
  // Message and buttons on a panel; returns the yes and no buttons.
  static std::pair<eng::ui::Button*, eng::ui::Button*> LayOut(eng::ui::ImageView* panel, const std::string& message);
};
