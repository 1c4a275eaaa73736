// Every reader of outside input over a fixed corpus (shipped content, fixtures and the inputs
// that once broke them) and a fixed-seed run of mutations of it: bounded in time, and clean
// under AddressSanitizer and UBSan. BRIMVALE_FUZZ_MUTATIONS=N runs more (default 300 a target);
// the long runs are tools/fuzz/run.sh.
#include <gtest/gtest.h>  // tests

#include <cstdlib>     // the mutation count
#include <filesystem>  // corpus folders
#include <random>      // fixed-seed mutations
#include <string>      // inputs
#include <vector>      // the corpus

#include "FuzzTargets.h"
#include "engine/FileUtils.h"

namespace {

const std::string kSource = BRIMVALE_SOURCE_DIR;

std::string Read(const std::string& path) {
  std::string text;
  eng::FileUtils::readFile(path, text);
  return text;
}

// Returns the files in dir with this extension, dot included. Sorting comes before the cut because
// directory_iterator promises no order: the same files must stay in the same places for the seeded
// mutations to repeat.
std::vector<std::string> Files(const std::string& dir, const std::string& extension, size_t most = 1000) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == extension) found.push_back(entry.path().string());
  }
  std::sort(found.begin(), found.end());
  if (found.size() > most) found.resize(most);
  return found;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += part;
  return out;
}

// The inputs that once crashed or exhausted the game, kept as regression cases.
std::string DeepGroups() {
  // The tags balance, so the XML is well formed and only its depth is unusual.
  return "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"2\" "
         "tilewidth=\"8\" tileheight=\"8\">" +
         Repeat("<group>", 12000) + Repeat("</group>", 12000) + "</map>";
}

std::string DeepClassProperties() {
  return "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"2\" "
         "tilewidth=\"8\" tileheight=\"8\"><properties>" +
         Repeat("<property name=\"p\" type=\"class\"><properties>", 12000) +
         Repeat("</properties></property>", 12000) + "</properties></map>";
}

std::string HugeTileset() {
  // 2147483647 is the largest 32-bit int, so adding spacing or margin to a tile size in int would
  // overflow. The layer uses tile 1, which belongs to this tileset.
  return "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"2\" height=\"2\" "
         "tilewidth=\"8\" tileheight=\"8\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"2147483647\" "
         "tileheight=\"2147483647\" spacing=\"2147483647\" margin=\"2147483647\"><image source=\"../ui/x.png\" "
         "width=\"2147483647\" height=\"2147483647\"/></tileset>"
         "<layer name=\"l\" width=\"2\" height=\"2\"><data encoding=\"csv\">1,1,1,1</data></layer></map>";
}

// Two levels give [[]], valid JSON at any depth.
std::string DeepJson(int levels) { return Repeat("[", levels) + Repeat("]", levels); }

std::string WideWave() {
  std::string chars;
  for (int i = 0; i < 300; ++i) chars += std::string(i ? "," : "") + "\"slime:1000\"";
  // The leading zero byte selects waveDoc in fuzz::Table. It is built by count, because as a plain
  // literal it would make an empty string.
  return std::string(1, '\0') + "{\"wave\":{\"1\":{\"mul\":100,\"num_wave\":1,\"chars\":[" + chars + "]}}}";
}

// inputs must not be empty: the mutation loop divides by its size and Mutate picks from it. name
// also matters to the run count, which is lower for "save".
struct Corpus {
  const char* name;
  fuzz::Target target;
  std::vector<std::string> inputs;
};

// Fixtures are found by folder, so a new file joins without a change here, but it can shift which
// input a given mutation starts from.
std::vector<Corpus> Corpora() {
  std::vector<Corpus> corpora;
  Corpus map{"map", fuzz::Map, {DeepGroups(), DeepClassProperties(), HugeTileset()}};
  for (const std::string& f : Files(kSource + "/tests/fixtures/tmx", ".tmx")) map.inputs.push_back(Read(f));
  for (const std::string& f : Files(kSource + "/Resources/map", ".tmx", 4)) map.inputs.push_back(Read(f));
  corpora.push_back(map);

  Corpus skeleton{"skeleton", fuzz::Skeleton, {DeepJson(200000), Read(kSource + "/Resources/chars/aria/aria.json")}};
  for (const std::string& f : Files(kSource + "/tests/fixtures/skeleton", ".json")) skeleton.inputs.push_back(Read(f));
  corpora.push_back(skeleton);

  Corpus atlas{"atlas", fuzz::Atlas,
               {".\nsize: 64,64\nr\n  xy: 0,0\n  size: 8,8\n",
                "p.png\nsize: 2147483647,2147483647\nr\n  xy: 2147483647,2147483647\n  size: 2147483647,1\n",
                Read(kSource + "/Resources/chars/aria/aria.atlas")}};
  for (const std::string& f : Files(kSource + "/tests/fixtures/skeleton", ".atlas")) atlas.inputs.push_back(Read(f));
  corpora.push_back(atlas);

  Corpus table{"table", fuzz::Table, {std::string(1, '\0') + DeepJson(200000), WideWave()}};
  // The index becomes the prefix byte, so this order must match the switch in fuzz::Table: "item"
  // at 3 reaches itemDoc, and "dlg" at 4 reaches the default case, which fills infiniteDoc too.
  const char* tables[] = {"wave", "character", "loc", "item", "dlg"};
  for (int i = 0; i < 5; ++i) {
    table.inputs.push_back(std::string(1, static_cast<char>(i)) +
                           Read(kSource + "/Resources/datatable/" + tables[i] + ".json"));
  }
  corpora.push_back(table);

  // The last input goes past number ranges: a key too large for 32 bits and 1e400, above the
  // largest double of about 1.8e308.
  corpora.push_back({"play_games",
                     fuzz::PlayGames,
                     {"{\"leaderboards\":{\"0\":5,\"1\":3},\"achievements\":{\"0\":100,\"3\":40}}\n",
                      "{\"leaderboards\":" + DeepJson(200000) + "}", "{\"achievements\":{\"99999999999\":1e400}}"}});

  // The literal is split after the byte order mark because a hex escape takes every hex digit that
  // follows, so the "a" of "at" would become part of \xBF.
  corpora.push_back({"script",
                     fuzz::Script,
                     {"\xEF\xBB\xBF" "at 1 tap 10 10\nat 2 quit\n", "at 1 press 5 5\nat 2 release 5 5\n# c\n\nat 3 key back\n",
                      Repeat("at 0 drag 1 1 2 2 600\n", 20), "at 1 shot out/x.png\nat 9 quit\n"}});

  // Rows in the layout fuzz::Save reads. The second input contains zero bytes, so its length is
  // given: 17 bytes end right after "gem", which leaves the last row without a value length. The
  // third gives rows of 11 bytes, five whole and a sixth cut short.
  corpora.push_back({"save",
                     fuzz::Save,
                     {std::string("\x04\x04gold\x03""123\x04\x02""gem\x01""5\x05\x04""aria\x10""0123456789abcdef"),
                      std::string("\x00\x04gold\x05hello\x02\x03gem\x00", 17), std::string(64, '\x04')}});
  return corpora;
}

// Byte flips, cuts, inserts, repeats and splices: the mutations that find most reader faults.
std::string Mutate(const std::string& input, const std::vector<std::string>& corpus, std::mt19937& random) {
  std::string out = input;
  // Uniform over 0 to n - 1. For n = 0 it returns 0, as n - 1 would wrap around.
  const auto pick = [&random](size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(random) : 0; };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int e = 0; e < edits; ++e) {
    // at may equal the length, which insert, erase and substr accept as a position. One further
    // would throw.
    const size_t at = pick(out.size() + 1);
    switch (pick(6)) {
      case 0:
        if (!out.empty()) out[pick(out.size())] ^= static_cast<char>(1 << pick(8));
        break;
      case 1: out.erase(at, pick(64)); break;
      case 2: out.insert(at, std::string(1 + pick(16), static_cast<char>(pick(256)))); break;
      case 3: out.insert(at, out.substr(pick(out.size() + 1), pick(256))); break;
      case 4: {
        const std::string& other = corpus[pick(corpus.size())];
        // Joins the head of this input to the tail of a corpus entry, possibly the same one.
        out = out.substr(0, at) + other.substr(pick(other.size() + 1));
        break;
      }
      default: {
        // Tokens that byte edits would seldom form: numbers at and past the int range, brackets
        // and quotes left open, a byte order mark in mid-text.
        static const char* tokens[] = {"-1", "2147483647", "99999999999", "<group>", "[", "{", "\"", ":", ",", "\n",
                                       "nan", "1e400", "\xEF\xBB\xBF", "../", "/"};
        out.insert(at, tokens[pick(std::size(tokens))]);
        break;
      }
    }
  }
  return out;
}

TEST(InputFuzz, EveryReaderTakesTheCorpusAndItsMutations) {
  const char* wanted = getenv("BRIMVALE_FUZZ_MUTATIONS");
  // Text that atoi reads as zero or less, such as "many" or "-5", falls back to 300 like an unset
  // variable.
  const int mutations = wanted && atoi(wanted) > 0 ? atoi(wanted) : 300;
  for (const Corpus& corpus : Corpora()) {
    SCOPED_TRACE(corpus.name);
    for (const std::string& input : corpus.inputs) {
      // Nothing is asserted on the result: the test passes when every call returns.
      corpus.target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
    // Seeded anew for each corpus, so one target's run count does not shift another's mutations.
    // The distribution's output may differ between standard libraries, so a failing index holds
    // only for the library it was seen with.
    std::mt19937 random(1234);
    // The save target opens a database per input: fewer of them keep the run short.
    const int runs = std::string(corpus.name) == "save" ? mutations / 3 : mutations;
    for (int i = 0; i < runs; ++i) {
      // Each mutation starts from an unchanged corpus entry, taken in turn, so damage does not
      // pile up. By default the save target gets 300 / 3 = 100 runs over its three inputs.
      const std::string input = Mutate(corpus.inputs[i % corpus.inputs.size()], corpus.inputs, random);
      corpus.target(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    }
  }
}

}  // namespace
