/*
 * Keeps a tree of reference-counted nodes: a parent holds one reference to each child, and the
 * child's pointer back holds none. Entering or leaving the running scene spreads down the tree and
 * resumes or pauses the timers and actions that the scheduler and action manager keep for each
 * node. Changes to the transform or child order mostly just mark it stale; the matrix is rebuilt
 * when asked for and siblings are sorted at the next visit. Opacity and colour are instead pushed
 * down at once, as far as cascading allows.
 */
#include "engine/Node.h"

#include <algorithm>  // sorting children, find

#include "engine/Action.h"
#include "engine/ActionManager.h"
#include "engine/Assert.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace eng {
namespace {

int liveNodes = 0;
// One sequence shared by all parents; comparing two siblings' numbers tells which was placed
// later.
unsigned int nextArrival = 0;

// Adding 127 before dividing rounds to the nearest value: 128 * 127 = 16256, plus 127 is 16383,
// and 16383 / 255 gives 64 where plain division gives 63. A factor of 255 leaves the other
// unchanged, so 255 serves as "no fade" below.
uint8_t mulByte(uint8_t a, uint8_t b) { return uint8_t((unsigned(a) * unsigned(b) + 127) / 255); }

Color3B mulColor(const Color3B& a, const Color3B& b) {
  return Color3B(mulByte(a.r, b.r), mulByte(a.g, b.g), mulByte(a.b, b.b));
}

}  // namespace

Node::Node() { ++liveNodes; }

Node::~Node() {
  ENG_ASSERT(!parent_, "the node '%s' was freed while its parent still holds it: a release() without its retain()",
             name_.c_str());
  for (Node* child : children_) {
    // Cleared before the release, or a child freed by it would fail the parent assertion in its
    // own destructor. A child retained elsewhere lives on without a parent.
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // The scheduler, action manager and dispatcher know this node by its address, so their entries
  // must go before the memory does. Without a Director there is nothing to ask, and the step is
  // skipped.
  if (Director::hasInstance()) {
    Director* director = Director::getInstance();
    director->getScheduler()->unscheduleAllForTarget(this);
    director->getScheduler()->getActionManager()->removeAllActionsFromTarget(this);
    if (EventDispatcher* events = director->getEventDispatcher()) events->removeEventListenersForTarget(this);
  }
  --liveNodes;
}

int Node::getLiveNodeCount() { return liveNodes; }

void Node::resetOrderOfArrival() { nextArrival = 0; }

bool Node::init() { return true; }

Scheduler* Node::scheduler() const { return Director::getInstance()->getScheduler(); }

ActionManager* Node::actionManager() const { return scheduler()->getActionManager(); }

// ---- children

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
  if (!child) {
    logError("addChild: null child");
    return;
  }
  // Tested before anything is changed, so a refused node keeps its present parent and z-order.
  if (child->parent_ || child == this) {
    ENG_ASSERT(false, "addChild: the node '%s' already has a parent (or is this node): call removeFromParent() "
               "on it first, or add a new node", child->name_.c_str());
    logError("addChild: the node '%s' already has a parent", child->name_.c_str());
    return;
  }
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  addChild(child, localZOrder);
  // A child refused because it belongs to another parent keeps its old tag. In a running tree
  // onEnter has already been called by now, so that handler still sees the previous tag.
  if (child && child->parent_ == this) child->tag_ = tag;
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  addChild(child, localZOrder);
  if (child && child->parent_ == this) child->name_ = name;
}

void Node::insertChild(Node* child, int localZOrder) {
  // This reference belongs to the child list; detachChild or the destructor gives it back.
  child->retain();
  // Appending in order keeps the list sorted; anything else sorts before the next draw.
  if (!children_.empty() && children_.back()->localZOrder_ > localZOrder) childrenSorted_ = false;
  children_.push_back(child);
  child->localZOrder_ = localZOrder;
  child->orderOfArrival_ = ++nextArrival;
  child->parent_ = this;
  if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
  if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
  // Entering comes last, when the parent, z-order and displayed colours are in place for the
  // handlers to read. Under a parent that is not running nothing is called here; the child enters
  // later, together with the parent.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

void Node::removeChild(Node* child, bool cleanup) {
  auto found = std::find(children_.begin(), children_.end(), child);
  if (found == children_.end()) return;
  detachChild(child, size_t(found - children_.begin()), cleanup);
}

void Node::detachChild(Node* child, size_t index, bool cleanup) {
  // Keep the child alive through its own exit handlers.
  child->retain();
  // The child leaves while still linked, so its exit handler can reach its parent and siblings.
  if (child->running_) child->onExit();
  if (cleanup) child->cleanup();
  // Exit handlers may have reshuffled the list.
  if (index >= children_.size() || children_[index] != child) {
    auto found = std::find(children_.begin(), children_.end(), child);
    // If a handler has already taken the child out, find gives end() and index becomes
    // children_.size(). The block below is then skipped, and just the reference taken at the top
    // is dropped.
    index = size_t(found - children_.begin());
  }
  if (index < children_.size()) {
    children_.erase(children_.begin() + long(index));
    child->parent_ = nullptr;
    // Takes the parent's share out again: a child with opacity 200 under a displayed 128 was shown
    // at 100 and returns to 200.
    if (cascadeOpacity_) child->updateDisplayedOpacity(255);
    if (cascadeColor_) child->updateDisplayedColor(Color3B::WHITE);
    child->release();
  }
  // Drops the reference taken at the top; the child may be freed here, so it must not be used
  // afterwards.
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
  if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
  if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

// Works from the back, so an erase normally shifts no other child. The list is checked again on
// each pass because exit handlers may change it; a child they add is removed too.
void Node::removeAllChildrenWithCleanup(bool cleanup) {
  while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
  if (parent_) parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
  // Untagged nodes carry INVALID_TAG, so a search for it would return an arbitrary untagged child.
  // For a tag used twice the first in list order wins, and grandchildren are not searched.
  if (tag == INVALID_TAG) return nullptr;
  for (Node* child : children_) {
    if (child->tag_ == tag) return child;
  }
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  // Unnamed nodes have an empty name, so an empty search would match one of them.
  if (name.empty()) return nullptr;
  for (Node* child : children_) {
    if (child->name_ == name) return child;
  }
  return nullptr;
}

Scene* Node::getScene() const {
  const Node* root = this;
  while (root->parent_) root = root->parent_;
  // The topmost ancestor may be a plain node, as in a tree not yet added to a scene; the cast then
  // gives null.
  return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
  // Setting the same depth again must not renew the arrival number, or the node would move in
  // front of its equals.
  if (z == localZOrder_) return;
  localZOrder_ = z;
  // Like a re-add: it goes after the siblings already at that depth.
  orderOfArrival_ = ++nextArrival;
  if (parent_) parent_->childrenSorted_ = false;
}

void Node::sortChildrenIfNeeded() {
  if (childrenSorted_) return;
  // std::sort does not keep equal elements in order, so the arrival number has to decide ties.
  // Z-orders 0, 0, -1 with arrivals 1, 2, 3 end up as arrivals 3, 1, 2.
  std::sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
    return a->localZOrder_ != b->localZOrder_ ? a->localZOrder_ < b->localZOrder_
                                              : a->orderOfArrival_ < b->orderOfArrival_;
  });
  childrenSorted_ = true;
}

// ---- transform

void Node::setPosition(const Vec2& position) {
  position_ = position;
  transformDirty_ = true;
}

void Node::getPosition(float* x, float* y) const {
  const Vec2& p = getPosition();
  if (x) *x = p.x;
  if (y) *y = p.y;
}

void Node::setNormalizedPosition(const Vec2& normalized) {
  Size parentSize = parent_ ? parent_->getContentSize() : Size();
  // The product is taken once, at the call: (0.5, 0.5) in a parent of 800 by 600 gives (400, 300).
  // The fractions are not stored.
  setPosition(Vec2(normalized.x * parentSize.width, normalized.y * parentSize.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
  anchorPoint_ = anchor;
  transformDirty_ = true;
}

Vec2 Node::getAnchorPointInPoints() const {
  return Vec2(anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height);
}

void Node::setContentSize(const Size& size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  transformDirty_ = true;
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float scaleX, float scaleY) {
  // Goes through the two virtual setters, so a subclass overriding either one also sees uniform
  // scaling.
  setScaleX(scaleX);
  setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
  scaleX_ = scaleX;
  transformDirty_ = true;
}

void Node::setScaleY(float scaleY) {
  scaleY_ = scaleY;
  transformDirty_ = true;
}

void Node::setRotation(float degrees) {
  rotation_ = degrees;
  transformDirty_ = true;
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
  ignoreAnchorPointForPosition_ = ignore;
  transformDirty_ = true;
}

// Rebuilds the cached matrix if a setter marked it stale. Size 100 by 50, anchor (0.5, 0.5),
// position (200, 100) and scale 2 without rotation give tx = 200 - 2 * 50 = 100 and ty = 100 - 2 *
// 25 = 50. The anchor point (50, 25) then maps to (200, 100), the position.
const AffineTransform& Node::getNodeToParentTransform() const {
  if (!transformDirty_) return nodeToParent_;
  Vec2 anchor = getAnchorPointInPoints();
  float x = position_.x, y = position_.y;
  // Makes up for the anchor offset subtracted below, so at scale 1 and no rotation the position is
  // that of the lower-left corner. Scaling and rotation still turn about the anchor.
  if (ignoreAnchorPointForPosition_) {
    x += anchor.x;
    y += anchor.y;
  }
  float rad = degreesToRadians(rotation_);
  float cs = rotation_ == 0.f ? 1.f : std::cos(rad);
  float sn = rotation_ == 0.f ? 0.f : std::sin(rad);
  AffineTransform& t = nodeToParent_;
  t.a = cs * scaleX_;
  // The minus sign makes positive angles clockwise with y pointing up: at 90 degrees the point (1,
  // 0) goes to (0, -1).
  t.b = -sn * scaleX_;
  t.c = sn * scaleY_;
  t.d = cs * scaleY_;
  t.tx = x - t.a * anchor.x - t.c * anchor.y;
  t.ty = y - t.b * anchor.x - t.d * anchor.y;
  transformDirty_ = false;
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // Each ancestor goes on the left of the result so far, the same order visit uses on its way
  // down.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

// The chain up to the root is multiplied and inverted at each call; to convert many points, fetch
// the matrix once and apply it to them.
AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // Shifts the origin to the anchor, so a world point lying on the anchor comes out as (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Rect Node::getBoundingBox() const {
  return getNodeToParentTransform().apply(Rect(0.f, 0.f, contentSize_.width, contentSize_.height));
}

// ---- colour and opacity

uint8_t Node::parentDisplayedOpacity() const {
  return parent_ && parent_->cascadeOpacity_ ? parent_->displayedOpacity_ : 255;
}

Color3B Node::parentDisplayedColor() const {
  return parent_ && parent_->cascadeColor_ ? parent_->displayedColor_ : Color3B::WHITE;
}

void Node::setOpacity(uint8_t opacity) {
  // The node's own value is kept apart from the displayed one, so a change of parent can be worked
  // out again without loss.
  realOpacity_ = opacity;
  updateDisplayedOpacity(parentDisplayedOpacity());
}

void Node::setColor(const Color3B& color) {
  realColor_ = color;
  updateDisplayedColor(parentDisplayedColor());
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  displayedOpacity_ = mulByte(realOpacity_, parentOpacity);
  onDisplayedColorChanged();
  // Without cascading the children do not depend on this node's value, so the walk ends here. With
  // it, 128 under a parent's 128 displays 64, and a child of full opacity also gets 64.
  if (!cascadeOpacity_) return;
  for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_ = mulColor(realColor_, parentColor);
  onDisplayedColorChanged();
  if (!cascadeColor_) return;
  for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
  if (cascadeOpacity_ == enabled) return;
  cascadeOpacity_ = enabled;
  // Switching off passes the neutral 255, so the children drop this node's share and show their
  // own opacity.
  for (Node* child : children_) child->updateDisplayedOpacity(enabled ? displayedOpacity_ : 255);
}

void Node::setCascadeColorEnabled(bool enabled) {
  if (cascadeColor_ == enabled) return;
  cascadeColor_ = enabled;
  for (Node* child : children_) child->updateDisplayedColor(enabled ? displayedColor_ : Color3B::WHITE);
}

// ---- lifecycle

void Node::onEnter() {
  // Set before the handlers run, so a child they add is entered at once by insertChild and timers
  // they start are not created paused.
  running_ = true;
  resume();
  forEachChildStillHere([](Node* child) {
    // A child may have entered already, for instance when a sibling's handler removed it and added
    // it again; the test prevents a second onEnter.
    if (!child->running_) child->onEnter();
  });
}

void Node::onExit() {
  pause();
  // Cleared before the children leave, so a node added by an exit handler is not entered into a
  // tree that is going away.
  running_ = false;
  forEachChildStillHere([](Node* child) {
    if (child->running_) child->onExit();
  });
}

void Node::forEachChildStillHere(const std::function<void(Node*)>& visit) {
  // Handlers may add or remove siblings; walk a retained copy.
  std::vector<Node*> children = children_;
  // The reference keeps each pointer valid for the parent test below, even if an earlier handler
  // removed that child. Children added during the walk are not in the copy and are not visited.
  for (Node* child : children) child->retain();
  for (Node* child : children) {
    if (child->parent_ == this) visit(child);
  }
  for (Node* child : children) child->release();
}

void Node::cleanup() {
  // Stopping actions drops their hold on this node; it must outlive its own clean-up.
  retain();
  stopAllActions();
  unscheduleAllCallbacks();
  for (Node* child : children_) child->cleanup();
  release();
}

void Node::pause() {
  scheduler()->pauseTarget(this);
  actionManager()->pauseTarget(this);
}

void Node::resume() {
  scheduler()->resumeTarget(this);
  actionManager()->resumeTarget(this);
}

// ---- timers

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

// On a node that is not running the update is registered paused, and the resume in onEnter starts
// it. The timers below follow the same rule.
void Node::scheduleUpdateWithPriority(int priority) { scheduler()->scheduleUpdate(this, priority, !running_); }

void Node::unscheduleUpdate() { scheduler()->unscheduleUpdate(this); }

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
  scheduler()->schedule(callback, this, interval, repeat, delay, !running_, key, this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
  schedule(callback, interval, kRepeatForever, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
  schedule(callback, 0.f, kRepeatForever, 0.f, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
  // A repeat of 0 means no extra runs, so the callback runs once after the delay.
  schedule(callback, 0.f, 0, delay, key);
}

void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() { scheduler()->unscheduleAllForTarget(this); }

// ---- actions

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  // A running node may have been paused by hand. It keeps no flag for that, so the scheduler is
  // asked; pause and resume tell it and the action manager together.
  actionManager()->addAction(action, this, !running_ || scheduler()->isTargetPaused(this));
  return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager()->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }

void Node::stopAllActionsByTag(int tag) { actionManager()->removeAllActionsByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }

size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentToWorld) {
  // A hidden node hides its whole subtree, and stale child order waits until it is visible again.
  if (!visible_) return;
  AffineTransform world = parentToWorld.concat(getNodeToParentTransform());
  sortChildrenIfNeeded();
  size_t i = 0;
  // Needs the sorted list, where negative depths come first. With depths -2, -1, 0, 3 two children
  // are drawn behind this node, and the loop after draw goes on from the same index with the other
  // two.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i) children_[i]->visit(renderer, world);
  // Unseen frames still walk the tree (children sorted as they would be), but build nothing.
  if (renderer->fillsPixels()) draw(renderer, world);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, world);
}

}  // namespace eng
