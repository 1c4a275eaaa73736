// brimvale-tool balance, run as the designer runs it: its options, a fixed seed repeating, and
// the plot. The balance itself is measured with the tool, not asserted here.
#include <gtest/gtest.h>  // test framework

#include <string>  // commands and output

#include "tests/engine/tmx/TmxTestSupport.h"
#include "tests/tools/ToolProcess.h"

using tmxtest::TempDir;

namespace {

using tooltest::ToolRun;

// Puts the subcommand in front, so each test spells out only the options; an empty string runs
// balance with no options, which is one of the refused cases below.
ToolRun balance(const std::string& arguments) { return tooltest::RunBrimvaleTool("balance " + arguments); }

// Counts matches that do not overlap, since each search resumes after the whole previous match:
// "aa" is found twice in "aaaa". The searched text must not be empty, or the search would stay at
// the same position forever.
int Count(const std::string& text, const std::string& what) {
  int count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
  return count;
}

// Parses the file as XML (a real parser) and prints "polylines series..." of the plot.
ToolRun ReadSvg(const std::string& path) {
  ToolRun run;
  // The script travels inside the shell's double quotes, so its Python strings use single quotes.
  // It counts each series polyline but prints the names through a set: three curves drawn in two
  // panels give 6 and three names.
  const std::string script =
      "import sys, xml.etree.ElementTree as E\n"
      "root = E.parse(sys.argv[1]).getroot()\n"
      "assert root.tag == '{http://www.w3.org/2000/svg}svg', root.tag\n"
      "lines = [p for p in root.iter('{http://www.w3.org/2000/svg}polyline') if p.get('class') == 'series']\n"
      "print(len(lines), ' '.join(sorted(set(p.get('data-series') for p in lines))))\n";
  // Errors join the captured output, so a parse failure or a failed assert shows up in the text
  // the caller compares.
  FILE* pipe = popen(("python3 -c \"" + script + "\" '" + path + "' 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[1024];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  // Closed only once the pipe is read to its end: pclose waits for Python and returns its wait
  // status, which still has to be decoded.
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace

TEST(BalanceTool, HelpListsEveryOptionAndBadArgumentsAreRefused) {
  const ToolRun help = balance("--help");
  EXPECT_EQ(help.exitCode, 0);
  // "--seed " keeps its trailing space because the bare word would also be found inside "--seeds".
  for (const char* option : {"--stages", "--hard", "--dungeon", "--floors", "--from", "--level-policy", "--seed ",
                             "--seeds", "--jobs", "--retries", "--farm", "--max-seconds", "--save-dir", "--resources",
                             "--draw-width", "--json", "--plot"}) {
    EXPECT_NE(help.output.find(option), std::string::npos) << option;
  }
  const ToolRun listing = tooltest::RunBrimvaleTool("");
  EXPECT_NE(listing.output.find("--draw-width"), std::string::npos) << listing.output;
  // Covers missing, out-of-range, reversed, conflicting and malformed values; each must end with
  // status 2 and the usage text.
  for (const char* bad : {"", "--stages 0-3", "--stages 5-2", "--stages 1-151", "--dungeon slime_forest",
                          "--dungeon slime_forest --floors 1-2 --hard", "--stages 1-2 --floors 1-2", "--stages 1 --seeds 0",
                          "--stages 1 --jobs x", "--stages 1 --level-policy lavish", "--stages 1 --seed",
                          "--stages 1 --farm -1"}) {
    SCOPED_TRACE(bad);
    const ToolRun run = balance(bad);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage: brimvale-tool balance"), std::string::npos) << run.output;
  }
  // Well-formed arguments naming an unknown dungeon must fail too, but neither the exact status
  // nor a usage text is required.
  EXPECT_NE(balance("--dungeon nowhere --floors 1-1 --json").exitCode, 0);
}

TEST(BalanceTool, AFixedSeedRepeatsExactlyAcrossJobs) {
  TempDir dir;
  const std::string plot = dir.path() + "/one.svg";
  const ToolRun first = balance("--stages 1-2 --seed 3 --seeds 2 --jobs 2 --json --plot '" + plot + "'");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  // One job instead of two: the comparison below is of whole text, so the order of the lines must
  // not depend on the number of jobs either.
  const ToolRun again = balance("--stages 1-2 --seed 3 --seeds 2 --jobs 1 --json");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  // Only the JSON lines: the frame timing comment differs from run to run.
  auto lines = [](const std::string& output) {
    std::string json;
    size_t at = 0;
    while (at < output.size()) {
      const size_t end = output.find('\n', at);
      const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
      // Each kept line gets its newline back even if the output ended without one, so counting
      // newlines counts results.
      if (!line.empty() && line[0] == '{') json += line + "\n";
      at = end == std::string::npos ? output.size() : end + 1;
    }
    return json;
  };
  EXPECT_EQ(lines(first.output), lines(again.output));
  // Two stages times two seeds.
  EXPECT_EQ(Count(lines(first.output), "\n"), 4) << first.output;
  // The expected text stops before the value of seconds, leaving the battle's length unpinned.
  EXPECT_NE(first.output.find("{\"stage\":1,\"hard\":false,\"seed\":3,\"result\":\"win\",\"tries\":1,\"first_try\":\"win\",\"seconds\":"),
            std::string::npos)
      << first.output;
  // One campaign drawn in both panels: two polylines, one name.
  EXPECT_EQ(ReadSvg(plot).output, "2 normal\n");
}

// A fresh team is far too weak for stage 30: each try is lost, and before the second the stage
// before it is replayed once.
TEST(BalanceTool, ALostStageIsTriedAgainAfterReplayingTheStageBeforeIt) {
  const ToolRun run = balance("--stages 30 --seed 2 --retries 1 --farm 1 --json");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // One retry after the first loss makes two tries.
  EXPECT_NE(run.output.find("{\"stage\":30,\"hard\":false,\"seed\":2,\"result\":\"loss\",\"tries\":2,\"first_try\":\"loss\""),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\"farmed\":1,"), std::string::npos) << run.output;
  // The same run without the farm option shows that the replay happens only on request.
  const ToolRun noFarm = balance("--stages 30 --seed 2 --retries 1 --json");
  EXPECT_NE(noFarm.output.find("\"farmed\":0,"), std::string::npos) << noFarm.output;
}

TEST(BalanceTool, PlotsOneSeriesPerCampaignAndDungeonFromEarlierRuns) {
  TempDir dir;
  // Stage 2 lists two battles while its seconds holds only the last; the final line starts like
  // JSON but does not parse, and the run must still succeed.
  const std::string runs = dir.write(
      "runs.jsonl",
      "{\"stage\":1,\"hard\":false,\"seed\":1,\"result\":\"win\",\"tries\":1,\"first_try\":\"win\",\"seconds\":40.5}\n"
      "{\"stage\":2,\"hard\":false,\"seed\":1,\"result\":\"win\",\"tries\":2,\"first_try\":\"loss\",\"seconds\":70,\"battles\":[20,70]}\n"
      "{\"stage\":1,\"hard\":true,\"seed\":1,\"result\":\"loss\",\"tries\":5,\"first_try\":\"loss\",\"seconds\":90}\n"
      "{\"dungeon\":\"slime_forest\",\"floor\":3,\"hard\":false,\"seed\":2,\"result\":\"win\",\"tries\":1,\"first_try\":\"win\",\"seconds\":55}\n"
      "{broken\n");
  const std::string plot = dir.path() + "/all.svg";
  const ToolRun run = balance("--from '" + runs + "' --plot '" + plot + "'");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // Two panels (seconds, tries), each with the three curves.
  EXPECT_EQ(ReadSvg(plot).output, "6 hard normal slime_forest\n");
  // The table: stage 2's median over both of its battles, the hard stage never won.
  EXPECT_NE(run.output.find("normal              2      1   100         1   2.00     2      45.0     70.0"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("# hard: 1 stage-seeds, 100.0 % lost on the first try, 1 never won"), std::string::npos)
      << run.output;
  // The broken line is reported rather than dropped silently.
  EXPECT_NE(run.output.find("not a balance line"), std::string::npos);
}
