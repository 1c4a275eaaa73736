#include "engine/Scheduler.h"

#include <algorithm>  // remove_if, upper_bound

#include "engine/ActionManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace eng {

struct Scheduler::Timer {
  SchedulerFunc callback;
  void* target = nullptr;
  Ref* retainTarget = nullptr;
  std::string key;
  float interval = 0.f;
  float delay = 0.f;
  unsigned int repeat = 0;
  unsigned int timesExecuted = 0;
  float elapsed = 0.f;
  bool useDelay = false;
  bool removed = false;

  bool runsForever() const { return repeat == kRepeatForever; }
  bool finished() const { return !runsForever() && timesExecuted > repeat; }
};

struct Scheduler::UpdateEntry {
  Node* target = nullptr;
  int priority = 0;
  bool removed = false;
};

Scheduler::Scheduler() : actionManager_(std::make_unique<ActionManager>()) {}

Scheduler::~Scheduler() {
  // Actions release their nodes, whose destructors must not find timers of a half-gone scheduler.
  actionManager_.reset();
}

void Scheduler::setTimeScale(float timeScale) { timeScale_ = timeScale < 0.f ? 0.f : timeScale; }

void Scheduler::update(float dt) {
  ticking_ = true;
  runQueuedFunctions();
  float scaled = dt * timeScale_;
  actionManager_->update(scaled);
  runUpdates(scaled);
  runTimers(scaled);
  ticking_ = false;
  collectGarbage();
}

void Scheduler::runQueuedFunctions() {
  std::vector<std::function<void()>> queued;
  {
    std::lock_guard<std::mutex> lock(queueMutex_);
    queued.swap(queuedFunctions_);
  }
  for (auto& fn : queued) fn();
}

void Scheduler::runUpdates(float dt) {
  // Entries added meanwhile wait in updatesAdded_, so indices stay valid.
  for (size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].removed || isTargetPaused(updates_[i].target)) continue;
    Node* target = updates_[i].target;
    target->retain();
    target->update(dt);
    target->release();
  }
}

void Scheduler::runTimers(float dt) {
  // No time passing (time scale 0) fires nothing, not even per-frame timers.
  if (dt <= 0.f) return;
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& timer = *timers_[i];
    if (timer.removed || isTargetPaused(timer.target)) continue;
    advance(timer, dt);
  }
}

void Scheduler::advance(Timer& timer, float dt) {
  timer.elapsed += dt;
  if (timer.useDelay) {
    if (timer.elapsed < timer.delay) return;
    timer.elapsed -= timer.delay;
    timer.useDelay = false;
    fire(timer, timer.delay);
    // A per-frame timer runs once in the frame its delay ends.
    if (timer.removed || timer.interval <= 0.f) {
      timer.elapsed = 0.f;
      return;
    }
  }
  float interval = timer.interval > 0.f ? timer.interval : timer.elapsed;
  while (!timer.removed && timer.elapsed >= interval) {
    fire(timer, interval);
    timer.elapsed -= interval;
    if (timer.elapsed <= 0.f) break;
  }
}

void Scheduler::fire(Timer& timer, float dt) {
  ++timer.timesExecuted;
  bool last = timer.finished();
  // Marked before the call, so that the callback may schedule the same key again.
  if (last) timer.removed = true;
  Ref* keep = timer.retainTarget;
  if (keep) keep->retain();
  timer.callback(dt);
  if (keep) keep->release();
}

void Scheduler::collectGarbage() {
  auto dead = [](const std::unique_ptr<Timer>& t) { return t->removed; };
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), dead), timers_.end());
  for (auto& timer : addedDuringTick_) {
    if (!timer->removed) timers_.push_back(std::move(timer));
  }
  addedDuringTick_.clear();
  auto gone = [](const UpdateEntry& e) { return e.removed; };
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
  for (const UpdateEntry& entry : updatesAdded_) {
    if (entry.removed) continue;
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    updates_.insert(at, entry);
  }
  updatesAdded_.clear();
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
  for (const auto* list : {&timers_, &addedDuringTick_}) {
    for (const auto& timer : *list) {
      if (!timer->removed && timer->target == target && timer->key == key) return timer.get();
    }
  }
  return nullptr;
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key, Ref* retainTarget) {
  if (!callback || !target) return;
  if (Timer* old = findTimer(key, target)) old->removed = true;
  auto timer = std::make_unique<Timer>();
  timer->callback = callback;
  timer->target = target;
  timer->retainTarget = retainTarget;
  timer->key = key;
  timer->interval = interval < 0.f ? 0.f : interval;
  timer->repeat = repeat;
  timer->delay = delay;
  timer->useDelay = delay > 0.f;
  // The pause state of a known target wins over the caller's guess.
  pausedTargets_.try_emplace(target, paused);
  (ticking_ ? addedDuringTick_ : timers_).push_back(std::move(timer));
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(callback, target, interval, kRepeatForever, 0.f, paused, key);
}

void Scheduler::unschedule(const std::string& key, void* target) {
  if (Timer* timer = findTimer(key, target)) timer->removed = true;
  if (!ticking_) collectGarbage();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& timer : *list) {
      if (timer->target == target) timer->removed = true;
    }
  }
  unscheduleUpdate(static_cast<Node*>(target));
  pausedTargets_.erase(target);
  if (!ticking_) collectGarbage();
}

void Scheduler::unscheduleAll() {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& timer : *list) timer->removed = true;
  }
  for (auto* list : {&updates_, &updatesAdded_}) {
    for (auto& entry : *list) entry.removed = true;
  }
  if (!ticking_) collectGarbage();
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  if (!target) return;
  for (const auto* list : {&updates_, &updatesAdded_}) {
    for (const auto& entry : *list) {
      if (!entry.removed && entry.target == target) return;
    }
  }
  pausedTargets_.try_emplace(target, paused);
  updatesAdded_.push_back(UpdateEntry{target, priority, false});
  if (!ticking_) collectGarbage();
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto* list : {&updates_, &updatesAdded_}) {
    for (auto& entry : *list) {
      if (entry.target == target) entry.removed = true;
    }
  }
}

void Scheduler::pauseTarget(void* target) { pausedTargets_[target] = true; }

void Scheduler::resumeTarget(void* target) { pausedTargets_[target] = false; }

bool Scheduler::isTargetPaused(const void* target) const {
  auto found = pausedTargets_.find(target);
  return found != pausedTargets_.end() && found->second;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queuedFunctions_.push_back(std::move(fn));
}

}  // namespace eng
