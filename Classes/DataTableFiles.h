// The data tables' file names, as the log and the lookups name them.
#pragma once

namespace datatable {

constexpr const char* kCharacter = "datatable/character.json";
constexpr const char* kLevelUpGold = "datatable/levelupgold.json";
constexpr const char* kLoc = "datatable/loc.json";
constexpr const char* kStory = "datatable/story.json";
constexpr const char* kCharStory = "datatable/char_story.json";
constexpr const char* kDlg = "datatable/dlg.json";
constexpr const char* kDlgEnemy = "datatable/dlg_enemy.json";
constexpr const char* kWave = "datatable/wave.json";
constexpr const char* kItem = "datatable/item.json";
constexpr const char* kInfinite = "datatable/infinite.json";

}  // namespace datatable
