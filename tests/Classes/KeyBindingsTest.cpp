/*
 * Plays keys, touches and wheel steps into battles and dialogs and checks what they set off. One
 * test asks the key table directly which button a key stands for; the others send events through
 * the engine's dispatcher, so they also cover who gets a key first: an open dialog keeps it from
 * the battle. The fixture writes the hero slots to the save and then opens the stage, because the
 * battle takes its heroes from there. Whether key hints show depends on the last input and carries
 * over from test to test.
 */
#include "KeyBindings.h"

#include "GameSceneTestWorld.h"
#include "MsgDlg.h"
#include "ScreenFurniture.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"

namespace {

using scenetest::SceneTest;
using KeyCode = eng::EventKeyboard::KeyCode;

class KeyBindingsTest : public SceneTest {
 protected:
  // Writes all five slots, so those beyond the list are emptied and no hero of an earlier setup
  // stays in. A hero who is already owned isn't added again, which lets {"peter", "", "peter"}
  // fill slots 0 and 2 with the same hero and leave slot 1 empty.
  GameScene* OpenStageWith(const std::vector<std::string>& ids, int stage = 1) {
    for (size_t slot = 0; slot < 5; ++slot) store->SetValue("char_" + std::to_string(slot), slot < ids.size() ? ids[slot] : "");
    for (const std::string& id : ids) {
      CharacterInfo owned;
      if (!id.empty() && !store->GetCharacterInfo(id, owned)) store->AddCharacter(id, 1);
    }
    return OpenStage(stage);
  }
  static void Press(KeyCode key) { eng::Director::getInstance()->getEventDispatcher()->dispatchKey(key, true); }
  static void Release(KeyCode key) { eng::Director::getInstance()->getEventDispatcher()->dispatchKey(key, false); }
  static void Stroke(KeyCode key) {
    Press(key);
    Release(key);
  }
  static std::vector<MsgDlg*> Dialogs(eng::Node* under) {
    std::vector<MsgDlg*> found;
    Collect(under, found);
    return found;
  }
};

TEST_F(KeyBindingsTest, EachBattleKeyStandsForItsButton) {
  GameScene* battle = OpenStageWith({"peter", "", "peter"});
  ASSERT_NE(battle, nullptr);
  const BattleHud& hud = battle->hud;
  struct Case { KeyCode key; eng::ui::Button* want; };
  const Case cases[] = {
      {KeyCode::KEY_1, battle->heroSlots[0].button}, {KeyCode::KEY_2, nullptr},
      {KeyCode::KEY_3, battle->heroSlots[2].button}, {KeyCode::KEY_5, nullptr},
      {KeyCode::KEY_Q, hud.skills[BattleHud::kMeteor].button}, {KeyCode::KEY_W, hud.skills[BattleHud::kLightning].button},
      {KeyCode::KEY_E, hud.skills[BattleHud::kThird].button}, {KeyCode::KEY_SPACE, hud.skills[BattleHud::kLaser].button},
      {KeyCode::KEY_S, hud.speedButton}, {KeyCode::KEY_A, hud.autoButton},
      {KeyCode::KEY_7, hud.items[0].button}, {KeyCode::KEY_8, hud.items[1].button},
      {KeyCode::KEY_9, hud.items[2].button}, {KeyCode::KEY_0, hud.items[3].button},
      {KeyCode::KEY_BACK, hud.backButton}, {KeyCode::KEY_6, nullptr}, {KeyCode::KEY_Z, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyBindings::BattleButton(*battle, c.key), c.want) << static_cast<int>(c.key);
  // If a button were missing, its key would give null and match a null expectation above. These
  // two checks rule that out for the speed and first item buttons.
  EXPECT_NE(hud.speedButton, nullptr);
  EXPECT_NE(hud.items[0].button, nullptr);
}

TEST_F(KeyBindingsTest, KeysSendHeroesToggleTheSpeedAndHoldTheLaser) {
  // Auto battle is offered from the second stage.
  GameScene* battle = OpenStageWith({"peter", "", "peter"}, 2);
  ASSERT_NE(battle, nullptr);
  // Power to pay for a hero, and a cooldown of 1, which means ready: it counts up, and sending the
  // hero sets it back to 0. Only slot 2 is made ready. The dirty flag and one frame let the HUD
  // enable that slot's button before the keys come.
  game->spawnPower = 50.f;
  battle->heroCooldown[2] = 1.f;
  game->uiDirty = true;
  RunFrames(1);
  const size_t before = Heroes("peter").size();
  Stroke(KeyCode::KEY_1);  // still cooling down: its button is disabled
  EXPECT_EQ(Heroes("peter").size(), before);
  Stroke(KeyCode::KEY_3);
  EXPECT_EQ(Heroes("peter").size(), before + 1);
  EXPECT_FLOAT_EQ(battle->heroCooldown[2], 0.f);

  // Compared with the state before the key, so the test doesn't depend on which mode the battle
  // starts in.
  const bool fast = battle->fastMode;
  Stroke(KeyCode::KEY_S);
  EXPECT_NE(battle->fastMode, fast);
  const bool autoBattle = game->autoBattle;
  ASSERT_NE(battle->hud.autoButton, nullptr);
  Stroke(KeyCode::KEY_A);
  EXPECT_NE(game->autoBattle, autoBattle);

  Character* wizard = game->playerWizard;
  ASSERT_NE(wizard, nullptr);
  // Press and release are sent apart, with frames between them, because the laser lasts as long as
  // the key is held. A Stroke would end it at once.
  Press(KeyCode::KEY_SPACE);
  RunFrames(3);
  EXPECT_TRUE(wizard->laserOn) << "held";
  Release(KeyCode::KEY_SPACE);
  EXPECT_FALSE(wizard->laserOn) << "let go";
}

TEST_F(KeyBindingsTest, EscapeAsksToQuitAndAnswersNoEnterAnswersYes) {
  GameScene* battle = OpenStageWith({"peter"});
  ASSERT_NE(battle, nullptr);
  Stroke(KeyCode::KEY_BACK);
  ASSERT_EQ(Dialogs(battle->GetUiLayer()).size(), 1u);
  EXPECT_TRUE(battle->IsBattlePaused());
  // The battle's keys stop at the dialog.
  const bool fast = battle->fastMode;
  Stroke(KeyCode::KEY_S);
  EXPECT_EQ(battle->fastMode, fast);
  Stroke(KeyCode::KEY_BACK);
  EXPECT_TRUE(Dialogs(battle->GetUiLayer()).empty()) << "Escape is the dialog's no";
  EXPECT_FALSE(battle->IsBattlePaused());
  EXPECT_EQ(Battle(), battle);

  Stroke(KeyCode::KEY_BACK);
  ASSERT_EQ(Dialogs(battle->GetUiLayer()).size(), 1u);
  Stroke(KeyCode::KEY_ENTER);
  // Giving up the battle takes some time, so the scene is checked only after it.
  RunSeconds(2.f);
  EXPECT_EQ(Battle(), nullptr) << "Enter is the dialog's yes: the battle was given up";
}

TEST_F(KeyBindingsTest, AQuestionAnswersEnterAndEscapeOnEveryKindOfAnswer) {
  for (AnswerOn answerOn : {AnswerOn::TapEnded, AnswerOn::TouchBegan}) {
    for (KeyCode key : {KeyCode::KEY_ENTER, KeyCode::KEY_BACK}) {
      eng::Scene* scene = eng::Scene::create();
      Show(scene);
      // The handlers count their calls, so an answer given twice would show as 2 and one given to
      // the wrong side as 1 where 0 is expected.
      int yes = 0, no = 0;
      MsgDlg* dialog = AskQuestion(scene, "?", [&yes] { ++yes; }, [&no] { ++no; }, answerOn);
      ASSERT_NE(dialog, nullptr);
      Press(KeyCode::KEY_TAB);  // another key: kept from the screen, answers nothing
      Release(KeyCode::KEY_TAB);
      Stroke(key);
      EXPECT_EQ(yes, key == KeyCode::KEY_ENTER ? 1 : 0);
      EXPECT_EQ(no, key == KeyCode::KEY_BACK ? 1 : 0);
      EXPECT_TRUE(Dialogs(scene).empty());
    }
  }
}

TEST_F(KeyBindingsTest, KeyHintsShowAfterAKeyAndHideAfterATouch) {
  GameScene* battle = OpenStageWith({"peter"});
  ASSERT_NE(battle, nullptr);
  Tap(eng::Vec2(640, 500));  // whatever an earlier test left: a touch was last
  RunFrames(1);
  eng::Node* hint = battle->hud.speedButton->getChildByName(KeyBindings::kHintName);
  ASSERT_NE(hint, nullptr);
  auto* text = dynamic_cast<eng::Label*>(hint);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->getString(), "S");
  EXPECT_FALSE(hint->isVisible());
  // This key stands for no button in the battle, yet it still turns the hints on.
  Stroke(KeyCode::KEY_Z);  // any key
  EXPECT_TRUE(KeyBindings::HintsShown());
  EXPECT_TRUE(hint->isVisible());
  Stroke(KeyCode::KEY_BACK);
  std::vector<MsgDlg*> dialogs = Dialogs(battle->GetUiLayer());
  ASSERT_EQ(dialogs.size(), 1u);
  eng::Node* enterHint = dialogs[0]->yesButton->getChildByName(KeyBindings::kHintName);
  ASSERT_NE(enterHint, nullptr);
  EXPECT_TRUE(enterHint->isVisible()) << "a dialog opened by a key shows its keys";
  Tap(eng::Vec2(5, 700));  // on the cover: answers nothing, but it was a touch
  EXPECT_FALSE(KeyBindings::HintsShown());
  EXPECT_FALSE(hint->isVisible());
  EXPECT_FALSE(enterHint->isVisible());
}

TEST_F(KeyBindingsTest, TheWheelMovesTheBattlefieldLikeADrag) {
  GameScene* battle = OpenStageWith({"peter"});
  ASSERT_NE(battle, nullptr);
  battle->setPositionX(-300.f);
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->dispatchScroll(eng::Vec2(640, 400), eng::Vec2(0, -2));
  // A step is worth 60 pixels: -300 - 2 * 60 = -420, and one step back adds 60. The expected
  // values go through the battle's own clamp, so they hold whether or not the camera's limit is
  // reached. The second is clamped twice because its scroll starts from the first one's clamped
  // position.
  EXPECT_FLOAT_EQ(battle->getPositionX(), battle->ClampCameraX(-420.f));
  events->dispatchScroll(eng::Vec2(640, 400), eng::Vec2(0, 1));
  EXPECT_FLOAT_EQ(battle->getPositionX(), battle->ClampCameraX(battle->ClampCameraX(-420.f) + 60.f));
}

}  // namespace
