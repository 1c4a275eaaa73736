// DataStore: the progression rules. Inputs are read from the save and the tables at each call.
#include <algorithm>    // max, clamp
#include <string_view>  // field names

#include "DataStore.h"
#include "DataTableFiles.h"
#include "GameSingleton.h"
#include "NumberText.h"
#include "TableField.h"

namespace {

constexpr int kFormationSlots = 5;

}  // namespace

int DataStore::GetHeroHealth(bool withCostume) {
  long long health = 10LL * GetValueInt("team_level") + 100;
  if (withCostume && GetValueInt("use_costume") == 1) {
    std::string costume = GetValue("costume");
    health += IntField(GetChar(costume), "hp", 0, std::string(datatable::kCharacter) + ": costume '" + costume + "'");
  }
  return ClampToInt(health);
}

float DataStore::GetHeroDamage(bool withCostume) {
  long long damage = TruncToInt(0.6 * GetValueInt("team_level") + 5.0);
  if (withCostume && GetValueInt("use_costume") == 1) {
    std::string costume = GetValue("costume");
    damage += IntField(GetChar(costume), "damage", 0, std::string(datatable::kCharacter) + ": costume '" + costume + "'");
  }
  std::string wizardItem = GetValue("equip_wizard");
  if (!wizardItem.empty()) {
    const rapidjson::Value& item = Entry(itemDoc, "item", wizardItem, datatable::kItem);
    double bonus = NumberField(item, "damage", 0.0, std::string(datatable::kItem) + ": item '" + wizardItem + "'");
    damage = TruncToInt(static_cast<double>(damage) + bonus);
  }
  return static_cast<float>(ClampToInt(damage));
}

float DataStore::GetHeroAttackSpeed() {
  return static_cast<float>(std::max(1.5, 3.0 - 0.005 * GetValueInt("team_level")));
}

float DataStore::GetMeteoDamage() { return static_cast<float>(ClampToInt(4LL * GetValueInt("meteo_level") + 5)); }

float DataStore::GetLightningDamage() { return static_cast<float>(1.2 * GetValueInt("lightning_level") + 2.0); }

float DataStore::GetLightningStunTime() { return static_cast<float>(0.3 * GetValueInt("lightning_level") + 3.0); }

// Element `index` of a level-table array. Past either end the nearest element stands in, so a
// level beyond the table keeps the last price; an empty or missing array gives nothing.
std::optional<double> DataStore::LevelTableValue(const char* array, long long index) {
  const rapidjson::Value& values = TableMember(TableMember(levelupgoldDoc, "levelupgold"), array);
  int size = values.IsArray() ? TableSize(values) : 0;
  std::string where = std::string(datatable::kLevelUpGold) + ": \"" + array + "\"";
  if (size == 0) {
    ReportOnce(where + " is missing or empty");
    return std::nullopt;
  }
  if (index < 0 || index >= size) {
    ReportOnce(where + " has no element " + std::to_string(index) + "; the nearest one is used");
    index = std::clamp<long long>(index, 0, size - 1);
  }
  std::optional<double> value = TableNumber(TableElement(values, static_cast<int>(index)));
  if (!value) ReportOnce(where + " element " + std::to_string(index) + " is not a number");
  return value;
}

float DataStore::GetNextGold(int level) {
  return static_cast<float>(LevelTableValue("gold", static_cast<long long>(level) - 1).value_or(0.0));
}

float DataStore::GetDropGold(int level) {
  return static_cast<float>(LevelTableValue("drop_gold", static_cast<long long>(level) - 1).value_or(0.0));
}

void DataStore::AddExp(int amount) {
  // The level and the experience left over are written together.
  Transaction both;
  int level = GetValueInt("team_level");
  long long exp = static_cast<long long>(GetValueInt("team_exp")) + amount;
  // Unlike the level prices, the need is indexed by the level itself. Without a need there is
  // no level to gain: the experience is kept for when the table is back.
  std::optional<double> need = LevelTableValue("exp", level);
  if (need && exp >= TruncToInt(*need)) {
    exp = std::max(0LL, exp - TruncToInt(*need));
    // The battle or home scene shows its level-up notice.
    GameSingleton::GetInstance()->teamLevelUp = true;
    SetValueInt("team_level", ClampToInt(static_cast<long long>(level) + 1));
  }
  SetValueInt("team_exp", ClampToInt(exp));
}

int DataStore::GetNumUsingChar() {
  int used = 0;
  for (int slot = 0; slot < kFormationSlots; ++slot) {
    if (!GetValue("char_" + std::to_string(slot)).empty()) ++used;
  }
  return used;
}

// Single precision throughout: float(base) + float(stage) * float(ratio). "gold" is read as an
// integer, the other bases as numbers.
float DataStore::DungeonValue(const std::string& dungeon, int stage, const char* base, const char* ratio) {
  const rapidjson::Value& entry = Entry(infiniteDoc, "infinite", dungeon, datatable::kInfinite);
  std::string where = std::string(datatable::kInfinite) + ": dungeon '" + dungeon + "'";
  float start = std::string_view(base) == "gold" ? static_cast<float>(IntField(entry, base, 0, where))
                                                 : static_cast<float>(NumberField(entry, base, 0.0, where));
  float growth = static_cast<float>(NumberField(entry, ratio, 0.0, where));
  return start + static_cast<float>(stage) * growth;
}

int DataStore::GetDPDropGold(const std::string& dungeon, int stage) {
  return TruncToInt(DungeonValue(dungeon, stage, "gold", "gold_ratio"));
}

float DataStore::GetDPEnemyHP(const std::string& dungeon, int stage) { return DungeonValue(dungeon, stage, "hp", "hp_ratio"); }

float DataStore::GetDPEnemyDam(const std::string& dungeon, int stage) {
  return DungeonValue(dungeon, stage, "dam", "dam_ratio");
}

float DataStore::GetDPDropExp(const std::string& dungeon, int stage) {
  return DungeonValue(dungeon, stage, "exp", "exp_ratio");
}

int DataStore::GetRewardGold4Map(const std::string& stage) {
  std::string where = std::string(datatable::kWave) + ": stage '" + stage + "'";
  return TruncToInt(NumberField(GetWaveInfo(stage), "reward_gold", 0.0, where));
}

int DataStore::GetRewardGem4Map(const std::string& stage) {
  std::string where = std::string(datatable::kWave) + ": stage '" + stage + "'";
  return IntField(GetWaveInfo(stage), "reward_gem", 0, where);
}
