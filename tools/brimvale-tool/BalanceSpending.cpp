/*
 * Spends the gold and gems held in the DataStore singleton, which carries all the state these
 * functions share. Offer functions look at the store and return Purchase values, a price with an
 * action, or nothing when there is nothing to sell. SpendCheapestFirst charges the price and runs
 * the action, then asks for fresh offers, because a purchase can change prices, slots and levels.
 * SpendLikeASteadyPlayer sets the order of draws, formation and upgrades.
 */
#include "BalanceSpending.h"

#include <algorithm>   // the strongest heroes first
#include <cstdlib>     // lrand48 for the draws
#include <functional>  // the spending actions
#include <optional>    // offers
#include <string>      // ids and keys
#include <utility>     // pairs
#include <vector>      // offers, the team

#include "CharacterClassField.h"
#include "DataStore.h"
#include "NumberText.h"
#include "TableField.h"

namespace {

// Levels run from 0 to 18, hence the 19 entries in the price tables. At 18 Upgrade makes no offer,
// so the last price is looked up but not charged.
constexpr int kMaxUpgradeLevel = 18;
constexpr int kFormationSlots = 5;
// The gold upgrade "spawn_power" prices by level (index = the current level).
constexpr int kSpawnRegenCost[19] = {500,   1000,  2000,  3000,  4000,  5000,  7000,   9000,   12000, 16000,
                                     20000, 25000, 30000, 37000, 50000, 70000, 100000, 130000, 150000};
// Indexed by the current level, so the first step, from 0 to 1, costs nothing.
constexpr int kGemUpgradeCost[19] = {0, 1, 1, 1, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
constexpr int kBeamUpgradeCost[19] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9};

// ---- the steady player's spending ----

struct Purchase {
  int cost = 0;
  // Applies the effect only; whoever runs it must take the cost from the currency itself.
  std::function<void()> buy;
};

DataStore* Store() { return DataStore::GetInstance(); }

std::string SlotKey(int slot) { return "char_" + std::to_string(slot); }

// A field that yields no integer reads as 0, so callers treat an absent price, flag or star count
// as zero.
int FieldInt(const rapidjson::Value& entry, const char* field) { return TableInt(TableMember(entry, field)).value_or(0); }

// Heroes auto battle will send: not the player's own hero, not a costume, not a flyer.
bool Fights(const std::string& id, const rapidjson::Value& entry) {
  return id != Store()->heroId && FieldInt(entry, "costume") != 1 &&
         ClassField(entry) != CharacterClass::Flying;
}

// The cheapest gold-priced hero not yet owned, into the first empty formation slot.
std::optional<Purchase> Recruit() {
  int emptySlot = -1;
  // Runs downwards so the last match, the lowest empty slot, is the one kept.
  for (int slot = kFormationSlots - 1; slot >= 0; --slot) {
    if (Store()->GetValue(SlotKey(slot)).empty()) emptySlot = slot;
  }
  const rapidjson::Value& table = TableMember(Store()->characterDoc, "character");
  if (emptySlot < 0 || !table.IsObject()) return std::nullopt;
  std::optional<Purchase> best;
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const int price = FieldInt(it->value, "gold");
    const std::string id = it->name.GetString();
    CharacterInfo owned;
    // A price of 0 or less means the hero is not sold for gold; this also covers entries without
    // the field.
    if (price <= 0 || !Fights(id, it->value) || Store()->GetCharacterInfo(id, owned)) continue;
    if (best && best->cost <= price) continue;
    // The action runs after this function has returned, so it captures the id and slot by value.
    best = Purchase{price, [id, emptySlot] {
                      Store()->AddCharacter(id, 1);
                      Store()->SetValue(SlotKey(emptySlot), id);
                    }};
  }
  return best;
}

// The lowest formation hero below its cap, one level up at the roster's price and growth.
std::optional<Purchase> LevelUpHero() {
  std::optional<Purchase> best;
  // Starts above real levels so the first hero below its cap is taken. The >= test below then lets
  // the lower slot win a tie.
  int lowest = 1 << 30;
  for (int slot = 0; slot < kFormationSlots; ++slot) {
    const std::string id = Store()->GetValue(SlotKey(slot));
    CharacterInfo info;
    if (id.empty() || !Store()->GetCharacterInfo(id, info)) continue;
    const rapidjson::Value& entry = Store()->GetChar(id);
    if (info.level >= FieldInt(entry, "star") * Store()->levelsPerStar || info.level >= lowest) continue;
    lowest = info.level;
    // The price comes from the level before the step. The action owns a copy of info, hence
    // mutable, and writes it back whole through UpdateCharacter, so it must run before anything
    // else changes that hero.
    best = Purchase{TruncToInt(Store()->GetNextGold(info.level)), [id, info]() mutable {
                      const rapidjson::Value& row = Store()->GetChar(id);
                      const double hp = TableNumber(TableMember(row, "hp")).value_or(0.0);
                      const double damage = TableNumber(TableMember(row, "damage")).value_or(0.0);
                      ++info.level;
                      // Stats are computed from the roster's base values rather than the previous
                      // level, so rounding does not build up. A base of 100 with a growth of 0.25
                      // gives 150 at level 3.
                      info.hp = TruncToInt(hp + hp * Store()->hpGrowth * (info.level - 1));
                      info.damage = static_cast<float>(damage + damage * Store()->damageGrowth * (info.level - 1));
                      Store()->UpdateCharacter(id, info);
                    }};
  }
  return best;
}

// Sells one level of an upgrade. The level is raised before the effect runs, so an effect that
// reads it sees the new one.
std::optional<Purchase> Upgrade(const std::string& levelKey, int cost, const std::function<void()>& effect) {
  if (Store()->GetValueInt(levelKey) >= kMaxUpgradeLevel) return std::nullopt;
  return Purchase{cost, [levelKey, effect] {
                    Store()->AddValueInt(levelKey, 1);
                    effect();
                  }};
}

// An upgrade whose effect is linear: each level adds the same step to a stored scale.
std::optional<Purchase> AddToScale(const std::string& levelKey, int cost, const std::string& scaleKey, float step) {
  return Upgrade(levelKey, cost, [scaleKey, step] { Store()->SetValueFloat(scaleKey, Store()->GetValueFloat(scaleKey) + step); });
}

// Clamps the stored level so it can index the 19-entry tables; the tables are read even when
// Upgrade then makes no offer.
int LevelIndex(const std::string& levelKey) { return std::clamp(Store()->GetValueInt(levelKey), 0, kMaxUpgradeLevel); }

// Order matters for equal prices: the earlier offer wins, so a recruit comes before a level-up.
// The max spawn power price rises by 1000 a level, from 1000 at level 0 to 18000 at level 17.
std::vector<std::optional<Purchase>> GoldOffers() {
  return {Recruit(), LevelUpHero(),
          AddToScale("spawn_regen_level", kSpawnRegenCost[LevelIndex("spawn_regen_level")], "spawn_regen_scale",
                     Store()->spawnRegenStep),
          AddToScale("max_spawn_power_level", 1000 * (LevelIndex("max_spawn_power_level") + 1), "max_spawn_power_scale",
                     Store()->maxSpawnPowerStep)};
}

std::vector<std::optional<Purchase>> GemOffers() {
  // These upgrades store nothing but their level, while the tower one also adds 100 to its hp
  // value.
  auto levelOnly = [] {};
  return {Upgrade("player_tower_hp_level", kGemUpgradeCost[LevelIndex("player_tower_hp_level")],
                  [] { Store()->AddValueInt("player_tower_hp", 100); }),
          Upgrade("meteo_level", kGemUpgradeCost[LevelIndex("meteo_level")], levelOnly),
          Upgrade("lightning_level", kGemUpgradeCost[LevelIndex("lightning_level")], levelOnly),
          Upgrade("beam_level", kBeamUpgradeCost[LevelIndex("beam_level")], levelOnly)};
}

// Buys the cheapest affordable offer again and again; true when anything was bought.
bool SpendCheapestFirst(const std::string& currency, const std::function<std::vector<std::optional<Purchase>>()>& offers) {
  bool bought = false;
  // Bounds one call to 1000 purchases even if the offers never run out.
  for (int round = 0; round < 1000; ++round) {
    std::optional<Purchase> cheapest;
    for (std::optional<Purchase>& offer : offers()) {
      // Offers beyond the purse are skipped before prices are compared. The strict comparison
      // keeps the earlier of two equal prices.
      if (offer && offer->cost <= Store()->GetValueInt(currency) && (!cheapest || offer->cost < cheapest->cost)) cheapest = offer;
    }
    if (!cheapest) return bought;
    Store()->AddValueInt(currency, -cheapest->cost);
    cheapest->buy();
    bought = true;
  }
  return bought;
}

// The gacha's "pick_3_6_star" lottery: every drawable hero above two stars, weighted by star
// (a dragon's weight a tenth).
std::string DrawThreeToSixStar() {
  // Indexed by star count; entry 0 is the weight for heroes above six stars.
  static constexpr int kStarWeight[] = {1, 800, 400, 200, 100, 40, 12};
  std::vector<std::pair<std::string, int>> weights;
  int total = 0;
  const rapidjson::Value& table = TableMember(Store()->characterDoc, "character");
  if (!table.IsObject()) return "";
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const int star = FieldInt(it->value, "star");
    if (FieldInt(it->value, "gacha") == 0 || FieldInt(it->value, "costume") == 1 || star <= 2) continue;
    int weight = star <= 6 ? kStarWeight[star] : kStarWeight[0];
    // Integer division: a six-star dragon's 12 becomes 1.
    if (FieldInt(it->value, "dragon") != 0) weight /= 10;
    weights.emplace_back(it->name.GetString(), weight);
    total += weight;
  }
  // Without a drawable hero the modulo below would divide by zero.
  if (total == 0) return "";
  // Walks the weights, subtracting each one passed. With weights 200, 100 and 40, a pick of 250
  // passes the first, leaves 50 and lands on the second. lrand48 is a process-wide sequence, so
  // extra draws shift what later callers get.
  long pick = lrand48() % total;
  for (const auto& [id, weight] : weights) {
    if (pick < weight) return id;
    pick -= weight;
  }
  return "";
}

// The owned heroes auto battle sends, strongest first (stars, then level).
std::vector<std::string> Team() {
  std::vector<std::pair<std::string, std::pair<int, int>>> owned;
  const rapidjson::Value& table = TableMember(Store()->characterDoc, "character");
  if (!table.IsObject()) return {};
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const std::string id = it->name.GetString();
    CharacterInfo info;
    if (!Fights(id, it->value) || !Store()->GetCharacterInfo(id, info)) continue;
    owned.push_back({id, {FieldInt(it->value, "star"), info.level}});
  }
  // Pairs compare by stars, then level. The stable sort keeps table order among equals, so the
  // formation does not shuffle between calls.
  std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> team;
  for (const auto& hero : owned) team.push_back(hero.first);
  return team;
}

// Counts over the whole team, which is not cut to the formation's five slots.
int StrongHeroes() {
  int strong = 0;
  for (const std::string& id : Team()) strong += FieldInt(Store()->GetChar(id), "star") >= 3 ? 1 : 0;
  return strong;
}

// An upgrade at its top makes no offer.
bool GemUpgradesAtTop() {
  for (const std::optional<Purchase>& offer : GemOffers()) {
    if (offer) return false;
  }
  return true;
}

// Rewrites all five slots. Those beyond the team's size are emptied, and that is where Recruit
// finds room.
void ArrangeFormation() {
  const std::vector<std::string> team = Team();
  for (int slot = 0; slot < kFormationSlots; ++slot) {
    Store()->SetValue(SlotKey(slot), static_cast<size_t>(slot) < team.size() ? team[static_cast<size_t>(slot)] : "");
  }
}

}  // namespace

void SpendLikeASteadyPlayer() {
  constexpr int kDrawPrice = 50;
  auto drawWhile = [](const std::function<bool()>& wanted) {
    // The condition is asked again before each draw, so drawing stops as soon as the goal is met
    // or fewer than 50 gems remain.
    while (wanted() && Store()->GetValueInt("gem") >= kDrawPrice) {
      Store()->AddValueInt("gem", -kDrawPrice);
      const std::string id = DrawThreeToSixStar();
      CharacterInfo owned;
      // An owned hero is left as it is; the gems are spent all the same and the seen mark is still
      // set.
      if (!id.empty() && !Store()->GetCharacterInfo(id, owned)) Store()->AddCharacter(id, 1);
      if (!id.empty()) Store()->SetValueInt("seen_" + id, 1);
    }
  };
  auto spendGold = [] {
    // Arranging first lets Recruit see the true empty slots and LevelUpHero see the strongest
    // heroes. The second pass is needed because recruits and new levels can change the ranking.
    ArrangeFormation();
    SpendCheapestFirst("gold", GoldOffers);
    ArrangeFormation();
  };
  drawWhile([] { return StrongHeroes() < kFormationSlots; });
  spendGold();
  // Returning here saves the gems for further draws after later battles, so no gem upgrade is
  // bought before five strong heroes are owned.
  if (StrongHeroes() < kFormationSlots) return;
  SpendCheapestFirst("gem", GemOffers);
  // Once every gem upgrade is at its top, the gems left buy more draws: a hero of more stars
  // than the team's weakest takes its place and the spare gold levels it.
  if (!GemUpgradesAtTop()) return;
  drawWhile([] { return true; });
  spendGold();
}
