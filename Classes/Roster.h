// The roster's rules on the save: which cards a filter lists, the five-slot formation, levelling
// up with gold, selling, recruiting, and the hero's one costume. The roster screen draws what
// these decide; tests and tools can call them without a screen.
#pragma once

#include <string>  // character ids
#include <vector>  // card lists and stat rows

#include <rapidjson/document.h>  // table entries

#include "CharacterInfo.h"

class Roster {
 public:
  // The roster's filter buttons, with the values the screen has always used.
  enum EFilterChar {
    FilterFriend = 0,
    FilterMelee = 2,
    FilterArcher = 3,
    FilterWizard = 4,
    FilterFlying = 5,
    FilterCostume = 6,
  };
  static constexpr int kSlots = 5;

  // The cards of a filter in their order, and how many entries the row's width makes room for.
  struct CardList {
    std::vector<std::string> ids;
    int counted = 0;
  };
  static CardList Cards(EFilterChar filter);

  // The character table's entry of id (a null value when there is none) and its fields; a
  // missing or mistyped field reads 0 or "".
  static const rapidjson::Value& Entry(const std::string& id);
  static int EntryInt(const std::string& id, const char* field);
  static std::string EntryText(const std::string& id, const char* field);

  static bool IsOwned(const std::string& id);
  static bool IsOwned(const std::string& id, CharacterInfo& info);
  static bool IsHero(const std::string& id);
  static bool IsCostume(const std::string& id);
  static std::string SlotKey(int slot);
  // The first slot holding id, or -1.
  static int SlotOf(const std::string& id);
  // The entry's name in the text language; English when the language has no names.
  static std::string DisplayName(const std::string& id);
  // The highest level id may reach: its stars times the levels per star.
  static int LevelCap(const std::string& id);
  // What levelling id costs at its current level.
  static int LevelUpPrice(int level);

  enum class Outcome { Done, NotEnoughGold, NotEnoughGem, MaxLevel, Refused };
  // One level for an owned character other than the hero, paid in gold; the new level in newLevel.
  static Outcome LevelUp(const std::string& id, int* newLevel = nullptr);

  // Puts id into the slot: an empty slot takes it (leaving its old slot empty), a formation
  // member swaps with the occupant, anyone else takes the slot and the occupant leaves.
  static void PutInSlot(int slot, const std::string& id);
  // Clears every slot holding id.
  static void Undeploy(const std::string& id);

  // Whether id may be sold: never "peter" and never the hero.
  static bool CanSell(const std::string& id);
  // A gold-priced character pays back a fifth of its gold, any other one gem; then it leaves
  // the roster and the formation.
  static Outcome Sell(const std::string& id);

  // Whether a not-owned character can be paid for now.
  static Outcome CanRecruit(const std::string& id);
  // Pays for id, adds it at level 1 and puts it into the first empty slot, if any.
  static Outcome Recruit(const std::string& id);

  static Outcome CanBuyCostume(const std::string& id);
  // The hero's costume becomes id (replacing an earlier one) and is worn at once.
  static Outcome BuyCostume(const std::string& id);
  // Puts the owned costume on or takes it off.
  static void ToggleCostume();

  // One row of the character panel: its icon bar and the value written on it.
  struct StatRow {
    std::string icon;
    std::string value;
    float fontSize = 18.f;
  };
  // The panel's rows for id; the attack-speed and speed rows are left out on the costume filter.
  static std::vector<StatRow> StatRows(const std::string& id, EFilterChar filter);
  // The damage of the weapon worn in the slot of id's class; 0 for a class without one.
  static float EquipmentBonus(const std::string& id);
};
