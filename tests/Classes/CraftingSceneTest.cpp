// The workshop screen: the tabs' tiles, held-against-needed counts, crafting that takes exactly
// the recipe, wearing, selling, the info and worn-weapons panels, and a worn weapon's bonus in a
// real battle.
#include "GameSceneTestWorld.h"
#include "ScreenNodes.h"

#include <algorithm>  // searches
#include <map>        // held counts

#include "CraftingScene.h"
#include "HomeScene.h"
#include "TableField.h"
#include "engine/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using scenetest::SceneTest;
using TouchType = eng::ui::Widget::TouchEventType;

using screentest::Button;
using screentest::Find;

// Walks depth first and adds a label's text before the texts inside it. The root's own text is
// left out, even when the root is a label.
void CollectTexts(eng::Node* root, std::vector<std::string>& texts) {
  for (eng::Node* child : root->getChildren()) {
    if (auto* label = dynamic_cast<eng::Label*>(child)) texts.push_back(label->getString());
    CollectTexts(child, texts);
  }
}

// A null root gives an empty list, so a tile or panel that is not there shows up as a failed text
// check and not as a crash.
std::vector<std::string> Texts(eng::Node* root) {
  std::vector<std::string> texts;
  if (root) CollectTexts(root, texts);
  return texts;
}

// Compares whole strings: "1" is not found in a label that reads "1/5".
bool Has(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Tests set up the store first, then Open the screen, then tap nodes and read the result from both
// the store and the tiles. The nodes belong to the running scene, so the helpers look them up by
// name at each call.
class CraftingSceneTest : public SceneTest {
 protected:
  // Writes only the ids it is given; other counts stay as they were. It changes the store alone,
  // and a screen that is already open does not redraw because of it.
  void Hold(const std::map<std::string, int>& counts) {
    for (const auto& [id, count] : counts) store->SetValueInt("item_" + id, count);
  }

  // The scene is only a holder, so the workshop layer is searched among its children by type. The
  // method returns void because a gtest ASSERT can leave only a void function.
  void Open() {
    Show(CraftingScene::createScene());
    for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
      if (auto* layer = dynamic_cast<CraftingScene*>(child)) crafting = layer;
    }
    ASSERT_NE(crafting, nullptr);
  }

  // A failed tap is recorded and ends this helper, but the calling test runs on.
  void TapNode(eng::Node* node) { ASSERT_TRUE(screentest::TapNode(node)); }

  // Gives null when the tab on show has no tile for the id, which the selling test relies on.
  eng::Node* Tile(const std::string& id) const { return crafting->itemView->getInnerContainer()->getChildByName("tile_" + id); }

  std::vector<std::string> TileIds() const {
    std::vector<std::string> ids;
    // Drops the five characters of "tile_", so "tile_wood" becomes "wood". A child with a name
    // shorter than that would make substr throw.
    for (eng::Node* child : crafting->itemView->getInnerContainer()->getChildren()) ids.push_back(child->getName().substr(5));
    return ids;
  }

  int Held(const std::string& id) { return store->GetValueInt("item_" + id); }

  CraftingScene* crafting = nullptr;
};

// Feather is stored with a count of 0 to show that the stock tab goes by the count, not by whether
// the key exists.
TEST_F(CraftingSceneTest, TheCraftTabListsEveryShownNonIngredientAndTheStockTabOnlyWhatIsHeld) {
  Hold({{"wood", 4}, {"feather", 0}, {"short_bow", 1}});
  Open();
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "screen Crafting"), analytics.calls.end());
  const std::vector<std::string> craft = TileIds();
  ASSERT_EQ(craft.size(), 15u);
  EXPECT_EQ(craft.front(), "wooden_sword");
  EXPECT_EQ(craft.back(), "wind_boots");
  // The scroll area is as wide as its tiles: 15 of 321 units make 4815.
  EXPECT_FLOAT_EQ(crafting->itemView->getInnerContainerSize().width, 15 * 321.f);
  TapNode(crafting->getChildByName("craft_ingredient"));
  EXPECT_EQ(crafting->curTab, EItemType::ItemTypeIngredient);
  // The short bow is listed next to the wood although it is no ingredient: this tab goes by what
  // is held.
  EXPECT_EQ(TileIds(), (std::vector<std::string>{"wood", "short_bow"})) << "feather (0 held) is not listed";
  EXPECT_EQ(Button(Tile("wood"), "craft_wood"), nullptr) << "an ingredient has no recipe to craft";
  TapNode(crafting->getChildByName("craft_weapon"));
  EXPECT_EQ(TileIds().size(), 15u);
}

TEST_F(CraftingSceneTest, AShortNeedShowsHeldAgainstNeededAndNoCraftButtonUntilItIsMet) {
  Hold({{"wood", 2}});
  Open();
  EXPECT_TRUE(Has(Texts(Tile("wooden_sword")), "2/3"));
  EXPECT_EQ(Button(Tile("wooden_sword"), "craft_wooden_sword"), nullptr);
  Hold({{"wood", 3}});
  // The count was changed in the store directly, so the tab is rebuilt by hand before the tile is
  // looked up again.
  crafting->UpdateItems(EItemType::ItemTypeCraft);
  EXPECT_TRUE(Has(Texts(Tile("wooden_sword")), "3/3"));
  EXPECT_NE(Button(Tile("wooden_sword"), "craft_wooden_sword"), nullptr);
}

TEST_F(CraftingSceneTest, CraftingTakesExactlyTheRecipeAndAddsOneCopyShownAtOnce) {
  // The recipe is 5 ore, 2 wood and 2 leather. Holding 6, 2 and 3 must leave 1, 0 and 1, which
  // covers both a need met exactly and one with a remainder.
  Hold({{"iron_ore", 6}, {"wood", 2}, {"leather", 3}});
  Open();
  TapNode(Button(Tile("iron_sword"), "craft_iron_sword"));
  EXPECT_EQ(Held("iron_ore"), 1);
  EXPECT_EQ(Held("wood"), 0);
  EXPECT_EQ(Held("leather"), 1);
  EXPECT_EQ(Held("iron_sword"), 1);
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "event Craft/Craft/craft_iron_sword/1"),
            analytics.calls.end());
  // The icon within the tile carries the item's own id as its name, and the number of copies held
  // is a label inside it.
  eng::Node* icon = Find(Tile("iron_sword"), "iron_sword");
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(Has(Texts(icon), "1")) << "the tile shows the new count";
  // One ore is left of the five a second sword would need.
  EXPECT_TRUE(Has(Texts(Tile("iron_sword")), "1/5"));
  EXPECT_EQ(Button(Tile("iron_sword"), "craft_iron_sword"), nullptr) << "not enough for a second one";
  EXPECT_NE(Button(Tile("iron_sword"), "equip_iron_sword"), nullptr);
}

// Each round starts from the exact recipe and lowers one need by one, for instance 4 ore of 5 with
// wood and leather complete. Hold writes all three counts again, so the shortage of the round
// before is gone.
TEST_F(CraftingSceneTest, CraftingIsRefusedWithNothingTakenWhenAnyNeedIsShortByOne) {
  const std::map<std::string, int> enough = {{"iron_ore", 5}, {"wood", 2}, {"leather", 2}};
  for (const auto& [shortId, need] : enough) {
    std::map<std::string, int> held = enough;
    held[shortId] = need - 1;
    Hold(held);
    store->SetValueInt("item_iron_sword", 0);
    EXPECT_FALSE(Workshop::Craft("iron_sword")) << shortId << " short";
    // Every need is compared, not just the short one, so a craft that took the first needs before
    // finding a later one missing would be caught.
    for (const auto& [id, count] : held) EXPECT_EQ(Held(id), count) << id;
    EXPECT_EQ(Held("iron_sword"), 0);
  }
  EXPECT_FALSE(Workshop::Craft("wood")) << "an ingredient has no recipe";
  EXPECT_FALSE(Workshop::Craft("no_such_item"));
}

TEST_F(CraftingSceneTest, EquipNowWearsTheItemInItsSlotReplacingTheOneWorn) {
  Hold({{"wooden_sword", 1}, {"iron_sword", 1}});
  store->SetValue("equip_melee", "wooden_sword");
  Open();
  // The button is missing for two different reasons here: the wooden sword is worn already, and no
  // flame blade is held.
  EXPECT_EQ(Button(Tile("wooden_sword"), "equip_wooden_sword"), nullptr) << "worn already";
  EXPECT_EQ(Button(Tile("flame_blade"), "equip_flame_blade"), nullptr) << "not held";
  TapNode(Button(Tile("iron_sword"), "equip_iron_sword"));
  EXPECT_EQ(store->GetValue("equip_melee"), "iron_sword");
  // Wearing the iron sword only changes the slot. The wooden one is still held, so its button
  // comes back.
  EXPECT_NE(Button(Tile("wooden_sword"), "equip_wooden_sword"), nullptr);
  EXPECT_EQ(Button(Tile("iron_sword"), "equip_iron_sword"), nullptr);
  EXPECT_NE(crafting->getChildByName("equip_status"), nullptr) << "the worn-weapons panel shows the change";
}

// Wood sells for 10 a piece, so the gold goes from 100 to 110 and then to 120, in the store and on
// the bar at the top.
TEST_F(CraftingSceneTest, SellingOneCopyPaysItsGoldAndKeepsTheInfoPanelOpen) {
  Hold({{"wood", 2}});
  store->SetValueInt("gold", 100);
  Open();
  TapNode(crafting->getChildByName("craft_ingredient"));
  TapNode(Find(Tile("wood"), "wood"));
  eng::Node* info = crafting->getChildByName("item_info");
  ASSERT_NE(info, nullptr);
  TapNode(Button(info, "sell_wood"));
  EXPECT_EQ(Held("wood"), 1);
  EXPECT_EQ(store->GetValueInt("gold"), 110);
  EXPECT_EQ(crafting->bars.goldLabel->getString(), "110");
  // The panel is fetched again after each sale, since a refresh may put a new node in its place
  // and the old pointer must not be used then.
  info = crafting->getChildByName("item_info");
  ASSERT_NE(info, nullptr) << "the panel stays";
  TapNode(Button(info, "sell_wood"));
  EXPECT_EQ(Held("wood"), 0);
  info = crafting->getChildByName("item_info");
  ASSERT_NE(info, nullptr);
  EXPECT_FALSE(Button(info, "sell_wood")->isEnabled()) << "none left to sell";
  EXPECT_EQ(Tile("wood"), nullptr) << "the stock tab drops it";
  // With none left the sale is refused, and the gold checked next is still 120.
  EXPECT_FALSE(Workshop::SellOne("wood"));
  EXPECT_EQ(store->GetValueInt("gold"), 120);
  TapNode(Button(info, "close"));
  EXPECT_EQ(crafting->getChildByName("item_info"), nullptr);
}

// A worn item is taken off when its last copy goes, by either way of losing it. The single staff
// is used up by the recipe, so its slot empties at once; of two pairs of boots the first sale
// leaves one, and only the second clears the slot.
TEST_F(CraftingSceneTest, AWornItemThatIsSoldOrUsedUpIsTakenOff) {
  Hold({{"oak_staff", 1}, {"crystal", 4}, {"bone_dust", 3}, {"leather_boots", 2}});
  store->SetValue("equip_wizard", "oak_staff");
  store->SetValue("equip_boots", "leather_boots");
  ASSERT_TRUE(Workshop::Craft("crystal_staff"));
  EXPECT_EQ(store->GetValue("equip_wizard"), "") << "the staff went into the new one";
  ASSERT_TRUE(Workshop::SellOne("leather_boots"));
  EXPECT_EQ(store->GetValue("equip_boots"), "leather_boots") << "one pair is still held";
  ASSERT_TRUE(Workshop::SellOne("leather_boots"));
  EXPECT_EQ(store->GetValue("equip_boots"), "");
}

TEST_F(CraftingSceneTest, TheInfoPanelNamesTheBonusOfEachSlot) {
  // The expected lines are English text, so the language is fixed before the screen is built.
  store->language = "en";
  struct Case {
    const char* id;
    const char* line;
  };
  const Case cases[] = {{"short_bow", "Archer damage +3"},   {"iron_sword", "Fighter damage +12"},
                        {"oak_staff", "Wizard damage +3"},   {"leather_armor", "All heroes HP +30"},
                        {"swift_boots", "Speed +10"},        {"wood", ""}};
  Open();
  for (const Case& c : cases) {
    // Calling the callback directly opens the panel for any id, so the item needs neither a tile
    // on the current tab nor a held copy.
    crafting->itemInfoCallback(c.id);
    eng::Node* info = crafting->getChildByName("item_info");
    ASSERT_NE(info, nullptr);
    const std::vector<std::string> texts = Texts(info);
    EXPECT_TRUE(Has(texts, c.line)) << c.id;
    // The price comes from the item table, so a change of balance there does not break the test.
    // An entry without one gives -1 in place of an empty optional.
    EXPECT_TRUE(Has(texts, std::to_string(TableInt(TableMember(TableMember(TableMember(store->itemDoc, "item"), c.id), "gold")).value_or(-1))))
        << c.id << " shows its price";
  }
  int panels = 0;
  // Counted by hand because getChildByName stops at its first match and would hide panels left
  // underneath.
  for (eng::Node* child : crafting->getChildren()) panels += child->getName() == "item_info" ? 1 : 0;
  EXPECT_EQ(panels, 1) << "each one replaced the last";
}

// Only the bow's slot is filled, so the same panel shows a described row and one without a button.
// The button that opens the panel also closes it.
TEST_F(CraftingSceneTest, TheWornWeaponsPanelTogglesAndDescribesTheWornItem) {
  store->language = "en";
  store->SetValue("equip_range", "long_bow");
  Open();
  TapNode(crafting->getChildByName("show_equip"));
  eng::Node* panel = crafting->getChildByName("equip_status");
  ASSERT_NE(panel, nullptr);
  const std::vector<std::string> texts = Texts(panel);
  for (const char* row : {"Fighter :", "Bow :", "Staff :", "Long Bow"}) EXPECT_TRUE(Has(texts, row)) << row;
  EXPECT_EQ(Button(panel, "desc_melee"), nullptr) << "nothing worn there";
  TapNode(Button(panel, "desc_range"));
  auto* desc = dynamic_cast<eng::Label*>(panel->getChildByName("desc"));
  ASSERT_NE(desc, nullptr);
  // The description, name and bonus are one label with line breaks, hence one string to compare.
  EXPECT_EQ(desc->getString(), "Every archer carries it into battle.\nName : Long Bow\nDamage bonus : 10");
  TapNode(crafting->getChildByName("show_equip"));
  EXPECT_EQ(crafting->getChildByName("equip_status"), nullptr);
}

TEST_F(CraftingSceneTest, TheBackKeyLeadsHome) {
  Open();
  eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
  events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  // Frames have to run before the new scene is looked for, as the key only asks for the change.
  RunSeconds(0.2f);
  bool home = false;
  for (eng::Node* child : eng::Director::getInstance()->getRunningScene()->getChildren()) {
    home = home || dynamic_cast<HomeScene*>(child) != nullptr;
  }
  EXPECT_TRUE(home);
}

// Crafted and worn in the workshop, the sword is in the hand of the fighter the battle sends.
TEST_F(CraftingSceneTest, ASwordCraftedAndWornHereHitsHarderInTheNextBattle) {
  // Starts stage 1 with peter alone in the party, sends him out and returns his damage. ASSERT
  // cannot be used in a lambda that returns a value, so a failure is recorded and -1 returned. Two
  // failed runs cannot pass as equal either, since the second is compared with the first plus 3.
  auto fighterDamage = [&] {
    store->SetValue("char_0", "peter");
    // Empties the other four places, so a party left from elsewhere has no part in the result.
    for (int slot = 1; slot < 5; ++slot) store->SetValue("char_" + std::to_string(slot), "");
    GameScene* battle = OpenStage(1);
    EXPECT_NE(battle, nullptr);
    if (!battle) return -1.f;
    // Power and cooldown are set by hand so the hero can be sent at once, without playing until
    // both are ready.
    game->spawnPower = 50.f;
    battle->heroCooldown[0] = 1.f;
    battle->spawnCallback(battle->heroSlots[0].button, TouchType::ENDED);
    const std::vector<PlayerCharacter*> heroes = Heroes("peter");
    EXPECT_FALSE(heroes.empty());
    // The last in the list is taken as the fighter just sent.
    return heroes.empty() ? -1.f : heroes.back()->damage;
  };
  // Has to be measured before anything is worn, as it is the base for the comparison at the end.
  const float bare = fighterDamage();
  Hold({{"wood", 3}});
  // The first battle replaced the running scene, so the workshop is opened here, after the wood is
  // in the store.
  Open();
  TapNode(Button(Tile("wooden_sword"), "craft_wooden_sword"));
  TapNode(Button(Tile("wooden_sword"), "equip_wooden_sword"));
  ASSERT_EQ(store->GetValue("equip_melee"), "wooden_sword");
  // The bonus is checked as a difference, so peter's own damage may change in the tables without
  // touching this test.
  EXPECT_FLOAT_EQ(fighterDamage(), bare + 3.f);
}

}  // namespace
