// The story scene: the episode's map per language, cut stepping with Next, Skip and its finish
// callback, bubbles sized to their text, cut depths, effects and character fades, and broken
// episodes that still let the player on. Real maps: the shipped opening, and small episodes
// written per test into a content root that borrows the game's pictures and skeletons.
#include <algorithm>   // any_of
#include <filesystem>  // the test's own content root
#include <string>      // texts
#include <vector>      // objects of a written episode

#include "Effect.h"
#include "GameSceneTestWorld.h"
#include "SceneFlow.h"
#include "StoryBubble.h"
#include "StoryScene.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

namespace fs = std::filesystem;

namespace {

// One object of a written episode; x, y is the lower-left corner with y up, as the scene reads it.
struct StoryObject {
  std::string type, name;
  float x = 0, y = 0, width = 0, height = 0;
  std::vector<std::string> properties;  // ready <property .../> lines
};

std::string IntProperty(const std::string& name, int value) {
  return "<property name=\"" + name + "\" type=\"int\" value=\"" + std::to_string(value) + "\"/>";
}
// std::to_string prints a float with six decimals, so 0.5 is written as "0.500000".
std::string FloatProperty(const std::string& name, float value) {
  return "<property name=\"" + name + "\" type=\"float\" value=\"" + std::to_string(value) + "\"/>";
}
// The value goes into the XML unescaped, so a text passed here must hold no double quote,
// ampersand or less-than sign.
std::string TextProperty(const std::string& name, const std::string& value) {
  return "<property name=\"" + name + "\" value=\"" + value + "\"/>";
}

// The box is centred on (640, 460): 190 + 900 / 2 and 230 + 460 / 2. The remainder cycles through
// opening_0 to opening_3, so index 5 would reuse opening_1, while the index property keeps the
// full number that assigns the picture to its cut.
StoryObject Picture(int index) { return {"img", "opening_" + std::to_string(index % 4), 190, 230, 900, 460, {IntProperty("index", index)}}; }
// The spoken text travels in the object's name. Width and height stay zero because the bubble is
// sized from its text, and an index shared with a Picture puts both in the same cut.
StoryObject Talk(int index, const std::string& text, float y = 20) { return {"talk", text, 640, y, 0, 0, {IntProperty("index", index)}}; }

// The map is 16 by 9 tiles of 80, which makes 1280 by 720 units. An empty list still gives a
// well-formed map with an empty object group, unlike the truncated file the broken episode test
// writes by hand.
std::string EpisodeXml(const std::vector<StoryObject>& objects) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"16\" height=\"9\" "
      "tilewidth=\"80\" tileheight=\"80\" infinite=\"0\">\n <objectgroup id=\"1\" name=\"Object Layer 1\">\n";
  int id = 1;
  for (const StoryObject& o : objects) {
    // A Picture lands at 720 - 230 - 460 = 30 in the file, and a Talk of zero height at 720 - 20 =
    // 700. Leaving out the height would shift every picture by its own height.
    const float fileY = 720.f - o.y - o.height;  // Tiled counts y from the top
    xml += "  <object id=\"" + std::to_string(id++) + "\" name=\"" + o.name + "\" type=\"" + o.type + "\" x=\"" +
           std::to_string(o.x) + "\" y=\"" + std::to_string(fileY) + "\" width=\"" + std::to_string(o.width) +
           "\" height=\"" + std::to_string(o.height) + "\">\n   <properties>";
    for (const std::string& p : o.properties) xml += p;
    xml += "</properties>\n  </object>\n";
  }
  return xml + " </objectgroup>\n</map>\n";
}

class StorySceneTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    SceneTest::SetUp();
    const fs::path real = fs::path(BRIMVALE_SOURCE_DIR) / "Resources";
    // The content folder must not exist yet: the link and copy calls below throw when their target
    // is already there.
    root_ = fs::path(eng::FileUtils::getInstance()->getWritablePath()) / "content";
    fs::create_directories(root_ / "map");
    // Linked as whole folders because the tests only read them. The map folder is a real directory
    // instead, so that written episodes land there and not among the game's resources.
    for (const char* folder : {"ui", "chars", "effect", "fonts", "datatable", "sound", "music"}) {
      fs::create_directory_symlink(real / folder, root_ / folder);
    }
    for (const char* episode : {"opening.tmx", "opening_en.tmx"}) fs::copy_file(real / "map" / episode, root_ / "map" / episode);
    fs::create_directory_symlink(real / "map" / "tiles", root_ / "map" / "tiles");
    eng::FileUtils::getInstance()->setContentRoot(root_.string() + "/");
  }

  // Takes the full file name and raw text, so a test can write a damaged map. The ASSERT leaves
  // just this helper when writing fails; the calling test carries on.
  void WriteEpisode(const std::string& file, const std::string& xml) {
    ASSERT_TRUE(eng::FileUtils::writeFile((root_ / "map" / file).string(), xml));
  }
  // Takes the bare episode id and adds "_en", the suffix StoryScene::EpisodeFile uses for the
  // tested languages other than "ko".
  void WriteEpisode(const std::string& id, const std::vector<StoryObject>& objects) {
    WriteEpisode(id + "_en.tmx", EpisodeXml(objects));
  }

  // The episode on screen as its openers show it, with a finish callback that counts.
  StoryScene* Open(const std::string& id) {
    // The callback holds the fixture and merely counts. It changes no scene, so the story stays up
    // after Skip and can be pressed again.
    GoToStory(id, [this] { ++finishes; });
    // The new scene is looked up after one frame, once the change has taken effect.
    RunFrames(1);
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<StoryScene*>(scene->getChildByTag(0)) : nullptr;
  }

  // Matches on the visible caption and does not look at visibility, so a hidden button is found as
  // well. Null when no caption matches.
  static eng::ui::Button* ButtonOf(StoryScene* story, const std::string& caption) {
    std::vector<eng::ui::Button*> buttons;
    Collect(story, buttons);
    for (eng::ui::Button* button : buttons) {
      if (button->getTitleText() == caption) return button;
    }
    return nullptr;
  }
  void Press(StoryScene* story, const std::string& caption) {
    eng::ui::Button* button = ButtonOf(story, caption);
    ASSERT_NE(button, nullptr) << caption;
    // getPosition is in the parent's space and is used as a screen point without conversion, so
    // the button's parent must sit unscaled at the window's origin.
    Tap(button->getPosition());
    RunFrames(1);
  }

  // The indices of the cuts whose picture or a bubble shows.
  static std::vector<int> ShownCuts(const StoryScene* story) {
    std::vector<int> shown;
    for (const auto& [index, cut] : story->cuts) {
      // A cut may have bubbles and no picture, as cut 1 of the "holes" episode does; then the
      // bubbles alone decide.
      bool any = cut.picture && cut.picture->isVisible();
      for (const eng::ui::ImageView* bubble : cut.bubbles) any = any || bubble->isVisible();
      if (any) shown.push_back(index);
    }
    return shown;
  }

  static bool NextShown(StoryScene* story) { return story->getChildByName("next")->isVisible(); }

  static eng::Label* LabelOf(const eng::ui::ImageView* bubble) {
    for (eng::Node* child : bubble->getChildren()) {
      if (auto* label = dynamic_cast<eng::Label*>(child)) return label;
    }
    return nullptr;
  }

  // Counts calls of the finish callback. A test that opens several episodes has to reset it
  // between them.
  int finishes = 0;

 private:
  fs::path root_;
};

TEST_F(StorySceneTest, TheEpisodeFileFollowsTheLanguage) {
  // Only "ko" gets the file without a suffix; another language and an empty setting both fall back
  // to the English one.
  const struct {
    const char* language;
    const char* file;
  } cases[] = {{"ko", "map/opening.tmx"}, {"en", "map/opening_en.tmx"}, {"ja", "map/opening_en.tmx"}, {"", "map/opening_en.tmx"}};
  for (const auto& c : cases) EXPECT_EQ(StoryScene::EpisodeFile("opening", c.language), c.file) << c.language;

  // The shipped opening carries its own texts: Hangul in the Korean file, none in the English one.
  for (const std::string language : {"ko", "en"}) {
    // Set before Open, because the language decides which file the scene loads.
    store->language = language;
    StoryScene* story = Open("opening");
    ASSERT_NE(story, nullptr);
    ASSERT_FALSE(story->cuts.at(0).bubbles.empty());
    const std::string text = LabelOf(story->cuts.at(0).bubbles.front())->getString();
    // Hangul syllables start with the UTF-8 lead bytes 0xEA to 0xED.
    const bool hangul = std::any_of(text.begin(), text.end(), [](char c) {
      // Where char is signed, 0xEA would compare as -22 and never match. ASCII stays below 0x80
      // and continuation bytes end at 0xBF, so neither can fall in the range by accident.
      const auto byte = static_cast<unsigned char>(c);
      return byte >= 0xEA && byte <= 0xED;
    });
    EXPECT_EQ(hangul, language == "ko") << text;
  }
}

TEST_F(StorySceneTest, NextWalksTheCutsThenHidesItselfAndSkipStillLeads) {
  StoryScene* story = Open("opening");
  ASSERT_NE(story, nullptr);
  const int count = static_cast<int>(story->cuts.size());
  ASSERT_GE(count, 2);
  // The loop number doubles as the cut index, so this expects the shipped opening to number its
  // cuts from 0 without gaps.
  for (int cut = 0; cut < count; ++cut) {
    EXPECT_EQ(story->curCut, cut);
    EXPECT_EQ(ShownCuts(story), std::vector<int>{cut});
    EXPECT_TRUE(NextShown(story));
    Press(story, "Next");
  }
  // The press on the last cut hid Next and left the last cut up.
  EXPECT_FALSE(NextShown(story));
  EXPECT_EQ(ShownCuts(story), std::vector<int>{count - 1});
  // Running out of cuts does not finish the story by itself; that takes Skip, and a second Skip
  // must not report the finish again.
  EXPECT_EQ(finishes, 0);
  Press(story, "Skip");
  EXPECT_EQ(finishes, 1);
  Press(story, "Skip");
  EXPECT_EQ(finishes, 1);
}

TEST_F(StorySceneTest, CutsLieAtTheirDepthsAndOnlyTheFirstShows) {
  StoryScene* story = Open("opening");
  ASSERT_NE(story, nullptr);
  for (const auto& [index, cut] : story->cuts) {
    ASSERT_NE(cut.picture, nullptr) << index;
    EXPECT_EQ(cut.cutIndex, index);
    // Earlier cuts lie in front: cut 0 has its picture at 50 and bubbles at 51, cut 1 has them at
    // 49 and 50. A bubble is thus one step above its own picture.
    EXPECT_EQ(cut.picture->getLocalZOrder(), 50 - index);
    // The picture is scaled to a height of 460 whatever its texture size, and its position is the
    // centre of the box, not the lower-left corner stored in the object.
    EXPECT_FLOAT_EQ(cut.picture->getContentSize().height * cut.picture->getScale(), 460.f);
    EXPECT_FLOAT_EQ(cut.picture->getPositionX(), 640.f);
    EXPECT_FLOAT_EQ(cut.picture->getPositionY(), 460.f);
    for (const eng::ui::ImageView* bubble : cut.bubbles) EXPECT_EQ(bubble->getLocalZOrder(), 51 - index);
  }
}

TEST_F(StorySceneTest, ASingleCutEpisodeOnlyHidesNext) {
  WriteEpisode("single", {Picture(0), Talk(0, "Alone.")});
  StoryScene* story = Open("single");
  ASSERT_NE(story, nullptr);
  Press(story, "Next");
  EXPECT_FALSE(NextShown(story));
  // With no cut to move on to, the index must stay at 0 and the picture must stay up.
  EXPECT_EQ(story->curCut, 0);
  EXPECT_EQ(ShownCuts(story), std::vector<int>{0});
  Press(story, "Skip");
  EXPECT_EQ(finishes, 1);
}

TEST_F(StorySceneTest, BubblesGrowFiftyALineAndOpenAtMostTwentyBreaks) {
  std::string many;
  // The doubled backslash puts two characters in the text, a backslash and an n, which is how a
  // map file marks a break.
  for (int i = 0; i < 25; ++i) many += "a\\n";
  // Height is 25 plus 50 a line: 75 for one line, 175 for three. The last text holds 25 marks but
  // opens 20, giving 21 lines and 25 + 21 * 50 = 1075.
  const struct {
    std::string written;
    int lines;
    float height;
  } cases[] = {{"One line.", 1, 75.f}, {"Two\\nparts", 2, 125.f}, {"A\\nB\\nC", 3, 175.f}, {many, 21, 1075.f}};
  std::vector<StoryObject> objects = {Picture(0)};
  // All four bubbles share index 0, so they gather in one cut in this order and can be compared
  // with the cases by position.
  for (const auto& c : cases) objects.push_back(Talk(0, c.written));
  WriteEpisode("bubbles", objects);
  StoryScene* story = Open("bubbles");
  ASSERT_NE(story, nullptr);
  const std::vector<eng::ui::ImageView*>& bubbles = story->cuts.at(0).bubbles;
  ASSERT_EQ(bubbles.size(), std::size(cases));
  for (size_t i = 0; i < bubbles.size(); ++i) {
    const BubbleText text = SpreadBubbleText(cases[i].written);
    EXPECT_EQ(text.lines, cases[i].lines) << i;
    eng::Label* label = LabelOf(bubbles[i]);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), text.text);
    EXPECT_FLOAT_EQ(bubbles[i]->getContentSize().height, cases[i].height) << i;
    // The label's width loses its fraction before the margin is added: 100.7 would give a bubble
    // 120 wide.
    EXPECT_FLOAT_EQ(bubbles[i]->getContentSize().width, static_cast<int>(label->getContentSize().width) + 20.f);
    EXPECT_FLOAT_EQ(label->getPositionX(), 8.f);
    EXPECT_FLOAT_EQ(label->getPositionY(), cases[i].height / 2);
    EXPECT_EQ(bubbles[i]->getAnchorPoint(), eng::Vec2(0.5f, 0.f));
  }
  EXPECT_EQ(SpreadBubbleText("A\\nB\\nC").text, "A\n\nB\n\nC");
  // Past the twentieth break the marks stay as written.
  const std::string rest = SpreadBubbleText(many).text;
  // Five of the 25 marks are left, each with its letter: 5 * 3 = 15 characters. The first of them
  // starts after the letter "a", hence 14 from the end.
  EXPECT_EQ(rest.substr(rest.size() - 15), "a\\na\\na\\na\\na\\n");
  EXPECT_EQ(rest.find("\\n"), rest.size() - 14);
}

TEST_F(StorySceneTest, ScaledEffectsStayInFrontOthersTakeTheirDepthFromHeight) {
  WriteEpisode("effects", {Picture(0),
                           {"effect", "sparkle", 100, 600, 80, 80, {IntProperty("additive", 1), FloatProperty("scale", 2)}},
                           {"effect", "sparkle", 400, 200, 80, 80, {}}});
  StoryScene* story = Open("effects");
  ASSERT_NE(story, nullptr);
  RunFrames(2);
  std::vector<Effect*> effects;
  Collect(story, effects);
  ASSERT_EQ(effects.size(), 2u);
  // Ordered by x so that the checks don't depend on the order of the node tree: the scaled effect
  // stands at 100 + 80 / 2 = 140, left of the other.
  if (effects[0]->getPositionX() > effects[1]->getPositionX()) std::swap(effects[0], effects[1]);
  EXPECT_TRUE(effects[0]->fixedDepth);
  // By its height alone this effect would get (920 - 600) / 720 * 50, which is 22; the fixed depth
  // keeps it in front instead.
  EXPECT_EQ(effects[0]->getLocalZOrder(), 1000);
  EXPECT_FLOAT_EQ(effects[0]->getScale(), 2.f);
  EXPECT_EQ(effects[0]->getPosition(), eng::Vec2(140, 600));
  EXPECT_EQ(effects[0]->blendFunc, eng::BlendFunc::ADDITIVE);
  EXPECT_FALSE(effects[1]->fixedDepth);
  // Comes to 720 / 720 * 50 = 50. The lower an effect stands, the larger its depth.
  EXPECT_EQ(effects[1]->getLocalZOrder(), static_cast<int>((920.f - 200.f) / 720.f * 50.f));
  EXPECT_EQ(effects[1]->blendFunc, eng::BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(StorySceneTest, CharactersFadeInAndOutAtTheirTimes) {
  // The first figure names no animation and must fall back to "idle". The second has no fade times
  // and must stay opaque throughout; its negative scalex overrides scale and mirrors it.
  WriteEpisode("figures", {Picture(0),
                           {"character", "aria", 200, 40, 0, 0,
                            {FloatProperty("scale", 0.5f), FloatProperty("fadein", 1), FloatProperty("fadeout", 3)}},
                           {"character", "peter", 900, 40, 0, 0,
                            {FloatProperty("scale", 0.5f), FloatProperty("scalex", -0.5f), TextProperty("anim", "walk")}}});
  StoryScene* story = Open("figures");
  ASSERT_NE(story, nullptr);
  std::vector<eng::SkeletonAnimation*> figures;
  Collect(story, figures);
  ASSERT_EQ(figures.size(), 2u);
  eng::SkeletonAnimation* fading = figures[0];
  eng::SkeletonAnimation* standing = figures[1];
  EXPECT_EQ(fading->getPosition(), eng::Vec2(200, 40));
  EXPECT_EQ(fading->getCurrentAnimationName(), "idle");
  EXPECT_EQ(standing->getCurrentAnimationName(), "walk");
  EXPECT_FLOAT_EQ(standing->getScaleX(), -0.5f);
  // Seconds since the scene came up (one frame has run) and the opacity then.
  const struct {
    float at;
    int fading, standing;
  } moments[] = {{0.5f, 0, 255}, {1.25f, 255, 255}, {2.5f, 255, 255}, {3.25f, 0, 255}, {5.f, 0, 255}};
  // Open has already run one frame, so the clock starts there and not at zero.
  float now = scenetest::kFrame;
  for (const auto& m : moments) {
    // Runs just the time since the last moment, for instance 0.75 seconds from 0.5 to 1.25. The
    // moments must therefore be in rising order.
    RunSeconds(m.at - now);
    now = m.at;
    EXPECT_EQ(fading->getOpacity(), m.fading) << m.at;
    EXPECT_EQ(standing->getOpacity(), m.standing) << m.at;
  }
}

TEST_F(StorySceneTest, BrokenEpisodesLogTheFileAndSkipStillLeadsOn) {
  // Cut 1 has no picture and cut 2 does not exist, so Next has to step from 1 straight to 3.
  WriteEpisode("holes_en.tmx", EpisodeXml({Picture(0), Talk(0, "zero"), Talk(1, "no picture"), Picture(3), Talk(3, "three")}));
  WriteEpisode("bad_en.tmx", "<map><objectgroup name=\"Object Layer 1\"><object");
  WriteEpisode("empty_en.tmx", EpisodeXml({}));
  const struct {
    const char* id;
    // "bad" is cut off in mid-tag, "missing" is never written and "empty" has no objects. None of
    // them yields a cut, so Next must be hidden from the start.
    std::vector<int> walk;  // the cut shown after each Next press until Next hides
  } cases[] = {{"holes", {0, 1, 3}}, {"bad", {}}, {"missing", {}}, {"empty", {}}};
  for (const auto& c : cases) {
    finishes = 0;
    // Taken before opening, so that problems logged by earlier cases don't count for this one.
    const int problems = eng::logProblemCount();
    StoryScene* story = Open(c.id);
    ASSERT_NE(story, nullptr) << c.id;
    EXPECT_GT(eng::logProblemCount(), problems) << c.id;
    // Looks at the last problem logged, so a later message that does not name the episode file
    // would fail this.
    EXPECT_NE(eng::lastLogProblem().find(std::string("map/") + c.id + "_en.tmx"), std::string::npos)
        << eng::lastLogProblem();
    for (int cut : c.walk) {
      EXPECT_EQ(story->curCut, cut) << c.id;
      EXPECT_EQ(ShownCuts(story), std::vector<int>{cut}) << c.id;
      Press(story, "Next");
    }
    EXPECT_FALSE(NextShown(story)) << c.id;
    Press(story, "Skip");
    EXPECT_EQ(finishes, 1) << c.id;
  }
}

TEST_F(StorySceneTest, GoToStoryRunsAtNormalSpeedAndWithoutACallbackSkipStillGoesHome) {
  // A raised speed, as a battle could leave behind, which opening a story must put back to 1.
  eng::Director::getInstance()->getScheduler()->setTimeScale(1.3f);
  StoryScene* story = Open("opening");
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(game->storyId, "opening");
  EXPECT_FLOAT_EQ(TimeScale(), 1.f);
  // Without a callback Skip has to change the scene itself. The story pointer must not be used
  // once the next frame has run.
  story->endCallback = nullptr;
  Press(story, "Skip");
  RunFrames(1);
  eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(dynamic_cast<StoryScene*>(scene->getChildByTag(0)), nullptr);
}

}  // namespace
