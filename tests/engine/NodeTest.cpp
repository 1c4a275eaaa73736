/*
 * Tests the scene graph on a headless engine: drawing order, lookup, transforms, cascading opacity
 * and colour, enter and exit events, and ownership. Drawing tests lay out overlapping squares,
 * render them and sample pixels where they overlap; the others read node state directly. A new
 * node is held by a pool until a frame runs, and after that by its parent or by whoever retained
 * it, so tests that count live nodes run a frame first. Exit handlers run in the middle of a
 * removal and may change the tree, which the last test relies on.
 */
#include "engine/Node.h"

#include <gtest/gtest.h>  // test framework

#include <functional>  // exit handlers
#include <string>  // lifecycle logs
#include <vector>  // lifecycle logs

#include "EngineTestSupport.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"

using namespace eng;

class NodeTest : public HeadlessEngineTest {};

namespace {

// The position is the square's lower left corner: x 100 with size 100 covers 100 to 200.
LayerColor* square(const Color4B& color, float x, float y, float size, int z) {
  LayerColor* layer = LayerColor::create(color, size, size);
  layer->setPosition(Vec2(x, y));
  layer->setLocalZOrder(z);
  return layer;
}

}  // namespace

TEST_F(NodeTest, DrawOrderFollowsZOrderThenInsertion) {
  // Overlapping squares: the one drawn last shows in the overlap.
  struct Case {
    int zFirst, zSecond;
    Color4B expected;
  };
  for (Case c : {Case{0, 0, Color4B::BLUE}, Case{1, 0, Color4B::RED}, Case{-1, -1, Color4B::BLUE}, Case{0, -5, Color4B::RED}}) {
    // The scene is shared by all cases, so the squares of the previous one have to go first.
    scene->removeAllChildren();
    // The z passed to addChild replaces the 0 that square set.
    scene->addChild(square(Color4B::RED, 100, 100, 100, 0), c.zFirst);
    scene->addChild(square(Color4B::BLUE, 150, 150, 100, 0), c.zSecond);
    PixelBuffer pixels = render();
    // Red covers 100 to 200 and blue 150 to 250 on both axes, so (175, 175) lies in both. With
    // equal z the later child, blue, wins.
    EXPECT_TRUE(near(at(pixels, 175, 175), c.expected)) << c.zFirst << "," << c.zSecond << " " << at(pixels, 175, 175);
  }
}

TEST_F(NodeTest, ChildrenBelowZeroDrawBehindTheirParent) {
  LayerColor* parent = square(Color4B::RED, 100, 100, 100, 0);
  scene->addChild(parent);
  // Child positions are relative to the parent's corner at (100, 100): green covers 150 to 250 and
  // blue 50 to 150, so each overlaps one corner of the red parent.
  parent->addChild(square(Color4B::GREEN, 50, 50, 100, 0), -1);
  parent->addChild(square(Color4B::BLUE, -50, -50, 100, 0), 1);
  PixelBuffer pixels = render();
  EXPECT_TRUE(near(at(pixels, 175, 175), Color4B::RED));   // parent over the z -1 child
  EXPECT_TRUE(near(at(pixels, 125, 125), Color4B::BLUE));  // z 1 child over the parent
  EXPECT_TRUE(near(at(pixels, 225, 225), Color4B::GREEN));
  // Reordering at run time takes effect on the next draw.
  parent->getChildren().back()->setLocalZOrder(-2);
  pixels = render();
  // At z -2 the blue square lies behind its parent, so red now shows where blue did.
  EXPECT_TRUE(near(at(pixels, 125, 125), Color4B::RED));
}

TEST_F(NodeTest, LookupByNameAndTag) {
  Node* a = Node::create();
  Node* b = Node::create();
  scene->addChild(a, 0, "hero");
  scene->addChild(b, 3, 99);
  EXPECT_EQ(scene->getChildByName("hero"), a);
  EXPECT_EQ(scene->getChildByTag(99), b);
  EXPECT_EQ(b->getLocalZOrder(), 3);
  EXPECT_EQ(scene->getChildByName("nobody"), nullptr);
  EXPECT_EQ(scene->getChildByTag(5), nullptr);
  scene->removeChildByName("hero");
  EXPECT_EQ(scene->getChildByName("hero"), nullptr);
  // The removed node can still be read because no frame has run since it was made, so the pool
  // still holds it.
  EXPECT_EQ(a->getScene(), nullptr);
  EXPECT_EQ(b->getScene(), scene);
}

TEST_F(NodeTest, TransformsMapBetweenNodeAndWorld) {
  struct Case {
    const char* name;
    Vec2 position, anchor;
    float scaleX, scaleY, rotation;
    Vec2 local, world;
  };
  // The node is 20 by 20. A centred anchor puts its corner at 100 - 10 = 90. Scaling gives 100 + 5
  // x 2 = 110 and 100 + 5 x 3 = 115. Mirroring swings the corner from 10 left of the anchor to 10
  // right of it, x 110. A positive rotation is clockwise, so 10 along x becomes 10 downwards, y
  // 90.
  const Case cases[] = {
      {"anchor centre", Vec2(100, 100), Vec2(0.5f, 0.5f), 1, 1, 0, Vec2(0, 0), Vec2(90, 90)},
      {"scaled", Vec2(100, 100), Vec2(0, 0), 2, 3, 0, Vec2(5, 5), Vec2(110, 115)},
      {"mirrored", Vec2(100, 100), Vec2(0.5f, 0.5f), -1, 1, 0, Vec2(0, 0), Vec2(110, 90)},
      {"rotated 90 clockwise", Vec2(100, 100), Vec2(0, 0), 1, 1, 90, Vec2(10, 0), Vec2(100, 90)},
  };
  for (const Case& c : cases) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(0, 0));
    Node* node = Node::create();
    node->setContentSize(Size(20, 20));
    node->setPosition(c.position);
    node->setAnchorPoint(c.anchor);
    node->setScaleX(c.scaleX);
    node->setScaleY(c.scaleY);
    node->setRotation(c.rotation);
    parent->addChild(node);
    Vec2 world = node->convertToWorldSpace(c.local);
    EXPECT_NEAR(world.x, c.world.x, 1e-3f) << c.name;
    EXPECT_NEAR(world.y, c.world.y, 1e-3f) << c.name;
    // Going back must give the starting point, which proves that the two conversions are inverses,
    // also for mirrored and rotated nodes.
    Vec2 back = node->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, c.local.x, 1e-3f) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3f) << c.name;
  }
}

TEST_F(NodeTest, BoundingBoxAndLayersIgnoreTheirAnchorForPosition) {
  Node* node = Node::create();
  node->setContentSize(Size(40, 20));
  node->setAnchorPoint(Vec2(0.5f, 0.5f));
  node->setPosition(Vec2(100, 100));
  node->setScale(2.f);
  // The size of 40 by 20 doubles to 80 by 40 around the centre (100, 100), so the box starts at
  // (100 - 40, 100 - 20).
  EXPECT_EQ(node->getBoundingBox(), Rect(60, 80, 80, 40));
  Layer* layer = Layer::create();
  layer->setPosition(Vec2(-300, 0));
  EXPECT_EQ(layer->getContentSize(), Size(1280, 720));
  // A layer's position places its corner: -300 + 300 = 0 and 0 + 10 = 10. A centred anchor that
  // counted would shift this by half the layer's size.
  EXPECT_EQ(layer->convertToWorldSpace(Vec2(300, 10)), Vec2(0, 10));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenEnabled) {
  Node* parent = Node::create();
  Node* child = Node::create();
  Node* grandchild = Node::create();
  parent->addChild(child);
  child->addChild(grandchild);
  parent->setOpacity(128);
  parent->setColor(Color3B(255, 0, 0));
  // Cascading is off by default, so the parent's values do not reach the child yet.
  EXPECT_EQ(child->getDisplayedOpacity(), 255);
  parent->setCascadeOpacityEnabled(true);
  parent->setCascadeColorEnabled(true);
  EXPECT_EQ(child->getDisplayedOpacity(), 128);
  EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 0));
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);  // the child does not cascade
  child->setCascadeOpacityEnabled(true);
  child->setOpacity(128);
  // The child shows 128 x 128 / 255, about 64, and passes that on to the grandchild, whose own
  // opacity is still 255.
  EXPECT_EQ(grandchild->getDisplayedOpacity(), 64);
  // A child added later picks the cascade up; removed, it drops it.
  Node* late = Node::create();
  parent->addChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 128);
  parent->removeChild(late);
  EXPECT_EQ(late->getDisplayedOpacity(), 255);
}

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
  struct Tracked : Node {
    // Has no initial value, so make must set it before the node enters a running scene and writes
    // to it.
    std::vector<std::string>* log;
    std::string name;
    void onEnter() override {
      // The base call passes the event on to the children first, so a child logs before its
      // parent, on entering and on leaving alike.
      Node::onEnter();
      log->push_back("enter " + name);
    }
    void onExit() override {
      Node::onExit();
      log->push_back("exit " + name);
    }
  };
  std::vector<std::string> log;
  auto make = [&log](const char* name) {
    auto* n = eng::initialised(new Tracked());
    n->log = &log;
    n->name = name;
    return n;
  };
  Tracked* parent = make("parent");
  parent->addChild(make("child"));
  // Being added to a node outside the running scene starts nothing; the whole subtree starts once
  // its top is added to the scene.
  EXPECT_FALSE(parent->isRunning());
  scene->addChild(parent);
  EXPECT_TRUE(parent->isRunning());
  EXPECT_TRUE(parent->getChildren()[0]->isRunning());
  parent->removeFromParent();
  EXPECT_EQ(log, (std::vector<std::string>{"enter child", "enter parent", "exit child", "exit parent"}));
}

TEST_F(NodeTest, RemovingAChildFreesItUnlessSomeoneHoldsIt) {
  frames(1);  // drains the pool: the scene graph owns the scene's nodes from here
  Node* held = Node::create();
  Node* loose = Node::create();
  scene->addChild(held);
  scene->addChild(loose);
  held->retain();
  // Drops the pool's references to the two new nodes: loose now has only the scene's, held also
  // has the one retained above.
  frames(1);
  int before = Node::getLiveNodeCount();
  scene->removeAllChildren();
  // Only loose is freed here; held goes with the release below, which makes it two fewer.
  EXPECT_EQ(Node::getLiveNodeCount(), before - 1);
  EXPECT_EQ(held->getParent(), nullptr);
  held->release();
  EXPECT_EQ(Node::getLiveNodeCount(), before - 2);
}

namespace {

// A node that runs one handler when it leaves the running scene.
class ExitHandlerNode : public Node {
 public:
  static ExitHandlerNode* create(std::function<void(ExitHandlerNode*)> handler) {
    return eng::initialised(new ExitHandlerNode(), [&](ExitHandlerNode& made) {
      made.handler_ = std::move(handler);
      return made.init();
    });
  }
  void onExit() override {
    Node::onExit();
    // The handler leaves the member before it runs, so a further exit, even one it causes itself,
    // finds nothing to run. The explicit null is needed because a moved-from std::function may
    // still hold something. The local copy also outlives the member if the handler frees this
    // node.
    auto handler = std::move(handler_);
    handler_ = nullptr;
    if (handler) handler(this);
  }

 private:
  std::function<void(ExitHandlerNode*)> handler_;
};

}  // namespace

TEST_F(NodeTest, ANodeWhoseExitHandlerReshufflesOrMovesItLeavesEveryParentRight) {
  frames(1);  // the scene runs, so removals call the exit handlers
  Node* before = Node::create();
  Node* after = Node::create();
  Node* elsewhere = Node::create();
  scene->addChild(before);
  // Its exit takes out the sibling before it: the removal must still find the right child.
  ExitHandlerNode* reshuffles = ExitHandlerNode::create([this, before](ExitHandlerNode*) { scene->removeChild(before); });
  scene->addChild(reshuffles);
  scene->addChild(after);
  scene->addChild(elsewhere);
  // The node is at index 1 when the removal starts, but its exit takes out index 0 and shifts it
  // down. Erasing at the old index would remove after instead.
  scene->removeChild(reshuffles);
  EXPECT_EQ(reshuffles->getParent(), nullptr);
  EXPECT_EQ(before->getParent(), nullptr);
  EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{after, elsewhere}));

  // Its exit re-adds it under another parent: it is no longer this parent's child to take out.
  ExitHandlerNode* moves = ExitHandlerNode::create([elsewhere](ExitHandlerNode* self) {
    // Leaving the old parent gives up that parent's reference; this one keeps the node alive until
    // elsewhere holds it.
    self->retain();
    self->removeFromParentAndCleanup(false);
    elsewhere->addChild(self);
    self->release();
  });
  scene->addChild(moves);
  scene->removeChild(moves);
  EXPECT_EQ(moves->getParent(), elsewhere);
  // The node was added to a running parent during its own exit, and the rest of the outer removal
  // must not stop it or clear its new parent.
  EXPECT_TRUE(moves->isRunning());
  EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{after, elsewhere}));
  EXPECT_EQ(elsewhere->getChildren(), (std::vector<Node*>{moves}));
}
