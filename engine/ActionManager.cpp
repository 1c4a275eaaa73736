/*
 * Keeps pairs of node and action, steps the unpaused ones each frame and drops those that finish.
 * Removal only marks an entry; collectGarbage() takes it out later, at once outside update() or at
 * the end of it. Actions added during an update wait in added_ and get their first step in the
 * next one. targets_ counts the live entries of each node, so it has to change together with the
 * marks.
 */
#include "engine/ActionManager.h"

#include <algorithm>  // stable_partition, remove_if, any_of
#include <iterator>   // moving entries

#include "engine/Action.h"
#include "engine/Node.h"

namespace eng {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  // The paused argument counts only for a node without live actions; otherwise the node's existing
  // state wins.
  if (!action || !target) return;
  // A target keeps one pause state for all its actions.
  TargetActions& known = targets_.try_emplace(target, TargetActions{0, paused}).first->second;
  ++known.live;
  paused = known.paused;
  (updating_ ? added_ : entries_).push_back(Entry{target, action, paused, false});
  // Comes after the entry is stored, so its RefPtrs already hold the action and the node.
  action->startWithTarget(target);
}

template <typename Match>
void ActionManager::removeWhere(Match match) {
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      // Skipping marked entries keeps the live count from being lowered twice for one action.
      if (!e.removed && match(e)) markRemoved(e);
    }
  }
  if (!updating_) collectGarbage();
}

void ActionManager::markRemoved(Entry& entry) {
  entry.removed = true;
  garbage_ = true;
  auto known = targets_.find(entry.target);
  // With its last live action a node also loses its pause state, so the next addAction() sets it
  // afresh.
  if (known != targets_.end() && --known->second.live == 0) targets_.erase(known);
}

void ActionManager::collectGarbage() {
  // Most frames end no action and start none during the update.
  if (!garbage_ && added_.empty()) return;
  garbage_ = false;
  std::vector<Entry> dead;
  auto split = [&dead](std::vector<Entry>& list) {
    // A stable partition keeps the remaining actions in the order they were added, which is the
    // order they are stepped in.
    auto keepEnd = std::stable_partition(list.begin(), list.end(), [](const Entry& e) { return !e.removed; });
    dead.insert(dead.end(), std::make_move_iterator(keepEnd), std::make_move_iterator(list.end()));
    list.erase(keepEnd, list.end());
  };
  split(entries_);
  split(added_);
  entries_.insert(entries_.end(), std::make_move_iterator(added_.begin()), std::make_move_iterator(added_.end()));
  added_.clear();
  // Last: letting go may destroy nodes, whose destructors call back into this manager.
  for (Entry& e : dead) {
    e.action = nullptr;
    e.target = nullptr;
  }
}

void ActionManager::removeAction(Action* action) {
  removeWhere([action](const Entry& e) { return e.action == action; });
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  if (!hasActions(target)) return;
  removeWhere([target](const Entry& e) { return e.target == target; });
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  // The first live one only.
  if (!hasActions(target)) return;
  bool found = false;
  removeWhere([&](const Entry& e) {
    if (found || e.target != target || e.action->getTag() != tag) return false;
    return found = true;
  });
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (!hasActions(target)) return;
  removeWhere([=](const Entry& e) { return e.target == target && e.action->getTag() == tag; });
}

void ActionManager::removeAllActions() {
  removeWhere([](const Entry&) { return true; });
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  if (!hasActions(target)) return nullptr;
  for (const auto* list : {&entries_, &added_}) {
    for (const Entry& e : *list) {
      if (e.target == target && !e.removed && e.action->getTag() == tag) return e.action;
    }
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  auto known = targets_.find(target);
  return known == targets_.end() ? 0 : known->second.live;
}

void ActionManager::setPaused(Node* target, bool paused) {
  auto known = targets_.find(target);
  if (known == targets_.end()) return;
  known->second.paused = paused;
  for (auto* list : {&entries_, &added_}) {
    for (Entry& e : *list) {
      // Copied into each entry so that update() needs no map lookup per action.
      if (e.target == target) e.paused = paused;
    }
  }
}

void ActionManager::pauseTarget(Node* target) { setPaused(target, true); }

void ActionManager::resumeTarget(Node* target) { setPaused(target, false); }

void ActionManager::update(float dt) {
  updating_ = true;
  // Actions added meanwhile wait in added_, so indices stay valid.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].removed || entries_[i].paused) continue;
    // A plain pointer is enough: the entry holds the action until collectGarbage(), which doesn't
    // run while updating_ is set.
    Action* action = entries_[i].action;
    action->step(dt);
    // The step may have removed this very action through a call-back, and then it is already
    // marked and counted.
    if (!entries_[i].removed && action->isDone()) {
      action->stop();
      markRemoved(entries_[i]);
    }
  }
  // Cleared before collecting, so that removals made by node destructors are collected directly
  // rather than left marked.
  updating_ = false;
  collectGarbage();
}

}  // namespace eng
