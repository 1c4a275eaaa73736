// A damage number's one action against the three it stands for (fade in and out, then back to
// the pool; swell; rise along a Catmull-Rom curve), stepped side by side in a real battle world.
#include <vector>  // frame times

#include "BattleTestWorld.h"
#include "DamageNumberPool.h"
#include "DamageNumberRise.h"
#include "engine/ActionCatmullRom.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/RefPtr.h"

namespace {

using battletest::BattleTest;

// Puts two pooled labels in the same layer, one driven by the three separate actions as the
// reference and one by the action under test.
class DamageNumberRiseTest : public BattleTest {
 protected:
  // A pooled label may have been used before, so its position and opacity are set anew. It starts
  // invisible because the movement opens with a fade in.
  eng::Label* Shown(const char* text, const eng::Vec2& at) {
    eng::Label* label = DamageNumberPool::Get().Take(text, eng::Color4B::WHITE);
    label->setPosition(at);
    label->setOpacity(0);
    layer->addChild(label, 1000);
    return label;
  }
  // The number's movement as three separate actions.
  static void RunThreeActions(eng::Label* label, const eng::Vec2& at, float sideways) {
    // With the values of the test the path runs from (400, 350) to (376.3, 500) and then to
    // (376.3, 510), where the repeated points hold it.
    auto* path = eng::PointArray::create();
    path->addControlPoint(eng::Vec2(at.x, at.y + 50.f));
    path->addControlPoint(eng::Vec2(at.x + sideways, at.y + 200.f));
    for (int i = 0; i < 4; ++i) path->addControlPoint(eng::Vec2(at.x + sideways, at.y + 210.f));
    // The label goes back after 0.1 + 0.5 = 0.6 seconds. The path takes a full second, so its last
    // part is never seen.
    label->runAction(eng::Sequence::create(eng::FadeIn::create(0.1f), eng::FadeOut::create(0.5f),
                                           eng::CallFunc::create([label] { DamageNumberPool::Get().Give(label); })));
    label->runAction(eng::Sequence::create(eng::ScaleTo::create(0.1f, 1.f), eng::ScaleTo::create(0.5f, 1.5f)));
    label->runAction(eng::CatmullRomTo::create(1.f, path));
  }
};

TEST_F(DamageNumberRiseTest, MovesFadesAndGoesBackExactlyAsTheThreeActionsItReplaces) {
  // Even frames, uneven ones with a nearly empty frame among them, and a single long one. Each
  // list adds up to more than 0.6 seconds, so the labels are gone by its end.
  const std::vector<std::vector<float>> frameTimes = {
      std::vector<float>(50, 1.f / 60.f),
      {1.f / 60.f, 1.f / 30.f, 0.007f, 0.05f, 0.0001f, 0.09f, 0.02f, 0.11f, 0.3f, 0.2f},
      {0.f, 0.7f},  // a hitch: faded in and out within one frame
  };
  for (size_t run = 0; run < frameTimes.size(); ++run) {
    // Empties the pool so the count of idle labels at the end of the run is exactly the two used
    // in it.
    DamageNumberPool::Get().Clear();
    const eng::Vec2 at(400.f, 300.f);
    const float sideways = -23.7f;
    eng::Label* expected = Shown("   12", at);
    RunThreeActions(expected, at, sideways);
    eng::Label* actual = Shown("   13", at);
    actual->runAction(DamageNumberRise::create(at, sideways));
    for (size_t frame = 0; frame < frameTimes[run].size(); ++frame) {
      // One call steps both labels by the same time, which is why the floats below are compared
      // for exact equality.
      eng::Director::getInstance()->mainLoop(frameTimes[run][frame]);
      SCOPED_TRACE(testing::Message() << "run " << run << ", frame " << frame);
      // Both must leave the layer in the same frame. A mismatch ends the test, as the later frames
      // would compare nothing useful.
      ASSERT_EQ(actual->getParent(), expected->getParent());
      EXPECT_EQ(actual->getOpacity(), expected->getOpacity());
      EXPECT_EQ(actual->getScaleX(), expected->getScaleX());
      EXPECT_EQ(actual->getScaleY(), expected->getScaleY());
      EXPECT_EQ(actual->getPosition(), expected->getPosition());
    }
    EXPECT_EQ(actual->getParent(), nullptr) << "faded out, back in the pool";
    EXPECT_EQ(DamageNumberPool::Get().IdleCount(), 2u);
  }
  DamageNumberPool::Get().Clear();
}

TEST_F(DamageNumberRiseTest, ANodeThatIsNoLabelJustLeavesOnceFaded) {
  // The reference held here keeps the node alive once the layer lets it go, so its parent can
  // still be asked for.
  eng::RefPtr<eng::Node> node = eng::Node::create();
  layer->addChild(node);
  node->runAction(DamageNumberRise::create(eng::Vec2(10.f, 10.f), 5.f));
  // Still in the layer at 0.3 seconds, halfway through; the next 0.4 bring it to 0.7, past the 0.6
  // of the fade.
  RunSeconds(0.3f);
  EXPECT_EQ(node->getParent(), static_cast<eng::Node*>(layer));
  RunSeconds(0.4f);
  EXPECT_EQ(node->getParent(), nullptr);
  // The pool hands out labels, so a plain node must not end up in it.
  EXPECT_EQ(DamageNumberPool::Get().IdleCount(), 0u);
}

}  // namespace
