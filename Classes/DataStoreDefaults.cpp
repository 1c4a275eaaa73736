// DataStore: the save's tables and the defaults every launch makes sure of.
#include "DataStore.h"
#include "SaveDatabase.h"

namespace {

struct DefaultKey {
  const char* key;
  const char* value;
};

// From "gold" to "num_play_game", then the endless dungeons, in the order they are written.
// "beam_level" and "heal_level" are repaired apart (a stored 0 is replaced too).
const DefaultKey kDefaultKeys[] = {
    {"gold", "0"},
    {"spawn_regen_scale", "1"},
    {"max_spawn_power_scale", "1"},
    {"gem", "0"},
    {"cur_zone", "1"},
    {"hard_mode", "0"},
    {"1", "unlocked"},
    {"spawn_regen_level", "1"},
    {"max_spawn_power_level", "1"},
    {"player_tower_hp_level", "1"},
    {"player_tower_hp", "100"},
    {"meteo_level", "1"},
    {"lightning_level", "1"},
    {"beam_level", nullptr},
    {"heal_level", nullptr},
    {"sns_gem", "5"},
    {"last_stage", "1"},
    {"num_level_clear", "0"},
    {"team_exp", "0"},
    {"team_level", "1"},
    {"defend_level", "1"},
    {"num_defend_lost", "0"},
    {"hero_evolve_level", "1"},
    {"costume", ""},
    {"use_costume", "0"},
    {"camp_day", "1"},
    {"num_speed_potion", "1"},
    {"num_hp_potion", "1"},
    {"num_mp_potion", "1"},
    {"is_first_time", "1"},
    {"max_level", "1"},
    {"bgm_on", "1"},
    {"effect_on", "1"},
    {"asked_review", "0"},
    {"num_play_game", "0"},
    {"dp_stage_slime_forest", "1"},
    {"dp_stage_goblin_castle", "1"},
    {"dp_stage_iceland", "1"},
    {"dp_stage_mine", "1"},
    {"dp_stage_desert", "1"},
    {"dp_stage_pond", "1"},
    {"dp_stage_silent_forest", "1"},
    {"dp_stage_forest", "1"},
    {"dp_stage_arena", "1"},
};

constexpr int kMaxDefendLevel = 150;

}  // namespace

void DataStore::SetDefaultValue() {
  if (!database_) return;
  // One commit for the whole first launch instead of one per key. A launch cut short commits
  // nothing, and the next one writes every missing default again.
  BeginWrites();
  database_->Execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value BLOB);");
  database_->Execute(
      "CREATE TABLE IF NOT EXISTS character(id TEXT PRIMARY KEY, level BLOB, exp int, hp BLOB, mp BLOB, "
      "attack_speed BLOB, damage BLOB, attack_range BLOB, speed BLOB);");
  heroId = "aria";
  CharacterInfo owned;
  if (GetValue("recv_default_char").empty() && !GetCharacterInfo("peter", owned)) AddCharacter("peter", 1);
  // Every launch: the player's own hero can never be lost.
  if (!GetCharacterInfo(heroId, owned)) AddCharacter(heroId, 1);
  if (GetValue("recv_default_char") != "1") SetValueInt("recv_default_char", 1);
  database_->Execute("CREATE TABLE IF NOT EXISTS item(key INTEGER primary key autoincrement, id TEXT);");
  WriteDefaultKeys();
  KeepDefendLevelInRange();
  if (GetValue("given_default_char").empty()) {
    if (GetValue("char_0").empty()) SetValue("char_0", "peter");
    SetValue("given_default_char", "yes");
  }
  WriteDefaultIfMissing("player_tower", "tower_30");
  EndWrites();
}

void DataStore::WriteDefaultKeys() {
  for (const DefaultKey& entry : kDefaultKeys) {
    if (entry.value) {
      WriteDefaultIfMissing(entry.key, entry.value);
    } else if (GetValueInt(entry.key) == 0) {
      SetValueInt(entry.key, 1);
    }
  }
}

// An empty default is written only when the key has no row at all, so later launches rewrite
// nothing that is already there.
void DataStore::WriteDefaultIfMissing(const std::string& key, const std::string& value) {
  std::optional<std::string> stored = ReadValue(key);
  if (stored && (!stored->empty() || value.empty())) return;
  SetValue(key, value);
}

// A stored 0 stays 0: only values below 0 or above the last stage are put back.
void DataStore::KeepDefendLevelInRange() {
  WriteDefaultIfMissing("defend_level", "1");
  if (GetValueInt("defend_level") < 0) SetValueInt("defend_level", 1);
  if (GetValueInt("defend_level") > kMaxDefendLevel) SetValueInt("defend_level", kMaxDefendLevel);
}
