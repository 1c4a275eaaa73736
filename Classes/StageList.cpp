/*
 * Builds a plain selection screen: a scrolling grid of stage buttons, a row of dungeon buttons
 * above it and a back button. A tap goes through StageShortcut, which prepares the chosen battle,
 * and on success the scene is replaced by TempScene; on failure the error is logged and the list
 * stays. While it lives, the layer is also registered as the game's uiLayer. With autoStartStage
 * set, the current stage starts without a tap.
 */
#include "StageList.h"

#include <string>  // captions

#include "ButtonTap.h"
#include "DataStore.h"
#include "GameSingleton.h"
#include "HelloWorld.h"
#include "HomeScene.h"
#include "NewAutoreleased.h"
#include "SceneWithLayer.h"
#include "StageShortcut.h"
#include "TableField.h"
#include "TempScene.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Ten cells of 110 make the list 1100 wide, which leaves a margin of 90 on each side of the 1280
// wide screen.
constexpr int kColumns = 10;
constexpr float kCell = 110.f;
constexpr float kListTop = 560.f;

// The director's scheduler is shared by all scenes, so a changed battle speed would otherwise
// carry over into this one.
void ResetSpeed() { eng::Director::getInstance()->getScheduler()->setTimeScale(1.f); }

eng::ui::Button* CaptionButton(const std::string& caption, float fontSize) {
  auto* button = eng::ui::Button::create("ui/button_blank.png");
  button->setTitleText(caption);
  button->setTitleFontName(DataStore::GetInstance()->fontName);
  button->setTitleFontSize(fontSize);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  return button;
}

}  // namespace

eng::Scene* StageList::createScene() {
  ResetSpeed();
  return SceneWithLayer<StageList>();
}

eng::Scene* StageList::createHomeScene() {
  ResetSpeed();
  return HomeScene::createScene();
}

StageList* StageList::create() { return NewAutoreleased<StageList>(); }

StageList::~StageList() {
  GameSingleton* game = GameSingleton::GetInstance();
  // Cleared only if it still points here: when scenes are replaced, the next one may have
  // registered its own layer before this one is destroyed.
  if (game->uiLayer == this) game->uiLayer = nullptr;
}

bool StageList::init() {
  if (!eng::Layer::init()) return false;
  GameSingleton* game = GameSingleton::GetInstance();
  game->uiLayer = this;
  addChild(eng::LayerColor::create(eng::Color4B(28, 36, 48, 255)), -1);
  AddStageButtons();
  AddDungeonButtons();
  AddBackButton();
  // "Play Again" and "Next Level" start the chosen stage as soon as the map opens.
  if (game->autoStartStage && !game->teamLevelUp) {
    // Reset first, so that the next visit to the list does not start a stage again. When
    // teamLevelUp is set, the flag is left as it is.
    game->autoStartStage = false;
    const int stage = game->curZone;
    // StartStage replaces the scene, so it has to wait until this one is built and running.
    scheduleOnce([stage](float) { StartStage(stage); }, 0.2f, "start");
  }
  return true;
}

void StageList::AddStageButtons() {
  DataStore* store = DataStore::GetInstance();
  auto* list = eng::ui::ScrollView::create();
  list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
  list->setAnchorPoint(eng::Vec2(0.f, 0.f));
  list->setContentSize(eng::Size(kColumns * kCell, kListTop - 20.f));
  list->setPosition(eng::Vec2((1280.f - kColumns * kCell) / 2, 20.f));
  // Rounds up, so a partly filled last row counts: 95 stages give 104 / 10 = 10 rows.
  const int rows = (StageShortcut::kStageCount + kColumns - 1) / kColumns;
  list->setInnerContainerSize(eng::Size(kColumns * kCell, rows * kCell));
  for (int stage = 1; stage <= StageShortcut::kStageCount; ++stage) {
    eng::ui::Button* button = CaptionButton(std::to_string(stage), 28);
    const int row = (stage - 1) / kColumns;
    const int column = (stage - 1) % kColumns;
    // The y axis points up, so rows are counted down from the top. With 10 rows, stage 23 has row
    // 2 and column 2 and its centre is at (275, 825).
    button->setPosition(eng::Vec2((column + 0.5f) * kCell, (rows - row - 0.5f) * kCell));
    const bool unlocked = store->GetValue(std::to_string(stage)) == "unlocked";
    button->setEnabled(unlocked);
    if (!unlocked) button->setColor(eng::Color3B(110, 110, 110));
    button->addTouchEventListener([stage](eng::Ref*, TouchType type) {
      if (TapEnded(type)) StartStage(stage);
    });
    list->addChild(button);
  }
  addChild(list);
  const int current = store->GetValueInt("cur_zone");
  // Scrolls to the current stage's row: with 10 rows, stage 45 is in row 4 and gives 400 / 9,
  // about 44 percent. A value of 0 also gives row 0, since -1 / 10 truncates to 0. A single row
  // would divide by zero.
  list->jumpToPercentVertical(rows > 1 ? 100.f * static_cast<float>((current - 1) / kColumns) / static_cast<float>(rows - 1) : 0.f);
}

void StageList::AddDungeonButtons() {
  const rapidjson::Value& dungeons = TableMember(DataStore::GetInstance()->infiniteDoc, "infinite");
  if (!dungeons.IsObject()) return;
  float x = 110.f;
  for (auto it = dungeons.MemberBegin(); it != dungeons.MemberEnd(); ++it) {
    if (TableInt(TableMember(it->value, "show")).value_or(0) == 0) continue;
    // Kept as a string of its own, because the listener uses it long after the loop has moved on.
    const std::string id = it->name.GetString();
    eng::ui::Button* button = CaptionButton(DataStore::GetInstance()->GetLocText(id), 16);
    button->setScale(0.9f);
    button->setPosition(eng::Vec2(x, 640.f));
    button->addTouchEventListener([id](eng::Ref*, TouchType type) {
      if (TapEnded(type)) StartDungeon(id);
    });
    addChild(button);
    // Advances only after a button is placed, so hidden dungeons leave no gap: the buttons stand
    // at 110, 235, 360.
    x += 125.f;
  }
}

void StageList::AddBackButton() {
  auto* back = eng::ui::Button::create("ui/ui_back.png");
  back->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  back->setPosition(eng::Vec2(1280.f - 60.f, 720.f - 60.f));
  back->addTouchEventListener([](eng::Ref*, TouchType type) {
    if (TapEnded(type)) eng::Director::getInstance()->replaceScene(HelloWorld::createScene());
  });
  addChild(back);
}

void StageList::StartStage(int stage) {
  std::string error;
  // Has to succeed before the scene is made: createScene takes no stage number, so the choice must
  // already be in place.
  if (!StageShortcut::PrepareStage(stage, error)) return eng::logError("stage list: %s", error.c_str());
  eng::Director::getInstance()->replaceScene(TempScene::createScene());
}

void StageList::StartDungeon(const std::string& dungeonId) {
  std::string error;
  if (!StageShortcut::PrepareDungeon(dungeonId, error)) return eng::logError("stage list: %s", error.c_str());
  eng::Director::getInstance()->replaceScene(TempScene::createScene());
}
