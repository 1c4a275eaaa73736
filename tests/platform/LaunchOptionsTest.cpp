/*
 * Feeds argument lists built in memory to the command-line parser, so option rules are checked
 * without starting the program. Parsing fills a LaunchOptions or returns false with an error text
 * that names the option at fault, leaving the options as they were. One level up, readCommandLine
 * adds the printing and the exit status, so that test captures both output streams. The last test
 * covers a separate choice, the language code worked out from the --lang option and the system's
 * language setting.
 */
#include "platform/LaunchOptions.h"

#include <vector>  // argv lists

#include <gtest/gtest.h>  // test framework

#include "platform/DesktopLanguage.h"

using host::LaunchOptions;

namespace {

// Puts the program name at index 0, where argv has it, so an empty list becomes an argc of 1. The
// list is taken by value, which keeps the insert out of the caller's table.
bool parse(std::vector<const char*> args, LaunchOptions& out, std::string& error) {
  args.insert(args.begin(), "brimvale");
  return host::parseLaunchOptions(static_cast<int>(args.size()), args.data(), out, error);
}

}  // namespace

TEST(LaunchOptions, ReadsEveryOption) {
  LaunchOptions o;
  std::string error;
  // The seed is joined with "=" and the other values follow as separate arguments, so both
  // spellings are read in one run.
  ASSERT_TRUE(parse({"--headless", "--seconds", "2.5", "--seed=42", "--save-dir", "/tmp/s", "--lang", "ko",
                     "--device-id", "abc", "--resources", "/r", "--demo", "--script", "in.txt",
                     "--dump-scene", "out.json", "--fixed-step", "--verbose", "--draw-every-frame"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  // The fallback differs from the expected value, so an option that was not read fails the
  // comparison instead of throwing.
  EXPECT_DOUBLE_EQ(o.seconds.value_or(-1), 2.5);
  EXPECT_EQ(o.seed.value_or(0), 42);
  EXPECT_EQ(o.saveDir, "/tmp/s");
  EXPECT_EQ(o.lang, "ko");
  EXPECT_EQ(o.deviceId, "abc");
  EXPECT_EQ(o.resourcesDir, "/r");
  EXPECT_TRUE(o.demo);
  EXPECT_EQ(o.scriptPath, "in.txt");
  EXPECT_EQ(o.dumpScenePath, "out.json");
  EXPECT_TRUE(o.fixedStep);
  EXPECT_TRUE(o.verbose);
  EXPECT_TRUE(o.drawEveryFrame);

  // With no arguments, seconds and seed must be empty rather than zero, since 0 is a seed one
  // could ask for.
  LaunchOptions none;
  ASSERT_TRUE(parse({}, none, error));
  EXPECT_FALSE(none.headless);
  EXPECT_FALSE(none.drawEveryFrame);
  EXPECT_FALSE(none.seconds.has_value());
  EXPECT_FALSE(none.seed.has_value());
  EXPECT_FALSE(none.fixedStep);
  EXPECT_FALSE(none.verbose);
}

TEST(LaunchOptions, BadCommandLinesNameTheOption) {
  struct Case { std::vector<const char*> args; const char* mentions; };
  const Case cases[] = {
      {{"--fly"}, "--fly"},
      {{"headless"}, "headless"},
      {{"--seconds"}, "--seconds"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "soon"}, "--seconds"},
      {{"--seconds", "nan"}, "--seconds"},
      {{"--seed", "4x"}, "--seed"},
      {{"--seed", "99999999999999999999999"}, "--seed"},
      {{"--lang", "korean"}, "--lang"},
      {{"--lang", "KO"}, "--lang"},
      {{"--save-dir="}, "--save-dir"},
      {{"--headless=yes"}, "--headless"},
  };
  for (const Case& c : cases) {
    LaunchOptions o;
    // Set before the parse, so a parser that clears or half fills the options before it meets the
    // error is caught.
    o.demo = true;
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.mentions;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    EXPECT_TRUE(o.demo) << "a failed parse leaves the options alone";
  }
}

TEST(LaunchOptions, TheCommandLineEndsTheProgramOnlyForABadOptionHelpOrVersion) {
  struct Case {
    std::vector<const char*> args;
    // No value means the program goes on to launch; a number is the status it ends with. An empty
    // out or err means that stream must stay silent.
    std::optional<int> status;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {{"--seed", "3"}, std::nullopt, "", ""},
      {{"--fly"}, 2, "", "brimvale: "},
      {{"--help"}, 0, "--headless", ""},
      {{"--version"}, 0, "brimvale ", ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    args.insert(args.begin(), "brimvale");
    LaunchOptions o;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const std::optional<int> status = host::readCommandLine(static_cast<int>(args.size()), args.data(), o);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.args[0];
    EXPECT_NE(out.find(c.out), std::string::npos) << out;
    EXPECT_NE(err.find(c.err), std::string::npos) << err;
    // Finding an empty text succeeds in any string, so the two searches above prove nothing for a
    // stream that should be silent. These two lines demand that it is.
    EXPECT_EQ(out.empty(), !*c.out) << out;
    EXPECT_EQ(err.empty(), !*c.err) << err;
    // Only the first case goes on, with seed 3. In the others the seed stays unset and reads as 0.
    EXPECT_EQ(o.seed.value_or(0), status ? 0 : 3) << c.args[0];
  }
}

TEST(LaunchOptions, UsageListsEveryOption) {
  const std::string usage = host::launchOptionsUsage();
  for (const char* name : {"--headless", "--seconds S", "--seed N", "--save-dir DIR", "--lang CODE", "--device-id ID",
                           "--resources DIR", "--demo", "--script FILE", "--dump-scene FILE", "--fixed-step", "--verbose", "--draw-every-frame"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

TEST(DesktopLanguage, OptionThenLangThenEnglish) {
  // A null lang is a setting that does not exist, an empty one a setting without content; both
  // give English. From "ko_KR.UTF-8" only "ko" is kept, and a non-empty option wins over it.
  struct Case { const char* option; const char* lang; const char* want; };
  const Case cases[] = {
      {"", "ko_KR.UTF-8", "ko"}, {"", "en_US.UTF-8", "en"}, {"", "ja_JP", "ja"}, {"", "KO", "ko"},
      {"", "C", "en"},           {"", "POSIX", "en"},       {"", nullptr, "en"},  {"", "", "en"},
      {"ko", "en_US.UTF-8", "ko"}, {"en", "ko_KR", "en"},
  };
  for (const Case& c : cases) EXPECT_EQ(host::languageCodeFrom(c.option, c.lang), c.want) << (c.lang ? c.lang : "(null)");
}
