// The home base on a real save with the shipped content: who wanders there, tap-to-move and
// scrolling, the dungeon portals' locks and entry, the rich achievement, the review question and
// quit panel, the level-up notice after a battle, the leaderboard panel and where every button leads.
#include <unistd.h>  // getpid for a log file of our own

#include <algorithm>  // counting calls, sorting names
#include <map>        // start positions

#include "BattleOutcome.h"
#include "CafeSdk.h"
#include "CollisionBox.h"
#include "Effect.h"
#include "GameSceneTestWorld.h"
#include "HomeScene.h"
#include "MsgDlg.h"
#include "SceneFlow.h"
#include "TableField.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"

namespace {

using eng::EventTouch;

// Tests first write the save values, game fields or table entries they need and call OpenHome
// after that, because the base takes its state from them when it opens. Each OpenHome shows a
// newly created HomeScene, so pointers to the old base, its portals and its panels must be fetched
// again afterwards. Touches and keys go through the engine's dispatcher, the way a player's input
// does.
class HomeSceneTest : public scenetest::SceneTest {
 protected:
  HomeScene* OpenHome() {
    Show(HomeScene::createScene());
    return Home();
  }

  // Finds the base by type among the running scene's direct children. Null means that another
  // scene runs or none does, and the tests take it as the sign that the base was left. Helpers
  // that dereference Home() are therefore for use only while the base is shown.
  HomeScene* Home() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (eng::Node* child : scene->getChildren()) {
      if (auto* home = dynamic_cast<HomeScene*>(child)) return home;
    }
    return nullptr;
  }

  // A button of the UI layer, in screen coordinates.
  eng::Vec2 ButtonAt(const std::string& name) const {
    // The position is the button's own within the UI layer. It serves as a screen position because
    // that layer stays at x 0 while the base scrolls.
    eng::Node* button = Home()->uiLayer->getChildByName(name);
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and doesn't compile
    // in a function that returns one. A missing button is reported by name and the test goes on
    // with the origin.
    EXPECT_NE(button, nullptr) << name;
    return button ? button->getPosition() : eng::Vec2();
  }

  // Plays one finger, touch id 0, from press to release with a single move of the whole deltaX.
  // The release repeats the moved position, so it adds no further distance.
  void Drag(const eng::Vec2& from, float deltaX) {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(EventTouch::EventCode::BEGAN, 0, from);
    events->dispatchTouch(EventTouch::EventCode::MOVED, 0, from + eng::Vec2(deltaX, 0.f));
    events->dispatchTouch(EventTouch::EventCode::ENDED, 0, from + eng::Vec2(deltaX, 0.f));
  }

  void BackKey() {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  }

  // A spot of open ground on the screen near wanted: no hero's touch area, portal or button there.
  eng::Vec2 OpenGroundNear(const eng::Vec2& wanted) const {
    // Characters and portals keep their positions in base coordinates, which differ from the
    // screen by the scroll. At a scroll of -300 the screen point x 320 is x 620 on the base, since
    // 320 - (-300) = 620.
    const float scroll = Home()->getPositionX();
    // Looks outwards from the wanted x at the same height, in steps of 40 to the right and then to
    // the left, up to 560 away. A spot must lie between 60 and 1100 across the screen, more than
    // 90 from each character and more than 120 from each portal's button.
    for (float dx = 0.f; dx < 600.f; dx += 40.f) {
      for (float sign : {1.f, -1.f}) {
        const eng::Vec2 at(wanted.x + sign * dx, wanted.y);
        bool free = at.x > 60.f && at.x < 1100.f;
        for (Character* character : game->listCharacter) {
          free = free && character->getPosition().distance(at - eng::Vec2(scroll, 0.f)) > 90.f;
        }
        for (const auto& portal : Home()->portals) {
          free = free && portal->Button()->getPosition().distance(at - eng::Vec2(scroll, 0.f)) > 120.f;
        }
        if (free) return at;
      }
    }
    ADD_FAILURE() << "no open ground near " << wanted.x << "," << wanted.y;
    return wanted;
  }

  std::vector<std::string> Texts(eng::Node* node) const {
    std::vector<eng::Label*> labels;
    Collect(node, labels);
    std::vector<std::string> texts;
    for (eng::Label* label : labels) texts.push_back(label->getString());
    return texts;
  }

  // Matches a whole label and not a part of it: "5" isn't found in a panel that shows only "150".
  static bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Lends the base's own portal, so the pointer lasts no longer than that base. Null means that
  // the base has no portal for the id, as with a hidden dungeon.
  DungeonPortal* Portal(const std::string& id) const {
    for (const auto& portal : Home()->portals) {
      if (portal->Id() == id) return portal.get();
    }
    return nullptr;
  }

  // Gives the live entry in the loaded table, so a change made through it is there for the next
  // base that opens. The id must be in the table already, because RapidJSON's operator[] doesn't
  // add a missing member.
  rapidjson::Value& DungeonEntry(const std::string& id) { return store->infiniteDoc["infinite"][id.c_str()]; }
};

TEST_F(HomeSceneTest, EveryOwnedHeroAndOneToThreeButterfliesWanderOnTheBase) {
  store->AddCharacter("bruno", 1);
  // Several visits in one test, because the crowd must not pile up: with heroes left from the
  // visit before, the sorted list would hold a name twice and differ from the three expected. The
  // butterflies are only held to a range, as their number may differ between visits.
  for (int visit = 0; visit < 4; ++visit) {
    OpenHome();
    RunFrames(2);
    int butterflies = 0;
    std::vector<std::string> heroes;
    for (PlayerCharacter* player : game->listPlayer) {
      if (player->dead) continue;
      if (player->name == "butterfly") {
        ++butterflies;
        EXPECT_FALSE(player->holdPosition);
        continue;
      }
      heroes.push_back(player->name);
      EXPECT_GE(player->getPositionX(), 200.f);
      EXPECT_LT(player->getPositionX(), 1000.f);
    }
    EXPECT_GE(butterflies, 1);
    EXPECT_LE(butterflies, 3);
    std::sort(heroes.begin(), heroes.end());
    EXPECT_EQ(heroes, (std::vector<std::string>{"aria", "bruno", "peter"})) << "every visit replaces the last crowd";
  }
  Character* wizard = game->playerWizard;
  ASSERT_NE(wizard, nullptr);
  // Name, level, health and damage are compared with what the store computes and not with fixed
  // numbers, so new balance values in the tables leave these checks standing.
  EXPECT_EQ(wizard->name, store->GetHeroActualId(store->heroId));
  EXPECT_EQ(wizard->level, store->GetValueInt("team_level"));
  EXPECT_FLOAT_EQ(wizard->maxHp, static_cast<float>(store->GetHeroHealth(true)));
  EXPECT_FLOAT_EQ(wizard->damage, store->GetHeroDamage(true));
  EXPECT_FLOAT_EQ(wizard->attackRange, 1000.f);
  EXPECT_FLOAT_EQ(wizard->knockbackChance, 0.2f);
  // Everyone wanders on a timer: within 15 s each butterfly has moved.
  std::map<PlayerCharacter*, eng::Vec2> start;
  for (PlayerCharacter* player : game->listPlayer) start[player] = player->getPosition();
  RunSeconds(15.f);
  for (auto& [player, at] : start) {
    if (player->name != "butterfly") continue;
    EXPECT_GT(player->getPosition().distance(at), 1.f);
  }
}

TEST_F(HomeSceneTest, TheMapFollowsTheTitlesMusicWithItsWallsAndEffects) {
  for (const char* music : {HomeScene::kCastleMusic, "music/sinister.mp3"}) {
    // The music has to be set before the base opens, since it decides which map is loaded.
    game->bgmName = music;
    HomeScene* home = OpenHome();
    ASSERT_NE(home->homeMap, nullptr);
    EXPECT_EQ(game->mapSize.width, 2560.f);
    std::vector<CollisionBox*> walls;
    std::vector<Effect*> effects;
    Collect(home->homeMap, walls);
    Collect(home->homeMap, effects);
    // Both maps have the same number of walls and effects, so the counts can't tell which one was
    // loaded. The effect named leaves does.
    EXPECT_EQ(walls.size(), 4u);
    EXPECT_EQ(effects.size(), 5u);
    EXPECT_NE(home->homeMap->getChildByName("back"), nullptr);
    const bool castle = std::string(music) == HomeScene::kCastleMusic;
    bool leaves = false;
    for (Effect* effect : effects) leaves = leaves || effect->effectName == "leaves";
    EXPECT_EQ(leaves, castle) << "only the castle base has the falling leaves";
  }
}

TEST_F(HomeSceneTest, ATapPlantsTheFlagAndSendsTheHeroThereEvenWhenScrolled) {
  HomeScene* home = OpenHome();
  RunFrames(2);
  for (float scroll : {0.f, -300.f}) {
    home->setPositionX(scroll);
    Character* wizard = game->playerWizard;
    ASSERT_NE(wizard, nullptr);
    // Adding the scroll turns the wizard's base position into a screen one, and 120 puts the tap
    // to the wizard's right. With the wizard at x 500 and a scroll of -300 the search starts at x
    // 320 on the screen, which is 620 on the base.
    const eng::Vec2 onScreen = OpenGroundNear(wizard->getPosition() + eng::Vec2(scroll + 120.f, 0.f));
    const eng::Vec2 onBase = onScreen - eng::Vec2(scroll, 0.f);
    const float before = wizard->getPosition().distance(onBase);
    Tap(onScreen);
    auto* flag = dynamic_cast<eng::SkeletonAnimation*>(home->getChildByName("flag"));
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->getPosition(), onBase);
    EXPECT_EQ(flag->getLocalZOrder(), HomeScene::kFlagDepth);
    EXPECT_TRUE(wizard->inFormation);
    // The formation target is counted in units of 32 base pixels, so a tap at x 640 on the base
    // gives 20.
    EXPECT_FLOAT_EQ(wizard->formationTarget.x, onBase.x / 32.f);
    EXPECT_FLOAT_EQ(wizard->formationTarget.y, onBase.y / 32.f);
    RunSeconds(0.2f);
    EXPECT_EQ(home->getChildByName("flag"), nullptr) << "the flag shows for a tenth of a second";
    RunSeconds(1.5f);
    EXPECT_LT(wizard->getPosition().distance(onBase), before - 30.f) << "the hero walks towards the flag";
  }
}

TEST_F(HomeSceneTest, DraggingScrollsWithinTheMapsEdges) {
  HomeScene* home = OpenHome();
  const eng::Vec2 from(640.f, 300.f);
  Drag(from, -400.f);
  EXPECT_FLOAT_EQ(home->getPositionX(), -400.f);
  Drag(from, -5000.f);
  // The drag asks for -400 - 5000 = -5400 and stops at -1280, the map's width less the screen's.
  // The next drag starts from there and not from the overshoot, which gives -1280 + 300 = -980.
  EXPECT_FLOAT_EQ(home->getPositionX(), -(2560.f - 1280.f)) << "never past the right edge";
  Drag(from, 300.f);
  EXPECT_FLOAT_EQ(home->getPositionX(), -980.f);
  Drag(from, 5000.f);
  EXPECT_FLOAT_EQ(home->getPositionX(), 0.f) << "never past the left edge";
  EXPECT_FLOAT_EQ(home->uiLayer->getPositionX(), 0.f) << "the controls stay put";
  // The mouse wheel and a touchpad's sideways swipe drag it too.
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // One wheel step is worth 60 pixels, so -3 moves the base from 0 to -180. The sideways swipe has
  // the opposite sign: -1 brings it back by 60 to -120. The last scroll would reach -120 + 6000 =
  // 5880 but stops at 0.
  events->dispatchScroll(from, eng::Vec2(0.f, -3.f));
  EXPECT_FLOAT_EQ(home->getPositionX(), -180.f);
  events->dispatchScroll(from, eng::Vec2(-1.f, 0.f));
  EXPECT_FLOAT_EQ(home->getPositionX(), -120.f);
  events->dispatchScroll(from, eng::Vec2(0.f, 100.f));
  EXPECT_FLOAT_EQ(home->getPositionX(), 0.f) << "the wheel keeps the edges too";
}

// The forest needs the slime forest's floor 10 ("clear" 10).
TEST_F(HomeSceneTest, ADungeonStaysLockedUntilTheOneItNeedsReachesItsLastFloor) {
  struct Case {
    int slimeFloor;
    bool open;
  };
  // Floors 9 and 10 sit on either side of the limit, and 25 shows that going beyond the needed
  // floor keeps the portal open. The floor is saved before each visit, so the new base's portal is
  // built from it.
  for (const Case& c : {Case{0, false}, Case{9, false}, Case{10, true}, Case{25, true}}) {
    store->SetValueInt("dp_stage_slime_forest", c.slimeFloor);
    OpenHome();
    DungeonPortal* forest = Portal("forest");
    ASSERT_NE(forest, nullptr);
    EXPECT_EQ(forest->Open(), c.open) << "floor " << c.slimeFloor;
    EXPECT_EQ(forest->Picture()->getCurrentAnimationName(), c.open ? "idle" : "lock");
    EXPECT_EQ(forest->Label()->getString(), c.open ? "Whispering Woods - 15F" : "Whispering Woods - 15F (Locked)");
    EXPECT_TRUE(Portal("slime_forest")->Open()) << "the first dungeon needs nothing";
  }
  EXPECT_EQ(store->GetValue("dp_stage_none"), "0") << "the first dungeon's requirement is read too";
}

TEST_F(HomeSceneTest, TappingALockedPortalSaysToClearThePreviousDungeonAndStaysHome) {
  HomeScene* home = OpenHome();
  DungeonPortal* forest = Portal("forest");
  ASSERT_FALSE(forest->Open());
  // The button's position on the base is used as a screen position. That holds because a newly
  // opened base is at scroll 0; after a drag the scroll would have to be added.
  Tap(forest->Button()->getPosition());
  RunFrames(2);
  EXPECT_EQ(Home(), home);
  EXPECT_TRUE(Contains(Texts(home->uiLayer), "Clear the previous dungeon first!"));
  EXPECT_FALSE(game->isInfiniteMode);
}

TEST_F(HomeSceneTest, TappingAnOpenPortalEntersItsDungeonThroughTheTransition) {
  OpenHome();
  DungeonPortal* slime = Portal("slime_forest");
  ASSERT_TRUE(slime->Open());
  Tap(slime->Button()->getPosition());
  // A quick double tap. It reads the portal again, so the base must still exist after the first
  // tap.
  Tap(slime->Button()->getPosition());
  RunFrames(1);
  EXPECT_EQ(Home(), nullptr);
  EXPECT_EQ(Battle(), nullptr) << "the transition scene first";
  EXPECT_TRUE(game->isInfiniteMode);
  EXPECT_EQ(game->infiniteId, "slime_forest");
  EXPECT_TRUE(game->mapName == "stage_meadow" || game->mapName == "stage_meadow_2") << game->mapName;
  EXPECT_EQ(game->infiniteMelee.size(), 4u);
  EXPECT_EQ(game->infiniteArcher, std::vector<std::string>{"rat_archer"});
  EXPECT_EQ(game->infiniteWizard, std::vector<std::string>{"rat_shaman"});
  RunSeconds(0.2f);
  ASSERT_NE(Battle(), nullptr);
  EXPECT_EQ(Battle()->report.dungeon, "slime_forest");
}

TEST_F(HomeSceneTest, HiddenDungeonsHaveNoPortalAndBadEntriesNeitherLockNorBreakTheBase) {
  // Each entry is spoiled in its own way: one is switched off, one needs a dungeon that doesn't
  // exist and one names a missing picture. SetString with a literal keeps only a reference to it,
  // which is enough as literals last for the whole run; a temporary string would need the form
  // that copies.
  DungeonEntry("desert")["show"].SetInt(0);
  DungeonEntry("mine")["req"].SetString("no_such_dungeon");
  DungeonEntry("arena")["spine"].SetString("no_such_portal");
  OpenHome();
  EXPECT_EQ(Portal("desert"), nullptr);
  EXPECT_EQ(Home()->portals.size(), 8u);
  ASSERT_NE(Portal("mine"), nullptr);
  // A requirement that can't be found counts as none, so the portal is open instead of locked for
  // good.
  EXPECT_TRUE(Portal("mine")->Open());
  ASSERT_NE(Portal("arena"), nullptr);
  EXPECT_EQ(Portal("arena")->Picture(), nullptr) << "the base simply lacks the picture";
  EXPECT_NE(Portal("iceland")->Picture(), nullptr);
  RunSeconds(0.5f);
}

// The quit dialog leaves a dungeon with the endless flag still set.
TEST_F(HomeSceneTest, HeroesHomeFromADungeonWanderInsteadOfCrowdingRoundTheWizard) {
  store->AddCharacter("bruno", 1);
  GameScene* battle = OpenDungeon("slime_forest", 1);
  ASSERT_NE(battle, nullptr);
  BattleOutcome::QuitBattle(*battle);
  RunSeconds(0.3f);
  ASSERT_NE(Home(), nullptr);
  EXPECT_FALSE(game->isInfiniteMode);
  RunSeconds(1.f);
  for (PlayerCharacter* player : game->listPlayer) {
    if (player == game->playerWizard || player->name == "butterfly") continue;
    // The miss count is the sign of free wandering: a hero ordered to the wizard's side would
    // leave it at 0. The wizard and the butterflies are skipped, as the check is about the other
    // heroes.
    EXPECT_GT(player->searchMisses, 0) << player->name << " was sent to the wizard";
  }
}

TEST_F(HomeSceneTest, AThousandGoldUnlocksTheRichAchievementOnceAndOnlyWhenTheServiceIsThere) {
  // Captures by reference and counts anew at each call, so each check sees the total over all
  // visits so far.
  const auto reports = [&] { return std::count(playGames.calls.begin(), playGames.calls.end(), "achievement 4 100"); };
  store->SetValueInt("gold", 999);
  OpenHome();
  EXPECT_EQ(reports(), 0);
  store->SetValueInt("gold", 1000);
  playGames.available = false;
  OpenHome();
  EXPECT_EQ(reports(), 0);
  // The save is marked only when the report could be made, so the next visit with the service
  // present can still send it.
  EXPECT_EQ(store->GetValue("a_I_AM_RICH"), "") << "left for a later visit";
  playGames.available = true;
  OpenHome();
  OpenHome();
  EXPECT_EQ(reports(), 1);
  EXPECT_EQ(store->GetValue("a_I_AM_RICH"), "unlocked");
}

TEST_F(HomeSceneTest, TheFirstBackPressAsksForAReviewThenEveryPressAsksToQuit) {
  store->SetValueInt("num_play_game", 1);
  HomeScene* home = OpenHome();
  // The back key comes first, while the review hasn't been asked for yet. Only then does going
  // straight to the quit panel prove that the key skips the question.
  BackKey();
  RunSeconds(0.2f);
  ASSERT_NE(home->uiLayer->getChildByName("quit_dlg"), nullptr) << "the back key never asks for a review";
  home->uiLayer->getChildByName("quit_dlg")->removeFromParent();
  Tap(ButtonAt("back"));
  std::vector<MsgDlg*> questions;
  Collect(home->uiLayer, questions);
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_TRUE(Contains(Texts(questions[0]), "Enjoying Brimvale?\nA review would help us a lot!"));
  // The button's position is relative to its dialog, so it is converted to world coordinates
  // before the tap.
  Tap(questions[0]->convertToWorldSpace(questions[0]->noButton->getPosition()));
  EXPECT_EQ(store->GetValueInt("asked_review"), 1);
  Tap(ButtonAt("back"));
  // Emptied so that the pointer to the answered dialog can't pass for one still on screen. The
  // quit panel isn't a MsgDlg, so it isn't collected here and is found by its name.
  questions.clear();
  Collect(home->uiLayer, questions);
  EXPECT_TRUE(questions.empty());
  eng::Node* quit = home->uiLayer->getChildByName("quit_dlg");
  ASSERT_NE(quit, nullptr);
  Tap(ButtonAt("back"));
  int panels = 0;
  for (eng::Node* child : home->uiLayer->getChildren()) panels += child->getName() == "quit_dlg";
  EXPECT_EQ(panels, 1) << "one quit panel at a time";
  BackKey();
  EXPECT_EQ(home->uiLayer->getChildByName("quit_dlg"), nullptr) << "the back key is the open panel's no";
  EXPECT_FALSE(eng::Director::getInstance()->isEnded());
  Tap(ButtonAt("back"));
  quit = home->uiLayer->getChildByName("quit_dlg");
  ASSERT_NE(quit, nullptr);
  eng::Node* no = quit->getChildByName("no");
  Tap(quit->convertToWorldSpace(no->getPosition()));
  EXPECT_EQ(home->uiLayer->getChildByName("quit_dlg"), nullptr);
  EXPECT_FALSE(eng::Director::getInstance()->isEnded());
  // Yes comes last because it ends the director, and the steps before it need one that still runs.
  Tap(ButtonAt("back"));
  quit = home->uiLayer->getChildByName("quit_dlg");
  Tap(quit->convertToWorldSpace(quit->getChildByName("yes")->getPosition()));
  EXPECT_TRUE(eng::Director::getInstance()->isEnded());
}

TEST_F(HomeSceneTest, SharingAndAYesToTheReviewReachTheHost) {
  store->SetValueInt("num_play_game", 3);
  // The process id in the name keeps test processes that run at the same time from writing to one
  // file.
  const std::string logFile = std::filesystem::temp_directory_path() / ("home-host-" + std::to_string(getpid()) + ".log");
  HomeScene* home = OpenHome();
  // Logging to the file starts after the base has opened, so it covers the taps and not the
  // opening.
  eng::setLogLevel(eng::LogLevel::Debug);
  eng::setLogFile(logFile);
  Tap(ButtonAt("share"));
  Tap(ButtonAt("back"));
  std::vector<MsgDlg*> questions;
  Collect(home->uiLayer, questions);
  ASSERT_EQ(questions.size(), 1u);
  Tap(questions[0]->convertToWorldSpace(questions[0]->yesButton->getPosition()));
  // The log is turned away from the file and the level set back before the file is read and
  // removed, so later tests don't write to it.
  eng::setLogFile("");
  eng::setLogLevel(eng::LogLevel::Warn);
  std::string log;
  eng::FileUtils::readFile(logFile, log);
  std::filesystem::remove(logFile);
  EXPECT_NE(log.find("shareAndroid"), std::string::npos);
  EXPECT_NE(log.find("askReview"), std::string::npos);
  EXPECT_EQ(store->GetValueInt("asked_review"), 1);
}

TEST_F(HomeSceneTest, ANewSaveGoesStraightToTheQuitPanel) {
  // With no game played the back button skips the review question, while the tests above get it
  // with 1 and 3 games. The save stays unmarked, so the question isn't used up.
  ASSERT_EQ(store->GetValueInt("num_play_game"), 0);
  HomeScene* home = OpenHome();
  Tap(ButtonAt("back"));
  EXPECT_NE(home->uiLayer->getChildByName("quit_dlg"), nullptr);
  EXPECT_EQ(store->GetValueInt("asked_review"), 0);
}

TEST_F(HomeSceneTest, ReturningFromABattleThatRaisedTheTeamLevelShowsOldAndNewValues) {
  store->SetValueInt("team_level", 4);
  GameScene* battle = OpenDungeon("slime_forest", 1);
  ASSERT_NE(battle, nullptr);
  const rapidjson::Value& needs = TableMember(TableMember(store->levelupgoldDoc, "levelupgold"), "exp");
  // Adds the experience that entry 4 of the table asks for, which takes the team from level 4 to
  // 5. If the entry is missing, 0 is added and the level check below stops the test.
  store->AddExp(TableInt(TableElement(needs, 4)).value_or(0));
  ASSERT_EQ(store->GetValueInt("team_level"), 5);
  ASSERT_TRUE(game->teamLevelUp);
  BattleOutcome::QuitBattle(*battle);
  RunSeconds(0.3f);
  HomeScene* home = Home();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(game->teamLevelUp) << "shown once";
  eng::Node* panel = home->uiLayer->getChildByName("levelup_panel");
  ASSERT_NE(panel, nullptr);
  const std::vector<std::string> texts = Texts(panel);
  // The old value stands behind its name and the new one in a label of its own: health goes from
  // 140 to 150 and the time per attack from 2.98 to 2.975 s. The bare values are wrapped in
  // std::string because a braced list in a range-for must have one element type.
  for (const std::string& text : {store->GetLocText("Wizard Level") + " : 4", std::string("5"), store->GetLocText("HP") + " : 140",
                                   std::string("150"), store->GetLocText("Damage") + " : 7", std::string("8"),
                                   store->GetLocText("AttackSpeed") + " : 1 / 2.98 s", std::string("1 / 2.975 s")}) {
    EXPECT_TRUE(Contains(texts, text)) << text;
  }
  EXPECT_EQ(store->GetValueInt("team_level"), 5) << "the level is put back after reading the old values";
  // The panel has to go by itself, without a tap, within this time. The visit after it shows that
  // the notice doesn't come back.
  RunSeconds(16.5f);
  EXPECT_EQ(home->uiLayer->getChildByName("levelup_panel"), nullptr);
  OpenHome();
  EXPECT_EQ(Home()->uiLayer->getChildByName("levelup_panel"), nullptr);
}

TEST_F(HomeSceneTest, TheLeaderboardPanelShowsEitherBoardAndClosesByButtonOrBackKey) {
  HomeScene* home = OpenHome();
  Tap(ButtonAt("show_leaderboard"));
  eng::Node* panel = home->uiLayer->getChildByName("select_leaderboard_dlg");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Contains(Texts(panel), "Choose a ranking"));
  // The same panel takes both taps, so choosing a board must leave it open.
  for (const char* board : {"most_level_clear", "highest_level_clear"}) {
    Tap(panel->convertToWorldSpace(panel->getChildByName(board)->getPosition()));
  }
  EXPECT_EQ(playGames.calls, (std::vector<std::string>{"show-leaderboard 0", "show-leaderboard 1"}));
  BackKey();
  EXPECT_EQ(home->uiLayer->getChildByName("select_leaderboard_dlg"), nullptr);
  EXPECT_EQ(home->uiLayer->getChildByName("quit_dlg"), nullptr) << "the back key only closed the panel";
  playGames.available = false;
  playGames.calls.clear();
  Tap(ButtonAt("show_leaderboard"));
  panel = home->uiLayer->getChildByName("select_leaderboard_dlg");
  ASSERT_NE(panel, nullptr) << "the panel opens without the service too";
  Tap(panel->convertToWorldSpace(panel->getChildByName("most_level_clear")->getPosition()));
  Tap(ButtonAt("show_achievement"));
  EXPECT_TRUE(playGames.calls.empty());
  Tap(panel->convertToWorldSpace(panel->getChildByName("close")->getPosition()));
  EXPECT_EQ(home->uiLayer->getChildByName("select_leaderboard_dlg"), nullptr);
}

// Screens still to come leave the base running with the coming-soon notice.
TEST_F(HomeSceneTest, EveryScreenButtonLeadsToItsScreen) {
  for (const char* button : {"management", "strategy", "crafting", "gacha"}) {
    HomeScene* home = OpenHome();
    Tap(ButtonAt(button));
    RunFrames(2);
    // Either outcome passes: this same base still runs and shows the notice, or another scene has
    // replaced it. A button that does nothing fails, and so does one that leads to a new base.
    if (Home() == home) {
      EXPECT_TRUE(Contains(Texts(eng::Director::getInstance()->getRunningScene()), "Coming soon")) << button;
      EXPECT_TRUE(home->uiLayer->getChildByName(button)->isVisible()) << "the base stays usable";
    } else {
      EXPECT_EQ(Home(), nullptr) << button;
    }
  }
  OpenHome();
  auto* menu = Home()->uiLayer->getChildByName("menu");
  ASSERT_NE(menu, nullptr);
  // The start button's position inside the menu is used as a screen position, which works only
  // while the menu itself sits at the origin.
  Tap(menu->getChildByName("start")->getPosition());
  Tap(menu->getChildByName("start")->getPosition());
  RunFrames(2);
  EXPECT_EQ(Home(), nullptr) << "the start button opens the world map";
  EXPECT_EQ(TimeScale(), 1.f);
}

TEST_F(HomeSceneTest, TheBaseRegistersWithTheCafeAndLetsGoWhenItIsGone) {
  // Declared before the base opens so that it receives the calls made on opening. It lives to the
  // end of the test and so outlasts the base, which is replaced below.
  servicetest::FakeCafeSdkHost cafeHost;
  HomeScene* home = OpenHome();
  ASSERT_EQ(cafeHost.calls.size(), 2u);
  // rfind from position 0 can only match at the start, so this checks the prefix and leaves the
  // rest of the call open.
  EXPECT_EQ(cafeHost.calls[0].rfind("init ", 0), 0u);
  EXPECT_EQ(cafeHost.calls[1], "theme #2e65d9 #44484e");
  EXPECT_EQ(cafe::CafeSdk::getCafeListener(), home);
  EXPECT_EQ(game->battleLayer, home);
  EXPECT_EQ(game->uiLayer, home->uiLayer);
  ASSERT_TRUE(std::count(analytics.calls.begin(), analytics.calls.end(), "screen Home") == 1);
  // An empty scene takes the base's place. The listener and both layer pointers led to the base or
  // its child, so they must be null now or later code would reach a destroyed object.
  Show(eng::Scene::create());
  EXPECT_EQ(cafe::CafeSdk::getCafeListener(), nullptr);
  EXPECT_EQ(game->battleLayer, nullptr);
  EXPECT_EQ(game->uiLayer, nullptr);
}

}  // namespace
