// Table texts write line breaks as backslash-n; screens turn a bounded number into real ones.
#include "TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>  // counting breaks
#include <string>

namespace {

TEST(TextLinesTest, TurnsBackslashNIntoBreaksUpToTheLimit) {
  struct Case {
    std::string text;
    int most;
    std::string expected;
  };
  for (const Case& c : {Case{"a\\nb\\nc", 20, "a\nb\nc"}, Case{"a\\nb\\nc", 1, "a\nb\\nc"}, Case{"plain", 20, "plain"},
                        Case{"end\\", 20, "end\\"}, Case{"\\n\\n", 0, "\\n\\n"}, Case{"", 20, ""}}) {
    EXPECT_EQ(BreakLines(c.text, c.most), c.expected) << c.text << " / " << c.most;
  }
  std::string many;
  for (int i = 0; i < 25; ++i) many += "x\\n";
  const std::string broken = BreakLines(many);
  EXPECT_EQ(std::count(broken.begin(), broken.end(), '\n'), 20);
}

}  // namespace
