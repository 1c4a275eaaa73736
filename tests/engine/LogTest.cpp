/*
 * Checks what the log writes to its file and to stderr: repeated lines are folded into counts, the
 * terminal filters by level, a new launch moves the old file aside, and a size limit stops growth.
 * The log is state shared by the whole process, so the fixture resets it after each test and gives
 * each test an empty folder. Tests detach the log file with a last setLogFile call before reading
 * it back, and the totals of repeated lines must be in it by then.
 */
#include "engine/Log.h"

#include <gtest/gtest.h>  // test framework, stderr capture

#include <unistd.h>  // getpid for a folder of our own

#include <filesystem>  // the test's log folder
#include <string>      // file texts

#include "engine/FileUtils.h"

using namespace eng;

namespace {

size_t countOf(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Moves on by one character after a hit, so overlapping matches count as well: "aa" is found
  // twice in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("brimvale-log-" + std::to_string(getpid()));
    // Clears what an earlier run with the same process id may have left.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Tests below change the terminal level and the file limit without putting them back, so they
    // rely on this call.
    resetLog();
    std::filesystem::remove_all(dir);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
  static std::string read(const std::string& file) {
    std::string text;
    FileUtils::readFile(file, text);
    return text;
  }
  std::filesystem::path dir;
};

TEST_F(LogTest, ARepeatedErrorIsWrittenOnceThenWithItsCount) {
  setLogFile(path("a.log"));
  setLogQuiet(true);
  const int before = logProblemCount();
  for (int frame = 0; frame < 250; ++frame) {
    logError("texture 'x.png' could not be uploaded");
    logWarn("frame %d is slow", frame % 2);  // two lines taking turns are each a repeat too
  }
  logError("something else");
  setLogQuiet(false);
  // Folded and silenced lines still count as problems: 250 errors, 250 warnings and the last error
  // make 501.
  EXPECT_EQ(logProblemCount() - before, 501);
  setLogFile("");

  const std::string text = read(path("a.log"));
  EXPECT_EQ(countOf(text, "[error] texture 'x.png' could not be uploaded\n"), 1u) << text;
  EXPECT_EQ(countOf(text, "[error] texture 'x.png' could not be uploaded (10 times so far)"), 1u) << text;
  EXPECT_EQ(countOf(text, "[error] texture 'x.png' could not be uploaded (100 times so far)"), 1u) << text;
  EXPECT_EQ(countOf(text, "[error] texture 'x.png' could not be uploaded (250 times in all)"), 1u) << text;
  EXPECT_EQ(countOf(text, "[warn] frame 0 is slow (125 times in all)"), 1u) << text;
  EXPECT_EQ(countOf(text, "[error] something else\n"), 1u) << text;
  // A repeated line is written at its 1st, 10th and 100th time and as a total. With one error text
  // and two warning texts that is 3 x 4 + 1 = 13.
  EXPECT_EQ(countOf(text, "\n"), 13u) << text;  // four lines for each repeated one, one for the other

  // A new file starts afresh: the line is written in full again.
  setLogFile(path("b.log"));
  logWarn("frame 0 is slow");
  setLogFile("");
  EXPECT_EQ(read(path("b.log")), "[warn] frame 0 is slow\n");
}

TEST_F(LogTest, TheTerminalShowsWarningsAndErrorsUnlessAskedForEverything) {
  setLogFile(path("levels.log"));
  ::testing::internal::CaptureStderr();
  logDebug("pooled effect dust");
  logInfo("window opened");
  logWarn("no sound device");
  logError("bad map");
  std::string terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(terminal, "[warn] no sound device\n[error] bad map\n");

  setTerminalLogLevel(LogLevel::Debug);
  ::testing::internal::CaptureStderr();
  logDebug("pooled effect smoke");
  logInfo("screenshot taken");
  terminal = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(terminal, "[debug] pooled effect smoke\n[info] screenshot taken\n");
  setLogFile("");
  // The file takes all levels whatever the terminal shows, so all six lines are there.
  EXPECT_EQ(read(path("levels.log")),
            "[debug] pooled effect dust\n[info] window opened\n[warn] no sound device\n[error] bad map\n"
            "[debug] pooled effect smoke\n[info] screenshot taken\n");
}

TEST_F(LogTest, EachLaunchStartsAFreshFileAndKeepsThePreviousOne) {
  const std::string log = path("brimvale.log");
  for (const char* launch : {"first", "second", "third"}) {
    startLogFile(log);
    logInfo("%s launch", launch);
  }
  setLogFile("");
  EXPECT_EQ(read(log), "[info] third launch\n");
  EXPECT_EQ(read(log + ".1"), "[info] second launch\n");
  // Only one earlier log is kept: the third launch replaces the first one's text in ".1", which
  // leaves two files.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2);
}

TEST_F(LogTest, AFileStopsGrowingAtItsLimitWithALineSayingSo) {
  setLogFileLimit(200);
  setLogFile(path("full.log"));
  // At 29 or 30 bytes a line this comes to 2990 bytes, far past the limit of 200.
  for (int i = 0; i < 100; ++i) logInfo("line number %d of many", i);
  setLogFile("");
  const std::string text = read(path("full.log"));
  // The slack of 120 bytes leaves room for the closing notice.
  EXPECT_LT(text.size(), 200u + 120u) << text;
  EXPECT_EQ(countOf(text, "reached its limit of 200 bytes"), 1u) << text;
  // Searching backwards from position 0 can only match at the very start, so this proves that the
  // oldest lines are the ones kept.
  EXPECT_EQ(text.rfind("[info] line number 0 of many\n", 0), 0u) << text;
}
