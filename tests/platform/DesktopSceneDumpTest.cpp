/*
 * Checks that host::sceneToJson turns a tree of nodes into JSON that a real parser accepts. Each
 * test builds a small tree in memory, dumps it, parses the text with rapidjson and reads single
 * fields back by key. Children are reached through nested "children" arrays, so the tests pin the
 * shape of the dump as well as its values. One test covers text and widget state, the other covers
 * numbers that JSON has no way to write.
 */
#include "platform/DesktopSceneDump.h"

#include <rapidjson/document.h>  // reading the dump back
#include <gtest/gtest.h>         // test framework

#include <cmath>   // nanf for a position JSON cannot hold
#include <limits>  // an infinite one

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"

TEST(DesktopSceneDump, ListsTheTreeWithTextsTitlesAndStates) {
  eng::FileUtils::getInstance()->setContentRoot(BRIMVALE_SOURCE_DIR "/tests/fixtures");
  eng::Scene* scene = eng::Scene::create();
  eng::Node* layer = eng::Node::create();
  layer->setPosition(100, 50);
  scene->addChild(layer, 0, "layer");
  // The quotes, the line break and the Korean letters must all survive escaping and parsing
  // unchanged.
  eng::Label* label = eng::Label::createWithTTF("say \"hi\"\n안녕", "Arial", 20);
  label->setPosition(10, 20);
  label->setVisible(false);
  layer->addChild(label, 3, "greeting");
  eng::ui::Button* button = eng::ui::Button::create("ui/button.png");
  button->setTitleText("Start");
  button->setEnabled(false);
  button->setOpacity(180);
  button->setTag(7);
  layer->addChild(button);

  rapidjson::Document doc;
  const std::string json = host::sceneToJson(scene);
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_STREQ(doc["type"].GetString(), "Scene");
  const auto& dumpedLayer = doc["children"][0];
  EXPECT_STREQ(dumpedLayer["name"].GetString(), "layer");
  // The label was added first, with z 3, and is expected first. Being hidden does not keep it out
  // of the dump.
  const auto& dumpedLabel = dumpedLayer["children"][0];
  EXPECT_STREQ(dumpedLabel["type"].GetString(), "Label");
  EXPECT_STREQ(dumpedLabel["text"].GetString(), "say \"hi\"\n안녕");
  EXPECT_FALSE(dumpedLabel["visible"].GetBool());
  EXPECT_EQ(dumpedLabel["z"].GetInt(), 3);
  // World positions add up the parents' offsets: 100 + 10 gives 110 and 50 + 20 gives 70.
  EXPECT_EQ(dumpedLabel["world"][0].GetDouble(), 110);
  EXPECT_EQ(dumpedLabel["world"][1].GetDouble(), 70);
  const auto& dumpedButton = dumpedLayer["children"][1];
  EXPECT_STREQ(dumpedButton["type"].GetString(), "Button");
  EXPECT_STREQ(dumpedButton["title"].GetString(), "Start");
  EXPECT_FALSE(dumpedButton["enabled"].GetBool());
  EXPECT_EQ(dumpedButton["opacity"].GetInt(), 180);
  EXPECT_EQ(dumpedButton["tag"].GetInt(), 7);
  EXPECT_EQ(dumpedButton["size"][0].GetDouble(), 200);
  EXPECT_TRUE(dumpedButton["children"].Empty()) << "the pictures and the title are not children";
  // The director is shared by the whole process, so it is taken down here rather than left to
  // later tests.
  eng::Director::destroyInstance();
}

TEST(DesktopSceneDump, NumbersJsonCannotHoldAreWrittenAsNull) {
  eng::Scene* scene = eng::Scene::create();
  eng::Node* lost = eng::Node::create();
  // Printed as they are, these two values would make the whole dump unparsable, not just this one
  // node.
  lost->setPosition(std::nanf(""), std::numeric_limits<float>::infinity());
  scene->addChild(lost, 0, "lost");

  rapidjson::Document doc;
  const std::string json = host::sceneToJson(scene);
  ASSERT_FALSE(doc.Parse(json.c_str()).HasParseError()) << json;
  const auto& dumped = doc["children"][0];
  EXPECT_STREQ(dumped["name"].GetString(), "lost");
  EXPECT_TRUE(dumped["position"][0].IsNull());
  EXPECT_TRUE(dumped["position"][1].IsNull()) << "infinite";
  // No main loop is running to empty the pool, so the test does it itself.
  eng::AutoreleasePool::getInstance()->clear();
}
