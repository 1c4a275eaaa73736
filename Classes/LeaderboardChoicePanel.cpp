/*
 * Builds a centred panel with a fading title, a close button and one button for each row of the
 * board table. The parts are children of the panel, so removing it takes them along. Choosing a
 * board opens that leaderboard and leaves the panel up; the close button removes it. Each call to
 * Show makes a new panel without looking for one already open.
 */
#include "LeaderboardChoicePanel.h"

#include "ButtonTap.h"
#include "DataStore.h"
#include "GameSharing.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

struct Board {
  const char* name;
  const char* caption;
  int leaderboard;
  float yFromMiddle;
};

// The offsets are from the panel's middle, upwards positive: on a panel 400 high the buttons sit
// at 220 and 110. A further board needs only a row here with a free offset.
constexpr Board kBoards[] = {{"most_level_clear", "Won Most", 0, 20.f},
                             {"highest_level_clear", "Cleared Highest Level", 1, -90.f}};

void AddTitle(eng::ui::ImageView* panel) {
  const eng::Size size = panel->getContentSize();
  eng::Label* title = eng::Label::createWithTTF(DataStore::GetInstance()->GetLocText("Choose leaderboard"),
                                                DataStore::GetInstance()->fontName, 28, eng::Size::ZERO,
                                                eng::TextHAlignment::CENTER);
  title->enableOutline(eng::Color4B::BLACK, 1);
  title->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  title->setPosition(size.width / 2, size.height - 60.f);
  // Starts fully transparent, since otherwise the title would be visible before the fade brings it
  // in.
  title->setOpacity(0);
  title->runAction(eng::FadeIn::create(1.f));
  panel->addChild(title);
}

void AddClose(eng::ui::ImageView* panel) {
  auto* close = eng::ui::Button::create("ui/ui_x.png");
  const eng::Size size = panel->getContentSize();
  close->setName("close");
  close->setPosition(eng::Vec2(size.width - 30.f, size.height - 30.f));
  close->addTouchEventListener([panel](eng::Ref*, TouchType type) {
    if (TapEnded(type)) panel->removeFromParentAndCleanup(true);
  });
  panel->addChild(close);
}

void AddBoardButton(eng::ui::ImageView* panel, const Board& board) {
  auto* button = eng::ui::Button::create("ui/ui_board_s.png");
  DataStore* store = DataStore::GetInstance();
  const eng::Size size = panel->getContentSize();
  button->setName(board.name);
  button->setPosition(eng::Vec2(size.width / 2, size.height / 2 + board.yFromMiddle));
  button->setTitleText(store->GetLocText(board.caption));
  button->setTitleFontName(store->fontName);
  button->setTitleFontSize(30);
  // Copied so that the listener keeps its own number instead of a reference to the table row.
  const int leaderboard = board.leaderboard;
  button->addTouchEventListener([leaderboard](eng::Ref*, TouchType type) {
    if (TapEnded(type)) GameSharing::ShowLeaderboards(leaderboard);
  });
  panel->addChild(button);
}

}  // namespace

eng::ui::ImageView* LeaderboardChoicePanel::Show(eng::Node* uiLayer) {
  // Without a layer nothing is built and the caller gets null.
  if (!uiLayer) return nullptr;
  auto* panel = eng::ui::ImageView::create("ui/ui_board.png");
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  panel->setName(kName);
  panel->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
  AddTitle(panel);
  AddClose(panel);
  for (const Board& board : kBoards) AddBoardButton(panel, board);
  uiLayer->addChild(panel, kDepth);
  return panel;
}
