// A host without fontconfig (the browser) hands the font cache its own lookup: family names and
// missing characters then come from it, and text is still drawn.
#include "engine/SystemFontLookup.h"

#include <gtest/gtest.h>  // test framework

#include <string>  // patterns
#include <vector>  // what was asked

#include "EngineTestSupport.h"
#include "engine/FontCache.h"
#include "engine/Label.h"
#include "engine/Log.h"

using namespace eng;

namespace {

const std::string kFont = BRIMVALE_SOURCE_DIR "/Resources/fonts/nanum_bold.ttf";

// Every family and every character: the content's one font; the questions are kept.
class ContentFontsOnly : public SystemFontLookup {
 public:
  explicit ContentFontsOnly(std::vector<std::string>& asked) : asked_(asked) {}
  std::string match(const std::string& pattern) override {
    asked_.push_back(pattern);
    return kFont;
  }
  std::string forCodepoint(char32_t) override {
    asked_.push_back("codepoint");
    return kFont;
  }

 private:
  std::vector<std::string>& asked_;
};

class SystemFontLookupTest : public HeadlessEngineTest {
 protected:
  void TearDown() override {
    FontCache::getInstance().setSystemFontLookup(makeDefaultSystemFontLookup());
    HeadlessEngineTest::TearDown();
  }
};

TEST_F(SystemFontLookupTest, FamilyNamesGoToTheHostsLookupInFontconfigsSyntax) {
  std::vector<std::string> asked;
  FontCache& fonts = FontCache::getInstance();
  fonts.setSystemFontLookup(std::make_unique<ContentFontsOnly>(asked));
  EXPECT_EQ(asked, std::vector<std::string>{"NanumGothic:bold"}) << "the Hangul fallback is looked up again";
  EXPECT_EQ(fonts.resolve("Arial Bold Italic"), kFont);
  EXPECT_EQ(asked.back(), "Arial:bold:italic");
  setLogQuiet(true);
  EXPECT_EQ(fonts.resolve("fonts/missing.ttf"), kFont) << "a missing content font falls back to the lookup";
  setLogQuiet(false);
  EXPECT_EQ(asked.back(), "sans-serif:bold");
  Label* label = Label::createWithSystemFont("브림베일 Brimvale", "Arial Bold", 24);
  EXPECT_GT(label->getContentSize().width, 50.f);
}

TEST_F(SystemFontLookupTest, AHostWithNoFontsLeavesTextUndrawnButRunning) {
  struct NoFonts : SystemFontLookup {
    std::string match(const std::string&) override { return ""; }
    std::string forCodepoint(char32_t) override { return ""; }
  };
  FontCache& fonts = FontCache::getInstance();
  fonts.setSystemFontLookup(std::make_unique<NoFonts>());
  EXPECT_EQ(fonts.resolve("Arial"), "");
  Label* label = Label::createWithSystemFont("Victory", "Arial", 20);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(fonts.fileForCodepoint("", U'가'), "");
}

}  // namespace
