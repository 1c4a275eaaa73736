// NPC dialogue, the ally offer, the enhancement list, and the yes/no dialog's layout.
#include "BattleTestWorld.h"
#include "EnemyCharacter.h"
#include "MsgDlg.h"
#include "Npc.h"
#include "PlayerCharacter.h"
#include "engine/Label.h"
#include "engine/ui/ScrollView.h"

namespace {

using battletest::BattleTest;
using TouchType = eng::ui::Widget::TouchEventType;

// The tests call the NPC's touch callbacks directly instead of sending touches, so they choose the
// event type themselves. TouchCallback is given ENDED, while accepting and refusing are given
// BEGAN.
class NpcDialogueTest : public BattleTest {
 protected:
  // The lines are text keys, not the text shown: "line_one" appears as "Hello there". They are
  // filled in before the NPC joins the layer, because its first line is due as soon as it is
  // there. An empty list gives an NPC with nothing to say.
  Npc* Sage(std::initializer_list<const char*> lines, const eng::Vec2& at = eng::Vec2(600.f, 300.f)) {
    Npc* npc = Npc::create("sage", at);
    for (const char* line : lines) npc->dialogList.push_back(line);
    return Add(npc);
  }
  void SetSlots(std::initializer_list<const char*> ids) {
    int slot = 0;
    // Slots are numbered from 0, and those past the end of the list keep what they held. An empty
    // id marks a free slot.
    for (const char* id : ids) DataStore::GetInstance()->SetValue("char_" + std::to_string(slot++), id);
  }
};

TEST_F(NpcDialogueTest, TheFirstLineShowsAtOnceAndTapsStepThroughTheRest) {
  // Set beforehand to show that an NPC with something to say switches it off while being added.
  // One frame later the layer has counted exactly one start.
  game->combatStarted = true;
  Npc* npc = Sage({"line_one", "ask_ally"});
  EXPECT_FALSE(game->combatStarted);
  RunFrames(1);
  ASSERT_NE(npc->speechText, nullptr);
  EXPECT_EQ(npc->speechText->getString(), "Hello there");
  EXPECT_EQ(layer->combatStarts, 1);

  // The next key, "ask_ally", is not spoken. It opens the offer and leaves the old line standing.
  npc->TouchCallback(nullptr, TouchType::ENDED);
  eng::Node* offer = ui->getChildByName("dlg");
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->getChildrenCount(), 2u);
  EXPECT_EQ(npc->speechText->getString(), "Hello there");
  npc->TouchCallback(nullptr, TouchType::ENDED);
  // The same node as before: a further tap neither replaces the offer nor closes it.
  EXPECT_EQ(ui->getChildByName("dlg"), offer) << "later taps do nothing";
}

// Facing right flips the NPC's x scale; what it says (and its HP bar) must still read left to
// right on screen, whichever way it faces and whenever the line was shown.
TEST_F(NpcDialogueTest, SpeechAndTheHpBarReadLeftToRightWhicheverWayTheNpcFaces) {
  Npc* npc = Sage({"line_one", "ally_refuse"});
  npc->holdPosition = false;
  // Without its search for targets the NPC keeps the targetId that the loop sets by hand, and with
  // it the way it faces.
  npc->unschedule("find_target");
  EnemyCharacter* foe = Add(EnemyCharacter::create("dummy", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  foe->holdPosition = true;
  RunFrames(2);
  // The label is a child of the NPC, so what counts on screen is the product of the two scales.
  // With the NPC at -1 the label must be at -1 too: -1 x -1 = 1. A negative product would show
  // mirrored text.
  auto worldScaleX = [npc](eng::Node* label) { return label->getScaleX() * npc->getScaleX(); };
  // Right, left and right again, so that the labels have to turn along both ways and not just on
  // the first change.
  for (bool faceRight : {true, false, true}) {
    npc->targetId = faceRight ? foe->id : 0;
    npc->moveDir.Set(faceRight ? 1.f : -1.f, 0.f);
    // The move is run directly for one frame, so the facing is settled before the scales are read.
    // The NPC looks left at scale 1, which makes right -1.
    npc->move(battletest::kFrame);
    EXPECT_FLOAT_EQ(npc->getScaleX(), faceRight ? -1.f : 1.f);
    ASSERT_NE(npc->speechText, nullptr);
    EXPECT_GT(worldScaleX(npc->speechText), 0.f) << (faceRight ? "facing right" : "facing left");
    ASSERT_NE(npc->hpLabel, nullptr);
    EXPECT_GT(worldScaleX(npc->hpLabel), 0.f);
  }
  npc->TouchCallback(nullptr, TouchType::ENDED);  // a new line while facing right
  EXPECT_EQ(npc->speechText->getString(), "Maybe later");
  EXPECT_GT(worldScaleX(npc->speechText), 0.f);
}

TEST_F(NpcDialogueTest, AnEnhanceKeyIsUsedUpSilently) {
  // The key stands between two spoken lines. The first tap uses it up without changing the text,
  // and the second reaches the line behind it.
  Npc* npc = Sage({"line_one", "enhance_dlg", "ally_refuse"});
  RunFrames(1);
  npc->TouchCallback(nullptr, TouchType::ENDED);
  EXPECT_EQ(npc->speechText->getString(), "Hello there");
  npc->TouchCallback(nullptr, TouchType::ENDED);
  EXPECT_EQ(npc->speechText->getString(), "Maybe later");
}

TEST_F(NpcDialogueTest, AcceptingTakesTheFirstFreeFormationSlot) {
  struct Case {
    std::vector<const char*> slots;
    int expectedSlot;  // -1: stays out of the formation
  };
  // In the first case slots 0 and 1 are taken, so the ally goes into slot 2. In the second the
  // formation is full: the ally is still owned, but no slot changes.
  for (const Case& c : {Case{{"knight", "ranger", "", "", ""}, 2}, Case{{"knight", "ranger", "mage", "priest", "bat"}, -1}}) {
    // The save carries over from one round to the next. Without this the second round would offer
    // an ally already owned, which takes another path.
    DataStore::GetInstance()->RemoveCharacter("sage");
    int slot = 0;
    for (const char* id : c.slots) DataStore::GetInstance()->SetValue("char_" + std::to_string(slot++), id);
    Npc* npc = Sage({"ask_ally"});
    RunFrames(1);
    npc->acceptAlly(nullptr, TouchType::BEGAN);
    CharacterInfo info;
    EXPECT_TRUE(DataStore::GetInstance()->GetCharacterInfo("sage", info));
    EXPECT_EQ(info.level, 1);
    for (int i = 0; i < 5; ++i) {
      // The other four slots, or all five when the formation is full, must still hold what they
      // held before.
      std::string expected = i == c.expectedSlot ? "sage" : c.slots[static_cast<size_t>(i)];
      EXPECT_EQ(DataStore::GetInstance()->GetValue("char_" + std::to_string(i)), expected) << i;
    }
    EXPECT_EQ(npc->speechText->getString(), "Thank you");
    EXPECT_EQ(ui->getChildByName("dlg"), nullptr);
    // Takes this round's NPC away, so that the next round begins with its own alone.
    npc->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(NpcDialogueTest, AcceptingAnAllyAlreadyOwnedChangesNoSlot) {
  SetSlots({"", "", "", "", ""});
  // Level 5 tells an untouched entry from a new one, as accepting a new ally gives level 1. The
  // slots are free, so an empty slot 0 afterwards shows that the formation was left alone on
  // purpose, not for want of room.
  DataStore::GetInstance()->AddCharacter("sage", 5);
  Npc* npc = Sage({"ask_ally"});
  RunFrames(1);
  npc->acceptAlly(nullptr, TouchType::BEGAN);
  CharacterInfo info;
  DataStore::GetInstance()->GetCharacterInfo("sage", info);
  EXPECT_EQ(info.level, 5);
  EXPECT_EQ(DataStore::GetInstance()->GetValue("char_0"), "");
  EXPECT_EQ(npc->speechText->getString(), "Thank you");
}

TEST_F(NpcDialogueTest, RefusingClosesTheOffer) {
  Npc* npc = Sage({"ask_ally"});
  RunFrames(1);
  npc->refuseAlly(nullptr, TouchType::BEGAN);
  EXPECT_EQ(npc->speechText->getString(), "Maybe later");
  EXPECT_EQ(ui->getChildByName("dlg"), nullptr);
  CharacterInfo info;
  // The lookup returns false for a character that is not owned, so refusing has added nothing.
  EXPECT_FALSE(DataStore::GetInstance()->GetCharacterInfo("sage", info));
}

TEST_F(NpcDialogueTest, AHeroWalkingInOpensOneEnhancementListOfOwnedPlayables) {
  DataStore* store = DataStore::GetInstance();
  store->AddCharacter("knight", 1);
  store->AddCharacter("ranger", 1);
  store->AddCharacter("mage", 1);  // owned but not playable
  Npc* npc = Sage({});
  // The hero is put on the NPC's own spot, so they are in contact from the start. Two frames are
  // enough for the contact to open the list.
  Add(PlayerCharacter::create("knight", eng::Vec2(600.f, 300.f), false, 1.f));
  RunFrames(2);
  // A second hero arrives while the list is open and must not open another one.
  Add(PlayerCharacter::create("ranger", eng::Vec2(600.f, 300.f), false, 1.f));
  RunFrames(2);
  int dialogs = 0;
  // The comparison counts as 1 or 0, so this adds up the children with that name. Looking one up
  // by name could not tell one dialog from two.
  for (eng::Node* child : ui->getChildren()) dialogs += child->getName() == "enhance_dlg";
  EXPECT_EQ(dialogs, 1);
  eng::Node* dialog = ui->getChildByName("enhance_dlg");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(npc->speechText->getString(), "Pick one");
  auto* list = dynamic_cast<eng::ui::ScrollView*>(dialog->getChildByName("scrollview"));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> cells;
  for (eng::Node* cell : list->getChildren()) cells.push_back(cell->getName());
  // The mage is owned but left out. The order is compared as well: the knight was added before the
  // ranger.
  EXPECT_EQ(cells, (std::vector<std::string>{"knight", "ranger"}));

  eng::Node* knightCell = list->getChildByName("knight");
  // The cell is passed as the sender, as a real tap on it would do. Choosing swaps the list for a
  // question inside the same dialog, so the cell must not be used afterwards.
  npc->EnhanceSelCallback(knightCell, TouchType::ENDED);
  EXPECT_EQ(dialog->getChildByName("scrollview"), nullptr);
  auto* question = dynamic_cast<eng::Label*>(dialog->getChildByName("msg"));
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->getString(), "Enhance?");
  npc->EnhanceCallback(nullptr, TouchType::ENDED);
  EXPECT_EQ(ui->getChildByName("enhance_dlg"), nullptr);
}

TEST_F(NpcDialogueTest, TheWizardNeverOpensTheEnhancementList) {
  Sage({});
  Add(PlayerCharacter::create("mage", eng::Vec2(600.f, 300.f), true, 1.f));
  // The setup is that of the test above, with the mage on the NPC's spot. Three frames are one
  // more than the list needed there, so its absence means something.
  RunFrames(3);
  EXPECT_EQ(ui->getChildByName("enhance_dlg"), nullptr);
}

TEST_F(NpcDialogueTest, AStatueNpcStandsOnAStaticBody) {
  Npc* npc = Add(Npc::create("tower", eng::Vec2(600.f, 300.f)));
  // A static body is not moved by forces or collisions, so characters that run into the statue
  // cannot push it away.
  EXPECT_EQ(npc->body->GetType(), b2_staticBody);
  EXPECT_FLOAT_EQ(npc->radius, 60.f * 3.f / 32.f);
}

TEST_F(BattleTest, TheMessageDialogLaysOutItsQuestionAndAnswers) {
  MsgDlg* dialog = MsgDlg::create("ui/ui_game_end.png", "Leave?", eng::ui::Widget::TextureResType::LOCAL);
  ASSERT_NE(dialog, nullptr);
  ui->addChild(dialog);
  EXPECT_EQ(dialog->getPosition(), eng::Vec2(640.f, 410.f));
  // Far above the quit panel's order of 100, so the dialog is drawn over it when both are in the
  // same parent.
  EXPECT_EQ(dialog->getLocalZOrder(), 10000000);
  ASSERT_NE(dialog->yesButton, nullptr);
  ASSERT_NE(dialog->noButton, nullptr);
  EXPECT_EQ(dialog->yesButton->getName(), "yes");
  EXPECT_EQ(dialog->noButton->getName(), "no");
  EXPECT_EQ(dialog->yesButton->getTitleText(), "Yes");
  EXPECT_EQ(dialog->noButton->getTitleText(), "No");
  EXPECT_LT(dialog->yesButton->getPositionX(), dialog->noButton->getPositionX());
  EXPECT_EQ(dialog->yesButton->getPositionY(), 70.f);

  // A panel image that cannot be loaded gives null instead of a dialog without a background, so
  // callers have to check the result before they add it.
  EXPECT_EQ(MsgDlg::create("ui/no_such_panel.png", "Leave?", eng::ui::Widget::TextureResType::LOCAL), nullptr);
}

TEST_F(BattleTest, TheHomeQuitPanelSharesTheLayout) {
  int answers = 0;
  // The panel adds itself to the given parent, unlike a MsgDlg, which the caller adds. The
  // callback holds the counter by reference, so the counter has to outlive any press of the
  // buttons.
  eng::ui::ImageView* panel = MsgDlg::CreateQuitPanel(ui, [&answers](eng::Ref*, TouchType) { ++answers; });
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(ui->getChildByName("quit_dlg"), panel);
  EXPECT_EQ(panel->getLocalZOrder(), 100);
  EXPECT_FLOAT_EQ(panel->getScaleX(), 0.5f);
  EXPECT_NE(panel->getChildByName("yes"), nullptr);
  EXPECT_NE(panel->getChildByName("no"), nullptr);
}

}  // namespace
