// brimvale-tool check-content, run as the real binary: on the shipped content, and on copies of
// the shipped tables with small skeletons and maps from tests/fixtures/content/, broken one way
// at a time.
#include <unistd.h>    // getpid, for unique folders

#include <filesystem>  // temporary content folders
#include <fstream>     // writing tables
#include <sstream>     // reading files
#include <string>      // command lines and output
#include <vector>      // the stages of a made-up world map

#include <gtest/gtest.h>              // test framework
#include <rapidjson/document.h>       // merging overlays into tables
#include <rapidjson/stringbuffer.h>   // writing tables back
#include <rapidjson/writer.h>         // writing tables back

#include "tests/tools/ToolProcess.h"

namespace fs = std::filesystem;
using tooltest::RunBrimvaleTool;
using tooltest::ToolRun;

namespace {

// Runs the checker as a separate process and judges it by exit code and printed text. A test makes
// a ContentCopy, breaks it with Overlay, Write, InstallFigure or Remove, then calls Check or
// CheckWithNames, which point the binary at the copy's folder. HasLine finds the exact report
// line, and the "check-content: N problems" total catches extra reports. Exit code 0 means passed,
// 1 means problems or missing art, and 2 means bad arguments.
const fs::path kRepo = BRIMVALE_SOURCE_DIR;
const fs::path kFixtures = kRepo / "tests" / "fixtures" / "content";
const fs::path kNames = kRepo / "tools" / "content-names" / "names.json";

ToolRun RunTool(const std::string& args) { return RunBrimvaleTool("check-content " + args); }

// Binary mode matters because figure.png goes through here too. A file that cannot be opened gives
// an empty string and no error; in Overlay that then shows up as a parse error.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Objects merge member by member; null removes a member; anything else replaces.
void Merge(rapidjson::Value& into, const rapidjson::Value& overlay, rapidjson::Document::AllocatorType& alloc) {
  // Both values must be objects. For example, {"a": {"x": 1, "y": 2}} with the overlay {"a": {"x":
  // null, "y": 3}} recurses into "a", drops "x" and replaces "y", leaving {"a": {"y": 3}}.
  for (const auto& m : overlay.GetObject()) {
    auto it = into.FindMember(m.name);
    if (m.value.IsNull()) {
      if (it != into.MemberEnd()) into.RemoveMember(it);
    } else if (it != into.MemberEnd() && it->value.IsObject() && m.value.IsObject()) {
      // Recursion needs an object on both sides. An array is replaced whole, so an overlay has to
      // spell out the full array even to change one element.
      Merge(it->value, m.value, alloc);
    } else if (it != into.MemberEnd()) {
      // Copied with the target's allocator, so the result does not point into memory that the
      // overlay document owns.
      it->value.CopyFrom(m.value, alloc);
    } else {
      // A new member goes in as it stands, so a null nested inside it stays a null instead of
      // removing something.
      into.AddMember(rapidjson::Value(m.name, alloc), rapidjson::Value(m.value, alloc), alloc);
    }
  }
}

// A content folder holding a copy of the shipped tables (and no art), removed afterwards.
class ContentCopy {
 public:
  // The process id keeps test processes that run side by side apart. Within one process, two live
  // copies with the same name would share a folder, so give them different names.
  explicit ContentCopy(const std::string& name)
      : root_(fs::temp_directory_path() / ("brimvale-content-" + name + "-" + std::to_string(getpid()))) {
    // Clears what an earlier process with the same id may have left; copy_file throws when its
    // target already exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "datatable");
    for (const auto& entry : fs::directory_iterator(kRepo / "Resources" / "datatable")) {
      fs::copy_file(entry.path(), root_ / "datatable" / entry.path().filename());
    }
  }
  ~ContentCopy() { fs::remove_all(root_); }

  // Merges the overlay into the JSON file at path (a table, a skeleton).
  void Overlay(const std::string& path, const fs::path& overlayFile) {
    // The file at path must already be in the copy, so a skeleton has to be installed before it
    // can be overlaid.
    rapidjson::Document doc, overlay;
    doc.Parse(ReadFile(root_ / path).c_str());
    overlay.Parse(ReadFile(overlayFile).c_str());
    // ASSERT_FALSE returns from Overlay alone, which is why the method returns void. The file is
    // then left unmerged and the test body goes on.
    ASSERT_FALSE(doc.HasParseError() || overlay.HasParseError()) << overlayFile;
    Merge(doc, overlay, doc.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    Write(path, out.GetString());
  }
  void Remove(const std::string& path) { fs::remove(root_ / path); }
  // The fixture figure as the skeleton stem.json + stem.atlas, with its page beside them.
  void InstallFigure(const std::string& stem) {
    // The JSON and atlas take the stem's name, but the page keeps its own because the atlas text
    // is copied unchanged. The stem "chars/peter/peter" gives peter.json, peter.atlas and
    // figure.png, all in chars/peter.
    fs::path dir = kFixtures / "skeleton";
    Write(stem + ".json", ReadFile(dir / "figure.json"));
    Write(stem + ".atlas", ReadFile(dir / "figure.atlas"));
    Write((fs::path(stem).parent_path() / "figure.png").string(), ReadFile(dir / "figure.png"));
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    // Replaces a file that is already there. The stream is a temporary, so it is flushed and
    // closed at the end of this statement, before the checker reads the file.
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  // The checker on this copy, with the fixture code instead of the game's.
  ToolRun Check(const std::string& extra = "") {
    // Expected lines name places in the fixture sources, such as Uses.h:3 and Uses.h:4, so moving
    // lines in that file breaks tests here.
    return RunTool("--resources '" + root_.string() + "' --sources '" + (kFixtures / "src").string() +
                   "' --names none " + extra);
  }
  // The same with the shared names list, which gives each character its role and attack event.
  ToolRun CheckWithNames() {
    // The copy holds just the figures a test installs; without this option the rest of the art
    // would turn the exit code to 1.
    return RunTool("--resources '" + root_.string() + "' --sources '" + (kFixtures / "src").string() + "' --names '" +
                   kNames.string() + "' --allow-missing-art");
  }

 private:
  fs::path root_;
};

// Compares whole lines, leading spaces included, so "ui/icon/" is not found in a line that reads
// "ui/icon/peter.png".
bool HasLine(const std::string& output, const std::string& line) {
  std::istringstream lines(output);
  for (std::string l; std::getline(lines, l);) {
    if (l == line) return true;
  }
  return false;
}

}  // namespace

TEST(CheckContent, ShippedContentPassesEveryCheckButMissingArt) {
  ToolRun run = RunTool("--allow-missing-art");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("check-content: 0 problems"), std::string::npos) << run.output;
}

TEST(CheckContent, ShippedTablesAreWhatTheGeneratorWrites) {
  // GTEST_SKIP also returns from the test, so the generator is not started without python3.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string command = "python3 '" + (kRepo / "tools" / "tablegen" / "tablegen.py").string() + "' --check 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/tablegen/tablegen.py";
}

TEST(CheckContent, EachBrokenTableIsReportedWithItsFileAndKey) {
  // The overlay name is also the copy's folder name and the file stem: "loc_missing_key" merges
  // overlays/loc_missing_key.json into datatable/loc.json. An overlay must hold a single fault,
  // since the loop demands a total of 1.
  struct Case {
    const char* overlay;
    const char* table;
    const char* problem;
  };
  const Case cases[] = {
      {"loc_missing_key", "loc.json",
       "datatable/loc.json: no text \"Floor\" (needed by tests/fixtures/content/src/Uses.h:3)"},
      {"loc_missing_stage_caption", "loc.json", "datatable/loc.json: no text \"57\" (needed by the world map's stage caption)"},
      {"loc_missing_language", "loc.json", "datatable/loc.json: \"Yes\": missing \"ko\""},
      {"loc_bad_format", "loc.json",
       "datatable/loc.json: \"%.1f Times Faster!\": the \"ko\" text must hold the same printf conversions as the key"},
      {"wave_unknown_enemy", "wave.json", "datatable/wave.json: stage \"12\": chars[1]: unknown character \"goblin_kinght\""},
      {"wave_missing_boss_values", "wave.json", "datatable/wave.json: stage \"155\": missing \"boss_hp\""},
      {"dlg_wrong_key", "dlg.json", "datatable/dlg.json: \"Onward\": must be keyed by its own English text \"Onward!\""},
      {"character_fractional_hp", "character.json",
       "datatable/character.json: character \"peter\": \"hp\" must be an integer (no fraction)"},
      {"character_short_reach", "character.json",
       "datatable/character.json: character \"peter\": a fighter needs an \"attack_range\" of 100 or more"},
      {"character_unknown_class", "character.json",
       "datatable/character.json: character \"peter\": unknown class \"knight\""},
      {"item_unknown_ingredient", "item.json", "datatable/item.json: item \"iron_sword\": ingredient[0]: unknown item \"mithril\""},
      {"dungeon_empty_wizards", "infinite.json", "datatable/infinite.json: dungeon \"arena\": \"wizard\" must not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlay);
    ContentCopy content(c.overlay);
    content.Overlay("datatable/" + std::string(c.table), kFixtures / "overlays" / (std::string(c.overlay) + ".json"));
    // The copy has no art, which alone would give exit code 1. With this option the code reflects
    // the broken table.
    ToolRun run = content.Check("--allow-missing-art");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, c.problem)) << run.output;
    // The prefix and the space after the number pin the count: a total of 11 does not contain this
    // text.
    EXPECT_NE(run.output.find("check-content: 1 problems"), std::string::npos) << run.output;
  }
}

TEST(CheckContent, ATableThatDoesNotParseIsReported) {
  ContentCopy content("parse");
  content.Write("datatable/item.json", "{\"item\": {\"wood\": ");
  ToolRun run = content.Check("--allow-missing-art");
  EXPECT_EQ(run.exitCode, 1);
  // Matches the fixed start of the line, as the details of the parse error follow it.
  EXPECT_NE(run.output.find("datatable/item.json: does not parse: "), std::string::npos) << run.output;
}

TEST(CheckContent, MissingArtIsASeparateListThatFailsUnlessAllowed) {
  ContentCopy content("art");
  content.Write("ui/icon/peter.png", "not checked for content, only for being there");

  // Missing art is counted apart from problems: this run fails although it reports 0 of them.
  ToolRun strict = content.Check();
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.output.find("check-content: 0 problems"), std::string::npos) << strict.output;
  EXPECT_TRUE(HasLine(strict.output, "  ui/not_drawn_yet.png  (tests/fixtures/content/src/Uses.h:4)")) << strict.output;

  EXPECT_EQ(content.Check("--allow-missing-art").exitCode, 0);

  // The list prints bare paths, without the indent and source of the strict run, and exits with 0
  // even though art is missing.
  ToolRun list = content.Check("--art-list");
  EXPECT_EQ(list.exitCode, 0);
  for (const char* path : {"ui/not_drawn_yet.png", "chars/aria_big/aria_big.json", "chars/aria_big/aria_big.atlas",
                           "chars/peter/peter.json", "ui/craft/random.png", "map/opening_en.tmx"}) {
    EXPECT_TRUE(HasLine(list.output, path)) << path;
  }
  // Present files, literals that only start a built name, and commented-out code are no art to draw.
  for (const char* path : {"ui/icon/peter.png", "ui/icon/", "ui/icon/.png"}) EXPECT_FALSE(HasLine(list.output, path)) << path;
  EXPECT_EQ(strict.output.find("commented_out_key"), std::string::npos);
}

TEST(CheckContent, MapsNameCharactersAndLinesThatMustExist) {
  ContentCopy content("map");
  // The fixture holds two faults: an "npc" object that wants a text loc.json lacks, and an "enemy"
  // object whose name is no known character.
  content.Write("map/stage_test.tmx", ReadFile(kFixtures / "map" / "stage_test.tmx"));
  ToolRun run = content.Check("--allow-missing-art");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(HasLine(run.output,
                      "datatable/loc.json: no text \"npc_missing_line\" (needed by map/stage_test.tmx object \"npc\" \"lucy\")"))
      << run.output;
  EXPECT_TRUE(HasLine(run.output, "map/stage_test.tmx: object \"enemy\" \"nobody_at_all\": unknown character \"nobody_at_all\""))
      << run.output;
  EXPECT_NE(run.output.find("check-content: 2 problems"), std::string::npos) << run.output;
}

TEST(CheckContent, BadArgumentsPrintTheUsage) {
  // The option comes without its value. Code 2 sets a bad command line apart from content that
  // fails.
  ToolRun run = RunTool("--resources");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("usage: brimvale-tool check-content"), std::string::npos) << run.output;
}

TEST(CheckContent, EachSkeletonIsLoadedAndCheckedForWhatItsRolePlays) {
  struct Case {
    const char* overlay;  // "" = the complete fixture figure
    const char* stem;
    const char* problem;  // null = no problem
  };
  // The first case is the control: the untouched figure passes as peter, so the missing "hit" in
  // the second case comes from its overlay.
  const Case cases[] = {
      {"", "chars/peter/peter", nullptr},
      {"skeleton_attack_without_events", "chars/peter/peter",
       "chars/peter/peter.json: animation \"attack\": no event \"hit\", the blow the battle deals for a melee character "
       "(needed by character \"peter\" (datatable/character.json))"},
      {"skeleton_without_pot", "chars/aria/aria",
       "chars/aria/aria.json: no animation \"pot\" (needed by character \"aria\" (datatable/character.json))"},
      {"skeleton_without_hp_bone", "chars/lina/lina",
       "chars/lina/lina.json: no bone \"hp\" (needed by character \"lina\" (datatable/character.json))"},
      {"skeleton_idle_without_time", "effect/gone/gone",
       "effect/gone/gone.json: animation \"idle\": lasts no time, so it never completes and the effect never goes back "
       "to its pool (needed by the names list)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stem) + " " + c.overlay);
    ContentCopy content(std::string("skeleton-") + c.overlay);
    content.InstallFigure(c.stem);
    // An empty name means no overlay, as there is no file to merge.
    if (*c.overlay) content.Overlay(std::string(c.stem) + ".json", kFixtures / "overlays" / (std::string(c.overlay) + ".json"));
    ToolRun run = content.CheckWithNames();
    EXPECT_EQ(run.exitCode, c.problem ? 1 : 0) << run.output;
    if (c.problem) {
      EXPECT_TRUE(HasLine(run.output, c.problem)) << run.output;
    }
    EXPECT_NE(run.output.find(c.problem ? "check-content: 1 problems" : "check-content: 0 problems"), std::string::npos)
        << run.output;
  }
}

TEST(CheckContent, ASkeletonTheEngineCannotLoadIsAProblemAndItsPagesMustExist) {
  ContentCopy content("skeleton-broken");
  content.InstallFigure("chars/peter/peter");
  // Overwrites just the JSON, so peter's atlas and page stay in place and the skeleton text is the
  // one thing wrong.
  content.Write("chars/peter/peter.json", "{\"bones\": [");
  content.InstallFigure("chars/lina/lina");
  content.Remove("chars/lina/figure.png");
  ToolRun run = content.CheckWithNames();
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("chars/peter/peter.json: does not load: "), std::string::npos) << run.output;
  // The total stays at 1 although lina's page is gone: the page goes to the art list, and the exit
  // code comes from peter's skeleton.
  EXPECT_NE(run.output.find("check-content: 1 problems"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("  chars/lina/figure.png  (chars/lina/lina.atlas)"), std::string::npos) << run.output;
}

TEST(CheckContent, EachMapMissingWhatItsSceneReadsIsReported) {
  // The fixture is stored under path, the name the expected line shows. Two cases share
  // map/stage_meadow.tmx, which works because they get separate copies.
  struct Case {
    const char* fixture;
    const char* path;
    const char* problem;
  };
  const Case cases[] = {
      {"stage_without_spawner.tmx", "map/stage_meadow.tmx",
       "map/stage_meadow.tmx: no \"spawner\" object, so the stage releases no waves"},
      {"stage_wall_on_formation.tmx", "map/stage_meadow.tmx",
       "map/stage_meadow.tmx: the hero of formation slot 2 stands at (405, 351), inside the wall \"rock\""},
      {"story_with_gap.tmx", "map/opening.tmx", "map/opening.tmx: cut 1: no picture, so the story breaks off before it"},
      {"home_wall_on_portal.tmx", "map/Zone_character.tmx",
       "map/Zone_character.tmx: the portal of dungeon \"forest\" stands at (640, 520), inside the wall \"rock\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    ContentCopy content(c.fixture);
    content.Write(c.path, ReadFile(kFixtures / "map" / c.fixture));
    ToolRun run = content.Check("--allow-missing-art");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, c.problem)) << run.output;
    EXPECT_NE(run.output.find("check-content: 1 problems"), std::string::npos) << run.output;
  }
}

// A world map with a zone for every stage but 7, and two for stage 9.
std::string WorldMapWithout7AndTwice9() {
  std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="100" height="9" tilewidth="80" tileheight="80" infinite="0">
 <objectgroup id="1" name="Object Layer 1">
)";
  // Leaving one stage out and doubling another keeps the number of zones at 150, the same as the
  // number of stages, so a check that merely counted zones would not notice.
  std::vector<int> stages = {1, 2, 3, 4, 5, 6, 8, 9, 9};
  for (int stage = 10; stage <= 150; ++stage) stages.push_back(stage);
  // Ids count zones, not stages, so they stay unique where a stage repeats: stage 8 has id 7, and
  // the two zones of stage 9 have 8 and 9.
  int id = 1;
  for (int stage : stages) {
    // Zones start 50 px apart and are 40 wide, so different stages do not overlap. Stage 150 ends
    // at 7540, inside the map's 100 x 80 = 8000 px.
    xml += "  <object id=\"" + std::to_string(id++) + "\" name=\"stage_meadow\" type=\"zone\" x=\"" + std::to_string(stage * 50) +
           "\" y=\"300\" width=\"40\" height=\"40\"><properties><property name=\"img\" value=\"tower_meadow\"/>" +
           "<property name=\"index\" value=\"" + std::to_string(stage) + "\"/></properties></object>\n";
  }
  return xml + " </objectgroup>\n</map>\n";
}

TEST(CheckContent, TheWorldMapNeedsOneZonePerStageInOrder) {
  ContentCopy content("worldmap");
  content.Write("map/worldmap/worldmap.tmx", WorldMapWithout7AndTwice9());
  ToolRun run = content.Check("--allow-missing-art");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(HasLine(run.output, "map/worldmap/worldmap.tmx: zone \"9\": a second zone for this stage, which the world map ignores"))
      << run.output;
  EXPECT_TRUE(HasLine(run.output, "map/worldmap/worldmap.tmx: no zone for stage 7")) << run.output;
  EXPECT_NE(run.output.find("check-content: 2 problems"), std::string::npos) << run.output;
}
