// balance: plays a range of campaign stages with the autopilot, headless and in-process, on one
// save that starts fresh, and prints a table: stage, result, seconds, rewards. With the "spend"
// policy a steady player spends between battles: gems go to 3-6 star gacha draws until five such
// heroes walk with the team, then to the gem upgrades; the strongest heroes auto battle can send
// make the formation; gold recruits heroes into empty slots, levels the formation and buys the
// gold upgrades. A lost stage is tried again (after spending) up to --retries times before the
// run stops at that wall.
#include <unistd.h>  // mkdtemp for a fresh save folder

#include <algorithm>   // the slowest frame
#include <chrono>      // frame timing
#include <cstdio>      // the table
#include <cstdlib>     // srand48, strtol
#include <filesystem>  // the save folder
#include <functional>  // the spending actions
#include <optional>    // parsed numbers
#include <string>      // arguments
#include <vector>      // arguments, rows

#include "BattleReport.h"
#include "DataStore.h"
#include "GameScene.h"
#include "GameSingleton.h"
#include "NumberText.h"
#include "StageShortcut.h"
#include "TableField.h"
#include "TempScene.h"
#include "ToolCommand.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "platform/HostActivity.h"
#include "platform/LaunchOptions.h"

namespace {

constexpr float kFrameSeconds = 1.f / 60.f;
constexpr int kMaxUpgradeLevel = 18;
constexpr int kFormationSlots = 5;
// The gold upgrade "spawn_power" prices by level (index = the current level).
constexpr int kSpawnRegenCost[19] = {500,   1000,  2000,  3000,  4000,  5000,  7000,   9000,   12000, 16000,
                                     20000, 25000, 30000, 37000, 50000, 70000, 100000, 130000, 150000};
constexpr int kGemUpgradeCost[19] = {0, 1, 1, 1, 2, 2, 2, 4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6};
constexpr int kBeamUpgradeCost[19] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7, 8, 8, 9};

enum class Policy { None, Spend };

struct Options {
  int first = 1;
  int last = 1;
  Policy policy = Policy::None;
  long seed = 1;
  int retries = 2;
  double maxSeconds = 1200.0;
  std::string saveDir;
  std::string resources;
  int drawWidth = 320;  // the offscreen target; 1280 draws the full frame a player sees
};

struct Row {
  int stage = 0;
  int attempt = 1;
  BattleReport report;
  int frames = 0;
  double wallSeconds = 0.0;
  double slowestFrameMs = 0.0;  // once combat runs
  double setUpFrameMs = 0.0;    // the others: the stage being built, the result panel
  int teamLevel = 0;
  int goldAfter = 0;
};

std::optional<long> Number(const std::string& text) {
  char* end = nullptr;
  const long value = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return value;
}

bool ParseRange(const std::string& text, Options& options) {
  const size_t dash = text.find('-');
  const std::optional<long> first = Number(text.substr(0, dash));
  const std::optional<long> last = dash == std::string::npos ? first : Number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last > StageShortcut::kStageCount || *first > *last) return false;
  options.first = static_cast<int>(*first);
  options.last = static_cast<int>(*last);
  return true;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options) {
  bool haveStages = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (i + 1 >= args.size()) {
      fprintf(stderr, "balance: %s needs a value\n", arg.c_str());
      return false;
    }
    const std::string& value = args[++i];
    std::optional<long> number = Number(value);
    if (arg == "--stages") {
      haveStages = ParseRange(value, options);
      if (!haveStages) fprintf(stderr, "balance: --stages wants A-B within 1-%d\n", StageShortcut::kStageCount);
    } else if (arg == "--level-policy" && (value == "none" || value == "spend")) {
      options.policy = value == "spend" ? Policy::Spend : Policy::None;
    } else if (arg == "--seed" && number) {
      options.seed = *number;
    } else if (arg == "--retries" && number && *number >= 0) {
      options.retries = static_cast<int>(*number);
    } else if (arg == "--max-seconds" && number && *number > 0) {
      options.maxSeconds = static_cast<double>(*number);
    } else if (arg == "--draw-width" && number && *number >= 64 && *number <= 1280) {
      options.drawWidth = static_cast<int>(*number);
    } else if (arg == "--save-dir") {
      options.saveDir = value;
    } else if (arg == "--resources") {
      options.resources = value;
    } else {
      fprintf(stderr, "balance: bad option %s %s\n", arg.c_str(), value.c_str());
      return false;
    }
  }
  return haveStages;
}

// ---- the steady player's spending ----

struct Purchase {
  int cost = 0;
  std::function<void()> buy;
};

DataStore* Store() { return DataStore::GetInstance(); }

std::string SlotKey(int slot) { return "char_" + std::to_string(slot); }

int FieldInt(const rapidjson::Value& entry, const char* field) { return TableInt(TableMember(entry, field)).value_or(0); }

// Heroes auto battle will send: not the player's own hero, not a costume, not a flyer.
bool Fights(const std::string& id, const rapidjson::Value& entry) {
  return id != Store()->heroId && FieldInt(entry, "costume") != 1 &&
         TableString(TableMember(entry, "class")).value_or("") != "flying";
}

// The cheapest gold-priced hero not yet owned, into the first empty formation slot.
std::optional<Purchase> Recruit() {
  int emptySlot = -1;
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
    if (price <= 0 || !Fights(id, it->value) || Store()->GetCharacterInfo(id, owned)) continue;
    if (best && best->cost <= price) continue;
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
  int lowest = 1 << 30;
  for (int slot = 0; slot < kFormationSlots; ++slot) {
    const std::string id = Store()->GetValue(SlotKey(slot));
    CharacterInfo info;
    if (id.empty() || !Store()->GetCharacterInfo(id, info)) continue;
    const rapidjson::Value& entry = Store()->GetChar(id);
    if (info.level >= FieldInt(entry, "star") * Store()->levelsPerStar || info.level >= lowest) continue;
    lowest = info.level;
    best = Purchase{TruncToInt(Store()->GetNextGold(info.level)), [id, info]() mutable {
                      const rapidjson::Value& row = Store()->GetChar(id);
                      const double hp = TableNumber(TableMember(row, "hp")).value_or(0.0);
                      const double damage = TableNumber(TableMember(row, "damage")).value_or(0.0);
                      ++info.level;
                      info.hp = TruncToInt(hp + hp * Store()->hpGrowth * (info.level - 1));
                      info.damage = static_cast<float>(damage + damage * Store()->damageGrowth * (info.level - 1));
                      Store()->UpdateCharacter(id, info);
                    }};
  }
  return best;
}

std::optional<Purchase> Upgrade(const std::string& levelKey, int cost, const std::function<void()>& effect) {
  if (Store()->GetValueInt(levelKey) >= kMaxUpgradeLevel) return std::nullopt;
  return Purchase{cost, [levelKey, effect] {
                    Store()->AddValueInt(levelKey, 1);
                    effect();
                  }};
}

std::optional<Purchase> AddToScale(const std::string& levelKey, int cost, const std::string& scaleKey, float step) {
  return Upgrade(levelKey, cost, [scaleKey, step] { Store()->SetValueFloat(scaleKey, Store()->GetValueFloat(scaleKey) + step); });
}

int LevelIndex(const std::string& levelKey) { return std::clamp(Store()->GetValueInt(levelKey), 0, kMaxUpgradeLevel); }

std::vector<std::optional<Purchase>> GoldOffers() {
  return {Recruit(), LevelUpHero(),
          AddToScale("spawn_regen_level", kSpawnRegenCost[LevelIndex("spawn_regen_level")], "spawn_regen_scale",
                     Store()->spawnRegenStep),
          AddToScale("max_spawn_power_level", 1000 * (LevelIndex("max_spawn_power_level") + 1), "max_spawn_power_scale",
                     Store()->maxSpawnPowerStep)};
}

std::vector<std::optional<Purchase>> GemOffers() {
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
  for (int round = 0; round < 1000; ++round) {
    std::optional<Purchase> cheapest;
    for (std::optional<Purchase>& offer : offers()) {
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
  static constexpr int kStarWeight[] = {1, 800, 400, 200, 100, 40, 12};
  std::vector<std::pair<std::string, int>> weights;
  int total = 0;
  const rapidjson::Value& table = TableMember(Store()->characterDoc, "character");
  if (!table.IsObject()) return "";
  for (auto it = table.MemberBegin(); it != table.MemberEnd(); ++it) {
    const int star = FieldInt(it->value, "star");
    if (FieldInt(it->value, "gacha") == 0 || FieldInt(it->value, "costume") == 1 || star <= 2) continue;
    int weight = star <= 6 ? kStarWeight[star] : kStarWeight[0];
    if (FieldInt(it->value, "dragon") != 0) weight /= 10;
    weights.emplace_back(it->name.GetString(), weight);
    total += weight;
  }
  if (total == 0) return "";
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
  std::stable_sort(owned.begin(), owned.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  std::vector<std::string> team;
  for (const auto& hero : owned) team.push_back(hero.first);
  return team;
}

int StrongHeroes() {
  int strong = 0;
  for (const std::string& id : Team()) strong += FieldInt(Store()->GetChar(id), "star") >= 3 ? 1 : 0;
  return strong;
}

void ArrangeFormation() {
  const std::vector<std::string> team = Team();
  for (int slot = 0; slot < kFormationSlots; ++slot) {
    Store()->SetValue(SlotKey(slot), static_cast<size_t>(slot) < team.size() ? team[static_cast<size_t>(slot)] : "");
  }
}

void SpendLikeASteadyPlayer() {
  constexpr int kDrawPrice = 50;
  while (StrongHeroes() < kFormationSlots && Store()->GetValueInt("gem") >= kDrawPrice) {
    Store()->AddValueInt("gem", -kDrawPrice);
    const std::string id = DrawThreeToSixStar();
    CharacterInfo owned;
    if (!id.empty() && !Store()->GetCharacterInfo(id, owned)) Store()->AddCharacter(id, 1);
    if (!id.empty()) Store()->SetValueInt("seen_" + id, 1);
  }
  ArrangeFormation();
  SpendCheapestFirst("gold", GoldOffers);
  ArrangeFormation();
  if (StrongHeroes() >= kFormationSlots) SpendCheapestFirst("gem", GemOffers);
}

// ---- one battle ----

Row PlayOnce(const Options& options, int stage, int attempt) {
  Row row;
  row.stage = stage;
  row.attempt = attempt;
  std::string error;
  if (!StageShortcut::PrepareStage(stage, error)) {
    fprintf(stderr, "balance: %s\n", error.c_str());
    return row;
  }
  srand48(options.seed * 100003L + stage * 17L + attempt);
  bool over = false;
  GameScene::SetOutcomeObserver([&](const GameScene& scene) {
    row.report = scene.report;
    if (!scene.report.finished) row.report.battleSeconds = scene.battleClock;
    over = true;
  });
  eng::Director* director = eng::Director::getInstance();
  if (director->getRunningScene()) {
    director->replaceScene(TempScene::createScene());
  } else {
    director->runWithScene(TempScene::createScene());
  }
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double gameSeconds = 0.0;
  while (!over) {
    const Clock::time_point frameStart = Clock::now();
    director->mainLoop(kFrameSeconds);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - frameStart).count();
    // Combat frames until the outcome; the stage being built (and the result panel) apart.
    auto* battle = dynamic_cast<GameScene*>(GameSingleton::GetInstance()->battleLayer);
    const bool fighting = battle && GameSingleton::GetInstance()->combatStarted && !battle->gameOver;
    double& slowest = fighting ? row.slowestFrameMs : row.setUpFrameMs;
    slowest = std::max(slowest, ms);
    ++row.frames;
    gameSeconds += kFrameSeconds;
    // A stalemate is cut off: leaving the battle reports it unfinished.
    if (gameSeconds > options.maxSeconds && gameSeconds - kFrameSeconds <= options.maxSeconds) {
      director->replaceScene(TempScene::createScene());
    }
  }
  row.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  GameScene::SetOutcomeObserver(nullptr);
  row.teamLevel = Store()->GetValueInt("team_level");
  row.goldAfter = Store()->GetValueInt("gold");
  return row;
}

const char* ResultText(const BattleReport& report) {
  return !report.finished ? "unfinished" : report.won ? "win" : "loss";
}

void PrintRow(const Row& row) {
  printf("%5d  %-10s %5d %8.1f %6d %6d %7d %6d %5d %7d %9d %8.0f\n", row.stage, ResultText(row.report), row.attempt,
         row.report.battleSeconds, row.report.enemiesKilled, row.report.heroesSent, row.report.goldPaid,
         row.report.expPaid, row.report.gemsPaid, row.teamLevel, row.goldAfter,
         row.wallSeconds > 0 ? row.frames / row.wallSeconds : 0.0);
  fflush(stdout);
}

bool SetUpGame(const Options& options, std::string& saveDir) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->setContentRoot(options.resources.empty() ? BRIMVALE_RESOURCES_DIR : options.resources);
  saveDir = options.saveDir;
  if (saveDir.empty()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-balance-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return false;
    saveDir = pattern;
  }
  files->setWritablePath(saveDir);
  if (!files->createDirectories(files->getWritablePath())) return false;
  eng::setLogLevel(eng::LogLevel::Warn);
  host::setDeviceIdOverride("balance");
  host::LaunchOptions launch;
  launch.headless = true;
  launch.autopilot = true;
  launch.seed = options.seed;
  host::setLaunchOptions(launch);
  eng::Director::initHeadless(options.drawWidth, options.drawWidth * 9 / 16);
  DataStore* store = DataStore::GetInstance();
  store->language = "en";
  if (!store->Init()) return false;
  store->fontName = "Arial Bold";
  return true;
}

int RunBalance(const std::vector<std::string>& args) {
  Options options;
  if (!ParseOptions(args, options)) {
    fprintf(stderr,
            "usage: brimvale-tool balance --stages A-B [--level-policy none|spend] [--seed N] [--retries N]\n"
            "       [--max-seconds S] [--save-dir DIR] [--resources DIR] [--draw-width W]\n");
    return 2;
  }
  std::string saveDir;
  if (!SetUpGame(options, saveDir)) {
    fprintf(stderr, "balance: cannot set up the game (content or save folder)\n");
    return 1;
  }
  printf("# save %s, policy %s, seed %ld\n", saveDir.c_str(), options.policy == Policy::Spend ? "spend" : "none",
         options.seed);
  printf("stage  result     tries  seconds  kills heroes    gold    exp  gems team_lv      bank  frames/s\n");
  int frames = 0;
  double wall = 0.0, slowest = 0.0, slowestSetUp = 0.0;
  int wallStage = 0;
  for (int stage = options.first; stage <= options.last && wallStage == 0; ++stage) {
    for (int attempt = 1; attempt <= options.retries + 1; ++attempt) {
      if (options.policy == Policy::Spend) SpendLikeASteadyPlayer();
      const Row row = PlayOnce(options, stage, attempt);
      PrintRow(row);
      frames += row.frames;
      wall += row.wallSeconds;
      slowest = std::max(slowest, row.slowestFrameMs);
      slowestSetUp = std::max(slowestSetUp, row.setUpFrameMs);
      if (row.report.won) break;
      if (attempt == options.retries + 1) wallStage = stage;
    }
  }
  printf("# %d frames in %.1f s: %.0f frames/s, slowest combat frame %.2f ms, slowest other frame %.2f ms "
         "(offscreen %dx%d)\n",
         frames, wall, wall > 0 ? frames / wall : 0.0, slowest, slowestSetUp, options.drawWidth, options.drawWidth * 9 / 16);
  if (wallStage) printf("# wall at stage %d\n", wallStage);
  GameSingleton::GetInstance()->ReleaseEffectCache();
  eng::Director::destroyInstance();
  eng::AutoreleasePool::getInstance()->clear();
  DataStore::Release();
  return 0;
}

const ToolCommand kBalance("balance",
                           "balance --stages A-B [--level-policy none|spend] [--seed N] [--retries N] [--save-dir DIR]",
                           RunBalance);

}  // namespace
