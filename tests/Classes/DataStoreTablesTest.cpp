// The data tables and their shared lookups, on small fixture tables; bad and shipped tables.
#include <gtest/gtest.h>  // tests

#include <cstdlib>     // srand48
#include <filesystem>  // the shipped tables
#include <set>         // lines drawn
#include <string>      // texts

#include "DataStoreTestSupport.h"
#include "TableField.h"

namespace {

// Each test starts from a fresh save with the fixture tables loaded; tests that want a quiet log
// ask for it themselves.
class DataStoreTablesTest : public savetest::LaunchedSaveTest {};

// The count must not be negative, as it becomes the vector's unsigned size.
std::vector<std::string> Repeat(const std::string& id, int times) { return std::vector<std::string>(times, id); }

// Keeps the order of the parts, which matters because the wave lists are compared element by
// element.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(DataStoreTablesTest, GetCharFallsBackToTheRatSoldier) {
  struct Case {
    std::string id;
    bool found;
    std::string entryId;
  };
  const Case cases[] = {{"aria", true, "aria"}, {"peter", true, "peter"}, {"nobody", false, "rat_soldier"}, {"", false, "rat_soldier"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Starts as the opposite of the expected answer, so the test fails if GetChar leaves the flag
    // unwritten in either case.
    bool found = !c.found;
    const rapidjson::Value& entry = store_->GetChar(c.id, &found);
    EXPECT_EQ(found, c.found);
    // An entry without a usable id reads as "?", which matches no row and shows up as an ordinary
    // failure.
    EXPECT_EQ(TableString(TableMember(entry, "id")).value_or("?"), c.entryId);
    // Comparing addresses shows that both calls return the same entry inside the table, not merely
    // an equal one.
    EXPECT_EQ(&store_->GetChar(c.id), &entry);  // no found pointer is fine too
  }
}

struct TextCase {
  std::string language;
  std::string key;
  std::string text;
};

// Runs one lookup over a table of cases. The lookup is a member function pointer, so the general
// texts and the character stories share this loop, and N is deduced from the array.
template <size_t N>
void ExpectTexts(DataStore* store, const TextCase (&cases)[N], std::string (DataStore::*lookup)(const std::string&)) {
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.language + " " + c.key);
    // The language is switched on the running store, so a lookup has to read it at each call; a
    // choice made once at launch would fail the rows that change it.
    store->language = c.language;
    EXPECT_EQ((store->*lookup)(c.key), c.text);
  }
}

TEST_F(DataStoreTablesTest, LocTextPicksTheLanguageFallsBackToEnglishThenToTheKey) {
  eng::setLogQuiet(true);
  // A key without an English text gives the key itself in English but still its Korean text in
  // Korean. In the two_breaks row the expected text holds one real line break and then a backslash
  // and an n as two characters.
  const TextCase cases[] = {
      {"en", "hello", "Hello"},
      {"ko", "hello", "안녕"},
      {"ko", "only_en", "English only"},
      {"en", "unknown_key", "unknown_key"},
      {"en", "two_breaks", "one\ntwo\\nthree"},  // only the first becomes a line break
      {"ko", "two_breaks", "하나\n둘"},
      {"en", "no_english", "no_english"},
      {"ko", "no_english", "한국어만"},
  };
  ExpectTexts(store_, cases, &DataStore::GetLocText);
}

// Unlike GetLocText, an unknown key gives an empty text here, not the key.
TEST_F(DataStoreTablesTest, CharStoryTextFallsBackToEnglishThenToNothing) {
  const TextCase cases[] = {
      {"en", "aria_story", "Aria grew up by the sea."},
      {"ko", "aria_story", "아리아는 바닷가에서 자랐다."},
      {"ko", "peter_story", "Peter never sleeps."},
      {"ko", "unknown_story", ""},
  };
  ExpectTexts(store_, cases, &DataStore::GetCharStoryText);
}

TEST_F(DataStoreTablesTest, RandomLinesComeFromTheTableInTheCurrentLanguage) {
  struct Case {
    std::string language;
    std::set<std::string> hero;
    std::set<std::string> enemy;
  };
  const Case cases[] = {{"en", {"Go!", "Charge!", "Hold the line!"}, {"Grr!"}},
                        {"ko", {"가자!", "돌격!", "버텨라!"}, {"으르렁!"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    store_->language = c.language;
    // A fixed seed makes the 200 draws repeatable. Comparing whole sets shows both that every line
    // can be drawn and that no line comes from the other language.
    srand48(7);
    std::set<std::string> hero, enemy;
    for (int i = 0; i < 200; ++i) {
      hero.insert(store_->GetRandomDlg());
      enemy.insert(store_->GetRandomDlgEnemy());
    }
    EXPECT_EQ(hero, c.hero);
    EXPECT_EQ(enemy, c.enemy);
  }
  // The line is lrand48() mod the line count, counted in the file's order.
  store_->language = "en";
  const std::vector<std::string> inFileOrder = {"Go!", "Charge!", "Hold the line!"};
  srand48(99);
  std::vector<long> draws;
  // The raw numbers are collected first and the seed set again afterwards, because the lookup
  // draws from the same stream; mixing the two would use up each other's numbers.
  for (int i = 0; i < 12; ++i) draws.push_back(lrand48());
  srand48(99);
  // Each call must take exactly one number from the stream, or all later lines would shift. A draw
  // of 7 gives 7 mod 3 = 1, "Charge!".
  for (long draw : draws) EXPECT_EQ(store_->GetRandomDlg(), inFileOrder[static_cast<size_t>(draw % 3)]);
  // One seeded stream: the same seed draws the same lines.
  std::vector<std::string> first, second;
  srand48(42);
  for (int i = 0; i < 10; ++i) first.push_back(store_->GetRandomDlg());
  srand48(42);
  for (int i = 0; i < 10; ++i) second.push_back(store_->GetRandomDlg());
  EXPECT_EQ(first, second);
}

TEST_F(DataStoreTablesTest, WaveArrayRepeatsOnlyFootSoldiers) {
  eng::setLogQuiet(true);
  struct Case {
    std::string stage;
    std::vector<std::string> ids;
  };
  // What is left of stage 2 on a repeat: the first pass has all five ids, the later ones drop the
  // witch and the bat. With two repeats that makes 5 + 3 + 3 = 11 ids.
  std::vector<std::string> secondPass = Join({Repeat("slime", 2), {"rat_soldier"}});
  const Case cases[] = {
      {"1", Join({Repeat("slime", 3), {"bat"}, Repeat("slime", 3)})},
      {"2", Join({Repeat("slime", 2), {"witch", "bat", "rat_soldier"}, secondPass, secondPass})},
      {"3", {"witch", "witch", "slime"}},
      // No count, an unknown id (a rat soldier's class), a negative count, not a text, two colons.
      {"4", {"nobody", "nobody", "bat"}},
      {"no_such_stage", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    EXPECT_EQ(store_->GetWaveArray(c.stage, 0), c.ids);
    EXPECT_EQ(store_->GetWaveArray(c.stage, 5), c.ids);  // the wave number changes nothing
    // The number of waves is 1 for each of these stages, even the unknown one; repeats lengthen
    // the one list instead of adding waves.
    EXPECT_EQ(store_->GetNumWave(c.stage), 1);
  }
}

// Each entry's count and the repeats are capped, and so is the whole list: many capped
// entries, repeated, would still build millions of ids.
TEST_F(DataStoreTablesTest, WaveArrayOfAbsurdCountsIsCapped) {
  eng::setLogQuiet(true);
  std::vector<std::string> ids = store_->GetWaveArray("5", 0);
  // The list is cut at exactly 5000 ids and still returned, so an absurd table entry gives a long
  // wave, not an empty one.
  EXPECT_EQ(ids.size(), 5000u);
  EXPECT_NE(eng::lastLogProblem().find("wave.json"), std::string::npos);
  EXPECT_NE(eng::lastLogProblem().find("more than 5000 enemies"), std::string::npos) << eng::lastLogProblem();
}

TEST_F(DataStoreTablesTest, WaveLookups) {
  eng::setLogQuiet(true);
  EXPECT_EQ(store_->GetWaveTowerHp("1"), 500);
  EXPECT_EQ(store_->GetWaveTowerHp("3"), 900);
  EXPECT_EQ(store_->GetWaveTowerHp("99"), 100);  // unknown stage: logged, a tower of 100
  EXPECT_TRUE(store_->GetWaveInfo("2").IsObject());
  // An unknown stage still has to give an object, because MemberCount may only be called on one;
  // callers can look up members without a check first.
  EXPECT_EQ(store_->GetWaveInfo("99").MemberCount(), 0u);
  EXPECT_NE(eng::lastLogProblem().find("wave.json"), std::string::npos);
}

// Names and counts stay paired by index: oak_staff adds wood with 2 and ruby with 1 behind what is
// already there. An item without ingredients, or an unknown one, leaves both lists as they were.
TEST_F(DataStoreTablesTest, IngredientsAppendToTheCallersLists) {
  eng::setLogQuiet(true);
  struct Case {
    std::string item;
    std::vector<std::string> names;
    std::vector<int> counts;
  };
  const Case cases[] = {
      {"oak_staff", {"old", "wood", "ruby"}, {9, 2, 1}},
      {"wood", {"old", "none"}, {9, 0}},
      {"plain_ring", {"old"}, {9}},
      {"no_such_item", {"old"}, {9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    // The lists start with an entry of their own, so a lookup that cleared or overwrote them would
    // be noticed.
    std::vector<std::string> names{"old"};
    std::vector<int> counts{9};
    store_->GetIngredientsArray(c.item, names, counts);
    EXPECT_EQ(names, c.names);
    EXPECT_EQ(counts, c.counts);
  }
}

// For aria a worn costume wins over evolution, but only with use_costume "1" and a costume named;
// otherwise levels 1 to 3 give aria, katie and ava, and level 4 gives an empty id. Peter keeps his
// own id whatever the costume and evolution say.
TEST_F(DataStoreTablesTest, HeroActualIdFollowsCostumeAndEvolution) {
  struct Case {
    std::string id;
    std::string useCostume;
    std::string costume;
    std::string evolve;
    std::string actual;
  };
  const Case cases[] = {
      {"aria", "0", "", "1", "aria"},
      {"aria", "0", "", "2", "katie"},
      {"aria", "0", "", "3", "ava"},
      {"aria", "0", "", "4", ""},
      {"aria", "1", "knight_costume", "2", "knight_costume"},
      {"aria", "1", "", "2", "katie"},
      {"aria", "0", "knight_costume", "3", "ava"},
      {"peter", "1", "knight_costume", "2", "peter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id + " " + c.useCostume + " " + c.costume + " " + c.evolve);
    // All three keys are written for every row, since the store is shared by the rows and would
    // carry over the previous one's values.
    store_->SetValue("use_costume", c.useCostume);
    store_->SetValue("costume", c.costume);
    store_->SetValue("hero_evolve_level", c.evolve);
    EXPECT_EQ(store_->GetHeroActualId(c.id), c.actual);
  }
}

// Builds on the fixture that does not launch by itself, because the content root has to be changed
// before the tables are read.
class DataStoreBadTablesTest : public savetest::SaveTest {};

// Malformed, empty, missing or misshapen tables: logged with their file, the game goes on.
TEST_F(DataStoreBadTablesTest, BadTablesAreLoggedAndReadAsEmpty) {
  eng::setLogQuiet(true);
  // Replaces the fixture tables chosen in the set-up; this has to come before Launch, which is
  // when the tables are read.
  eng::FileUtils::getInstance()->setContentRoot(savetest::kBrokenRoot);
  std::string logPath = dir_ + "log.txt";
  // Lines are collected in a file because one launch reports many tables, while lastLogProblem
  // gives only a single one. The file lies in the test's own directory and goes away with it.
  eng::setLogFile(logPath);
  DataStore* store = Launch();
  eng::setLogFile("");
  EXPECT_TRUE(launched_);
  std::string log;
  eng::FileUtils::readFile(logPath, log);
  for (const char* file : {"character.json", "levelupgold.json", "loc.json", "story.json", "char_story.json",
                           "dlg.json", "dlg_enemy.json", "wave.json", "item.json", "infinite.json"}) {
    EXPECT_NE(log.find(std::string("datatable/") + file), std::string::npos) << file;
  }

  // Starts true so that GetChar has to clear it. With no character table the rat soldier is
  // missing as well, yet the result must still be an object.
  bool found = true;
  EXPECT_TRUE(store->GetChar("aria", &found).IsObject());
  EXPECT_FALSE(found);
  // With no tables each lookup falls to its last resort: the key for a general text, an empty text
  // for stories and lines, an empty wave, and 0 for prices and rewards.
  EXPECT_EQ(store->GetLocText("hello"), "hello");
  EXPECT_EQ(store->GetCharStoryText("aria_story"), "");
  EXPECT_EQ(store->GetRandomDlg(), "");
  EXPECT_TRUE(store->GetWaveArray("1", 0).empty());
  EXPECT_EQ(store->GetNextGold(1), 0.0f);
  EXPECT_EQ(store->GetRewardGold4Map("1"), 0);
  // The save still works, with default records for the starting characters.
  CharacterInfo info;
  EXPECT_TRUE(store->GetCharacterInfo("aria", info));
  EXPECT_EQ(store->GetValueInt("team_level"), 1);
}

// Every shipped table must be there, parse, carry its top-level object and the characters the
// defaults grant; a missing one is a failure.
TEST_F(DataStoreBadTablesTest, ShippedTablesLoad) {
  std::string root = std::string(BRIMVALE_SOURCE_DIR) + "/Resources";
  for (const char* file : {"character", "levelupgold", "loc", "story", "char_story", "dlg", "dlg_enemy", "wave", "item",
                           "infinite"}) {
    // A missing file does not end the test, so one run names every table that is absent and still
    // checks the others.
    EXPECT_TRUE(std::filesystem::is_regular_file(root + "/datatable/" + file + ".json")) << file << ".json is missing";
  }
  eng::FileUtils::getInstance()->setContentRoot(root);
  // The counter may already hold earlier problems, so only the difference across the launch is
  // judged.
  int problems = eng::logProblemCount();
  DataStore* store = Launch();
  int launchProblems = eng::logProblemCount() - problems;
  EXPECT_TRUE(launched_);
  struct Table {
    const char* file;
    // A reference, since a rapidjson document cannot be copied; it is valid only while this store
    // lives, so the store must not be released before the loop ends.
    const rapidjson::Document& doc;
    const char* top;
  };
  const Table tables[] = {{"character.json", store->characterDoc, "character"},
                          {"levelupgold.json", store->levelupgoldDoc, "levelupgold"},
                          {"loc.json", store->locDoc, "text"},
                          {"story.json", store->storyDoc, "text"},
                          {"char_story.json", store->charStoryDoc, "text"},
                          {"dlg.json", store->dlgDoc, "text"},
                          {"dlg_enemy.json", store->dlgEnemyDoc, "text"},
                          {"wave.json", store->waveDoc, "wave"},
                          {"item.json", store->itemDoc, "item"},
                          {"infinite.json", store->infiniteDoc, "infinite"}};
  int shipped = 0;
  for (const Table& t : tables) {
    // An absent file has already failed above; skipping it here avoids a second failure for the
    // same cause.
    if (!std::filesystem::exists(root + "/datatable/" + t.file)) continue;
    ++shipped;
    EXPECT_TRUE(TableMember(t.doc, t.top).IsObject()) << t.file;
  }
  // With every table there, a launch has nothing to complain about.
  if (shipped == static_cast<int>(std::size(tables))) {
    EXPECT_EQ(launchProblems, 0) << eng::lastLogProblem();
  }
  for (const char* id : {"aria", "peter", "rat_soldier"}) {
    bool found = false;
    store->GetChar(id, &found);
    // The flag is what counts: GetChar falls back to the rat soldier, so getting an entry back
    // does not prove that the id is in the table.
    EXPECT_TRUE(found) << id;
  }
}

}  // namespace
