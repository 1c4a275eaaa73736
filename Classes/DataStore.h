// The player's saved progress (the enciphered "game.sqlite"), the parsed data tables with their
// shared lookups, and the progression formulas. One instance per process.
#pragma once

#include <functional>     // visiting counted table entries
#include <memory>         // owned database and cipher
#include <optional>       // a save row that may not exist
#include <string>         // keys, values, ids
#include <unordered_set>  // table problems already reported
#include <vector>         // wave and recipe lists

#include <rapidjson/document.h>  // the parsed tables

#include "CharacterInfo.h"

class SaveCipher;
class SaveDatabase;

class DataStore {
 public:
  static DataStore* GetInstance();
  // Closes the save file and destroys the instance; the next GetInstance builds a new one.
  static void Release();

  // Loads the ten tables, opens (or creates) the save file and writes the missing defaults.
  // False when the save file cannot be used; the game then runs without saving.
  bool Init();
  void SetDefaultValue();

  // Save values: text under text keys, enciphered one 32-byte block each.
  void SetValue(const std::string& key, const std::string& value);
  std::string GetValue(const std::string& key);
  void SetValueInt(const std::string& key, int value);
  // A key never written is written as 0 and reads 0.
  int GetValueInt(const std::string& key);
  void SetValueFloat(const std::string& key, float value);
  float GetValueFloat(const std::string& key);
  void AddValueInt(const std::string& key, int delta);
  // Several writes that belong together (a battle's rewards, a purchase): in the file all of
  // them or none. Nests; the outermost one commits at End or when it goes out of scope. When
  // they did not all reach the file the player is told on screen.
  class Transaction {
   public:
    Transaction();
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // False when the writes did not all reach the file (nothing of them is in it then).
    bool End();

   private:
    bool ended_ = false;
  };
  void BeginWrites();
  bool EndWrites();
  // False once the game cannot write its save (not open, or a write failed since the last one
  // that worked).
  bool IsSaving() const;

  // Owned characters: one row each, every stat enciphered on its own.
  void AddCharacter(const std::string& id, int level);
  void UpdateCharacter(const std::string& id, CharacterInfo& info);
  bool GetCharacterInfo(const std::string& id, CharacterInfo& info);
  void RemoveCharacter(const std::string& id);

  // Data tables. A missing or malformed file gives an empty document (logged).
  rapidjson::Document ReadJsonTable(const std::string& path);
  // The entry of id, else the entry of "rat_soldier" (found = false), else an empty object.
  const rapidjson::Value& GetChar(const std::string& id, bool* found = nullptr);
  std::string GetLocText(const std::string& key);
  std::string GetCharStoryText(const std::string& key);
  std::string GetRandomDlg();
  std::string GetRandomDlgEnemy();
  // The stage entry, or an empty object when the stage is unknown (logged once).
  const rapidjson::Value& GetWaveInfo(const std::string& stage);
  int GetNumWave(const std::string& stage);
  int GetWaveTowerHp(const std::string& stage);
  std::vector<std::string> GetWaveArray(const std::string& stage, int waveNumber);
  void GetIngredientsArray(const std::string& itemId, std::vector<std::string>& names, std::vector<int>& counts);
  std::string GetHeroActualId(const std::string& id);

  // Progression rules, read from the save and the tables at call time.
  int GetHeroHealth(bool withCostume);
  float GetHeroDamage(bool withCostume);
  float GetHeroAttackSpeed();
  float GetMeteoDamage();
  float GetLightningDamage();
  float GetLightningStunTime();
  float GetNextGold(int level);
  float GetDropGold(int level);
  void AddExp(int amount);
  int GetNumUsingChar();
  int GetDPDropGold(const std::string& dungeon, int stage);
  float GetDPEnemyHP(const std::string& dungeon, int stage);
  float GetDPEnemyDam(const std::string& dungeon, int stage);
  float GetDPDropExp(const std::string& dungeon, int stage);
  int GetRewardGold4Map(const std::string& stage);
  int GetRewardGem4Map(const std::string& stage);

  float damageGrowth = 0.3f;
  float hpGrowth = 0.3f;
  float spawnRegenStep = 0.1f;
  float maxSpawnPowerStep = 0.5f;
  int levelsPerStar = 15;
  std::string language = "en";
  std::string fontName = "fonts/nanum_bold.ttf";
  int valueBlockSize = 32;
  std::string cipherKey;
  std::string heroId;

  // The tables as parsed, for the scenes' own lookups (use TableField.h to read them safely).
  rapidjson::Document characterDoc;
  rapidjson::Document levelupgoldDoc;
  rapidjson::Document locDoc;
  rapidjson::Document storyDoc;
  rapidjson::Document charStoryDoc;
  rapidjson::Document dlgDoc;
  rapidjson::Document dlgEnemyDoc;
  rapidjson::Document waveDoc;
  rapidjson::Document itemDoc;
  rapidjson::Document infiniteDoc;

 private:
  DataStore();
  ~DataStore();
  DataStore(const DataStore&) = delete;
  DataStore& operator=(const DataStore&) = delete;

  bool OpenSaveFile(const std::string& path);
  bool HoldsOurKey(SaveDatabase& database);
  bool KeepKeyCheck();
  // The old file kept aside under a dated name, a new one opened; the name kept aside, or
  // nothing when the save cannot be started over.
  std::optional<std::string> StartOver(const std::string& path, const char* why, const std::string& notice);
  bool StartOverFromDamaged(const std::string& path);
  void CannotSave();
  void Salvage(const std::string& asidePath);
  void SetAsideStrayValues();
  // Whether a stored block of blockBytes (a value's or a stat's) is one this game sealed.
  bool IsBlockWeWrote(const void* sealed, size_t bytes, size_t blockBytes);
  // A write that did not reach the file: logged by the database, told to the player once.
  void WriteFailed();
  void WriteWorked();
  // Test mode (BRIMVALE_COMMIT_LOG): each value written, then a line once it is committed.
  void LogCommit(const char* line);
  void LogWrite(const std::string& key, const std::string& value);
  // The stored value, or nothing when the key has no row.
  std::optional<std::string> ReadValue(const std::string& key);
  void WriteCharacter(const std::string& id, const CharacterInfo& info, const char* what);
  CharacterInfo NewCharacterStats(const std::string& id, int level);
  // Each stored stat block (16 bytes when sound); the unsound ones are replaced.
  void RepairStrayStats(const std::string& id, const std::vector<std::string>& stored);
  void SetAsideStrayStats();
  void LoadTables();
  void WriteDefaultKeys();
  void WriteDefaultIfMissing(const std::string& key, const std::string& value);
  void KeepDefendLevelInRange();

  // Table reads that log a problem once and fall back to a sane value.
  void ReportOnce(const std::string& problem);
  const rapidjson::Value& Entry(const rapidjson::Document& doc, const char* top, const std::string& key,
                                const char* table);
  int IntField(const rapidjson::Value& entry, const char* field, int fallback, const std::string& where);
  double NumberField(const rapidjson::Value& entry, const char* field, double fallback, const std::string& where);
  std::optional<double> LevelTableValue(const char* array, long long index);
  std::optional<std::string> LanguageText(const rapidjson::Value& languages, const std::string& key, const char* table);
  std::string RandomLine(const rapidjson::Document& doc, const char* table);
  float DungeonValue(const std::string& dungeon, int stage, const char* base, const char* ratio);
  void ForEachCountedName(const rapidjson::Value& list, const std::string& where,
                          const std::function<void(const std::string& name, int count)>& visit);

  std::unique_ptr<SaveCipher> cipher_;
  std::unique_ptr<SaveDatabase> database_;
  std::unordered_set<std::string> reported_;
  int writeDepth_ = 0;
  bool writesFailed_ = false;
  bool toldNotSaved_ = false;
  int commitLog_ = -1;
};
