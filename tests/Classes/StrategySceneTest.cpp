// The upgrade shop: prices and the cap, purchases and refusals, the questions it asks, the panel
// texts at the defaults, and the battle reading what was bought.
#include <string>  // texts
#include <vector>  // label searches

#include "GameSceneTestWorld.h"
#include "MsgDlg.h"
#include "StrategyScene.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

class StrategySceneTest : public scenetest::SceneTest {
 protected:
  // Builds a new shop from the current store values. Tests set levels and money first, and open
  // again after changing a level from outside, since the panel texts were made for the old one.
  void Open() {
    Show(StrategyScene::createScene());
    // Cleared first, so that a failed search ends in the ASSERT below and not with a pointer to
    // the previous shop.
    shop = nullptr;
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
      if (auto* found = dynamic_cast<StrategyScene*>(child)) shop = found;
    }
    ASSERT_NE(shop, nullptr);
  }

  eng::ui::Button* PanelButton(const std::string& name) const {
    return dynamic_cast<eng::ui::Button*>(shop->upgradeScroll->getInnerContainer()->getChildByName(name));
  }
  // The tag is a child of the panel and bears the same name, so it has to be looked up inside the
  // panel, not from the shop.
  eng::ui::Button* PriceTag(const std::string& name) const {
    eng::ui::Button* panel = PanelButton(name);
    return panel ? dynamic_cast<eng::ui::Button*>(panel->getChildByName(name)) : nullptr;
  }
  std::string Price(const std::string& name) const {
    eng::ui::Button* tag = PriceTag(name);
    // The placeholder equals no expected price, so a lost tag shows up as a readable mismatch.
    return tag ? tag->getTitleText() : "<no tag>";
  }
  // The texts of a panel's own labels, in the order they were added.
  std::vector<std::string> PanelTexts(const std::string& name) const {
    std::vector<eng::Label*> labels;
    for (eng::Node* child : PanelButton(name)->getChildren()) {
      if (auto* label = dynamic_cast<eng::Label*>(child)) labels.push_back(label);
    }
    std::vector<std::string> texts;
    for (eng::Label* label : labels) texts.push_back(label->getString());
    return texts;
  }
  // Scroll the strip so that the panel stands at the view's left edge, as a drag would.
  void ScrollTo(const std::string& name) {
    eng::ui::Button* panel = PanelButton(name);
    ASSERT_NE(panel, nullptr) << name;
    // A panel at x = 900 needs the container at -900. Taps go to screen points, so a panel outside
    // the view has to be brought in before it can be hit.
    shop->upgradeScroll->setInnerContainerPosition(eng::Vec2(-panel->getPositionX(), 0.f));
  }
  void TapNode(eng::Node* node) {
    ASSERT_NE(node, nullptr);
    const eng::Size size = node->getContentSize();
    // Converting the centre from the node's own space takes the scroll offset and the nesting into
    // account; a node of 200 by 100 is hit at its local (100, 50).
    Tap(node->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2)));
  }
  // Select a panel, press "do_upgrade" and answer yes on the first touch.
  void Buy(const std::string& name) {
    ScrollTo(name);
    TapNode(PanelButton(name));
    TapNode(shop->getChildByName("do_upgrade"));
    MsgDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr);
    // Worked out once, before the first touch, so the second dispatch no longer needs the dialog.
    const eng::Vec2 yes = dialog->convertToWorldSpace(dialog->yesButton->getPosition());
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(eng::EventTouch::EventCode::BEGAN, 0, yes);
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(eng::EventTouch::EventCode::ENDED, 0, yes);
  }
  MsgDlg* Dialog() const {
    std::vector<MsgDlg*> dialogs;
    Collect(shop, dialogs);
    // Takes the last dialog found under the shop, or null when none is open.
    return dialogs.empty() ? nullptr : dialogs.back();
  }
  // Labels directly on the shop layer: the floating messages (the title and bars live elsewhere).
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (eng::Node* child : shop->getChildren()) {
      auto* label = dynamic_cast<eng::Label*>(child);
      // The title is told apart by its text and left out, so a message with that same text would
      // be missed.
      if (label && label->getString() != store->GetLocText("Store")) texts.push_back(label->getString());
    }
    return texts;
  }

  // Belongs to the running scene; it is stale once another scene replaces the shop.
  StrategyScene* shop = nullptr;
};

TEST_F(StrategySceneTest, PriceTagsFollowTheTablesUpToTheCap) {
  struct Case {
    const char* panel;
    const char* levelKey;
    int level;
    const char* price;
  };
  // Level 17 still has a price for spawn_power and level 18 is its cap. The two leading spaces are
  // part of the cap text. Prices need not rise every level: the tower goes from 1 to just 4 over
  // six levels.
  const Case cases[] = {
      {"spawn_power", "spawn_regen_level", 1, "1000"},     {"spawn_power", "spawn_regen_level", 17, "130000"},
      {"spawn_power", "spawn_regen_level", 18, "  Max Level"}, {"max_spawn_power", "max_spawn_power_level", 1, "2000"},
      {"max_spawn_power", "max_spawn_power_level", 17, "18000"}, {"player_tower_hp", "player_tower_hp_level", 1, "1"},
      {"player_tower_hp", "player_tower_hp_level", 7, "4"},  {"meteo_level", "meteo_level", 18, "  Max Level"},
      {"lightning_level", "lightning_level", 11, "5"},       {"beam_level", "beam_level", 1, "1"},
      {"beam_level", "beam_level", 17, "8"},                 {"beam_level", "beam_level", 30, "  Max Level"},
  };
  for (const Case& c : cases) {
    store->SetValueInt(c.levelKey, c.level);
    Open();
    EXPECT_EQ(Price(c.panel), c.price) << c.panel << " at level " << c.level;
  }
}

TEST_F(StrategySceneTest, PotionsCostTheirFloorUntilTheTeamLevelOutgrowsIt) {
  struct Case {
    int teamLevel;
    const char* hp;
    const char* mp;
    const char* speed;
  };
  // The figures above the floor fit 35, 60 and 40 coins times (team level + 20). At level 100 that
  // is 4200 for hp, past its floor, but 7200 and 4800 for the others, so they stay at 8000 and
  // 5000.
  for (const Case& c : {Case{1, "4000", "8000", "5000"}, Case{100, "4200", "8000", "5000"},
                        Case{150, "5950", "10200", "6800"}}) {
    store->SetValueInt("team_level", c.teamLevel);
    Open();
    EXPECT_EQ(Price("hp_potion"), c.hp) << "team level " << c.teamLevel;
    EXPECT_EQ(Price("mp_potion"), c.mp) << "team level " << c.teamLevel;
    EXPECT_EQ(Price("speed_potion"), c.speed) << "team level " << c.teamLevel;
  }
}

TEST_F(StrategySceneTest, OneCoinTooFewIsRefusedWithAFadingMessageAndNothingStored) {
  // The first level costs 1000, so this is one coin short.
  store->SetValueInt("gold", 999);
  Open();
  Buy("spawn_power");
  EXPECT_EQ(store->GetValueInt("gold"), 999);
  EXPECT_EQ(store->GetValueInt("spawn_regen_level"), 1);
  EXPECT_EQ(store->GetValue("spawn_regen_scale"), "1");
  ASSERT_EQ(Messages(), std::vector<std::string>{store->GetLocText("not_enough_gold")});
  // The old message has to be gone before the next purchase, because the check there expects
  // exactly one.
  RunSeconds(3.5f);
  EXPECT_TRUE(Messages().empty()) << "the message fades and removes itself";

  // Changed while the shop is open: the purchase must go by the store's present value, not by what
  // was there at opening.
  store->SetValueInt("gem", 0);
  Buy("player_tower_hp");
  EXPECT_EQ(Messages(), std::vector<std::string>{store->GetLocText("not_enough_gem")});
  EXPECT_EQ(store->GetValue("player_tower_hp"), "100");
}

TEST_F(StrategySceneTest, ALevelBoughtChargesRaisesTheStatAndShowsTheNextPrice) {
  // Exactly the price, which must be enough and leave zero.
  store->SetValueInt("gold", 1000);
  Open();
  Buy("spawn_power");
  EXPECT_EQ(store->GetValueInt("gold"), 0);
  EXPECT_EQ(store->GetValue("spawn_regen_scale"), "1.1");
  EXPECT_EQ(store->GetValueInt("spawn_regen_level"), 2);
  EXPECT_EQ(shop->goldLabel->getString(), "0");
  // Read without opening the shop again, so the purchase itself must have refreshed the tag.
  EXPECT_EQ(Price("spawn_power"), "2000");
  EXPECT_TRUE(Messages().empty());

  store->SetValueInt("gem", 5);
  Buy("player_tower_hp");
  EXPECT_EQ(store->GetValue("player_tower_hp"), "200");
  EXPECT_EQ(store->GetValueInt("gem"), 4);
  EXPECT_EQ(shop->gemLabel->getString(), "4");
}

TEST_F(StrategySceneTest, AtTheCapConfirmingChangesNothingAndSaysNothing) {
  store->SetValueInt("meteo_level", 18);
  // Plenty of gems, so that the unchanged level comes from the cap and not from a lack of money.
  // The question still appears, as Buy requires a dialog.
  store->SetValueInt("gem", 100);
  Open();
  Buy("meteo_level");
  EXPECT_EQ(store->GetValueInt("meteo_level"), 18);
  EXPECT_EQ(store->GetValueInt("gem"), 100);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Price("meteo_level"), "  Max Level");
}

TEST_F(StrategySceneTest, APotionAddsOneToTheStockForItsPrice) {
  // The potion costs its floor of 8000 here, which leaves 1000.
  store->SetValueInt("gold", 9000);
  store->SetValueInt("num_mp_potion", 2);
  Open();
  Buy("mp_potion");
  EXPECT_EQ(store->GetValueInt("num_mp_potion"), 3);
  EXPECT_EQ(store->GetValueInt("gold"), 1000);
  EXPECT_EQ(PanelTexts("mp_potion").back(), store->GetLocText("inventory") + "3");
}

TEST_F(StrategySceneTest, TheTowerAsksLikeARecruitAndSpawnPowerLikeGold) {
  Open();
  // The tower is paid in gems and spawn_power in gold, and each must bring up its own question
  // text.
  for (const auto& [panel, question] : {std::pair<const char*, const char*>{"player_tower_hp", "ask_recruit"},
                                        {"spawn_power", "ask_upgrade_gold"}, {"beam_level", "ask_recruit"},
                                        {"speed_potion", "ask_upgrade_gold"}}) {
    ScrollTo(panel);
    TapNode(PanelButton(panel));
    TapNode(shop->getChildByName("do_upgrade"));
    MsgDlg* dialog = Dialog();
    ASSERT_NE(dialog, nullptr) << panel;
    std::vector<eng::Label*> labels;
    Collect(dialog, labels);
    bool asked = false;
    // The question may be any label of the dialog, since button captions can be labels too.
    for (eng::Label* label : labels) asked = asked || label->getString() == store->GetLocText(question);
    EXPECT_TRUE(asked) << panel << " should ask " << question;
    // Taken down unanswered, so nothing is bought and the next round finds its own dialog.
    dialog->removeFromParentAndCleanup(true);
  }
}

TEST_F(StrategySceneTest, NothingSelectedAsksEmptyAndThenSaysChooseAnUpgrade) {
  Open();
  // The question comes up even without a selection; the message follows once it is answered with
  // yes.
  TapNode(shop->getChildByName("do_upgrade"));
  ASSERT_NE(Dialog(), nullptr);
  const eng::Vec2 yes = Dialog()->convertToWorldSpace(Dialog()->yesButton->getPosition());
  Tap(yes);
  EXPECT_EQ(Messages(), std::vector<std::string>{store->GetLocText("choose_upgrade")});
}

TEST_F(StrategySceneTest, PanelsAtTheDefaultsAndAfterABeamLevel) {
  Open();
  const std::vector<std::string> meteor = PanelTexts("meteo_level");
  ASSERT_EQ(meteor.size(), 3u);
  EXPECT_EQ(meteor[2], store->GetLocText("Damage") + " : 9 , " + store->GetLocText("Num") + " : 17");
  // Level 1 saves nothing and level 2 saves 3 percent, so the display counts levels above the
  // first.
  EXPECT_EQ(PanelTexts("beam_level")[2], store->GetLocText("Beam Mana Usage") + " - 0 %");
  EXPECT_EQ(PanelTexts("player_tower_hp")[0], "100/100");
  EXPECT_EQ(PanelTexts("max_spawn_power")[0], "50/50");
  store->SetValueInt("beam_level", 2);
  Open();
  EXPECT_EQ(PanelTexts("beam_level")[2], store->GetLocText("Beam Mana Usage") + " - 3 %");
}

TEST_F(StrategySceneTest, APriceTagSelectsItsOwnPanelAndShowsItsDescription) {
  Open();
  ScrollTo("lightning_level");
  // Touches the tag and not the panel around it: the tag must pass on the selection and not
  // swallow the tap.
  TapNode(PriceTag("lightning_level"));
  EXPECT_EQ(shop->selectedUpgrade, "lightning_level");
  eng::Node* desc = shop->getChildByName("desc");
  ASSERT_NE(desc, nullptr);
  std::vector<eng::Label*> labels;
  Collect(desc, labels);
  ASSERT_EQ(labels.size(), 1u);
  std::string expected = store->GetLocText("lightning_level_desc");
  // Turns the first written break mark into a real line break; further marks in the text would be
  // expected unchanged.
  if (const size_t at = expected.find("\\n"); at != std::string::npos) expected.replace(at, 2, "\n");
  EXPECT_EQ(labels[0]->getString(), expected);
  EXPECT_FLOAT_EQ(labels[0]->getDimensions().width, 600.f);
}

TEST_F(StrategySceneTest, TheBattleReadsWhatWasBought) {
  // More than the three purchases need: 2000 and 1000 gold, and 1 gem.
  store->SetValueInt("gold", 100000);
  store->SetValueInt("gem", 100);
  Open();
  Buy("max_spawn_power");
  Buy("spawn_power");
  Buy("player_tower_hp");
  GameScene* battle = OpenStage(1);
  ASSERT_NE(battle, nullptr);
  EXPECT_FLOAT_EQ(game->maxSpawnPower, 75.f);
  // Base regeneration of 7 times the bought scale of 1.1. The tolerance covers the rounding of
  // 1.1, which has no exact float value.
  EXPECT_NEAR(game->spawnPowerRegen, 7.7f, 1e-4f);
  PlayerCharacter* tower = nullptr;
  for (PlayerCharacter* player : game->listPlayer) {
    // The tower is the player character flagged as boss; the other listed players are passed over.
    if (player->isBoss) tower = player;
  }
  ASSERT_NE(tower, nullptr);
  EXPECT_FLOAT_EQ(tower->maxHp, 200.f);
}

}  // namespace
