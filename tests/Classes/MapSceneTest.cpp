// The world map: the current zone and its bounds, locked zones, the hero's walk and the touches
// it holds back, the two ways into a battle, scrolling, the notices and the auto start, the
// episode board, the way back to normal mode, and a stage won from the map and back.
#include "GameSceneTestWorld.h"

#include <algorithm>  // counting calls

#include "Autopilot.h"
#include "HomeScene.h"
#include "MapScene.h"
#include "MsgDlg.h"
#include "SceneFlow.h"
#include "ShowEnemyScene.h"
#include "TableField.h"
#include "TempScene.h"
#include "engine/Label.h"
#include "engine/MenuItemImage.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Tests write the save through store and the flags through game before they call OpenMap, because
// the map reads both while it opens. Changing a value under an open map is followed by opening it
// again.
class MapSceneTest : public scenetest::SceneTest {
 protected:
  // Takes the first child of the running scene as its layer. The cast gives null when another
  // screen is up, so the same call both fetches the layer and answers whether that screen is
  // showing.
  template <typename T>
  T* Running() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildren().empty()) return nullptr;
    return dynamic_cast<T*>(scene->getChildren().front());
  }

  // Each call builds a new map and replaces the running one. A MapScene pointer from an earlier
  // call belongs to the replaced scene, so a test that opens the map again must take the new
  // return value.
  MapScene* OpenMap() {
    Show(MapScene::createScene());
    return Running<MapScene>();
  }

  // A stage's lock is kept under its plain number: UnlockUpTo(2) writes "unlocked" to the keys "1"
  // and "2". Higher stages keep what they had, so this can open stages but not close them.
  void UnlockUpTo(int stage) {
    for (int n = 1; n <= stage; ++n) store->SetValue(std::to_string(n), "unlocked");
  }

  // Null for a stage without a zone. TapZone and Standing use the result unchecked, so they need a
  // stage that is on the map.
  eng::ui::Button* Zone(MapScene* map, int stage) const {
    auto it = map->zones.find(stage);
    return it == map->zones.end() ? nullptr : it->second.button;
  }

  // The left edge of the zone's object in the map file.
  static float ZoneObjectX(MapScene* map, int stage) {
    // The stage number is matched as text against the object's "index" property, and objects
    // without that property are passed over. The x returned is in the map's own coordinates,
    // before any scrolling.
    for (const eng::Value& value : map->worldMap->getObjectGroup("Object Layer 1")->getObjects()) {
      const eng::ValueMap& object = value.asValueMap();
      auto index = object.find("index");
      if (index != object.end() && index->second.asString() == std::to_string(stage)) return object.at("x").asFloat();
    }
    // An ASSERT macro returns without a value and so cannot be used in a function that returns a
    // float. The failure is recorded here and 0 is returned to let the test go on.
    ADD_FAILURE() << "no zone object for stage " << stage;
    return 0.f;
  }

  // Zones scroll with the map, so the button's anchor point is converted to world coordinates. Its
  // plain position would miss the zone once the map has moved.
  void TapZone(MapScene* map, int stage) { Tap(Zone(map, stage)->convertToWorldSpaceAR(eng::Vec2())); }

  // The hero marker stands kMarkerDrop below the zone button's position. The result can be
  // compared with the marker's position directly, whatever the scroll.
  eng::Vec2 Standing(MapScene* map, int stage) const {
    return Zone(map, stage)->getPosition() + eng::Vec2(0.f, -MapScene::kMarkerDrop);
  }

  // The labels under a node whose text contains the piece.
  static int LabelsWith(eng::Node* root, const std::string& piece) {
    std::vector<eng::Label*> labels;
    Collect(root, labels);
    // Counts labels, not occurrences: a label that holds the piece twice still counts once. A
    // short piece such as a number can also match inside a longer text.
    return static_cast<int>(std::count_if(labels.begin(), labels.end(), [&](eng::Label* label) {
      return label->getString().find(piece) != std::string::npos;
    }));
  }

  // Null both when nothing has that name and when the child is not a button. Tests rely on this to
  // show that a button was not put on the screen.
  eng::ui::Button* HudButton(MapScene* map, const std::string& name) const {
    return dynamic_cast<eng::ui::Button*>(map->GetUiLayer()->getChildByName(name));
  }

  void Drag(const eng::Vec2& from, const eng::Vec2& to) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    // One finger, with the whole distance in a single move event. The scroll that results is the
    // difference between the two points, before the map applies its limits.
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, from);
    events->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, to);
    events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, to);
  }
};

TEST_F(MapSceneTest, TheCurrentZoneIsKeptWithinTheCampaignAndBroughtOnScreen) {
  struct Case {
    int saved;
    int expected;
  };
  // The first stage, one in the middle, the last, the first number past the end and one far past
  // it. 151 and 999 must both come down to 150.
  for (const Case& c : {Case{1, 1}, Case{7, 7}, Case{150, 150}, Case{151, 150}, Case{999, 150}}) {
    // With the whole campaign open, a locked stage cannot be the reason for ending up in another
    // zone, which leaves the upper limit as what is tested.
    UnlockUpTo(150);
    store->SetValueInt("cur_zone", c.saved);
    MapScene* map = OpenMap();
    ASSERT_NE(map, nullptr);
    // The corrected number is also written back: a save of 151 reads 150 once the map has opened.
    EXPECT_EQ(store->GetValueInt("cur_zone"), c.expected) << c.saved;
    EXPECT_EQ(game->curZone, c.expected) << c.saved;
    EXPECT_EQ(game->mapName, map->zones.at(c.expected).name);
    EXPECT_EQ(map->heroMarker->getPosition(), Standing(map, c.expected));
    const float zoneLeft = ZoneObjectX(map, c.expected);
    // The map shifts left until the zone's left edge is at kCurrentZoneScreenX. A zone 100 pixels
    // to the right of that point gives -100. One 100 pixels to its left would give 100, which is
    // cut to 0 so that no gap opens at the map's start. The cast drops the fraction, as the saved
    // position is a whole number.
    const int expectedX = std::min(0, static_cast<int>(MapScene::kCurrentZoneScreenX - zoneLeft));
    EXPECT_FLOAT_EQ(map->getPositionX(), static_cast<float>(expectedX)) << c.saved;
    EXPECT_EQ(store->GetValueInt("last_worldmap_pos_x"), expectedX);
  }
}

TEST_F(MapSceneTest, EveryStageHasAZoneAndOnlyUnlockedOnesTakeTouches) {
  MapScene* map = OpenMap();
  // A failed size check ends the test here, because the lines below use the buttons of zones 1, 2
  // and 150 without testing them for null.
  ASSERT_EQ(map->zones.size(), 150u);
  EXPECT_EQ(map->zones.begin()->first, 1);
  EXPECT_TRUE(Zone(map, 1)->isEnabled());
  EXPECT_FALSE(Zone(map, 2)->isEnabled()) << "a fresh save has only the first stage open";
  EXPECT_FALSE(Zone(map, 150)->isEnabled());
  // A touch on a locked zone must leave the save, the game's current zone and the marker alone. No
  // running action on the marker means that no walk has begun.
  TapZone(map, 2);
  RunFrames(1);
  EXPECT_EQ(store->GetValueInt("cur_zone"), 1);
  EXPECT_EQ(game->curZone, 1);
  EXPECT_EQ(map->heroMarker->getNumberOfRunningActions(), 0u);
}

TEST_F(MapSceneTest, TheHeroWalksThroughEveryZoneBetweenAndTouchesWaitForIt) {
  UnlockUpTo(5);
  store->SetValueInt("cur_zone", 3);
  MapScene* map = OpenMap();
  TapZone(map, 1);
  // The save and the game switch to the tapped zone at once, before the hero gets there. Leaving
  // the map in the middle of a walk therefore keeps the new zone.
  EXPECT_EQ(store->GetValueInt("cur_zone"), 1);
  EXPECT_EQ(game->curZone, 1);
  EXPECT_EQ(game->mapName, map->zones.at(1).name);
  EXPECT_FALSE(Zone(map, 5)->isTouchEnabled()) << "no zone takes touches while the hero walks";
  // The path has three points, zones 3, 2 and 1, and the walk takes half a second for each, the
  // starting one included: 3 x 0.5 = 1.5 s. Half of that, 0.75 s, puts the marker near the middle
  // point.
  RunSeconds(0.75f);
  EXPECT_LT(map->heroMarker->getPosition().distance(Standing(map, 2)), 30.f) << "halfway it passes zone 2";
  // 0.75 + 0.7 = 1.45 s, just before the end of the walk. The next wait goes to 1.55 s, just past
  // it, so the two checks close in on 1.5 s from both sides.
  RunSeconds(0.7f);
  EXPECT_FALSE(Zone(map, 5)->isTouchEnabled());
  RunSeconds(0.1f);
  EXPECT_TRUE(Zone(map, 5)->isTouchEnabled()) << "three zones: 1.5 s";
  EXPECT_EQ(map->heroMarker->getPosition(), Standing(map, 1));

  TapZone(map, 4);  // onwards through the map this time: 1, 2, 3, 4
  // Four zones take 4 x 0.5 = 2 s. The checks fall at 1.95 s and 2.05 s.
  RunSeconds(1.95f);
  EXPECT_FALSE(Zone(map, 5)->isTouchEnabled());
  RunSeconds(0.1f);
  EXPECT_TRUE(Zone(map, 5)->isTouchEnabled());
  EXPECT_EQ(map->heroMarker->getPosition(), Standing(map, 4));
}

TEST_F(MapSceneTest, TappingTheHerosOwnZoneOpensTheBattleAtOnce) {
  UnlockUpTo(2);
  store->SetValueInt("cur_zone", 2);
  game->isInfiniteMode = true;  // a dungeon left through its quit dialog
  MapScene* map = OpenMap();
  // A scroll set by hand, so that the saved value checked below can be traced to the moment the
  // map is left.
  map->setPositionX(-3.f);
  TapZone(map, 2);
  // One frame is all that a direct change of scene needs. The start button's way through TempScene
  // takes several tenths of a second and would fail the check that follows.
  RunFrames(1);
  GameScene* battle = Battle();
  ASSERT_NE(battle, nullptr) << "no transition scene in between";
  // Entering from the map has to clear the dungeon flag. If it stayed set, the battle would not be
  // the campaign stage checked below.
  EXPECT_FALSE(game->isInfiniteMode);
  EXPECT_NE(battle->GetLevel(), nullptr);
  EXPECT_EQ(game->curLevel, battle->GetLevel()) << "a campaign stage, not a dungeon floor";
  EXPECT_EQ(store->GetValueInt("last_worldmap_pos_x"), -3);
  EXPECT_EQ(game->curZone, 2);
}

TEST_F(MapSceneTest, TheStartButtonStartsOnceAfterAFifthOfASecondThroughTheTransition) {
  game->isInfiniteMode = true;  // left over from a dungeon
  MapScene* map = OpenMap();
  auto* menu = map->GetUiLayer()->getChildByName("menu");
  ASSERT_NE(menu, nullptr);
  auto* start = dynamic_cast<eng::MenuItemImage*>(menu->getChildByName("start"));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->getPosition(), eng::Vec2(1280.f - 150.f, 130.f));
  // The half pixel shows how the position is saved: -240.5 loses its fraction towards zero and
  // becomes -240, not -241.
  map->ScrollBy(-240.5f);
  // The button's plain position still works after the scroll, because the HUD is in a layer of its
  // own that does not move with the map.
  Tap(start->getPosition());
  RunSeconds(0.1f);
  Tap(start->getPosition());
  EXPECT_TRUE(map->startRequested);
  RunSeconds(0.05f);
  EXPECT_NE(Running<MapScene>(), nullptr) << "0.2 s from the first press, not the second";
  RunSeconds(0.07f);
  EXPECT_NE(Running<TempScene>(), nullptr);
  EXPECT_FALSE(game->isInfiniteMode);
  EXPECT_EQ(store->GetValueInt("last_worldmap_pos_x"), -240) << "where the player left the map";
  RunSeconds(0.15f);
  GameScene* battle = Battle();
  ASSERT_NE(battle, nullptr);
  // This runs to 0.67 s, long after a start from the second press would have come. A second start
  // would have replaced the battle, and the pointers would differ.
  RunSeconds(0.3f);
  EXPECT_EQ(Battle(), battle) << "the second press started nothing more";
}

TEST_F(MapSceneTest, DraggingScrollsWithinTheMapsBounds) {
  MapScene* map = OpenMap();
  ASSERT_FLOAT_EQ(map->getPositionX(), 0.f);
  const eng::Vec2 open(700.f, 560.f);  // sky: no button there
  // The map is already at its start, so the drag to the right is cut to 0 and not remembered. If
  // the 300 pixels were kept, the next drag would end at 300 - 200 = 100, again cut to 0, instead
  // of at -200.
  Drag(open, open + eng::Vec2(300.f, 0.f));
  EXPECT_FLOAT_EQ(map->getPositionX(), 0.f) << "the left edge is the map's start";
  // The 40 pixels upwards are ignored: the map moves sideways only.
  Drag(open, open + eng::Vec2(-200.f, 40.f));
  EXPECT_FLOAT_EQ(map->getPositionX(), -200.f);
  EXPECT_FLOAT_EQ(map->getPositionY(), 0.f);
  const float mapWidth = map->worldMap->getContentSize().width;
  map->ScrollBy(-100000.f);
  // The far limit stops kHiddenRightEdge short of the map's right edge. For instance, a map 5000
  // wide with 100 hidden would stop at 1280 - 5000 + 100 = -3620, and the screen would show it
  // from 3620 to 4900.
  EXPECT_FLOAT_EQ(map->getPositionX(), 1280.f - mapWidth + MapScene::kHiddenRightEdge);
  map->ScrollBy(-10.f);
  EXPECT_FLOAT_EQ(map->getPositionX(), 1280.f - mapWidth + MapScene::kHiddenRightEdge);
  // The mouse wheel drags it as well.
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // Two units of the wheel move the map 120 pixels back towards its start, 60 a unit, although the
  // wheel itself turns vertically.
  events->dispatchScroll(open, eng::Vec2(0.f, 2.f));
  EXPECT_FLOAT_EQ(map->getPositionX(), 1280.f - mapWidth + MapScene::kHiddenRightEdge + 120.f);
}

TEST_F(MapSceneTest, TheCampaignNoticeComesFirstAndTheLevelUpOnTheNextVisit) {
  store->SetValueInt("team_level", 5);
  // Both notices are due at once. The map shows one on a visit and clears just that one's flag, so
  // the other is still waiting when the map opens again.
  game->hardModeStarted = true;
  game->teamLevelUp = true;
  MapScene* map = OpenMap();
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("You cleared normal mode!")), 1);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("Wizard Level")), 0);
  EXPECT_FALSE(game->hardModeStarted);
  EXPECT_TRUE(game->teamLevelUp) << "kept for the next visit";
  RunSeconds(6.1f);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("You cleared normal mode!")), 0) << "gone after 6 s";

  // The save is put at level 4 for a moment to read the old health, then back at 5 for the new.
  // The notice must show both, and the level check further down makes sure that the map leaves the
  // saved level at 5.
  store->AddValueInt("team_level", -1);
  const std::string oldHealth = std::to_string(store->GetHeroHealth(true));
  store->AddValueInt("team_level", 1);
  const std::string newHealth = std::to_string(store->GetHeroHealth(true));
  map = OpenMap();
  EXPECT_FALSE(game->teamLevelUp);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("Wizard Level") + " : 4"), 1);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("HP") + " : " + oldHealth), 1);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), newHealth), 1);
  EXPECT_EQ(store->GetValueInt("team_level"), 5) << "the old values are worked out without losing the level";
  // The notice goes away between 15.9 s and 16.2 s, about a second after the 15 s named in the
  // message. Shortening these waits to just around 15 s would break the second check.
  RunSeconds(15.9f);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("Wizard Level")), 1) << "it stays 15 s";
  RunSeconds(0.3f);
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("Wizard Level")), 0);

  map = OpenMap();
  EXPECT_EQ(LabelsWith(map->GetUiLayer(), store->GetLocText("Wizard Level")), 0) << "one notice per level-up";
}

TEST_F(MapSceneTest, AutoStartWaitsForTheLevelUpNotice) {
  UnlockUpTo(2);
  store->SetValueInt("cur_zone", 2);
  game->autoStartStage = true;
  game->teamLevelUp = true;
  OpenMap();
  // An automatic start takes 0.4 s in all, so half a second on the map is long enough to show that
  // none was under way.
  RunSeconds(0.5f);
  EXPECT_NE(Running<MapScene>(), nullptr) << "no start while a level-up is due";
  EXPECT_TRUE(game->autoStartStage);

  // The first visit used up the level-up flag but kept the auto start. This visit takes the auto
  // start flag while opening, so the start cannot be repeated later.
  OpenMap();
  EXPECT_FALSE(game->autoStartStage);
  // 0.2 s until the start is called and 0.2 s of its own delay make 0.4 s. The map is still up at
  // 0.35 s, TempScene is there at 0.45 s and the battle at 0.6 s.
  RunSeconds(0.35f);
  EXPECT_NE(Running<MapScene>(), nullptr) << "0.2 s to the start, which waits 0.2 s itself";
  RunSeconds(0.1f);
  EXPECT_NE(Running<TempScene>(), nullptr);
  RunSeconds(0.15f);
  ASSERT_NE(Battle(), nullptr);
  EXPECT_EQ(game->curZone, 2);
}

TEST_F(MapSceneTest, TheEpisodeBoardListsOnlyUnlockedEpisodesAndToggles) {
  // Set to something other than "unlocked", so that the check below shows that opening the board
  // is what unlocks the opening.
  store->SetValue("opening", "");
  UnlockUpTo(24);  // stage 10 has the first episode; stage 25 the second
  MapScene* map = OpenMap();
  eng::ui::Button* toon = HudButton(map, "toon");
  ASSERT_NE(toon, nullptr);
  Tap(toon->getPosition());
  auto* board = dynamic_cast<eng::ui::ImageView*>(map->GetUiLayer()->getChildByName("toon_board"));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(store->GetValue("opening"), "unlocked");
  std::vector<eng::ui::Button*> episodes;
  Collect(board, episodes);
  // The opening and the episode of stage 10. Stage 24 is the last one before the second episode,
  // so a board that unlocked too early would show a third button.
  ASSERT_EQ(episodes.size(), 2u);
  EXPECT_EQ(episodes[0]->getName(), "opening");
  EXPECT_EQ(episodes[0]->getPosition(), eng::Vec2(25.f, 10.f));
  EXPECT_EQ(episodes[1]->getName(), TableString(TableMember(store->GetWaveInfo("10"), "story_map")).value_or(""));
  // Neighbours in a row are 140 pixels apart: 25 + 140 = 165.
  EXPECT_EQ(episodes[1]->getPosition(), eng::Vec2(165.f, 10.f));
  EXPECT_EQ(LabelsWith(board, store->GetLocText("opening")), 1);
  // "opening" and the ten episodes of the campaign: three rows.
  EXPECT_FLOAT_EQ(board->getContentSize().width, 775.f);
  // Two episodes are unlocked here, yet the board is sized for the eleven entries: 3 x 155 = 465.
  EXPECT_FLOAT_EQ(board->getContentSize().height, 3 * 155.f);

  Tap(toon->getPosition());
  RunFrames(1);
  EXPECT_EQ(map->GetUiLayer()->getChildByName("toon_board"), nullptr) << "a second press closes it";

  Tap(toon->getPosition());
  board = dynamic_cast<eng::ui::ImageView*>(map->GetUiLayer()->getChildByName("toon_board"));
  ASSERT_NE(board, nullptr);
  // The buttons collected before went away with the first board, so the list is emptied before it
  // is filled from the new one.
  episodes.clear();
  Collect(board, episodes);
  // An episode's position is relative to the board, so it is converted to world coordinates,
  // unlike that of the HUD button.
  Tap(episodes[1]->convertToWorldSpaceAR(eng::Vec2()));
  EXPECT_EQ(game->storyId, episodes[1]->getName());
}

TEST_F(MapSceneTest, ReturningToNormalModeOpensEveryStageAndGoesHome) {
  MapScene* map = OpenMap();
  EXPECT_FALSE(map->modeLabel->isVisible());
  // The warning label exists in both modes and is merely hidden in normal mode, while the button
  // is not created at all.
  EXPECT_EQ(HudButton(map, "normal_mode"), nullptr) << "only in hard mode";

  store->SetValueInt("hard_mode", 1);
  map = OpenMap();
  EXPECT_TRUE(map->modeLabel->isVisible());
  EXPECT_EQ(map->modeLabel->getString(), store->GetLocText("Warning! Hard Mode!"));
  eng::ui::Button* normal = HudButton(map, "normal_mode");
  ASSERT_NE(normal, nullptr);
  Tap(normal->getPosition());
  auto* dialog = dynamic_cast<MsgDlg*>(map->GetUiLayer()->getChildByName("normal_mode_dlg"));
  ASSERT_NE(dialog, nullptr);
  // Answering no closes the dialog and leaves hard mode on. The same button must then be able to
  // open the question again.
  Tap(dialog->noButton->convertToWorldSpaceAR(eng::Vec2()));
  RunFrames(1);
  EXPECT_EQ(map->GetUiLayer()->getChildByName("normal_mode_dlg"), nullptr);
  EXPECT_EQ(store->GetValueInt("hard_mode"), 1);

  Tap(normal->getPosition());
  dialog = dynamic_cast<MsgDlg*>(map->GetUiLayer()->getChildByName("normal_mode_dlg"));
  ASSERT_NE(dialog, nullptr);
  Tap(dialog->yesButton->convertToWorldSpaceAR(eng::Vec2()));
  RunFrames(1);
  EXPECT_EQ(store->GetValueInt("hard_mode"), 0);
  // Both ends of the campaign, a neighbour and the middle. Each stage has two keys: "75" for its
  // lock and "75clear" for having been won.
  for (int stage : {1, 2, 75, 150}) {
    EXPECT_EQ(store->GetValue(std::to_string(stage)), "unlocked") << stage;
    EXPECT_EQ(store->GetValue(std::to_string(stage) + "clear"), "1") << stage;
  }
  EXPECT_NE(Running<HomeScene>(), nullptr);
}

TEST_F(MapSceneTest, BackButtonBackKeyAndEnemiesLeadWhereTheySay) {
  MapScene* map = OpenMap();
  Tap(HudButton(map, "back")->getPosition());
  RunFrames(1);
  EXPECT_NE(Running<HomeScene>(), nullptr);

  OpenMap();
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // The key acts after a short delay: the map is still up at 0.05 s and the home screen is there
  // by 0.15 s. The back button above needs just one frame.
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  RunSeconds(0.05f);
  EXPECT_NE(Running<MapScene>(), nullptr);
  RunSeconds(0.1f);
  EXPECT_NE(Running<HomeScene>(), nullptr);

  map = OpenMap();
  Tap(HudButton(map, "enemies")->getPosition());
  RunFrames(1);
  EXPECT_NE(Running<ShowEnemyScene>(), nullptr);
}

TEST_F(MapSceneTest, ThousandGoldReportsTheRichAchievementOnce) {
  // 999 is the last amount below the limit and 1000 the first that counts. The two visits at 1000
  // must add one report between them, and the saved key records that it was made.
  store->SetValueInt("gold", 999);
  OpenMap();
  store->SetValueInt("gold", 1000);
  OpenMap();
  OpenMap();
  EXPECT_EQ(std::count(playGames.calls.begin(), playGames.calls.end(), "achievement 4 100"), 1);
  EXPECT_EQ(store->GetValue("a_I_AM_RICH"), "unlocked");
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "screen WorldMap"), analytics.calls.end());
}

// From a fresh save: the map's start button, stage 1 played by the autopilot and won, and the
// world map again with the hero on stage 2, ready to walk back to stage 1.
TEST_F(MapSceneTest, AStageWonFromTheMapComesBackWithTheNextZoneOpen) {
  GoTo(Screen::WorldMap);
  RunFrames(1);
  MapScene* map = Running<MapScene>();
  ASSERT_NE(map, nullptr);
  // The callback is called directly in place of a tap. It goes through the same delay and
  // transition, so the battle is up within 0.4 s.
  map->startGameCallback(nullptr);
  RunSeconds(0.4f);
  GameScene* battle = Battle();
  ASSERT_NE(battle, nullptr);
  // The autopilot becomes a child of the battle, so it runs with the battle's frames and goes away
  // together with it.
  battle->addChild(Autopilot::create(battle));
  // Up to two minutes in steps of one second, ending early once the battle is over. The limit
  // keeps a stage that does not end from hanging the test run.
  for (int second = 0; second < 120 && !battle->gameOver; ++second) RunSeconds(1.f);
  ASSERT_TRUE(battle->report.won) << "the autopilot wins the first stage";
  // The victory returns to the map by itself within this time. After it the battle has been
  // replaced, so its report is read before and its pointer is not used again.
  RunSeconds(5.2f);
  map = Running<MapScene>();
  ASSERT_NE(map, nullptr) << "the victory hands back to the world map";
  EXPECT_TRUE(Zone(map, 2)->isEnabled());
  EXPECT_FALSE(Zone(map, 3)->isEnabled());
  EXPECT_EQ(game->curZone, 2);
  EXPECT_EQ(map->heroMarker->getPosition(), Standing(map, 2));
  TapZone(map, 1);
  // Two zones, 2 and 1, take 2 x 0.5 = 1 s.
  RunSeconds(1.05f);
  EXPECT_EQ(map->heroMarker->getPosition(), Standing(map, 1));
  EXPECT_EQ(store->GetValueInt("cur_zone"), 1);
}

}  // namespace
