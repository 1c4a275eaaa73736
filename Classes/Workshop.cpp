/*
 * Applies the item table's recipes, slots and prices to the save, where "item_" plus an id holds a
 * count and "equip_" plus a slot holds the worn id. Tiles and Craft share Recipe, so a tile's
 * craftable flag and the crafting itself follow the same test. Craft and SellOne group their
 * writes in a transaction and call TakeOffIfGone after lowering a count, because it reads the
 * count again.
 */
#include "Workshop.h"

#include "DataStore.h"
#include "TableField.h"

namespace {

constexpr const char* kSlots[] = {"melee", "range", "wizard", "armor", "boots"};
constexpr const char* kNoRecipe = "none";

const rapidjson::Value& Items() { return TableMember(DataStore::GetInstance()->itemDoc, "item"); }

const rapidjson::Value& Item(const std::string& id) { return TableMember(Items(), id); }

std::string Field(const rapidjson::Value& item, const char* field) {
  return TableString(TableMember(item, field)).value_or("");
}

// A missing or zero "show" hides the item. The craft tab lists everything but ingredients, held or
// not; the other tab lists held things whose type is not "item", so a third type can appear on
// both.
bool Listed(const rapidjson::Value& item, EItemType tab, int count) {
  if (TableInt(TableMember(item, "show")).value_or(0) == 0) return false;
  const std::string type = Field(item, "type");
  if (tab == EItemType::ItemTypeCraft) return type != "ingredient";
  return type != "item" && count > 0;
}

}  // namespace

int Workshop::Held(const std::string& id) { return DataStore::GetInstance()->GetValueInt("item_" + id); }

std::string Workshop::Slot(const std::string& id) {
  const std::string slot = Field(Item(id), "slot");
  // A slot name outside the list counts as no slot, so no "equip_" key is formed from it.
  for (const char* known : kSlots) {
    if (slot == known) return slot;
  }
  return "";
}

std::vector<RecipeLine> Workshop::Recipe(const std::string& id, bool& craftable) {
  std::vector<std::string> names;
  std::vector<int> counts;
  DataStore::GetInstance()->GetIngredientsArray(id, names, counts);
  craftable = true;
  std::vector<RecipeLine> recipe;
  for (size_t i = 0; i < names.size() && i < counts.size(); ++i) {
    // The "none" entry bars crafting without adding a line, whereas an empty ingredient list
    // leaves craftable true.
    if (names[i] == kNoRecipe) {
      craftable = false;
      continue;
    }
    RecipeLine line{names[i], counts[i], Held(names[i])};
    // A negative need is refused because subtracting it would add copies: 3 held less -2 would
    // give 5.
    if (line.need < 0 || line.have < line.need) craftable = false;
    recipe.push_back(line);
  }
  return recipe;
}

std::vector<ItemTile> Workshop::Tiles(EItemType tab) {
  std::vector<ItemTile> tiles;
  const rapidjson::Value& items = Items();
  if (!items.IsObject()) return tiles;
  DataStore* store = DataStore::GetInstance();
  for (auto it = items.MemberBegin(); it != items.MemberEnd(); ++it) {
    ItemTile tile;
    tile.id = it->name.GetString();
    tile.count = Held(tile.id);
    if (!Listed(it->value, tab, tile.count)) continue;
    tile.recipe = Recipe(tile.id, tile.craftable);
    const std::string slot = Slot(tile.id);
    tile.canEquip = tab == EItemType::ItemTypeCraft && tile.count > 0 && !slot.empty() &&
                    store->GetValue("equip_" + slot) != tile.id;
    tiles.push_back(std::move(tile));
  }
  return tiles;
}

bool Workshop::Craft(const std::string& id) {
  bool craftable = false;
  const std::vector<RecipeLine> recipe = Recipe(id, craftable);
  // An id missing from the table could still pass with an empty recipe, hence the null test.
  if (!craftable || Item(id).IsNull()) return false;
  DataStore* store = DataStore::GetInstance();
  {
    DataStore::Transaction together;
    for (const RecipeLine& line : recipe) {
      // With 5 held and 3 needed, 2 is written.
      store->SetValueInt("item_" + line.id, line.have - line.need);
      TakeOffIfGone(line.id);
    }
    store->AddValueInt("item_" + id, 1);
  }
  return true;
}

bool Workshop::Equip(const std::string& id) {
  const std::string slot = Slot(id);
  if (slot.empty() || Held(id) <= 0) return false;
  DataStore::GetInstance()->SetValue("equip_" + slot, id);
  return true;
}

bool Workshop::SellOne(const std::string& id) {
  const int count = Held(id);
  if (count <= 0) return false;
  DataStore* store = DataStore::GetInstance();
  // An item without a gold price sells for 0.
  const int price = TableInt(TableMember(Item(id), "gold")).value_or(0);
  {
    DataStore::Transaction together;
    store->SetValueInt("item_" + id, count - 1);
    store->AddValueInt("gold", price);
    TakeOffIfGone(id);
  }
  return true;
}

void Workshop::TakeOffIfGone(const std::string& id) {
  const std::string slot = Slot(id);
  DataStore* store = DataStore::GetInstance();
  // A slot now worn by a different item is left alone, as is one whose item still has copies.
  if (slot.empty() || Held(id) > 0 || store->GetValue("equip_" + slot) != id) return;
  store->SetValue("equip_" + slot, "");
}
