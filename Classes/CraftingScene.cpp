/*
 * Builds the crafting screen: a scrolling row of item tiles, three tabs, and two panels for item
 * details and worn weapons. Recipes and held counts come from Workshop, texts and item values from
 * DataStore, so the scene itself remembers little beyond curTab. A craft, equip or sell tap
 * changes the inventory through Workshop and then rebuilds the tiles from scratch, so no tile is
 * updated in place. Panels are found again by their node names, which makes those names part of
 * the logic. init must create itemView before the first UpdateItems.
 */
#include "CraftingScene.h"

#include <utility>  // moving handlers

#include "ButtonTap.h"
#include "DataStore.h"
#include "SceneFlow.h"
#include "SceneWithLayer.h"
#include "ScreenFurniture.h"
#include "TableField.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "platform/AnalyticsService.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

constexpr int kTileDepth = 2000;
constexpr int kPanelDepth = 3000;
constexpr float kTilePitch = 321.f;
constexpr float kTileY = 110.f;
constexpr float kViewHeight = 600.f;
constexpr float kRecipeScale = 0.6f;
constexpr float kRecipeTop = 160.f;
constexpr float kRecipeColumnX = 48.f;  // each column's distance from the tile's middle
constexpr float kButtonHeight = 70.f;
constexpr float kButtonY = -50.f;
constexpr const char* kInfoPanel = "item_info";
const eng::Color4B kInkColour(92, 60, 38, 255);
const eng::Color4B kShortColour(190, 40, 30, 255);
const eng::Color4B kMetColour(40, 130, 50, 255);
constexpr const char* kEquipPanel = "equip_status";

// slot appended to "equip_" gives the save key that WeaponKey returns for the same kind of weapon,
// so it must not be changed alone; labelKey and descKey go through Loc.
struct EquipRow {
  const char* slot;
  const char* labelKey;
  const char* descKey;
};
constexpr EquipRow kEquipRows[] = {
    {"melee", "Melee", "desc_melee_weapon"},
    {"range", "Range", "desc_range_weapon"},
    {"wizard", "Magic", "desc_range_wizard"},
};

std::string Loc(const std::string& key) { return DataStore::GetInstance()->GetLocText(key); }

// Dark text: the tiles and panels are pale, white would vanish into them.
eng::Label* InkLabel(eng::Node* parent, const std::string& text, float size, const eng::Vec2& at,
                     const eng::Vec2& anchor = eng::Vec2(0.5f, 0.5f), const eng::Color4B& colour = kInkColour) {
  eng::Label* label = AddLabel(parent, text, size, at, anchor, 2);
  if (label) label->setTextColor(colour);
  return label;
}

const rapidjson::Value& ItemEntry(const std::string& id) {
  return TableMember(TableMember(DataStore::GetInstance()->itemDoc, "item"), id);
}

std::string ItemName(const std::string& id) {
  // With language "en" this reads the field "name_en"; an item without a name in that language
  // shows its id instead.
  return TableString(TableMember(ItemEntry(id), "name_" + DataStore::GetInstance()->language)).value_or(id);
}

int ItemNumber(const std::string& id, const char* field) {
  return TableInt(TableMember(ItemEntry(id), field)).value_or(0);
}

// A picture button stretched to a size, with a caption.
eng::ui::Button* SizedButton(const std::string& picture, const std::string& caption, float fontSize,
                             const eng::Size& size) {
  eng::ui::Button* button = MakeCaptionButton(picture, caption, fontSize);
  // Read before the resize, since the cap insets below are measured on the picture: an 80 x 40
  // picture keeps 20 x 10 corners and stretches the 40 x 20 middle.
  const eng::Size pictureSize = button->getContentSize();
  button->setScale9Enabled(true);
  // Corners of a quarter of the picture keep its rounded rim when stretched.
  button->setCapInsets(eng::Rect(pictureSize.width / 4, pictureSize.height / 4, pictureSize.width / 2,
                                 pictureSize.height / 2));
  button->ignoreContentAdaptWithSize(false);
  button->setContentSize(size);
  return button;
}

// A single press reports several touch events; TapEnded picks the one that counts, so the action
// does not run on each of them. The listener owns the action, so pointers captured in it must stay
// valid as long as the widget can be tapped.
void OnTap(eng::ui::Widget* widget, std::function<void()> action) {
  widget->addTouchEventListener([action = std::move(action)](eng::Ref*, TouchType type) {
    if (TapEnded(type)) action();
  });
}

}  // namespace

eng::Scene* CraftingScene::createScene() { return SceneWithLayer<CraftingScene>(); }

CraftingScene* CraftingScene::create() { return eng::initialised(new CraftingScene()); }

bool CraftingScene::init() {
  if (!eng::Layer::init()) return false;
  host::analytics().logScreen("Crafting");
  AddScreenBackdrop(this, Loc("Crafting"));
  AddBackButton(this, [this] { menuBackCallback(); });
  bars = AddCurrencyBars(this, 10.f, 250.f);
  // Raised above the tabs so the tiles' buttons stay clear of them.
  itemView = AddHorizontalList(this, 50.f, 50.f + kButtonHeight, 1180.f, kViewHeight, 1);
  AddTab("craft_weapon", 70.f, 150.f, [this] { UpdateItems(EItemType::ItemTypeCraft); });
  AddTab("craft_ingredient", 220.f, 150.f, [this] { UpdateItems(EItemType::ItemTypeIngredient); });
  AddTab("show_equip", 380.f, 180.f, [this] { ShowEquip(); });
  UpdateItems(EItemType::ItemTypeCraft);
  InstallBackKey(this, [] { GoTo(Screen::Home); });
  return true;
}

// x is the tab's left edge because of the lower-left anchor, so x plus width must not pass the
// next tab's x: 70 + 150 = 220 is where the second begins. name serves both as the node name and
// as the text key.
void CraftingScene::AddTab(const char* name, float x, float width, std::function<void()> onTap) {
  eng::ui::Button* tab = SizedButton("ui/ui_ch_05.png", Loc(name), 20, eng::Size(width, 50.f));
  tab->setName(name);
  tab->setAnchorPoint(eng::Vec2(0.f, 0.f));
  tab->setPosition(eng::Vec2(x, 30.f));
  OnTap(tab, std::move(onTap));
  addChild(tab, 2);
}

// Rebuilds the whole row from Workshop's current data, so it has to run after a change to the
// inventory, not before. curTab is stored for sellCallback, which redraws the same tab.
void CraftingScene::UpdateItems(EItemType tab) {
  curTab = tab;
  itemView->removeAllChildren();
  const std::vector<ItemTile> tiles = Workshop::Tiles(tab);
  for (size_t i = 0; i < tiles.size(); ++i) AddTile(tiles[i], static_cast<float>(i) * kTilePitch);
  // Tiles start at multiples of the pitch: three stand at 0, 321 and 642 and need a content width
  // of 963. Without this the list could not scroll to the later ones.
  itemView->setInnerContainerSize(eng::Size(static_cast<float>(tiles.size()) * kTilePitch, kViewHeight));
}

void CraftingScene::AddTile(const ItemTile& tile, float x) {
  eng::Sprite* tileNode = eng::Sprite::create("ui/ui_craft_bg.png");
  tileNode->setName("tile_" + tile.id);
  tileNode->setAnchorPoint(eng::Vec2(0.f, 0.f));
  tileNode->setPosition(x, kTileY);
  tileNode->setOpacity(200);
  itemView->addChild(tileNode, kTileDepth);
  const eng::Size size = tileNode->getContentSize();
  eng::ui::Button* icon = ItemFrame("ui/craft/icons_frame_blue.png", tile.id);
  icon->setPosition(eng::Vec2(size.width * 0.5f, size.height - 20.f));
  InkLabel(icon, std::to_string(tile.count), 20, eng::Vec2(15.f, 12.f), eng::Vec2(0.f, 0.f));
  tileNode->addChild(icon, 1);
  InkLabel(tileNode, ItemName(tile.id), 20, eng::Vec2(size.width * 0.5f, size.height - 100.f));
  AddRecipe(tileNode, tile);
  AddTileButtons(tileNode, tile);
}

void CraftingScene::AddRecipe(eng::Node* tileNode, const ItemTile& tile) {
  const float middle = tileNode->getContentSize().width * 0.5f;
  for (size_t i = 0; i < tile.recipe.size(); ++i) {
    const RecipeLine& line = tile.recipe[i];
    eng::ui::Button* frame = ItemFrame("ui/craft/icons_frame.png", line.id);
    frame->setScale(kRecipeScale);
    const float frameHeight = frame->getContentSize().height * kRecipeScale;
    // Ingredients fill two columns row by row: the fourth one (i = 3) goes right because 3 is odd,
    // and one row down because the integer division 3 / 2 is 1.
    const float column = i % 2 == 0 ? -kRecipeColumnX : kRecipeColumnX;
    frame->setPosition(eng::Vec2(middle + column, kRecipeTop - static_cast<float>(i / 2) * (frameHeight + 4.f)));
    frame->setName("need_" + line.id);
    tileNode->addChild(frame, 1);
    // Beside the frame, at the tile's own size, so the counts stay readable.
    const float textX = middle + column + (i % 2 == 0 ? -40.f : 40.f);
    // Left-column counts end 40 px left of the frame's centre and right-column ones start 40 px
    // right of it, so longer numbers grow outwards and not over the frames.
    InkLabel(tileNode, std::to_string(line.have) + "/" + std::to_string(line.need), 20,
             eng::Vec2(textX, frame->getPositionY()), eng::Vec2(i % 2 == 0 ? 1.f : 0.f, 0.5f),
             line.have >= line.need ? kMetColour : kShortColour);
  }
}

void CraftingScene::AddTileButtons(eng::Node* tileNode, const ItemTile& tile) {
  const float width = tileNode->getContentSize().width;
  const bool both = tile.craftable && tile.canEquip;
  // On a 300 px tile two buttons are 140 px wide and placed at 75 and 225, which leaves 10 px
  // between them; a lone button is 260 px wide and placed at 150. The negative kButtonY puts them
  // below the tile's lower edge, in the room that kTileY leaves there.
  const float buttonWidth = both ? width / 2 - 10.f : width - 40.f;
  const std::string id = tile.id;
  if (tile.canEquip) {
    eng::ui::Button* equip = SizedButton("ui/ui_panel_02.png", Loc("Equip Now"), 24, eng::Size(buttonWidth, kButtonHeight));
    equip->setName("equip_" + id);
    equip->setPosition(eng::Vec2(both ? width * 0.25f : width * 0.5f, kButtonY));
    OnTap(equip, [this, id] { equipCallback(id); });
    tileNode->addChild(equip, 1);
  }
  if (tile.craftable) {
    eng::ui::Button* craft = SizedButton("ui/ui_panel_02.png", Loc("Craft Now"), 24, eng::Size(buttonWidth, kButtonHeight));
    craft->setName("craft_" + id);
    craft->setPosition(eng::Vec2(both ? width * 0.75f : width * 0.5f, kButtonY));
    OnTap(craft, [this, id] { craftCallback(id); });
    tileNode->addChild(craft, 1);
  }
}

// Gives back a tappable frame without a parent; the caller places it and adds it to a node. If no
// icon picture loads, the frame stays empty but still opens the item's panel.
eng::ui::Button* CraftingScene::ItemFrame(const std::string& frame, const std::string& id) {
  auto* button = eng::ui::Button::create(frame);
  button->setName(id);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  const eng::Size size = button->getContentSize();
  if (eng::Sprite* icon = eng::Sprite::create("ui/craft/" + id + ".png")) {
    icon->setPosition(size.width / 2, size.height / 2);
    button->addChild(icon, 1);
  }
  OnTap(button, [this, id] { itemInfoCallback(id); });
  return button;
}

void CraftingScene::craftCallback(const std::string& id) {
  host::analytics().logEvent("Craft", "Craft", "craft_" + id, 1);
  Workshop::Craft(id);
  UpdateItems(EItemType::ItemTypeCraft);
}

// UpdateItems switches the list to the craft tab whichever tab was showing. ShowEquip then toggles
// its panel, so this opens it when it was closed.
void CraftingScene::equipCallback(const std::string& id) {
  Workshop::Equip(id);
  UpdateItems(EItemType::ItemTypeCraft);
  ShowEquip();
}

void CraftingScene::sellCallback(const std::string& id) {
  if (!Workshop::SellOne(id)) return;
  bars.Refresh();
  UpdateItems(curTab);
  itemInfoCallback(id);  // the panel stays, showing the new count
}

// Both panels are built on this base. An earlier panel of the same name goes first, so
// getChildByName finds a single one and reopening acts as a refresh. onClose has to remove the
// panel itself; the close button only calls it.
eng::ui::ImageView* CraftingScene::OpenPanel(const char* name, std::function<void()> onClose) {
  if (eng::Node* old = getChildByName(name)) old->removeFromParentAndCleanup(true);
  const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
  auto* panel = eng::ui::ImageView::create("ui/settingbg.png");
  panel->setName(name);
  panel->setPosition(eng::Vec2(visible.width / 2, visible.height / 2));
  panel->setTouchEnabled(true);  // the tiles below stay out of reach
  addChild(panel, kPanelDepth);
  const eng::Size size = panel->getContentSize();
  auto* close = eng::ui::Button::create("ui/ui_x.png");
  close->setName("close");
  close->setPosition(eng::Vec2(size.width - 30.f, size.height - 30.f));
  OnTap(close, std::move(onClose));
  panel->addChild(close, 3);
  return panel;
}

void CraftingScene::itemInfoCallback(const std::string& name) {
  // The word "close" is a command here, not an item: the panel's close button sends it through
  // this same callback, so no item may have it as an id.
  if (name == "close") {
    if (eng::Node* panel = getChildByName(kInfoPanel)) panel->removeFromParentAndCleanup(true);
    return;
  }
  eng::ui::ImageView* panel = OpenPanel(kInfoPanel, [this] { itemInfoCallback("close"); });
  const eng::Size size = panel->getContentSize();
  auto* frame = eng::Sprite::create("ui/craft/icons_frame_blue.png");
  frame->setPosition(120.f, size.height - 120.f);
  panel->addChild(frame, 1);
  if (eng::Sprite* icon = eng::Sprite::create("ui/craft/" + name + ".png")) {
    icon->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(icon);
  }
  InkLabel(panel, ItemName(name), 32, eng::Vec2(200.f, size.height - 95.f), eng::Vec2(0.f, 0.5f));
  InkLabel(panel, Loc("inventory") + std::to_string(Workshop::Held(name)), 24, eng::Vec2(200.f, size.height - 145.f),
           eng::Vec2(0.f, 0.5f));
  auto* coin = eng::ui::Button::create("ui/coin_01.png");
  coin->setName(name);
  coin->setScale(0.5f);
  coin->setPosition(eng::Vec2(90.f, 215.f));
  OnTap(coin, [this, name] { itemInfoCallback(name); });
  panel->addChild(coin, 1);
  InkLabel(panel, std::to_string(ItemNumber(name, "gold")), 30, eng::Vec2(125.f, 215.f), eng::Vec2(0.f, 0.5f));
  InkLabel(panel, BonusLine(name), 30, eng::Vec2(size.width / 2, 160.f));
  eng::ui::Button* sell = MakeCaptionButton("ui/ui_board_s.png", Loc("Sell Item"), 24);
  sell->setName("sell_" + name);
  sell->setOpacity(200);
  sell->setPosition(eng::Vec2(size.width / 2, 75.f));
  // Selling the last one rebuilds this panel with Held at 0, which leaves the button disabled.
  sell->setEnabled(Workshop::Held(name) > 0);
  OnTap(sell, [this, name] { sellCallback(name); });
  panel->addChild(sell, 1);
}

// The slot decides which item field is quoted: damage for the three weapon slots, hp for armor,
// speed for boots. A melee item with damage 12 gives the texts for "Melee" and " Damage +"
// followed by 12; an item with any other slot gives an empty line.
std::string CraftingScene::BonusLine(const std::string& id) {
  const std::string slot = Workshop::Slot(id);
  const std::string damage = std::to_string(ItemNumber(id, "damage"));
  if (slot == "range") return Loc("Archer") + Loc(" Damage +") + damage;
  if (slot == "melee") return Loc("Melee") + Loc(" Damage +") + damage;
  if (slot == "wizard") return Loc("Wizard") + Loc(" Damage +") + damage;
  if (slot == "armor") return Loc("All ") + Loc("HP +") + std::to_string(ItemNumber(id, "hp"));
  if (slot == "boots") return Loc("Speed ") + std::to_string(ItemNumber(id, "speed"));
  return "";
}

// Works as a toggle: the tab and the panel's own close button both call it, and an open panel is
// removed instead of rebuilt.
void CraftingScene::ShowEquip() {
  if (eng::Node* open = getChildByName(kEquipPanel)) {
    open->removeFromParentAndCleanup(true);
    return;
  }
  eng::ui::ImageView* panel = OpenPanel(kEquipPanel, [this] { ShowEquip(); });
  const eng::Size size = panel->getContentSize();
  InkLabel(panel, Loc("show_equip"), 36, eng::Vec2(size.width / 2, size.height - 50.f));
  for (int row = 0; row < 3; ++row) AddEquipRow(panel, row);
}

void CraftingScene::AddEquipRow(eng::Node* panel, int row) {
  const EquipRow& info = kEquipRows[row];
  const float y = panel->getContentSize().height - 130.f - static_cast<float>(row) * 70.f;
  InkLabel(panel, Loc(info.labelKey) + " :", 20, eng::Vec2(60.f, y), eng::Vec2(0.f, 0.5f));
  const std::string worn = DataStore::GetInstance()->GetValue(std::string("equip_") + info.slot);
  if (worn.empty()) return;
  if (eng::Sprite* icon = eng::Sprite::create("ui/craft/" + worn + ".png")) {
    icon->setScale(0.5f);
    icon->setPosition(230.f, y);
    panel->addChild(icon, 1);
  }
  InkLabel(panel, ItemName(worn), 20, eng::Vec2(270.f, y), eng::Vec2(0.f, 0.5f));
  eng::ui::Button* details = SizedButton("ui/ui_ch_05.png", Loc("show_desc_item"), 20, eng::Size(150.f, 50.f));
  details->setName(std::string("desc_") + info.slot);
  details->setPosition(eng::Vec2(panel->getContentSize().width - 120.f, y));
  // worn is a local and must be copied into the listener. The three rows share one label named
  // "desc", so the old text goes first or the two would overlap.
  OnTap(details, [panel, info, worn] {
    if (eng::Node* old = panel->getChildByName("desc")) old->removeFromParentAndCleanup(true);
    const std::string text = Loc(info.descKey) + "\n" + Loc("name") + " : " + ItemName(worn) + "\n" +
                             Loc("damage_increase") + " : " + std::to_string(ItemNumber(worn, "damage"));
    eng::Label* desc = InkLabel(panel, text, 18, eng::Vec2(panel->getContentSize().width / 2, 70.f));
    if (desc) desc->setName("desc");
  });
  panel->addChild(details, 1);
}

void CraftingScene::menuBackCallback() { GoTo(Screen::Home); }
