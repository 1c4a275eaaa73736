// The workshop's rules over the item table and the save: which items a tab lists, what a recipe
// needs against what is held, and crafting, wearing and selling. No screen here.
#pragma once

#include <string>  // item ids
#include <vector>  // tiles and recipes

// The crafting screen's tabs.
enum class EItemType { ItemTypeCraft = 0, ItemTypeIngredient = 1 };

struct RecipeLine {
  std::string id;
  int need = 0;
  int have = 0;
};

struct ItemTile {
  std::string id;
  int count = 0;                    // copies held
  std::vector<RecipeLine> recipe;   // empty for an item without one
  bool craftable = false;           // has a recipe (or none at all) and every need is met
  bool canEquip = false;            // craft tab only: held, wearable and not worn now
};

class Workshop {
 public:
  // The tiles of a tab, in item-table order.
  static std::vector<ItemTile> Tiles(EItemType tab);
  // An item's recipe with the held counts; craftable is false when the item has no recipe
  // ("none") or a need is short.
  static std::vector<RecipeLine> Recipe(const std::string& id, bool& craftable);

  // Takes exactly the recipe's needs and adds one copy, as one save. False (nothing changed)
  // when a need is short or the item cannot be crafted.
  static bool Craft(const std::string& id);
  // Wears a held item in its slot, replacing what was there. False for an item without a slot
  // or not held.
  static bool Equip(const std::string& id);
  // One copy for the item's gold price, as one save. False when none is held.
  static bool SellOne(const std::string& id);

  // "melee", "range", "wizard", "armor", "boots", else "".
  static std::string Slot(const std::string& id);
  static int Held(const std::string& id);

 private:
  // An item no longer held cannot stay worn.
  static void TakeOffIfGone(const std::string& id);
};
