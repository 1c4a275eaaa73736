// The enemy gallery: every icon of the gallery map, one information panel at a time with the
// enemy's name and story in the player's language, the figure's sad-idle taps, effects, and the
// ways back to the world map.
#include "GameSceneTestWorld.h"

#include "Effect.h"
#include "MapScene.h"
#include "ShowEnemyScene.h"
#include "TableField.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"

namespace {

// Opens the gallery as the running scene and plays through it with taps and the back key. Gallery
// and OnWorldMap tell the two screens apart by the type of the running scene's first child, so
// they follow scene changes without any pointer being kept. The usual path is to tap an icon, find
// parts of the panel by type and name, and tap "close", after which a frame has to run before the
// panel is looked for again.
class ShowEnemySceneTest : public scenetest::SceneTest {
 protected:
  // Null when the scene shown does not start with a gallery layer.
  ShowEnemyScene* OpenGallery() {
    Show(ShowEnemyScene::createScene());
    return Gallery();
  }
  ShowEnemyScene* Gallery() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() ? dynamic_cast<ShowEnemyScene*>(scene->getChildren().front()) : nullptr;
  }
  bool OnWorldMap() const {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    return scene && !scene->getChildren().empty() && dynamic_cast<MapScene*>(scene->getChildren().front());
  }
  // Null when no icon has that name. TapNode uses the node without a check, so a misspelt id
  // crashes instead of failing neatly.
  eng::ui::Button* Icon(ShowEnemyScene* gallery, const std::string& id) const {
    for (eng::ui::Button* icon : gallery->enemyButtons) {
      if (icon->getName() == id) return icon;
    }
    return nullptr;
  }
  // Taps the node's anchor point, not the middle of its box.
  void TapNode(eng::Node* node) { Tap(node->convertToWorldSpaceAR(eng::Vec2())); }
  eng::Node* Panel(ShowEnemyScene* gallery) const { return gallery->getChildByName("panel"); }
  // The type matters as well as the name: a node of another type with the same name is passed
  // over. Null when there is no match.
  template <typename T>
  T* Find(eng::Node* root, const std::string& name) const {
    std::vector<T*> nodes;
    Collect(root, nodes);
    for (T* node : nodes) {
      if (node->getName() == name) return node;
    }
    return nullptr;
  }
  // A full press and release, since leaving is triggered by the release.
  void BackKey() {
    eng::EventDispatcher* events = eng::Director::getInstance()->getEventDispatcher();
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    events->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
  }
};

TEST_F(ShowEnemySceneTest, EveryEnemyOfTheGalleryMapHasAnIconOnItsObjectsBottomMiddle) {
  ShowEnemyScene* gallery = OpenGallery();
  ASSERT_NE(gallery, nullptr);
  ASSERT_NE(gallery->previewMap, nullptr);
  int enemies = 0;
  for (const eng::Value& value : gallery->previewMap->getObjectGroup("Object Layer 1")->getObjects()) {
    const eng::ValueMap& object = value.asValueMap();
    if (object.at("type").asString() != "enemy") continue;
    eng::ui::Button* icon = Icon(gallery, object.at("name").asString());
    ASSERT_NE(icon, nullptr) << object.at("name").asString();
    // The object's x and y are its lower left corner: at x 100, y 60 and width 40 the icon belongs
    // at (120, 60).
    EXPECT_EQ(icon->getPosition(), eng::Vec2(object.at("x").asFloat() + object.at("width").asFloat() / 2,
                                             object.at("y").asFloat()));
    EXPECT_FLOAT_EQ(icon->getScale(), 0.48f);
    ++enemies;
  }
  // The loop proves that no enemy lacks an icon; equal counts prove that there are no icons beyond
  // those.
  EXPECT_EQ(static_cast<int>(gallery->enemyButtons.size()), enemies);
  EXPECT_GT(enemies, 0);
  EXPECT_NE(std::find(analytics.calls.begin(), analytics.calls.end(), "screen ShowEnemyMap"), analytics.calls.end());
}

TEST_F(ShowEnemySceneTest, OnePanelAtATimeAndClosingItOpensTheIconsAgain) {
  ShowEnemyScene* gallery = OpenGallery();
  TapNode(Icon(gallery, "slime"));
  ASSERT_NE(Panel(gallery), nullptr);
  // Kept to show after the second tap that the panel is still the slime's and has not been
  // refilled for the wolf.
  const std::string slimeName = Find<eng::Label>(Panel(gallery), "name")->getString();
  for (eng::ui::Button* icon : gallery->enemyButtons) EXPECT_FALSE(icon->isEnabled()) << icon->getName();
  TapNode(Icon(gallery, "wolf"));  // under the disabled icons nothing answers
  RunFrames(1);
  int panels = 0;
  // Counted by hand because getChildByName would return one panel even if there were two.
  for (eng::Node* child : gallery->getChildren()) panels += child->getName() == "panel" ? 1 : 0;
  EXPECT_EQ(panels, 1);
  EXPECT_EQ(Find<eng::Label>(Panel(gallery), "name")->getString(), slimeName) << "still the first enemy's panel";
  EXPECT_NE(Find<eng::SkeletonAnimation>(Panel(gallery), "figure"), nullptr);

  eng::ui::Button* close = Find<eng::ui::Button>(Panel(gallery), "close");
  ASSERT_NE(close, nullptr);
  TapNode(close);
  RunFrames(1);
  EXPECT_EQ(Panel(gallery), nullptr);
  for (eng::ui::Button* icon : gallery->enemyButtons) EXPECT_TRUE(icon->isEnabled()) << icon->getName();
}

TEST_F(ShowEnemySceneTest, ThePanelNamesTheEnemyInThePlayersLanguageWithItsStory) {
  struct Case {
    const char* language;
    const char* field;
  };
  // A language the table has no names in falls back to English.
  for (const Case& c : {Case{"en", "name_en"}, Case{"ko", "name_ko"}, Case{"fr", "name_en"}}) {
    const char* language = c.language;
    store->language = language;
    // Opened afresh in every round, after the language is set, so no text from the previous
    // language is left on screen.
    ShowEnemyScene* gallery = OpenGallery();
    TapNode(Icon(gallery, "goblin"));
    auto* name = Find<eng::Label>(Panel(gallery), "name");
    auto* story = Find<eng::Label>(Panel(gallery), "story");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(story, nullptr);
    // A name missing from the table becomes "?", which fails the comparison instead of reading an
    // empty optional.
    EXPECT_EQ(name->getString(), TableString(TableMember(store->GetChar("goblin"), c.field)).value_or("?")) << language;
    EXPECT_FALSE(story->getString().empty());
    // Looks for a backslash followed by the letter n, not for a line break.
    EXPECT_EQ(story->getString().find("\\n"), std::string::npos) << "line breaks are real breaks";
  }
}

TEST_F(ShowEnemySceneTest, TappingTheFigureTakesTurnsBetweenSadAndIdleFromTheStartOnEachPanel) {
  ShowEnemyScene* gallery = OpenGallery();
  // The first visit ends after an odd number of taps, on "sad". If the turn were remembered from
  // panel to panel, the first tap of the second visit would give "idle", not "sad".
  for (int visit = 0; visit < 2; ++visit) {
    TapNode(Icon(gallery, "bat"));
    auto* figure = Find<eng::SkeletonAnimation>(Panel(gallery), "figure");
    // The taps go to this button and the figure only shows their effect.
    auto* hidden = Find<eng::ui::Button>(Panel(gallery), "gem_box");
    ASSERT_NE(figure, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(figure->getCurrentAnimationName(), "idle");
    for (const char* expected : {"sad", "idle", "sad", "idle"}) {
      TapNode(hidden);
      EXPECT_EQ(figure->getCurrentAnimationName(), expected) << "visit " << visit;
    }
    TapNode(hidden);
    EXPECT_EQ(figure->getCurrentAnimationName(), "sad");
    TapNode(Find<eng::ui::Button>(Panel(gallery), "close"));
    RunFrames(1);
  }
}

TEST_F(ShowEnemySceneTest, ScaledEffectsKeepTheirDepthOnTheGalleryMap) {
  ShowEnemyScene* gallery = OpenGallery();
  std::vector<Effect*> effects;
  Collect(gallery->previewMap, effects);
  ASSERT_FALSE(effects.empty());
  for (Effect* effect : effects) {
    EXPECT_TRUE(effect->fixedDepth);
    // A frame runs before the check so that any depth change made during an update would show.
    RunFrames(1);
    EXPECT_EQ(effect->getLocalZOrder(), 1000);
  }
}

TEST_F(ShowEnemySceneTest, TheBackKeyWorksOnlyOnceAPanelHasBeenOpened) {
  ShowEnemyScene* gallery = OpenGallery();
  BackKey();
  // Three times the tenth of a second the key needs once it works, so a late reaction would be
  // seen.
  RunSeconds(0.3f);
  EXPECT_EQ(Gallery(), gallery) << "nothing listens to the back key yet";

  TapNode(Icon(gallery, "slime"));
  TapNode(Find<eng::ui::Button>(Panel(gallery), "close"));
  // The panel is closed again by now: opening one is enough, and the key goes on working after it
  // closes.
  BackKey();
  RunSeconds(0.05f);
  EXPECT_EQ(Gallery(), gallery);
  RunSeconds(0.1f);
  EXPECT_TRUE(OnWorldMap());
}

TEST_F(ShowEnemySceneTest, TheBackButtonReturnsToTheWorldMap) {
  OpenGallery();
  // The button hangs on the game's UI layer, not on the gallery itself.
  auto* back = dynamic_cast<eng::ui::Button*>(game->uiLayer->getChildByName("back"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->getOpacity(), 200);
  TapNode(back);
  // One frame is enough here, while the back key waits a tenth of a second before it leaves.
  RunFrames(1);
  EXPECT_TRUE(OnWorldMap());
}

}  // namespace
