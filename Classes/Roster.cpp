/*
 * Answers the roster's questions from the character table and the save, both reached through
 * DataStore, and writes the player's choices back to the save. Nothing is cached here, so each
 * call sees the current gold, gems, slots and ownership. The formation is the five save values
 * named by SlotKey, where an empty text means a free slot. Actions first check whether they are
 * allowed, then make their related writes while a DataStore::Transaction is in scope, so a refusal
 * leaves the save as it was.
 */
#include "Roster.h"

#include "CharacterClassField.h"
#include "DataStore.h"
#include "NumberText.h"
#include "TableField.h"

namespace {

DataStore* Store() { return DataStore::GetInstance(); }

const rapidjson::Value& Table() { return TableMember(Store()->characterDoc, "character"); }
const rapidjson::Value& Entry(const std::string& id) { return TableMember(Table(), id); }

int Int(const rapidjson::Value& entry, const char* field) { return TableInt(TableMember(entry, field)).value_or(0); }
double Number(const rapidjson::Value& entry, const char* field) {
  return TableNumber(TableMember(entry, field)).value_or(0.0);
}
std::string Text(const rapidjson::Value& entry, const std::string& field) {
  return TableString(TableMember(entry, field)).value_or("");
}
std::string NumberText(const rapidjson::Value& entry, const char* field) {
  return FloatText(static_cast<float>(Number(entry, field)));
}

// The class a filter lists, or nullopt for the friend and costume rows.
std::optional<CharacterClass> FilterClass(Roster::EFilterChar filter) {
  switch (filter) {
    case Roster::FilterMelee: return CharacterClass::Melee;
    case Roster::FilterArcher: return CharacterClass::Archer;
    case Roster::FilterWizard: return CharacterClass::Wizard;
    case Roster::FilterFlying: return CharacterClass::Flying;
    case Roster::FilterFriend:
    case Roster::FilterCostume: return std::nullopt;
  }
  // Reached only by a value outside the named filters, such as 1, which is then treated like a row
  // without a class.
  return std::nullopt;
}

bool ClassMatches(const rapidjson::Value& entry, Roster::EFilterChar filter) {
  const std::optional<CharacterClass> wanted = FilterClass(filter);
  // A filter without a class accepts every entry.
  return !wanted || ClassField(entry) == *wanted;
}

// Counted for the row's width; formation members among them lead the friend row.
bool CountedForRow(const std::string& id, const rapidjson::Value& entry, Roster::EFilterChar filter) {
  if (filter == Roster::FilterFriend) return Roster::IsOwned(id);
  return Int(entry, "gacha") != 0 && ClassMatches(entry, filter);
}

// Decides the second pass of Cards, which has already dropped the hero and the formation members.
bool ListedAfterFormation(const std::string& id, const rapidjson::Value& entry, Roster::EFilterChar filter) {
  const bool owned = Roster::IsOwned(id);
  if (filter == Roster::FilterFriend) {
    // Every owned character, whether it came from the gacha or joined in a story: one that left
    // the formation must stay selectable to be sent again.
    return owned && Int(entry, "costume") != 1;
  }
  // The costume the hero already has is left out, as CanBuyCostume would refuse it.
  if (filter == Roster::FilterCostume) return Int(entry, "costume") != 0 && Store()->GetValue("costume") != id;
  if (!ClassMatches(entry, filter)) return false;
  // An entry without a gold price appears in a class row only once it is owned; one with a gold
  // price appears before that too.
  return (Int(entry, "gold") != 0 || owned) && Int(entry, "costume") != 1 && Int(entry, "gacha") != 0;
}

std::string HealthText(const std::string& id, bool owned, const CharacterInfo& info) {
  const rapidjson::Value& entry = Entry(id);
  if (Roster::IsHero(id)) return std::to_string(Store()->GetHeroHealth(true));
  const double hp = Number(entry, "hp");
  // Level 1 is the table's plain value and each further level adds the same share of it: 200 hp
  // with a growth of 0.25 gives 300 at level 3.
  if (owned) return std::to_string(TruncToInt(hp + hp * Store()->hpGrowth * (info.level - 1)));
  if (Roster::IsCostume(id)) return std::to_string(Store()->GetHeroHealth(false)) + " + " + NumberText(entry, "hp");
  return NumberText(entry, "hp");
}

std::string DamageText(const std::string& id, bool owned, const CharacterInfo& info) {
  const float bonus = Roster::EquipmentBonus(id);
  if (Roster::IsHero(id)) {
    // The hero's damage already holds the staff; the row shows the two parts.
    return FloatText(Store()->GetHeroDamage(true) - bonus) + " +" + FloatText(bonus);
  }
  // Damage comes from the saved record, while HealthText works health out from the table. A
  // changed growth value therefore shows in the health at once, but in the damage only after the
  // next LevelUp.
  if (owned) return FloatText(info.damage) + (bonus > 0.f ? " +" + FloatText(bonus) : "");
  const rapidjson::Value& entry = Entry(id);
  if (Roster::IsCostume(id)) return FloatText(Store()->GetHeroDamage(false)) + " + " + NumberText(entry, "damage");
  return NumberText(entry, "damage");
}

}  // namespace

// The leading :: picks the file's own helper; without it the name would mean this method, which
// would call itself without end.
const rapidjson::Value& Roster::Entry(const std::string& id) { return ::Entry(id); }

int Roster::EntryInt(const std::string& id, const char* field) { return Int(::Entry(id), field); }

std::string Roster::EntryText(const std::string& id, const char* field) { return Text(::Entry(id), field); }

// Goes through the table twice. The first pass counts the row's entries and, on the friend row,
// puts the formation members right behind the hero, in table order and not slot order. The second
// adds the others. On the other rows formation members are counted but not listed, so counted can
// be larger than the number of ids, and the hero is never counted.
Roster::CardList Roster::Cards(EFilterChar filter) {
  CardList list;
  const std::string& hero = Store()->heroId;
  const rapidjson::Value& table = Table();
  // Walking the members of a value that is no object is not allowed in rapidjson, so a missing
  // table gives an empty list.
  if (!table.IsObject()) return list;
  if (filter == FilterFriend) list.ids.push_back(hero);
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const std::string id = it->name.GetString();
    if (id == hero || !CountedForRow(id, it->value, filter)) continue;
    ++list.counted;
    if (filter == FilterFriend && SlotOf(id) >= 0) list.ids.push_back(id);
  }
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const std::string id = it->name.GetString();
    if (id == hero || SlotOf(id) >= 0 || !ListedAfterFormation(id, it->value, filter)) continue;
    list.ids.push_back(id);
  }
  return list;
}

bool Roster::IsOwned(const std::string& id) {
  CharacterInfo info;
  return IsOwned(id, info);
}

bool Roster::IsOwned(const std::string& id, CharacterInfo& info) { return !id.empty() && Store()->GetCharacterInfo(id, info); }

bool Roster::IsHero(const std::string& id) { return id == Store()->heroId; }

bool Roster::IsCostume(const std::string& id) { return Int(Entry(id), "costume") != 0; }

std::string Roster::SlotKey(int slot) { return "char_" + std::to_string(slot); }

int Roster::SlotOf(const std::string& id) {
  // Free slots hold an empty text, so an empty id would otherwise be found in the first free slot.
  if (id.empty()) return -1;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (Store()->GetValue(SlotKey(slot)) == id) return slot;
  }
  return -1;
}

std::string Roster::DisplayName(const std::string& id) {
  const std::string key = "name_" + Store()->language;
  // This one entry stands for the whole table: if it lacks a name in the language, English is used
  // for everyone. An entry that lacks its own name falls back to English, and then to its id.
  const bool languageHasNames = TableMember(Entry("peter"), key).IsString();
  const rapidjson::Value& entry = Entry(id);
  std::string name = Text(entry, languageHasNames ? key : "name_en");
  if (name.empty()) name = Text(entry, "name_en");
  return name.empty() ? id : name;
}

// With 10 levels per star, 3 stars allow level 30. An entry without stars gets 0, so LevelUp
// cannot raise it.
int Roster::LevelCap(const std::string& id) { return Store()->levelsPerStar * Int(Entry(id), "star"); }

int Roster::LevelUpPrice(int level) { return TruncToInt(Store()->GetNextGold(level)); }

Roster::Outcome Roster::LevelUp(const std::string& id, int* newLevel) {
  CharacterInfo info;
  if (IsHero(id) || !IsOwned(id, info)) return Outcome::Refused;
  DataStore* store = Store();
  const int price = LevelUpPrice(info.level);
  // The price is checked before the cap, so a character at its cap reports NotEnoughGold while the
  // gold is short and MaxLevel otherwise.
  if (store->GetValueInt("gold") < price) return Outcome::NotEnoughGold;
  if (info.level >= LevelCap(id)) return Outcome::MaxLevel;
  const rapidjson::Value& entry = Entry(id);
  info.level += 1;
  const double hp = Number(entry, "hp");
  const double damage = Number(entry, "damage");
  // Worked out from the table's base values and not from the previous level, so cutting to whole
  // numbers does not add up over many levels.
  info.hp = TruncToInt(hp + hp * store->hpGrowth * (info.level - 1));
  info.damage = static_cast<float>(damage + damage * store->damageGrowth * (info.level - 1));
  DataStore::Transaction together;  // the level and its price
  store->UpdateCharacter(id, info);
  store->AddValueInt("gold", -price);
  if (newLevel) *newLevel = info.level;
  return Outcome::Done;
}

void Roster::PutInSlot(int slot, const std::string& id) {
  if (slot < 0 || slot >= kSlots || IsHero(id) || !IsOwned(id)) return;
  DataStore* store = Store();
  const std::string key = SlotKey(slot);
  const std::string occupant = store->GetValue(key);
  // The occupant and the old slot must both be read before the first write: afterwards the
  // occupant is overwritten, and SlotOf could find id in its new place. With a in slot 0 and b in
  // slot 1, putting a into slot 1 then writes b into slot 0.
  const int from = SlotOf(id);
  if (from == slot) return;
  DataStore::Transaction together;  // a swap never leaves one hero in two slots
  store->SetValue(key, id);
  // Someone from outside the formation has no slot to hand over; the former occupant loses its
  // place but stays owned.
  if (from < 0) return;
  // Into an empty slot the member moves; onto an occupied one the two swap.
  store->SetValue(SlotKey(from), occupant);
}

void Roster::Undeploy(const std::string& id) {
  if (id.empty()) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (Store()->GetValue(SlotKey(slot)) == id) Store()->SetValue(SlotKey(slot), "");
  }
}

bool Roster::CanSell(const std::string& id) { return id != "peter" && !IsHero(id); }

Roster::Outcome Roster::Sell(const std::string& id) {
  if (!CanSell(id) || !IsOwned(id)) return Outcome::Refused;
  const int gold = Int(Entry(id), "gold");
  DataStore::Transaction together;  // the refund, the hero and its slot
  if (gold >= 1) {
    // A whole-number division of the table's price, whatever the level: 99 gold pays back 19, and
    // a price below 5 pays nothing.
    Store()->AddValueInt("gold", gold / 5);
  } else {
    Store()->AddValueInt("gem", 1);
  }
  Store()->RemoveCharacter(id);
  // Without this the slot would go on naming a character that is no longer owned.
  Undeploy(id);
  return Outcome::Done;
}

Roster::Outcome Roster::CanRecruit(const std::string& id) {
  const rapidjson::Value& entry = Entry(id);
  if (!entry.IsObject() || IsHero(id) || IsCostume(id) || IsOwned(id)) return Outcome::Refused;
  const int gold = Int(entry, "gold");
  const int price = Int(entry, "price");
  if (gold > Store()->GetValueInt("gold")) return Outcome::NotEnoughGold;
  // Gems matter only when there is no gold price; with one, the gem price is ignored here and in
  // Recruit.
  if (gold == 0 && price > Store()->GetValueInt("gem")) return Outcome::NotEnoughGem;
  // An entry with neither price is not free but cannot be recruited at all.
  if (gold <= 0 && price <= 0) return Outcome::Refused;
  return Outcome::Done;
}

Roster::Outcome Roster::Recruit(const std::string& id) {
  // Checked again when the answer comes, so a changed balance never goes below zero.
  const Outcome allowed = CanRecruit(id);
  if (allowed != Outcome::Done) return allowed;
  const rapidjson::Value& entry = Entry(id);
  const int gold = Int(entry, "gold");
  DataStore::Transaction together;  // the price, the hero and its slot
  if (gold > 0) {
    Store()->AddValueInt("gold", -gold);
  } else {
    Store()->AddValueInt("gem", -Int(entry, "price"));
  }
  Store()->AddCharacter(id, 1);
  for (int slot = 0; slot < kSlots; ++slot) {
    if (!Store()->GetValue(SlotKey(slot)).empty()) continue;
    Store()->SetValue(SlotKey(slot), id);
    // Stops at the first free slot, so the newcomer does not fill the others too. With no free
    // slot it simply joins the roster.
    break;
  }
  return Outcome::Done;
}

Roster::Outcome Roster::CanBuyCostume(const std::string& id) {
  if (!IsCostume(id) || Store()->GetValue("costume") == id) return Outcome::Refused;
  if (Store()->GetValueInt("gem") < Int(Entry(id), "price")) return Outcome::NotEnoughGem;
  return Outcome::Done;
}

Roster::Outcome Roster::BuyCostume(const std::string& id) {
  const Outcome allowed = CanBuyCostume(id);
  if (allowed != Outcome::Done) return allowed;
  DataStore::Transaction together;  // the costume and its price
  // The save holds a single costume, so the earlier one is lost here, and going back to it means
  // paying its price again.
  Store()->SetValue("costume", id);
  Store()->SetValueInt("use_costume", 1);
  Store()->AddValueInt("gem", -Int(Entry(id), "price"));
  return Outcome::Done;
}

void Roster::ToggleCostume() {
  const bool wearing = Store()->GetValueInt("use_costume") != 0;
  const bool owned = !Store()->GetValue("costume").empty();
  // Without an owned costume the result is 0 whatever the value was before.
  Store()->SetValueInt("use_costume", !wearing && owned ? 1 : 0);
}

std::vector<Roster::StatRow> Roster::StatRows(const std::string& id, EFilterChar filter) {
  DataStore* store = Store();
  CharacterInfo info;
  const bool owned = IsOwned(id, info);
  const bool hero = IsHero(id);
  const bool plainCharacter = !hero && !IsCostume(id);
  const rapidjson::Value& entry = Entry(id);
  // The hero's level is the team's level in the save; anyone else's comes from the character
  // record, which is filled only when owned. The rows that use it are added only for owned ids.
  const int level = hero ? store->GetValueInt("team_level") : info.level;
  std::vector<StatRow> rows;
  if (owned) rows.push_back({"ui/iconbar/lv.png", std::to_string(level)});
  if (plainCharacter) rows.push_back({"ui/iconbar/maxlv.png", std::to_string(LevelCap(id)), 22.f});
  rows.push_back({"ui/iconbar/hpbar.png", HealthText(id, owned, info)});
  rows.push_back({"ui/iconbar/attackbar.png", DamageText(id, owned, info)});
  if (filter != FilterCostume) {
    const std::string interval = hero ? FloatText(store->GetHeroAttackSpeed()) : NumberText(entry, "attack_speed");
    rows.push_back({"ui/iconbar/attackbar.png", "1 / " + interval + "s"});
    rows.push_back({"ui/iconbar/speed.png", NumberText(entry, "speed")});
  }
  if (plainCharacter) {
    rows.push_back({"ui/iconbar/spawncost.png", NumberText(entry, "spawn_cost")});
    rows.push_back({"ui/iconbar/time.png", NumberText(entry, "spawn_regen") + store->GetLocText(" s")});
  }
  if (owned) rows.push_back({"ui/iconbar/price.png", std::to_string(LevelUpPrice(level))});
  return rows;
}

float Roster::EquipmentBonus(const std::string& id) {
  const char* key = WeaponKey(ClassField(Entry(id)));
  if (!key) return 0.f;
  const std::string item = Store()->GetValue(key);
  if (item.empty()) return 0.f;
  const rapidjson::Value& items = TableMember(Store()->itemDoc, "item");
  // A lookup that fails gives a null value which can be searched again, so an unknown item or one
  // without damage ends as 0.
  return static_cast<float>(TableNumber(TableMember(TableMember(items, item), "damage")).value_or(0.0));
}
