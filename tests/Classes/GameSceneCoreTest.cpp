// The battle scene's core: sending heroes into the spawn area as the view scrolls, the control
// band, the hero cool-downs, auto battle's rules, the quit dialog's pause, the speed toggle and
// the endless retreat.
#include "GameSceneTestWorld.h"

#include <cmath>  // whole pixels

#include "Autopilot.h"
#include "EnemyCharacter.h"
#include "Level.h"
#include "MsgDlg.h"
#include "TempScene.h"
#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

// Shared fixture for the core tests. Each test arranges the store and formation first, opens a
// stage, then writes battle fields such as cool-downs and spawn power directly, so a rule can be
// checked without playing up to it.
class GameSceneCoreTest : public SceneTest {
 protected:
  // All five keys char_0 to char_4 are written each time, so slots past the end of the list become
  // empty strings and nothing stays from an earlier formation. A gap is written as an empty id.
  // Call it before OpenStage, as the tests here do, because the battle is built from these keys.
  void SetFormation(const std::vector<std::string>& ids) {
    for (size_t slot = 0; slot < 5; ++slot) store->SetValue("char_" + std::to_string(slot), slot < ids.size() ? ids[slot] : "");
    for (const std::string& id : ids) {
      // The info is only an out parameter here; what counts is whether the lookup succeeds. A hero
      // already owned is not added again, so the list peter, empty, peter adds peter at most once.
      CharacterInfo owned;
      if (!id.empty() && !store->GetCharacterInfo(id, owned)) store->AddCharacter(id, 1);
    }
  }

  // The slot indexes heroSlots directly with no range check, so pass 0 to 4. The button belongs to
  // the battle and must not be kept once another stage is opened.
  static eng::ui::Button* HeroButton(GameScene* battle, int slot) { return battle->heroSlots[static_cast<size_t>(slot)].button; }

  // The floating texts on the UI layer.
  std::vector<std::string> UiTexts(GameScene* battle) {
    // Only direct children of the UI layer are looked at. A label inside a dialog or a panel is
    // not found this way; the dialog tests use Collect for those.
    std::vector<eng::Label*> labels;
    for (eng::Node* child : battle->GetUiLayer()->getChildren()) {
      if (auto* label = dynamic_cast<eng::Label*>(child)) labels.push_back(label);
    }
    std::vector<std::string> texts;
    for (eng::Label* label : labels) texts.push_back(label->getString());
    return texts;
  }
};

// The camera follows the wizard forward: a ready button still places its hero at its slot, and
// only a point on the field outside the spawn area is refused.
TEST_F(GameSceneCoreTest, AHeroButtonPlacesAtItsSlotWhereverTheViewIsAndTheFieldKeepsTheSpawnArea) {
  // The slot's place is in layer coordinates, so the expected point 255, 351 stays the same for
  // all three scroll positions. Each round opens a fresh stage, because the previous one has
  // already spent power and cool-down.
  for (float layerX : {0.f, -200.f, -900.f}) {
    SetFormation({"peter", "", "peter"});
    GameScene* battle = OpenStage(1);
    ASSERT_NE(battle, nullptr);
    // 50 covers the hero's cost of 13 and leaves 37, which is checked below. A cool-down of 1
    // means ready; the press must take it back to 0.
    game->spawnPower = 50.f;
    battle->heroCooldown[2] = 1.f;
    // The view is moved right before the press with no frame run in between, so the camera cannot
    // bring it back before the button is handled.
    battle->setPositionX(layerX);
    // Opening a stage already puts the formation's heroes on the field, so placements are measured
    // against this count and not against zero.
    const size_t before = Heroes("peter").size();
    battle->spawnCallback(HeroButton(battle, 2), TouchType::ENDED);
    const std::vector<PlayerCharacter*> heroes = Heroes("peter");
    ASSERT_EQ(heroes.size(), before + 1) << "layer x " << layerX;
    EXPECT_NEAR(heroes.back()->getPositionX(), 255.f, 0.5f);
    EXPECT_NEAR(heroes.back()->getPositionY(), 351.f, 0.5f);
    EXPECT_FLOAT_EQ(game->spawnPower, 50.f - 13.f);
    EXPECT_FLOAT_EQ(battle->heroCooldown[2], 0.f);
    EXPECT_TRUE(battle->pendingHeroId.empty());
  }
  // The battle of the last round is used again. SpawnChar takes a screen point: with the layer at
  // -200, screen x 255 becomes layer x 455, outside the area although the same numbers were a good
  // slot position above.
  GameScene* battle = Battle();
  battle->setPositionX(-200.f);
  battle->pendingHeroId = "peter";
  game->spawnPower = 50.f;
  const size_t before = Heroes("peter").size();
  battle->SpawnChar(eng::Vec2(255.f, 351.f));
  EXPECT_EQ(Heroes("peter").size(), before) << "layer x 455 is past the 450-wide area";
  EXPECT_FLOAT_EQ(game->spawnPower, 50.f) << "nothing is paid";
  EXPECT_EQ(battle->pendingHeroId, "peter") << "the hero stays pending";
  // A refusal has to be told to the player, so the message is looked for among the floating texts
  // as well as checking that nothing changed.
  std::vector<std::string> texts = UiTexts(battle);
  EXPECT_NE(std::find(texts.begin(), texts.end(), store->GetLocText("enemy_territory")), texts.end());
}

TEST_F(GameSceneCoreTest, ANewBattleLetsGoOfPicturesNothingShowsAnyMore) {
  // The cache should drop a picture only when nothing else refers to it. One picture is loaded
  // into the cache alone and another is held by a sprite, so the two outcomes can be told apart.
  eng::TextureCache* textures = eng::Director::getInstance()->getTextureCache();
  OpenStage(1);
  RunFrames(2);
  ASSERT_NE(textures->addImage("ui/bluestar.png"), nullptr);
  eng::Sprite* kept = eng::Sprite::create("ui/arrow1.png");
  // The sprite has no parent, so this reference is what keeps it, and with it the picture, through
  // the scene change. The release at the end of the test balances it.
  kept->retain();
  // The transition scene opens the next battle by itself. Half a second is enough for that, and
  // the check on Battle confirms the new battle exists before the cache is examined.
  Show(TempScene::createScene());
  RunSeconds(0.5f);
  ASSERT_NE(Battle(), nullptr);
  EXPECT_EQ(textures->getTextureForKey("ui/bluestar.png"), nullptr) << "nobody shows it";
  EXPECT_NE(textures->getTextureForKey("ui/arrow1.png"), nullptr) << "a sprite still holds it";
  kept->release();
}

TEST_F(GameSceneCoreTest, AMessageNearTheScreenEdgeIsMovedInWhole) {
  GameScene* battle = OpenStage(1);
  battle->pendingHeroId = "peter";
  game->spawnPower = 50.f;
  // With the layer at -600, a touch at screen x 5 is layer x 605, outside the spawn area, so the
  // refusal appears right at the left screen edge, where centred text would be cut off.
  battle->setPositionX(-600.f);
  battle->SpawnChar(eng::Vec2(5.f, 351.f));
  std::vector<eng::Label*> labels;
  for (eng::Node* child : battle->GetUiLayer()->getChildren()) {
    auto* label = dynamic_cast<eng::Label*>(child);
    // Other labels may live on the UI layer, so the message is picked by its text. Exactly one is
    // expected, as a single refusal must not be told twice.
    if (label && label->getString() == store->GetLocText("enemy_territory")) labels.push_back(label);
  }
  ASSERT_EQ(labels.size(), 1u);
  const eng::Rect box = labels[0]->getBoundingBox();
  EXPECT_GE(box.getMinX(), 0.f);
  // 1280 is the width of the visible screen, so both ends of the text have to lie between 0 and
  // that.
  EXPECT_LE(box.getMaxX(), 1280.f);
}

TEST_F(GameSceneCoreTest, TheSpawnAreaEdgesCountAsInside) {
  SetFormation({"peter"});
  GameScene* battle = OpenStage(1);
  // Each edge is tried on the line and one unit beyond it. The points are screen points and match
  // the area's layer coordinates only because a freshly opened stage stands at layer x 0.
  struct Case {
    eng::Vec2 at;
    bool inside;
  };
  const float right = game->spawnAreaX + game->spawnAreaWidth;
  const float top = game->spawnAreaY + game->spawnAreaHeight;
  for (const Case& c : {Case{{right, 300.f}, true}, Case{{right + 1.f, 300.f}, false}, Case{{200.f, game->spawnAreaY}, true},
                        Case{{200.f, game->spawnAreaY - 1.f}, false}, Case{{200.f, top}, true}, Case{{200.f, top + 1.f}, false}}) {
    // A successful placement spends power and clears the pending hero, so everything is set again
    // for each point. Otherwise a later case could be refused for the wrong reason.
    game->spawnPower = 50.f;
    battle->pendingHeroId = "peter";
    battle->pendingSlot = 0;
    const size_t before = Heroes("peter").size();
    battle->SpawnChar(c.at);
    EXPECT_EQ(Heroes("peter").size(), before + (c.inside ? 1 : 0)) << c.at.x << ", " << c.at.y;
  }
}

// The same touch can mean two things. When the pending hero cannot be paid for, the point becomes
// a marching order for the hero that is selected, and the selection ends with it.
TEST_F(GameSceneCoreTest, TooLittleSpawnPowerPlacesNothingButSendsTheSelectedHero) {
  SetFormation({"peter"});
  GameScene* battle = OpenStage(1);
  PlayerCharacter* selected = Heroes("peter").front();
  selected->selected = true;
  game->spawnPower = 5.f;
  battle->pendingHeroId = "peter";
  // The point lies inside the spawn area, so only the missing power, 5 against a cost of 13, stops
  // the placement. Targets are in physics units of 32 pixels: 320 / 32 gives 10 and 288 / 32 gives
  // 9.
  battle->SpawnChar(eng::Vec2(320.f, 288.f));
  EXPECT_EQ(Heroes("peter").size(), 1u);
  EXPECT_FLOAT_EQ(game->spawnPower, 5.f);
  EXPECT_FALSE(selected->selected);
  EXPECT_FLOAT_EQ(selected->formationTarget.x, 10.f);
  EXPECT_FLOAT_EQ(selected->formationTarget.y, 9.f);
}

TEST_F(GameSceneCoreTest, ATouchEndingInTheControlBandDoesNotMoveTheWizard) {
  // The two heights sit on either side of the border: 230 still belongs to the controls and 231 is
  // already field. The case that must not move comes first, so no flag from an earlier order can
  // be on the layer.
  struct Case {
    float y;
    bool moves;
  };
  GameScene* battle = OpenStage(1);
  Character* wizard = game->playerWizard;
  ASSERT_NE(wizard, nullptr);
  // The flag is the only skeleton standing directly on the battle layer.
  auto flags = [battle] {
    int count = 0;
    for (eng::Node* child : battle->getChildren()) count += dynamic_cast<eng::SkeletonAnimation*>(child) ? 1 : 0;
    return count;
  };
  for (const Case& c : {Case{230.f, false}, Case{231.f, true}}) {
    // The target and the rooted state are given known values first, so an ignored touch shows as
    // no change and an accepted one as both changing.
    wizard->formationTarget = b2Vec2(0.f, 0.f);
    wizard->rooted = true;
    Tap(eng::Vec2(640.f, c.y));
    if (c.moves) {
      // The touch's x is turned into a field position by taking off the layer's scroll, then into
      // physics units of 32 pixels. The y needs no such correction because only x scrolls.
      EXPECT_FLOAT_EQ(wizard->formationTarget.x, (640.f - battle->getPositionX()) / 32.f);
      EXPECT_FLOAT_EQ(wizard->formationTarget.y, c.y / 32.f);
      EXPECT_FALSE(wizard->rooted);
      EXPECT_EQ(flags(), 1) << "the flag shows";
      RunSeconds(0.3f);
      EXPECT_EQ(flags(), 0) << "and goes after 0.2 s";
    } else {
      EXPECT_FLOAT_EQ(wizard->formationTarget.x, 0.f) << "y " << c.y;
      EXPECT_TRUE(wizard->rooted);
      EXPECT_EQ(flags(), 0);
    }
  }
}

// Columns of the frame that are black from top to bottom (the bars of show-all are none here).
std::vector<int> BlackColumns(const eng::PixelBuffer& frame) {
  std::vector<int> columns;
  for (int x = 0; x < frame.width; ++x) {
    // A pixel counts as black when all three channels are below 20, which allows for slight
    // blending at a seam.
    int black = 0;
    for (int y = 0; y < frame.height; ++y) {
      const eng::Color4B c = frame.at(x, y);
      if (c.r < 20 && c.g < 20 && c.b < 20) ++black;
    }
    // More than eight tenths of the height must be black, so 577 pixels or more in a 720-high
    // frame. A seam partly covered by something drawn over it is still found, while a dark object
    // on the field is not tall enough to count.
    if (black > frame.height * 8 / 10) columns.push_back(x);
  }
  return columns;
}

// At a fractional layer x the edges of the map's tiles opened a one-pixel seam: a black line down
// the whole frame in about one frame in five while the camera followed the wizard.
TEST_F(GameSceneCoreTest, TheFieldFollowsTheWizardOnWholePixelsWithoutASeam) {
  // The director is made anew with a 1280 by 720 frame so that layer pixels and frame pixels
  // agree. This has to come before OpenStage, because the battle is opened in the director that
  // exists at that moment.
  eng::Director::destroyInstance();
  eng::Director::initHeadless(1280, 720);
  GameScene* battle = OpenStage(1);
  Character* wizard = game->playerWizard;
  ASSERT_NE(wizard, nullptr);
  // The wizard is put at pixel 1500, which is 46.875 physics units, keeping his height. That is
  // far enough ahead for the camera to scroll over many frames.
  wizard->body->SetTransform(b2Vec2(1500.f / 32.f, wizard->body->GetPosition().y), 0.f);
  eng::Director* director = eng::Director::getInstance();
  int seams = 0;
  float lastX = battle->getPositionX();
  for (int frame = 0; frame < 60; ++frame) {
    RunFrames(1);
    EXPECT_FLOAT_EQ(battle->getPositionX(), std::round(battle->getPositionX())) << "frame " << frame;
    // The position is checked on every frame, but drawing and reading back only on every third,
    // which gives 20 pictures out of 60 frames.
    if (frame % 3 != 0) continue;
    director->drawScene();
    eng::PixelBuffer pixels;
    ASSERT_TRUE(director->getRenderer()->readPixels(pixels));
    const std::vector<int> columns = BlackColumns(pixels);
    seams += static_cast<int>(columns.size());
    EXPECT_TRUE(columns.empty()) << "frame " << frame << ", layer x " << battle->getPositionX() << ", column "
                                 << (columns.empty() ? -1 : columns.front());
  }
  // Without this the test could pass with a camera that never moved, since a layer resting at x 0
  // shows neither fractions nor seams.
  EXPECT_LT(battle->getPositionX(), lastX - 100.f) << "the camera did follow";
  EXPECT_EQ(seams, 0);
}

TEST_F(GameSceneCoreTest, DraggingScrollsTheFieldWithinTheMap) {
  GameScene* battle = OpenStage(1);
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  // The touch is sent step by step, because scrolling works on the distance between two moves: 900
  // to 600 shifts the layer by -300.
  events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, eng::Vec2(900.f, 400.f));
  events->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, eng::Vec2(600.f, 400.f));
  EXPECT_FLOAT_EQ(battle->getPositionX(), battle->ClampCameraX(-300.f));
  EXPECT_LT(battle->getPositionX(), 0.f);
  // The finger goes 600 to the right, which would take the layer from -300 to 300. The limit holds
  // it at 0, so no empty space opens left of the map.
  events->dispatchTouch(eng::EventTouch::EventCode::MOVED, 0, eng::Vec2(1200.f, 400.f));
  EXPECT_FLOAT_EQ(battle->getPositionX(), 0.f) << "never past the left edge";
  events->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, eng::Vec2(1200.f, 400.f));
  // The layer moves left until the map's right edge meets the screen's. A map 2560 wide, for
  // example, would stop at -1280.
  const float farthest = -(game->mapSize.width - 1280.f);
  EXPECT_FLOAT_EQ(battle->ClampCameraX(-100000.f), farthest);
}

TEST_F(GameSceneCoreTest, AHeroButtonWaitsForItsCooldownAndTheSpawnCost) {
  SetFormation({"peter"});
  GameScene* battle = OpenStage(1);
  eng::ui::Button* button = HeroButton(battle, 0);
  ASSERT_NE(button, nullptr);
  // The cool-down fills from 0 to 1 at this rate per second, so 0.25 needs four seconds. After 3.5
  // seconds it stands near 0.875, and the further 0.6 seconds take it past full.
  EXPECT_FLOAT_EQ(battle->heroCooldownRate[0], 1.f / 4.f) << "peter's spawn_regen is 4";
  EXPECT_FLOAT_EQ(battle->heroCooldownRate[1], 0.2f) << "an empty slot";
  EXPECT_FALSE(button->isEnabled());
  RunSeconds(3.5f);
  game->spawnPower = 50.f;
  // Writing spawnPower directly does not tell the buttons. Setting uiDirty and running one frame
  // makes them look at the new value before they are checked.
  game->uiDirty = true;
  RunFrames(1);
  EXPECT_FALSE(button->isEnabled()) << "cooldown " << battle->heroCooldown[0];
  // Calling the callback directly goes round the button's disabled state, so this checks that the
  // callback itself also refuses a hero that is not ready.
  battle->spawnCallback(button, TouchType::ENDED);
  EXPECT_EQ(Heroes("peter").size(), 1u) << "a press before the cooldown is full does nothing";
  RunSeconds(0.6f);
  game->spawnPower = 12.f;
  game->uiDirty = true;
  RunFrames(1);
  EXPECT_FALSE(button->isEnabled()) << "13 costs more than 12";
  // Having exactly the cost is enough; the button does not ask for more than 13.
  game->spawnPower = 13.f;
  game->uiDirty = true;
  RunFrames(1);
  EXPECT_TRUE(button->isEnabled());
  battle->spawnCallback(button, TouchType::ENDED);
  EXPECT_EQ(Heroes("peter").size(), 2u);
  RunFrames(1);
  EXPECT_FALSE(button->isEnabled()) << "the cooldown starts again";
}

// Adds a battle in which auto battle has nothing to wait for. Each test then takes away one
// condition, such as power or a full cool-down, to see that rule alone.
class AutoBattleTest : public GameSceneCoreTest {
 protected:
  GameScene* OpenWithFormation(const std::vector<std::string>& ids) {
    SetFormation(ids);
    // Stage 2 is the first stage that offers auto battle. The flag, the power and the cool-downs
    // are set after opening, so that they apply to the new battle.
    GameScene* battle = OpenStage(2);
    game->autoBattle = true;
    game->spawnPower = game->maxSpawnPower;
    ReadyEverySlot(battle);
    return battle;
  }
  static void ReadyEverySlot(GameScene* battle) { battle->heroCooldown.fill(1.f); }
};

// Auto battle (and so the autopilot) presses as a player would: at the slot, paying spawn power,
// waiting for the slot's cool-down.
TEST_F(AutoBattleTest, SendsTheFormationRoundRobinAtItsSlotsAsAPress) {
  GameScene* battle = OpenWithFormation({"peter", "", "tobin"});
  battle->heroCooldown[0] = 0.5f;
  // Each call handles at most one slot, and the zero time step keeps the test in control of the
  // cool-downs. A slot that is still cooling down is waited for and not passed over.
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(battle->autoSlot, 0) << "waits for the slot's cool-down";
  battle->heroCooldown[0] = 1.f;
  const size_t peters = Heroes("peter").size();
  battle->UpdateAutoBattle(0.f);
  ASSERT_EQ(Heroes("peter").size(), peters + 1);
  // Heroes sent by auto battle stand 30 pixels below the slot's own offset. Computing it from
  // Level keeps the test right if the slot layout changes.
  const eng::Vec2 expected = Level::SlotOffset(0) + eng::Vec2(0.f, -30.f);
  EXPECT_NEAR(Heroes("peter").back()->getPositionX(), expected.x, 0.5f);
  EXPECT_FALSE(Heroes("peter").back()->holdPosition);
  EXPECT_EQ(battle->autoSlot, 1);
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(battle->autoSlot, 2) << "an empty slot is skipped";
  const size_t tobins = Heroes("tobin").size();
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(Heroes("tobin").size(), tobins + 1);
  EXPECT_FLOAT_EQ(battle->heroCooldown[2], 0.f);
  // The position runs over six values, 0 to 5. After tobin it stands at 3, so three more calls
  // give 4, 5 and then 0.
  for (int tick = 0; tick < 3; ++tick) battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(battle->autoSlot, 0) << "slots 3, 4 and the sixth step wrap round";
}

TEST_F(AutoBattleTest, WaitsForSpawnPowerAndDoesNothingWhenOffOrFarAhead) {
  GameScene* battle = OpenWithFormation({"peter"});
  // Power below the cost holds the turn at this slot, so a dear hero is saved up for and not
  // skipped in favour of a cheaper one.
  game->spawnPower = 5.f;
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(battle->autoSlot, 0) << "waits on the same slot";
  EXPECT_EQ(Heroes("peter").size(), 1u);

  game->spawnPower = game->maxSpawnPower;
  game->autoBattle = false;
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(Heroes("peter").size(), 1u);

  game->autoBattle = true;
  // Players are added until they lead the enemies by 11; with 3 enemies that means 14 players. The
  // loop ends only because heroes put on the battle join listPlayer. Tobins are used so that the
  // count of peters shows only what auto battle sends.
  while (game->listPlayer.size() < game->listEnemy.size() + 11) {
    PlayerCharacter* extra = PlayerCharacter::create("tobin", eng::Vec2(200.f, 300.f), false, 1.f);
    battle->addChild(extra);
  }
  battle->UpdateAutoBattle(0.f);
  EXPECT_EQ(Heroes("peter").size(), 1u) << game->listPlayer.size() << " players, " << game->listEnemy.size() << " enemies";
}

TEST_F(AutoBattleTest, NeverSendsFlyersNorAThirdArcherOfOneId) {
  GameScene* battle = OpenWithFormation({"pip", "lina"});
  const size_t pips = Heroes("pip").size();
  ASSERT_EQ(Heroes("lina").size(), 1u) << "the formation's own";
  // 24 calls are four full rounds of the six positions. Power and cool-downs are filled before
  // each call, so only the rules about the hero's kind can hold one back. One lina stands from the
  // start, so just one more may follow.
  for (int tick = 0; tick < 24; ++tick) {
    game->spawnPower = game->maxSpawnPower;
    ReadyEverySlot(battle);
    battle->UpdateAutoBattle(0.f);
  }
  EXPECT_EQ(Heroes("pip").size(), pips);
  EXPECT_EQ(Heroes("lina").size(), 2u);
}

// The battle holds still while the question is asked, but the question itself fades in on real
// time: a paused battle once froze the fade and showed an empty panel.
TEST_F(GameSceneCoreTest, TheQuitDialogPausesTheFieldShowsItsQuestionAndCancellingResumesAtTheChosenSpeed) {
  // The label and the real factor differ: the fast setting shows 2x but runs at 1.3. Both speeds
  // are tried, because resuming must bring back the chosen one and not simply 1.
  struct Case {
    bool fast;
    float resumed;
    const char* title;
  };
  for (const Case& c : {Case{true, 1.3f, "2x"}, Case{false, 1.f, "1x"}}) {
    // The setting is saved before the stage opens, since the battle takes its speed from the store
    // at the start.
    store->SetValueInt("is_fast", c.fast ? 1 : 0);
    SetFormation({"peter"});
    GameScene* battle = OpenStage(1);
    EXPECT_FLOAT_EQ(TimeScale(), c.resumed);
    RunSeconds(6.f);  // combat under way
    battle->menuBackCallback(battle->hud.backButton, TouchType::ENDED);
    EXPECT_TRUE(battle->IsBattlePaused());
    std::vector<MsgDlg*> dialogs;
    Collect(battle->GetUiLayer(), dialogs);
    ASSERT_EQ(dialogs.size(), 1u);
    std::vector<eng::Label*> texts;
    Collect(dialogs[0], texts);
    eng::Label* question = nullptr;
    for (eng::Label* text : texts) {
      if (text->getString() == store->GetLocText("ask_quit")) question = text;
    }
    ASSERT_NE(question, nullptr);
    // These values are noted after the pause begins. If any of them moves during the next 1.1
    // seconds, part of the battle is still running.
    const float clock = battle->battleClock;
    ASSERT_FALSE(game->listEnemy.empty());
    const eng::Vec2 enemyAt = game->listEnemy.front()->getPosition();
    const float spawnPower = game->spawnPower;
    RunSeconds(1.1f);
    EXPECT_EQ(question->getOpacity(), 255) << "the question has faded in";
    EXPECT_FLOAT_EQ(battle->battleClock, clock) << "paused";
    EXPECT_EQ(game->listEnemy.front()->getPosition(), enemyAt);
    EXPECT_FLOAT_EQ(game->spawnPower, spawnPower);
    const size_t heroes = game->listPlayer.size();
    // The hero is made ready and affordable, so the open dialog is the only thing that can stop
    // the press. The same values let the last tap of the round succeed.
    battle->heroCooldown[0] = 1.f;
    game->spawnPower = 50.f;
    Tap(HeroButton(battle, 0)->convertToWorldSpaceAR(eng::Vec2()));
    EXPECT_EQ(game->listPlayer.size(), heroes) << "the controls wait while the question is open";
    Tap(dialogs[0]->noButton->convertToWorldSpaceAR(eng::Vec2()));
    EXPECT_FALSE(battle->IsBattlePaused());
    EXPECT_FLOAT_EQ(TimeScale(), c.resumed);
    EXPECT_EQ(battle->hud.speedButton->getTitleText(), c.title);
    // One frame lets the battle clock move on and the closed dialog leave the UI layer before both
    // are checked.
    RunFrames(1);
    EXPECT_GT(battle->battleClock, clock) << "running again";
    // The old pointers are dropped first, so the list holds only dialogs that are still on the
    // layer.
    dialogs.clear();
    Collect(battle->GetUiLayer(), dialogs);
    EXPECT_TRUE(dialogs.empty());
    Tap(HeroButton(battle, 0)->convertToWorldSpaceAR(eng::Vec2()));
    EXPECT_EQ(game->listPlayer.size(), heroes + 1) << "and the buttons answer again";
  }
}

TEST_F(GameSceneCoreTest, ConfirmingTheQuitLeavesForTheWorldMapAndEndsAutoBattle) {
  GameScene* battle = OpenStage(2);
  game->autoBattle = true;
  battle->menuBackCallback(battle->hud.backButton, TouchType::ENDED);
  std::vector<MsgDlg*> dialogs;
  Collect(battle->GetUiLayer(), dialogs);
  ASSERT_EQ(dialogs.size(), 1u);
  Tap(dialogs[0]->yesButton->convertToWorldSpaceAR(eng::Vec2()));
  // Checked before any frame runs: auto battle ends with the tap itself, and the change of scene
  // follows in the next frame.
  EXPECT_FALSE(game->autoBattle);
  RunFrames(1);
  EXPECT_EQ(Battle(), nullptr);
  EXPECT_FLOAT_EQ(TimeScale(), 1.f) << "the world map plays at normal speed";
}

TEST_F(GameSceneCoreTest, TheSpeedToggleFlipsTheTimeScaleAndIsSaved) {
  GameScene* battle = OpenStage(1);
  // The first press goes from normal to fast. Both the running time scale and the saved value have
  // to change, or the next battle would open at another speed than the one shown.
  battle->toggleSpeedCallback(battle->hud.speedButton, TouchType::ENDED);
  EXPECT_FLOAT_EQ(TimeScale(), 1.3f);
  EXPECT_EQ(store->GetValueInt("is_fast"), 1);
  EXPECT_EQ(battle->hud.speedButton->getTitleText(), "2x");
  battle->toggleSpeedCallback(battle->hud.speedButton, TouchType::ENDED);
  EXPECT_FLOAT_EQ(TimeScale(), 1.f);
  EXPECT_EQ(store->GetValueInt("is_fast"), 0);
}

TEST_F(GameSceneCoreTest, TheAutoBattleAndCameraButtonsWaitForTheSecondStage) {
  struct Case {
    int stage;
    bool shown;
  };
  for (const Case& c : {Case{1, false}, Case{2, true}}) {
    GameScene* battle = OpenStage(c.stage);
    // On the first stage these buttons do not exist at all, they are not merely hidden. Code that
    // touches them has to allow for a null pointer.
    EXPECT_EQ(battle->hud.autoButton != nullptr, c.shown) << "stage " << c.stage;
    EXPECT_EQ(battle->hud.cameraButton != nullptr, c.shown) << "stage " << c.stage;
  }
}

TEST_F(GameSceneCoreTest, CombatStartsAfterFiveSecondsAndReleasesEveryone) {
  GameScene* battle = OpenStage(1);
  // 4.8 and then 5.2 seconds lie on either side of the five-second start, so a start that is too
  // early fails as well as one that is too late.
  RunSeconds(4.8f);
  EXPECT_FALSE(game->combatStarted);
  EXPECT_TRUE(game->playerWizard->holdPosition);
  RunSeconds(0.4f);
  EXPECT_TRUE(game->combatStarted);
  for (PlayerCharacter* player : game->listPlayer) EXPECT_FALSE(player->holdPosition) << player->name;
  for (EnemyCharacter* enemy : game->listEnemy) EXPECT_FALSE(enemy->holdPosition) << enemy->name;
  EXPECT_GT(battle->battleClock, 5.f);
}

TEST_F(GameSceneCoreTest, EverySecondOfCombatTheWizardsKeepBehindTheirFrontLines) {
  GameScene* battle = OpenStage(1);
  // The timed start is taken away so that combat begins exactly when the test calls startCombat,
  // and the quiet time before it can be checked first.
  battle->unschedule("start_combat");
  RunSeconds(1.1f);
  EXPECT_FLOAT_EQ(game->playerWizard->formationTarget.x, 0.f) << "not before combat";
  battle->startCombat();
  // Set so that the order can be seen to free the wizard as well as give him a target.
  game->playerWizard->rooted = true;
  RunSeconds(1.05f);
  ASSERT_GE(game->listPlayer.size(), 2u);
  // The wizard's target lies 200 pixels behind the foremost hero: a front at 600 gives 400, or
  // 12.5 physics units. The margin of 40 is there because the front has moved on since the order
  // was given. The enemy wizard mirrors this with plus 200.
  EXPECT_NEAR(game->playerWizard->formationTarget.x * 32.f, game->frontPlayerPos.x - 200.f, 40.f);
  EXPECT_FALSE(game->playerWizard->rooted);
  ASSERT_NE(game->enemyWizard, nullptr);
  ASSERT_GT(game->listEnemy.size(), 1u);
  EXPECT_NEAR(game->enemyWizard->formationTarget.x * 32.f, game->frontEnemyPos.x + 200.f, 40.f);
}

TEST_F(GameSceneCoreTest, EndlessRetreatGoesFiveFloorsBackButNotBelowTheFirst) {
  struct Case {
    int floor;
    int after;
  };
  // Five floors are taken off and the result is held at 1: 12 gives 7, while 5 would give 0 and 3
  // would give -2, so both end on floor 1.
  for (const Case& c : {Case{5, 1}, Case{12, 7}, Case{3, 1}}) {
    GameScene* battle = OpenDungeon("slime_forest", c.floor);
    ASSERT_NE(battle->hud.retreatButton, nullptr);
    battle->retreatCallback(battle->hud.retreatButton, TouchType::ENDED);
    EXPECT_EQ(store->GetValueInt("dp_stage_slime_forest"), c.after) << "from floor " << c.floor;
    EXPECT_TRUE(game->isInfiniteMode);
    RunFrames(1);
    eng::Scene* next = eng::Director::getInstance()->getRunningScene();
    ASSERT_NE(next, nullptr);
    // The retreat goes through the transition scene, and endless mode stays on, so the dungeon
    // goes on from the lower floor.
    EXPECT_NE(dynamic_cast<TempScene*>(next->getChildren().front()), nullptr);
  }
}

}  // namespace
