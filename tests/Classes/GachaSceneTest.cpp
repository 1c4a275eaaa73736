// The gacha screen: its four offers, the refusal when gems fall short, the paid draw with its
// reveal and stars, duplicates, the result's buttons, and leaving for home.
#include "GameSceneTestWorld.h"
#include "ScreenNodes.h"

#include <algorithm>  // counting

#include "GachaScene.h"
#include "HomeScene.h"
#include "MsgDlg.h"
#include "SceneFlow.h"
#include "TableField.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using scenetest::SceneTest;
using screentest::Button;
using screentest::Find;

int StarsOf(DataStore* store, const std::string& id) {
  return TableInt(TableMember(store->GetChar(id), "star")).value_or(0);
}

class GachaSceneTest : public SceneTest {
 protected:
  // The gems are stored before the scene is created, so the screen starts with the right balance.
  // A failed assertion in this helper returns only from the helper, not from the test that called
  // it.
  void Open(int gems) {
    store->SetValueInt("gem", gems);
    Show(GachaScene::createScene());
    gacha = Layer<GachaScene>();
    ASSERT_NE(gacha, nullptr);
  }

  template <typename T>
  T* Layer() const {
    // Only direct children of the running scene are searched, and the first of the wanted type
    // wins. Null means another screen is showing, which is how the tests tell where the player is.
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
      if (auto* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
  }

  void TapNode(eng::Node* node) { ASSERT_TRUE(screentest::TapNode(node)); }

  // Looks for the question among the layer's direct children each time, so a closed dialog gives
  // null rather than an old pointer.
  MsgDlg* Dialog() const {
    for (eng::Node* child : gacha->getChildren()) {
      if (auto* dialog = dynamic_cast<MsgDlg*>(child)) return dialog;
    }
    return nullptr;
  }

  eng::Node* Result() const { return gacha->getChildByName("gacha_result"); }

  // Taps an offer and answers yes, with the random source seeded so the draw is known.
  void Draw(const char* offer, long seed) {
    TapNode(Button(gacha->pickView, offer));
    ASSERT_NE(Dialog(), nullptr) << offer;
    // Seeding comes after the question is open and right before the yes, so that nothing drawn in
    // between can shift the sequence and change the character.
    srand48(seed);
    TapNode(Dialog()->yesButton);
    RunFrames(1);
  }

  // Runs until the egg has hatched (the close button works); false when it never does.
  bool RunUntilHatched() {
    // The limit of 1800 frames turns an egg that never hatches into a failed assertion instead of
    // an endless loop.
    for (int frame = 0; frame < 60 * 30; ++frame) {
      auto* close = Button(Result(), "close");
      if (close && close->isEnabled()) return true;
      RunFrames(1);
    }
    return false;
  }

  // Counts the sprites directly under the panel, so other kinds of node there do not matter.
  // Without a result or a panel the count is 0.
  int StarsShown() const {
    eng::Node* panel = Result() ? Result()->getChildByName("char_panel") : nullptr;
    if (!panel) return 0;
    return static_cast<int>(std::count_if(panel->getChildren().begin(), panel->getChildren().end(),
                                          [](eng::Node* child) { return dynamic_cast<eng::Sprite*>(child) != nullptr; }));
  }

  // A seed whose first "pick_all" draw is a character of that many stars.
  long SeedFor(int stars) {
    // Seeds are tried upwards from 1 and the first match is returned. The search leaves the random
    // source already advanced by one draw, so the caller has to seed it again, as Draw does, to
    // get the character that was found.
    for (long seed = 1; seed < 200000; ++seed) {
      srand48(seed);
      if (StarsOf(store, GachaLottery::PickRandom(PickKind::All)) == stars) return seed;
    }
    // This failure does not stop the test; the returned 1 only lets the caller carry on with some
    // seed.
    ADD_FAILURE() << "no seed draws a " << stars << "-star character";
    return 1;
  }

  // Not owned: the running scene holds the layer. It is set again by each Open and must not be
  // used once another scene has replaced that one.
  GachaScene* gacha = nullptr;
};

TEST_F(GachaSceneTest, FourOffersStandSideBySideWithTheirPricesUnderThem) {
  Open(0);
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "screen Gacha"), analytics.calls.end());
  const char* names[] = {"pick_all", "pick_3_6_star", "pick_archer", "pick_flying"};
  const char* prices[] = {"10", "50", "50", "70"};
  for (int i = 0; i < 4; ++i) {
    // The panel and the pick button carry the same name, so the type tells them apart: a button is
    // the pick, anything else the panel.
    eng::Node* panel = nullptr;
    eng::ui::Button* pick = nullptr;
    for (eng::Node* child : gacha->pickView->getInnerContainer()->getChildren()) {
      if (child->getName() != names[i]) continue;
      if (auto* button = dynamic_cast<eng::ui::Button*>(child)) pick = button;
      else panel = child;
    }
    ASSERT_NE(panel, nullptr) << names[i];
    ASSERT_NE(pick, nullptr) << names[i];
    // The panels start at x 0, 300, 600 and 900.
    EXPECT_FLOAT_EQ(panel->getPositionX(), 300.f * i);
    EXPECT_FLOAT_EQ(panel->getPositionY(), 100.f);
    EXPECT_EQ(panel->getOpacity(), 200);
    const float pickTop = pick->getPositionY() + pick->getContentSize().height;
    EXPECT_FLOAT_EQ(pickTop, 100.f - 10.f) << "the pick button stands just under its panel";
    std::vector<eng::Label*> labels;
    Collect(pick, labels);
    // Exactly one label is expected, so the text compared next can only be the price.
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->getString(), prices[i]);
  }
}

TEST_F(GachaSceneTest, TooFewGemsFloatsTheRefusalAndChargesNothing) {
  for (const PickOffer& offer : GachaLottery::Offers()) {
    // One gem short is the closest refusal: 9, 49, 49 and 69 gems. A fresh scene for each offer
    // also keeps the message of the previous one from being counted.
    Open(offer.priceGems - 1);
    TapNode(Button(gacha->pickView, offer.name));
    EXPECT_EQ(Dialog(), nullptr) << offer.name;
    EXPECT_EQ(Result(), nullptr);
    EXPECT_EQ(store->GetValueInt("gem"), offer.priceGems - 1);
    std::vector<eng::Label*> labels;
    Collect(gacha, labels);
    // The message is matched by its localised text, so the check holds in whatever language the
    // store is using.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [&](eng::Label* l) { return l->getString() == store->GetLocText("Not enough Gem"); }));
  }
}

TEST_F(GachaSceneTest, AnsweringNoChargesNothing) {
  // Ten gems are just enough, so it is the answer no, and not the price, that prevents the draw.
  Open(10);
  TapNode(Button(gacha->pickView, "pick_all"));
  ASSERT_NE(Dialog(), nullptr);
  TapNode(Dialog()->noButton);
  EXPECT_EQ(Dialog(), nullptr);
  EXPECT_EQ(Result(), nullptr);
  EXPECT_EQ(store->GetValueInt("gem"), 10);
}

TEST_F(GachaSceneTest, ExactlyTenGemsBuyOneDrawThatJoinsTheRosterAndRevealsItsStarsHalfASecondApart) {
  // One and six stars are the two ends of the weighted range. As the star counts differ, the
  // second round draws a different character from the first and it is new to the roster again.
  for (int stars : {1, 6}) {
    // The seed is searched for before the scene opens, and Draw then seeds again, so the search
    // does not affect the paid draw.
    const long seed = SeedFor(stars);
    Open(10);
    Draw("pick_all", seed);
    const std::string id = gacha->lastChar;
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(StarsOf(store, id), stars);
    EXPECT_EQ(store->GetValueInt("gem"), 0);
    EXPECT_EQ(gacha->bars.gemLabel->getString(), "0");
    CharacterInfo owned;
    ASSERT_TRUE(store->GetCharacterInfo(id, owned)) << id;
    EXPECT_EQ(owned.level, 1);
    // The draw must also leave its marks outside the roster: the seen flag, the achievement and
    // one analytics event naming the character.
    EXPECT_EQ(store->GetValueInt("seen_" + id), 1);
    EXPECT_EQ(store->GetValue("a_I_LIKE_GAMBLE"), "unlocked");
    EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "event Gacha/Pick/gacha_" + id + "/1"),
              analytics.calls.end());
    ASSERT_NE(Result(), nullptr);
    for (const char* button : {"close", "Go to Character", "Pick Again"}) {
      ASSERT_NE(Button(Result(), button), nullptr) << button;
      EXPECT_FALSE(Button(Result(), button)->isEnabled()) << button << " waits for the egg";
    }
    ASSERT_TRUE(RunUntilHatched());
    EXPECT_TRUE(Find(Result(), "hero")->isVisible());
    EXPECT_TRUE(Button(Result(), "Pick Again")->isEnabled());
    // Hatching itself shows no star. The first comes half a second later, so a six-star draw needs
    // three seconds to show them in full.
    EXPECT_EQ(StarsShown(), 0);
    for (int shown = 1; shown <= stars; ++shown) {
      RunSeconds(0.5f);
      EXPECT_EQ(StarsShown(), shown) << stars << "-star draw after " << shown * 0.5f << " s";
    }
    // Two more seconds would be time for four more stars if the reveal did not stop at the
    // character's count.
    RunSeconds(2.f);
    EXPECT_EQ(StarsShown(), stars) << "no star past the character's own";
  }
}

TEST_F(GachaSceneTest, ADuplicateIsPaidForAndLeavesTheOwnedHeroAsItWas) {
  const long seed = SeedFor(1);
  // Making the same seeded draw beforehand tells which character the paid draw will give, so that
  // it can be owned already.
  srand48(seed);
  const std::string id = GachaLottery::PickRandom(PickKind::All);
  store->AddCharacter(id, 1);
  CharacterInfo owned;
  ASSERT_TRUE(store->GetCharacterInfo(id, owned));
  // Level 7 is unlike the level 1 of a new character, so a draw that overwrote the owned hero
  // would show.
  owned.level = 7;
  store->UpdateCharacter(id, owned);
  Open(25);
  Draw("pick_all", seed);
  EXPECT_EQ(gacha->lastChar, id);
  // The duplicate costs the full price: 25 - 10 = 15.
  EXPECT_EQ(store->GetValueInt("gem"), 15);
  ASSERT_TRUE(store->GetCharacterInfo(id, owned));
  EXPECT_EQ(owned.level, 7);
}

TEST_F(GachaSceneTest, TheResultClosesOrDrawsAgainOfTheSameKind) {
  Open(200);
  // SeedFor searches "pick_all" draws, so with the archer offer it only serves to fix the seed.
  // The star count of this hero is not known and is not checked.
  Draw("pick_archer", SeedFor(1));
  ASSERT_TRUE(RunUntilHatched());
  TapNode(Button(Result(), "Pick Again"));
  ASSERT_NE(Dialog(), nullptr) << "the same question again";
  TapNode(Dialog()->yesButton);
  // Both draws cost 50, so 200 becomes 100. The second is not seeded, which is why only the class
  // of its hero is checked.
  EXPECT_EQ(store->GetValueInt("gem"), 100) << "two archer draws";
  EXPECT_EQ(TableString(TableMember(store->GetChar(gacha->lastChar), "class")).value_or(""), "archer");
  int results = 0;
  // The children are counted because a lookup by name gives one node and would not reveal a second
  // result left beneath it.
  for (eng::Node* child : gacha->getChildren()) results += child->getName() == "gacha_result" ? 1 : 0;
  EXPECT_EQ(results, 1) << "a new draw replaces the old result";
  ASSERT_TRUE(RunUntilHatched());
  TapNode(Button(Result(), "close"));
  EXPECT_EQ(Result(), nullptr);
  EXPECT_EQ(Dialog(), nullptr);
}

TEST_F(GachaSceneTest, ANewDrawStopsTheStarsOfTheLastOne) {
  Open(100);
  Draw("pick_all", SeedFor(6));
  ASSERT_TRUE(RunUntilHatched());
  // The stars come at 0.5 s, 1.0 s and so on, so after 0.6 s one is shown and five are still to
  // come.
  RunSeconds(0.6f);
  ASSERT_EQ(StarsShown(), 1);
  TapNode(Button(Result(), "Pick Again"));
  // The argument is worked out first, so the search is over before the final seeding, and the yes
  // then draws the one-star character.
  srand48(SeedFor(1));
  TapNode(Dialog()->yesButton);
  ASSERT_TRUE(RunUntilHatched());
  // The five stars left from the old draw would need 2.5 s, so four seconds is long enough for
  // them to appear if they were still running.
  RunSeconds(4.f);
  EXPECT_EQ(StarsShown(), 1) << "only the new one-star draw's star";
}

TEST_F(GachaSceneTest, TheBackButtonAndTheBackKeyLeadHome) {
  for (bool key : {false, true}) {
    Open(0);
    if (key) {
      eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
      // The key is pressed and released as a player would do it, so the test holds whichever of
      // the two events the screen acts on.
      events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
      events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
      RunSeconds(0.2f);
    } else {
      TapNode(gacha->getChildByName("back"));
      RunFrames(1);
    }
    EXPECT_NE(Layer<HomeScene>(), nullptr) << (key ? "back key" : "back button");
  }
}

}  // namespace

namespace {

// One player's evening: a hero drawn at the gacha joins the party, a sword crafted and worn at
// the workshop, and the next battle sends that hero with the sword's bonus.
TEST_F(GachaSceneTest, ADrawnFighterWithACraftedSwordGoesIntoTheNextBattle) {
  long seed = 0;
  std::string drawn;
  // The loop ends at the first seed whose draw is a melee hero. The class matters because the
  // sword is worn in the melee slot, and its bonus is checked on this hero at the end.
  for (long s = 1; s < 5000 && drawn.empty(); ++s) {
    srand48(s);
    const std::string id = GachaLottery::PickRandom(PickKind::All);
    if (TableString(TableMember(store->GetChar(id), "class")).value_or("") == "melee") {
      seed = s;
      drawn = id;
    }
  }
  ASSERT_FALSE(drawn.empty());
  store->SetValueInt("item_wood", 3);
  Show(HomeScene::createScene());
  store->SetValueInt("gem", 10);
  // The screens are changed through the game's own flow instead of Open, so the layer has to be
  // looked up by hand after a frame has run.
  GoTo(Screen::Gacha);
  RunFrames(1);
  gacha = Layer<GachaScene>();
  ASSERT_NE(gacha, nullptr);
  Draw("pick_all", seed);
  ASSERT_EQ(gacha->lastChar, drawn);
  ASSERT_TRUE(RunUntilHatched());
  CharacterInfo owned;
  ASSERT_TRUE(store->GetCharacterInfo(drawn, owned));
  // The gacha layer belongs to the scene being left, so the pointer to it is not used after this
  // step.
  GoTo(Screen::Home);
  RunFrames(1);
  GoTo(Screen::Crafting);
  RunFrames(1);
  // Fetched after the frame that follows the change, so the buttons are looked for in the workshop
  // and not in the scene before it.
  eng::Node* running = eng::Director::getInstance()->getRunningScene();
  TapNode(Button(running, "craft_wooden_sword"));
  TapNode(Button(running, "equip_wooden_sword"));
  ASSERT_EQ(store->GetValue("equip_melee"), "wooden_sword");
  store->SetValue("char_0", drawn);
  // The other four slots are overwritten so that the drawn hero stands alone in the party, in slot
  // 0.
  for (int slot = 1; slot < 5; ++slot) store->SetValue("char_" + std::to_string(slot), "");
  GameScene* battle = OpenStage(1);
  ASSERT_NE(battle, nullptr);
  // Power and cooldown are set by hand right before the tap, so sending the hero does not depend
  // on how long the battle has been running.
  game->spawnPower = 100.f;
  battle->heroCooldown[0] = 1.f;
  battle->spawnCallback(battle->heroSlots[0].button, eng::ui::Widget::TouchEventType::ENDED);
  const std::vector<PlayerCharacter*> heroes = Heroes(drawn);
  ASSERT_FALSE(heroes.empty()) << drawn << " is sent from the first slot";
  const float tableDamage = TableNumber(TableMember(store->GetChar(drawn), "damage")).value_or(0);
  // A freshly drawn hero is level 1, so its damage is the table's value plus the sword's flat 3,
  // with nothing added for levels.
  EXPECT_FLOAT_EQ(heroes.back()->damage, tableDamage + 3.f) << "level 1 and the wooden sword";
}

}  // namespace
