// brimvale-tool check-content, run as the real binary: on the shipped content, and on copies of
// the shipped tables broken one way at a time by the fixtures in tests/fixtures/content/.
#include <sys/wait.h>  // the tool's exit status
#include <unistd.h>    // getpid, for unique folders

#include <cstdio>      // popen
#include <filesystem>  // temporary content folders
#include <fstream>     // writing tables
#include <sstream>     // reading files
#include <string>      // command lines and output

#include <gtest/gtest.h>              // test framework
#include <rapidjson/document.h>       // merging overlays into tables
#include <rapidjson/stringbuffer.h>   // writing tables back
#include <rapidjson/writer.h>         // writing tables back

namespace fs = std::filesystem;

namespace {

const fs::path kRepo = BRIMVALE_SOURCE_DIR;
const fs::path kFixtures = kRepo / "tests" / "fixtures" / "content";
const std::string kTool = BRIMVALE_BINARY_DIR "/brimvale-tool";

struct ToolRun {
  int exitCode = -1;
  std::string output;
};

ToolRun RunTool(const std::string& args) {
  ToolRun run;
  FILE* pipe = popen(("'" + kTool + "' check-content " + args + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Objects merge member by member; null removes a member; anything else replaces.
void Merge(rapidjson::Value& into, const rapidjson::Value& overlay, rapidjson::Document::AllocatorType& alloc) {
  for (const auto& m : overlay.GetObject()) {
    auto it = into.FindMember(m.name);
    if (m.value.IsNull()) {
      if (it != into.MemberEnd()) into.RemoveMember(it);
    } else if (it != into.MemberEnd() && it->value.IsObject() && m.value.IsObject()) {
      Merge(it->value, m.value, alloc);
    } else if (it != into.MemberEnd()) {
      it->value.CopyFrom(m.value, alloc);
    } else {
      into.AddMember(rapidjson::Value(m.name, alloc), rapidjson::Value(m.value, alloc), alloc);
    }
  }
}

// A content folder holding a copy of the shipped tables (and no art), removed afterwards.
class ContentCopy {
 public:
  explicit ContentCopy(const std::string& name)
      : root_(fs::temp_directory_path() / ("brimvale-content-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(root_);
    fs::create_directories(root_ / "datatable");
    for (const auto& entry : fs::directory_iterator(kRepo / "Resources" / "datatable")) {
      fs::copy_file(entry.path(), root_ / "datatable" / entry.path().filename());
    }
  }
  ~ContentCopy() { fs::remove_all(root_); }

  void Overlay(const std::string& table, const fs::path& overlayFile) {
    rapidjson::Document doc, overlay;
    doc.Parse(ReadFile(root_ / "datatable" / table).c_str());
    overlay.Parse(ReadFile(overlayFile).c_str());
    ASSERT_FALSE(doc.HasParseError() || overlay.HasParseError()) << overlayFile;
    Merge(doc, overlay, doc.GetAllocator());
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    doc.Accept(writer);
    Write("datatable/" + table, out.GetString());
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root_ / path).parent_path());
    std::ofstream(root_ / path, std::ios::binary) << text;
  }
  // The checker on this copy, with the fixture code instead of the game's.
  ToolRun Check(const std::string& extra = "") {
    return RunTool("--resources '" + root_.string() + "' --sources '" + (kFixtures / "src").string() +
                   "' --names none " + extra);
  }

 private:
  fs::path root_;
};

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
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string command = "python3 '" + (kRepo / "tools" / "tablegen" / "tablegen.py").string() + "' --check 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/tablegen/tablegen.py";
}

TEST(CheckContent, EachBrokenTableIsReportedWithItsFileAndKey) {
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
      {"item_unknown_ingredient", "item.json", "datatable/item.json: item \"iron_sword\": ingredient[0]: unknown item \"mithril\""},
      {"dungeon_empty_wizards", "infinite.json", "datatable/infinite.json: dungeon \"arena\": \"wizard\" must not be empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.overlay);
    ContentCopy content(c.overlay);
    content.Overlay(c.table, kFixtures / "overlays" / (std::string(c.overlay) + ".json"));
    ToolRun run = content.Check("--allow-missing-art");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(HasLine(run.output, c.problem)) << run.output;
    EXPECT_NE(run.output.find("check-content: 1 problems"), std::string::npos) << run.output;
  }
}

TEST(CheckContent, ATableThatDoesNotParseIsReported) {
  ContentCopy content("parse");
  content.Write("datatable/item.json", "{\"item\": {\"wood\": ");
  ToolRun run = content.Check("--allow-missing-art");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("datatable/item.json: does not parse: "), std::string::npos) << run.output;
}

TEST(CheckContent, MissingArtIsASeparateListThatFailsUnlessAllowed) {
  ContentCopy content("art");
  content.Write("ui/icon/peter.png", "not checked for content, only for being there");

  ToolRun strict = content.Check();
  EXPECT_EQ(strict.exitCode, 1);
  EXPECT_NE(strict.output.find("check-content: 0 problems"), std::string::npos) << strict.output;
  EXPECT_TRUE(HasLine(strict.output, "  ui/not_drawn_yet.png  (tests/fixtures/content/src/Uses.h:4)")) << strict.output;

  EXPECT_EQ(content.Check("--allow-missing-art").exitCode, 0);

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
  ToolRun run = RunTool("--resources");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("usage: brimvale-tool check-content"), std::string::npos) << run.output;
}
