// The scene-graph node: transform, children, colour/opacity, timers and actions.
#pragma once

#include <cstdint>     // uint8_t opacity
#include <functional>  // timer callbacks
#include <string>      // names and timer keys
#include <vector>      // the child list

#include "engine/Ref.h"
#include "engine/Types.h"

namespace eng {

class Action;
class ActionManager;
class Renderer;
class Scheduler;
class Scene;

// A repeat count meaning "until stopped".
constexpr unsigned int kRepeatForever = 0xfffffffe;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  // Never null.
  static Node* create() { return ::eng::initialised(new Node()); }
  virtual bool init();
  ~Node() override;

  // Children: drawn in order of local z-order, then of insertion. Adding a node that already has
  // a parent is a misuse (refused, and an assertion in Debug and sanitizer builds).
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  // cleanup stops the child's timers and actions (recursively).
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void removeFromParent();
  virtual void removeFromParentAndCleanup(bool cleanup);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  template <typename T>
  T getChildByName(const std::string& name) const { return static_cast<T>(getChildByName(name)); }
  template <typename T>
  T getChildByTag(int tag) const { return static_cast<T>(getChildByTag(tag)); }
  // In insertion order until the first draw sorts them by z-order.
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  // The scene this node is in, or null.
  Scene* getScene() const;

  // Transform. Position is of the anchor point, in the parent's space.
  virtual void setPosition(const Vec2& position);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  virtual const Vec2& getPosition() const { return position_; }
  void getPosition(float* x, float* y) const;
  void setPositionX(float x) { setPosition(Vec2(x, getPosition().y)); }
  void setPositionY(float y) { setPosition(Vec2(getPosition().x, y)); }
  float getPositionX() const { return getPosition().x; }
  float getPositionY() const { return getPosition().y; }
  // Rescales with the parent's content size.
  void setNormalizedPosition(const Vec2& normalized);
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  virtual void setScale(float scale);
  void setScale(float scaleX, float scaleY);
  virtual void setScaleX(float scaleX);
  virtual void setScaleY(float scaleY);
  // The x scale: a node scaled unevenly answers with its width's scale.
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Degrees, clockwise.
  virtual void setRotation(float degrees);
  virtual float getRotation() const { return rotation_; }
  // Layers and scenes position their bottom-left corner regardless of the anchor.
  void setIgnoreAnchorPointForPosition(bool ignore);

  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }

  // Depth among siblings; higher draws later (in front).
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }

  // Colour and opacity; the displayed values include the parent's when it cascades.
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return realOpacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return realColor_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacityEnabled(bool enabled);
  void setCascadeColorEnabled(bool enabled);

  // Space conversion (world = design space of the running scene).
  virtual const AffineTransform& getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // Anchor-relative forms.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  // The content rectangle in the parent's space.
  Rect getBoundingBox() const;

  // Lifecycle: onEnter when the node joins a running scene, onExit when it leaves.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish() {}
  virtual void onExit();
  bool isRunning() const { return running_; }
  // Stops timers and actions of this node and its children.
  virtual void cleanup();

  // Per-frame update, dt already scaled by the global time scale.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt) {}

  // Timers named by a key; scheduling a key again replaces that timer. repeat counts extra runs
  // (0 = once, kRepeatForever = until stopped); delay is the wait before the first run.
  // A callback kept by a node (its timers, its actions, its own listeners) may capture that node,
  // or what the node owns, as a raw pointer: the node's destructor unschedules and drops them, so
  // they never run after it is gone. They also run only while the node is in the running scene,
  // so a screen's buttons on the screen's own UI layer may capture the screen. Anything else a
  // callback reaches (an object that can leave on its own, another node's timer) goes through a
  // Handle.
  void schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat,
                float delay, const std::string& key);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  // Every frame.
  void schedule(const std::function<void(float)>& callback, const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key);
  void unschedule(const std::string& key);
  bool isScheduled(const std::string& key) const;
  // Timers and the per-frame update of this node (not its children).
  void unscheduleAllCallbacks();
  // Pauses / resumes this node's timers and actions.
  virtual void pause();
  virtual void resume();

  // Actions; the node runs them while it is running and not paused.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Draws this node alone; nodeToWorld maps its content to design space.
  virtual void draw(Renderer* renderer, const AffineTransform& nodeToWorld) {}
  // Draws the subtree (internal: the Director calls it on the running scene).
  virtual void visit(Renderer* renderer, const AffineTransform& parentToWorld);

  // How many nodes exist now; tests use it to see that trees are freed.
  static int getLiveNodeCount();
  // Children added from now on count their order of arrival from the start again (once the
  // scenes are gone; the live count is not a setting and stays).
  static void resetOrderOfArrival();

 protected:
  Node();
  // For subclasses reacting to changes.
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);
  // Called when the colour or opacity that is drawn changed.
  virtual void onDisplayedColorChanged() {}
  void sortChildrenIfNeeded();
  Scheduler* scheduler() const;
  ActionManager* actionManager() const;

 private:
  void insertChild(Node* child, int localZOrder);
  // Calls visit for each child that is still this node's child when its turn comes.
  void forEachChildStillHere(const std::function<void(Node*)>& visit);
  void detachChild(Node* child, size_t index, bool cleanup);
  uint8_t parentDisplayedOpacity() const;
  Color3B parentDisplayedColor() const;

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1.f;
  float scaleY_ = 1.f;
  float rotation_ = 0.f;
  bool ignoreAnchorPointForPosition_ = false;
  mutable AffineTransform nodeToParent_;
  mutable bool transformDirty_ = true;

  std::vector<Node*> children_;
  Node* parent_ = nullptr;
  bool childrenSorted_ = true;
  int localZOrder_ = 0;
  unsigned int orderOfArrival_ = 0;
  std::string name_;
  int tag_ = INVALID_TAG;

  bool visible_ = true;
  bool running_ = false;
  uint8_t realOpacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B realColor_;
  Color3B displayedColor_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
};

}  // namespace eng
