#include "engine/Ref.h"

#include <gtest/gtest.h>  // test framework

#include "engine/Director.h"
#include "engine/Node.h"

using eng::AutoreleasePool;
using eng::Node;

namespace {

struct Counted : eng::Ref {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

}  // namespace

TEST(Ref, CountsRetainsAndFreesAtZero) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  EXPECT_EQ(object->getReferenceCount(), 1u);
  object->retain();
  EXPECT_EQ(object->getReferenceCount(), 2u);
  object->release();
  EXPECT_EQ(deaths, 0);
  object->release();
  EXPECT_EQ(deaths, 1);
}

TEST(Ref, PoolDropsTheCreatorsReferenceOnDrain) {
  int deaths = 0;
  auto* kept = new Counted(&deaths);
  auto* dropped = new Counted(&deaths);
  kept->autorelease();
  dropped->autorelease();
  kept->retain();  // an owner, like a parent node or the effect pool
  EXPECT_TRUE(AutoreleasePool::getInstance()->contains(kept));
  AutoreleasePool::getInstance()->clear();
  EXPECT_EQ(deaths, 1);
  EXPECT_EQ(kept->getReferenceCount(), 1u);
  EXPECT_FALSE(AutoreleasePool::getInstance()->contains(kept));
  kept->release();
  EXPECT_EQ(deaths, 2);
}

TEST(Ref, CreatedNodeIsOwnedByTheParentAfterTheFrame) {
  Node* parent = Node::create();
  parent->retain();
  Node* child = Node::create();
  EXPECT_EQ(child->getReferenceCount(), 1u);  // the pool's
  parent->addChild(child);
  EXPECT_EQ(child->getReferenceCount(), 2u);
  AutoreleasePool::getInstance()->clear();
  // Only the parent holds it now: the test an effect pool uses to see an idle effect.
  EXPECT_EQ(child->getReferenceCount(), 1u);
  int before = Node::getLiveNodeCount();
  parent->release();
  EXPECT_EQ(Node::getLiveNodeCount(), before - 2);
  eng::Director::destroyInstance();
}
