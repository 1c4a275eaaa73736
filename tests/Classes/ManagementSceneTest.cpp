// The roster screen, built and tapped through the real dispatcher on a real save: cards decorated
// as they scroll into view, the two panel layouts, the slot picker, levelling up, selling,
// recruiting, costumes, leaving, and a formation change that the next battle sends.
#include "GameSceneTestWorld.h"

#include <algorithm>  // find, count_if

#include "HomeScene.h"
#include "ManagementScene.h"
#include "MsgDlg.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

// Helpers for driving the roster screen as a player would. Cards and panel buttons are found by
// node name or title at the moment of use, because the screen rebuilds its row and panel after
// many actions and a pointer kept across a rebuild may no longer be valid.
class ManagementSceneTest : public SceneTest {
 protected:
  // Adds the character at level 1 unless the save already has it, so calling it for an owned one
  // does not touch the stored level. info is needed just for the lookup.
  void Own(const std::string& id) {
    CharacterInfo info;
    if (!store->GetCharacterInfo(id, info)) store->AddCharacter(id, 1);
  }

  ManagementScene* Open() {
    Show(ManagementScene::createScene());
    return Roster();
  }

  // Searches the direct children of the running scene. Without a running scene the list is empty
  // and the result is null, the same as when another screen is showing.
  ManagementScene* Roster() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    for (eng::Node* child : scene ? scene->getChildren() : std::vector<eng::Node*>{}) {
      if (auto* roster = dynamic_cast<ManagementScene*>(child)) return roster;
    }
    return nullptr;
  }

  // Cards are named with the character id. The result is null when the current row has no such
  // card, which tests use to show that a character is absent.
  static eng::ui::Button* Card(ManagementScene* roster, const std::string& id) {
    return dynamic_cast<eng::ui::Button*>(roster->rosterView->getChildByName(id));
  }
  // A child with tag 99 marks a card as finished. A null card counts as not decorated, so the
  // result of Card can be passed straight in.
  static bool Decorated(eng::ui::Button* card) { return card && card->getChildByTag(99); }

  // A button under node by its title (several panel buttons are named with the character id).
  static eng::ui::Button* ButtonTitled(eng::Node* node, const std::string& title) {
    std::vector<eng::ui::Button*> buttons;
    if (node) Collect(node, buttons);
    for (eng::ui::Button* button : buttons) {
      if (button->getTitleText() == title) return button;
    }
    return nullptr;
  }

  // Taps the middle of a widget where it shows on screen.
  void TapOn(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size size = node->getContentSize();
    Tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    RunFrames(1);
  }

  std::string Loc(const std::string& key) { return store->GetLocText(key); }

  std::vector<std::string> Texts(eng::Node* node) {
    std::vector<eng::Label*> labels;
    Collect(node, labels);
    std::vector<std::string> texts;
    for (eng::Label* label : labels) texts.push_back(label->getString());
    return texts;
  }
  // The text must equal a label's whole string; a part of it does not count.
  bool Shows(eng::Node* node, const std::string& text) {
    std::vector<std::string> texts = Texts(node);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }

  // Answers the open question's yes as the roster's questions answer: on touch down.
  void AnswerYes(ManagementScene* roster) {
    std::vector<MsgDlg*> dialogs;
    Collect(roster, dialogs);
    ASSERT_EQ(dialogs.size(), 1u);
    const eng::Size size = dialogs[0]->yesButton->getContentSize();
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0,
                          dialogs[0]->yesButton->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
    RunFrames(1);
  }

  // Reads the saved formation, not the screen; a free slot gives an empty string.
  std::string Slot(int slot) { return store->GetValue("char_" + std::to_string(slot)); }
};

TEST_F(ManagementSceneTest, CardsGetTheirFigureOnePerFrameAsTheyScrollIntoView) {
  // Together with the hero and peter these make ten cards, more than the row can show at once,
  // which the later checks need.
  for (const char* id : {"bruno", "tobin", "greta", "lina", "finn", "milo", "nora", "pip"}) Own(id);
  ManagementScene* roster = Open();
  ASSERT_NE(roster, nullptr);
  EXPECT_EQ(analytics.calls.front(), "screen Management");
  // A reference to the row's own list, so the lambda below counts the current state on each call.
  const auto& cards = roster->rosterView->getChildren();
  ASSERT_EQ(cards.size(), 10u) << "the hero, peter and eight recruits";
  auto decorated = [&] {
    return std::count_if(cards.begin(), cards.end(),
                         [](eng::Node* card) { return Decorated(dynamic_cast<eng::ui::Button*>(card)); });
  };
  EXPECT_EQ(decorated(), 1) << "the first frame decorates the first card only";
  // One card per frame: the one already done plus three more gives four.
  RunFrames(3);
  EXPECT_EQ(decorated(), 4);
  RunFrames(20);
  const long visible = decorated();
  EXPECT_LT(visible, 10) << "cards past the row's window stay bare";
  EXPECT_GE(visible, 5);
  // Scrolling brings the bare cards into view. The total of ten also shows that cards which left
  // the window keep their figure.
  roster->rosterView->jumpToRight();
  RunFrames(20);
  EXPECT_EQ(decorated(), 10);
  EXPECT_TRUE(Shows(Card(roster, "aria"), "Aria" + Loc("(Hero)")));
  EXPECT_TRUE(Shows(Card(roster, "peter"), "Peter" + Loc("(Using Now)")));
  EXPECT_TRUE(Shows(Card(roster, "pip"), "Pip" + Loc("(Ready)")));
}

TEST_F(ManagementSceneTest, ACardWithoutItsSkeletonIsDecoratedOnceWithoutTheFigure) {
  Own("lina");
  // The sprite name is changed before the screen opens, so lina's card meets the missing skeleton
  // on its first try.
  store->characterDoc["character"]["lina"]["sprite"].SetString("no_such_sprite");
  ManagementScene* roster = Open();
  RunFrames(10);
  eng::ui::Button* lina = Card(roster, "lina");
  ASSERT_NE(lina, nullptr);
  EXPECT_TRUE(Decorated(lina)) << "marked, so it is not tried again every frame";
  std::vector<eng::SkeletonAnimation*> figures;
  Collect(lina, figures);
  EXPECT_TRUE(figures.empty());
  EXPECT_TRUE(Shows(lina, "Lina" + Loc("(Ready)"))) << "the name still shows";
  EXPECT_TRUE(Decorated(Card(roster, "peter"))) << "the cards after it are decorated as usual";
}

// Checks the hero's panel and then a party member's, so that settings from the first layout do not
// carry over to the second. The panel's x tells them apart: 350 for the hero, 770 for a party
// member.
TEST_F(ManagementSceneTest, TheHerosPanelUsesTheOtherLayoutWithoutPartyButtons) {
  ManagementScene* roster = Open();
  TapOn(Card(roster, "aria"));
  ASSERT_NE(roster->charSkeleton, nullptr);
  EXPECT_EQ(roster->selectedId, "aria");
  EXPECT_EQ(roster->curFilter, Roster::FilterWizard);
  EXPECT_EQ(roster->formationView, nullptr) << "no formation picture for the hero";
  EXPECT_FLOAT_EQ(roster->charSkeleton->getPositionX(), 350.f);
  EXPECT_EQ(roster->charSkeleton->getChildByName("btn_formation"), nullptr);
  EXPECT_EQ(roster->charSkeleton->getChildByName("btn_levelup"), nullptr);
  EXPECT_EQ(ButtonTitled(roster->charSkeleton, Loc("Sell")), nullptr);
  EXPECT_NE(roster->charSkeleton->getChildByName("story"), nullptr);
  // While the hero's panel is open the melee filter is hidden and the costume filter stays;
  // closing the panel brings the melee filter back.
  EXPECT_FALSE(roster->getChildByName("filter_melee")->isVisible());
  EXPECT_TRUE(roster->getChildByName("filter_costume")->isVisible());

  // After the hero, a party member still opens in the party layout.
  TapOn(roster->charSkeleton->getChildByName("btn_close"));
  EXPECT_EQ(roster->getChildByName("char_panel"), nullptr);
  EXPECT_TRUE(roster->getChildByName("filter_melee")->isVisible());
  TapOn(Card(roster, "peter"));
  ASSERT_NE(roster->charSkeleton, nullptr);
  EXPECT_FLOAT_EQ(roster->charSkeleton->getPositionX(), 770.f);
  EXPECT_NE(roster->charSkeleton->getChildByName("btn_formation"), nullptr);
  EXPECT_NE(roster->formationView, nullptr);
}

TEST_F(ManagementSceneTest, TheSlotPickerLocksThePanelUntilASlotIsChosen) {
  Own("lina");
  // Slot 1 is taken beforehand, so choosing it for lina has to replace a member and not just fill
  // a gap.
  store->SetValue("char_1", "milo");
  Own("milo");
  ManagementScene* roster = Open();
  TapOn(Card(roster, "lina"));
  // Both pointers are used again after the slot is chosen, so the test counts on the panel being
  // unlocked in place, not rebuilt.
  auto* formationButton = dynamic_cast<eng::ui::Button*>(roster->charSkeleton->getChildByName("btn_formation"));
  auto* levelButton = dynamic_cast<eng::ui::Button*>(roster->charSkeleton->getChildByName("btn_levelup"));
  TapOn(formationButton);
  ASSERT_NE(roster->slotPicker, nullptr);
  EXPECT_FALSE(formationButton->isEnabled());
  EXPECT_FALSE(levelButton->isEnabled());
  TapOn(roster->slotPicker->getChildByName("char_1"));
  EXPECT_EQ(roster->slotPicker, nullptr);
  EXPECT_TRUE(formationButton->isEnabled());
  EXPECT_TRUE(levelButton->isEnabled());
  EXPECT_EQ(Slot(1), "lina") << "an outsider takes the slot";
  EXPECT_EQ(Slot(0), "peter");
  EXPECT_TRUE(roster->formationView->getChildByName("char_1")) << "the picture shows the new member";
  EXPECT_TRUE(roster->formationView->getChildByName("char_0"));
  EXPECT_EQ(roster->formationView->getChildByName("char_2"), nullptr);
}

TEST_F(ManagementSceneTest, LeavingThePartyEmptiesTheSlotAndKeepsThePanelOpen) {
  Own("lina");
  store->SetValue("char_1", "lina");
  ManagementScene* roster = Open();
  // Status texts arrive with the decoration, one card per frame, and lina comes after the hero and
  // peter. The same wait is needed further down, once the row has been rebuilt.
  RunFrames(5);
  EXPECT_TRUE(Shows(Card(roster, "lina"), "Lina" + Loc("(Using Now)")));
  TapOn(Card(roster, "lina"));
  TapOn(ButtonTitled(roster->charSkeleton, Loc("Undeploy")));
  EXPECT_EQ(Slot(1), "");
  // The row is rebuilt after the change, yet the selection must survive it, since the panel is
  // opened again from selectedId.
  EXPECT_EQ(roster->selectedId, "lina");
  ASSERT_NE(roster->charSkeleton, nullptr) << "the panel opens again on the rebuilt row";
  EXPECT_NE(roster->charSkeleton->getChildByName("btn_formation"), nullptr) << "still the party layout";
  EXPECT_EQ(roster->formationView->getChildByName("char_1"), nullptr);
  RunFrames(5);
  EXPECT_TRUE(Shows(Card(roster, "lina"), "Lina" + Loc("(Ready)")));
}

TEST_F(ManagementSceneTest, LevelUpPaysRebuildsThePanelAndRefusesAtTheCap) {
  ManagementScene* roster = Open();
  // Set after the screen has opened: the price is checked against the store at the moment of the
  // tap, not against an amount read earlier.
  store->SetValueInt("gold", 100000);
  TapOn(Card(roster, "peter"));
  TapOn(roster->charSkeleton->getChildByName("btn_levelup"));
  CharacterInfo peter;
  ASSERT_TRUE(store->GetCharacterInfo("peter", peter));
  EXPECT_EQ(peter.level, 2);
  // The price depends on the level before the step, so going from 1 to 2 costs LevelUpPrice(1).
  // The analytics event below carries the new level, 2.
  EXPECT_EQ(store->GetValueInt("gold"), 100000 - Roster::LevelUpPrice(1));
  EXPECT_EQ(roster->bars.goldLabel->getString(), store->GetValue("gold"));
  EXPECT_TRUE(Shows(roster->charSkeleton->getChildByName("stat_0"), "2")) << "the rebuilt panel shows the level";
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "event GamePlay/LevelUp/LevelUp_peter_2/1"),
            analytics.calls.end());

  // The cap is written straight to the save while the panel stays open. The next tap must
  // therefore read the level from the store; gold is noted first to show that a refused step costs
  // nothing.
  peter.level = Roster::LevelCap("peter");
  store->UpdateCharacter("peter", peter);
  const int gold = store->GetValueInt("gold");
  TapOn(roster->charSkeleton->getChildByName("btn_levelup"));
  EXPECT_TRUE(Shows(roster, Loc("Max Level")));
  EXPECT_EQ(store->GetValueInt("gold"), gold);
}

TEST_F(ManagementSceneTest, SellingAsksOnceThenRefundsAndRebuildsTheRow) {
  Own("bruno");
  store->SetValue("char_2", "bruno");
  store->SetValueInt("gem", 5);
  ManagementScene* roster = Open();
  TapOn(Card(roster, "bruno"));
  eng::ui::Button* sell = ButtonTitled(roster->charSkeleton, Loc("Sell"));
  TapOn(sell);
  ASSERT_NE(roster->getChildByName("sell_dlg"), nullptr);
  // sell still points to the button tapped before: asking the question leaves the panel as it was.
  TapOn(sell);  // through the dialog's own touch area or not, a second question never opens
  std::vector<MsgDlg*> dialogs;
  Collect(roster, dialogs);
  EXPECT_EQ(dialogs.size(), 1u);
  // Saying yes does several things that must agree: the refund takes gems from 5 to 6, ownership
  // ends, slot 2 is freed, the card leaves the row and the panel closes.
  AnswerYes(roster);
  EXPECT_EQ(store->GetValueInt("gem"), 6);
  EXPECT_FALSE(Roster::IsOwned("bruno"));
  EXPECT_EQ(Slot(2), "");
  EXPECT_EQ(Card(roster, "bruno"), nullptr);
  EXPECT_EQ(roster->getChildByName("char_panel"), nullptr);

  // Peter is refused with a message before any question is asked, so no dialog may exist.
  TapOn(Card(roster, "peter"));
  TapOn(ButtonTitled(roster->charSkeleton, Loc("Sell")));
  EXPECT_TRUE(Shows(roster, Loc("cannot_sell_char")));
  EXPECT_EQ(roster->getChildByName("sell_dlg"), nullptr);
}

TEST_F(ManagementSceneTest, RecruitingFromAClassRowPaysAndJoinsTheParty) {
  const int price = store->characterDoc["character"]["tobin"]["gold"].GetInt();
  // One gold short of the price, the largest amount that must still be refused. Later the exact
  // price is enough and leaves 0.
  store->SetValueInt("gold", price - 1);
  ManagementScene* roster = Open();
  TapOn(roster->getChildByName("filter_melee"));
  RunFrames(10);
  eng::ui::Button* card = Card(roster, "tobin");
  ASSERT_TRUE(Decorated(card));
  // The recruit button inside the card carries the same name as the card, so it is looked up under
  // the card and not in the row.
  TapOn(card->getChildByName("tobin"));
  EXPECT_TRUE(Shows(roster, Loc("not_enough_gold")));
  EXPECT_EQ(roster->getChildByName("ask_dlg"), nullptr);

  store->SetValueInt("gold", price);
  TapOn(card->getChildByName("tobin"));
  ASSERT_NE(roster->getChildByName("ask_dlg"), nullptr);
  AnswerYes(roster);
  EXPECT_EQ(store->GetValueInt("gold"), 0);
  EXPECT_EQ(roster->bars.goldLabel->getString(), "0");
  EXPECT_TRUE(Roster::IsOwned("tobin"));
  // Peter holds slot 0, so the first free one is 1. The screen also moves from the class row to
  // the friends row, where the new member's card is expected.
  EXPECT_EQ(Slot(1), "tobin") << "the first free slot";
  EXPECT_EQ(roster->curFilter, Roster::FilterFriend);
  EXPECT_NE(Card(roster, "tobin"), nullptr);
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "event Management/Recruit/Recruit_tobin/1"),
            analytics.calls.end());
}

TEST_F(ManagementSceneTest, ACostumeIsBoughtWornAndTakenOffFromTheHerosPanel) {
  store->SetValueInt("gem", 100);
  ManagementScene* roster = Open();
  TapOn(roster->getChildByName("filter_costume"));
  TapOn(Card(roster, "hannah"));
  EXPECT_EQ(roster->curFilter, Roster::FilterCostume);
  TapOn(ButtonTitled(roster->charSkeleton, Loc("Buy")));
  AnswerYes(roster);
  EXPECT_EQ(store->GetValue("costume"), "hannah");
  // The costume costs 60 gems: 100 - 60 = 40.
  EXPECT_EQ(store->GetValueInt("gem"), 40);
  // Buying ends on the hero, not on the costume, so the following lookups work in the hero's
  // panel.
  EXPECT_EQ(roster->selectedId, "aria");
  EXPECT_TRUE(Shows(roster->charSkeleton, "Sailor Hannah")) << "the hero now looks like the costume";

  // Taking the costume off clears use_costume but keeps the purchase, which is why a button titled
  // with the costume's name is offered afterwards and puts it on without paying.
  TapOn(ButtonTitled(roster->charSkeleton, Loc("Take off")));
  EXPECT_EQ(store->GetValueInt("use_costume"), 0);
  eng::ui::Button* wear = ButtonTitled(roster->charSkeleton, "Sailor Hannah");
  ASSERT_NE(wear, nullptr) << "the costume can be put on again";
  TapOn(wear);
  EXPECT_EQ(store->GetValueInt("use_costume"), 1);

  TapOn(roster->getChildByName("filter_costume"));
  EXPECT_EQ(Card(roster, "hannah"), nullptr) << "the owned costume is not offered";
  TapOn(Card(roster, "serena"));
  // Lowered after the panel has opened, one gem below a round hundred, so the refusal has to come
  // from the amount at the time of the tap. The costume already worn must stay.
  store->SetValueInt("gem", 99);
  TapOn(ButtonTitled(roster->charSkeleton, Loc("Buy")));
  EXPECT_TRUE(Shows(roster, Loc("not_enough_gem")));
  EXPECT_EQ(store->GetValue("costume"), "hannah");
}

TEST_F(ManagementSceneTest, TheBackButtonAndKeyReturnHome) {
  // Both ways out run the same checks. Each round opens a new roster, since the first one ends on
  // the home screen.
  for (bool key : {false, true}) {
    ManagementScene* roster = Open();
    if (key) {
      eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
      RunSeconds(0.2f);
    } else {
      TapOn(roster->getChildByName("back"));
    }
    RunFrames(1);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // Makes sure there is a child before front() is called, which is undefined on an empty list.
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<HomeScene*>(scene->getChildren().front()), nullptr) << (key ? "key" : "button");
  }
}

TEST_F(ManagementSceneTest, TheNextBattleSendsTheFormationChosenOnTheRoster) {
  Own("lina");
  ManagementScene* roster = Open();
  TapOn(Card(roster, "lina"));
  TapOn(roster->charSkeleton->getChildByName("btn_formation"));
  TapOn(roster->slotPicker->getChildByName("char_0"));
  ASSERT_EQ(Slot(0), "lina");

  // The battle is opened after the slot was saved. From here on the roster is no longer the screen
  // in use, so its pointer is not touched again.
  GameScene* battle = OpenStage(1);
  ASSERT_NE(battle, nullptr);
  // Filled up so that the cost of sending a hero cannot be what stops the spawn.
  game->spawnPower = 100.f;
  // Calls the slot button's callback directly with ENDED, the event of a finished tap, so no
  // screen position is needed. Slot 0 of the battle corresponds to char_0, where lina has just
  // replaced peter.
  battle->spawnCallback(battle->heroSlots[0].button, TouchType::ENDED);
  EXPECT_EQ(Heroes("lina").size(), 1u) << "the slot sends the new member";
  EXPECT_TRUE(Heroes("peter").empty()) << "the old one stays home";
}

}  // namespace
