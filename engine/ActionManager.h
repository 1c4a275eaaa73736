// Steps the running actions of every node.
#pragma once

#include <cstddef>  // size_t counts
#include <unordered_map>  // per-target counts
#include <vector>   // per-node action lists

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

namespace eng {

// A node with actions is kept alive (held) until its last action ends or is stopped.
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
    RefPtr<Node> target;
    RefPtr<Action> action;
    bool paused;
    bool removed;
  };
  // Live actions and the pause state of a target that has any: asking about, pausing or removing
  // a target without actions costs no pass over everybody's.
  struct TargetActions {
    size_t live = 0;
    bool paused = false;
  };
  // Marks every live entry that matches as removed.
  template <typename Match>
  void removeWhere(Match match);
  void markRemoved(Entry& entry);
  bool hasActions(const Node* target) const { return targets_.count(target) != 0; }
  void setPaused(Node* target, bool paused);
  void collectGarbage();

  std::vector<Entry> entries_;
  std::vector<Entry> added_;
  std::unordered_map<const Node*, TargetActions> targets_;
  bool updating_ = false;
  bool garbage_ = false;  // an entry was marked removed since the last collection
};

}  // namespace eng
