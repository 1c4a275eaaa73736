// Steps the running actions of every node.
#pragma once

#include <cstddef>  // size_t counts
#include <vector>   // per-node action lists

namespace eng {

class Action;
class Node;

// A node with actions is kept alive (retained) until its last action ends or is stopped.
class ActionManager {
 public:
  ActionManager() = default;
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  void addAction(Action* action, Node* target, bool paused);
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  void removeAllActions();
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;
  void pauseTarget(Node* target);
  void resumeTarget(Node* target);

  // Steps every action of unpaused targets by dt (already time-scaled).
  void update(float dt);

 private:
  struct Entry {
    Node* target;
    Action* action;
    bool paused;
    bool removed;
  };
  // Marks every entry that matches as removed.
  template <typename Match>
  void removeWhere(Match match);
  void setPaused(Node* target, bool paused);
  void collectGarbage();

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  bool updating_ = false;
};

}  // namespace eng
