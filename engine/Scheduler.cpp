/*
 * Runs one tick of queued functions, actions, node updates and timers, in that order. Callbacks
 * may change the schedule at will, because during a tick nothing leaves the lists and additions
 * wait in separate ones. Removal only marks: a flag on a timer, a cleared serial for an update.
 * collectGarbage() later drops the marked records and merges the waiting ones. Each target has one
 * shared state holding its pause flag, timers and update serial, which timers and update entries
 * point to directly.
 */
#include "engine/Scheduler.h"

#include <algorithm>  // find, remove_if, upper_bound

#include "engine/ActionManager.h"
#include "engine/Assert.h"
#include "engine/Handle.h"
#include "engine/Node.h"
#include "engine/Ref.h"

namespace eng {

// One scheduled callback. The lists own it on the heap, so the raw pointers in its target's state
// stay valid when it moves from one list to another.
struct Scheduler::Timer {
  // What every tick reads of every timer comes first, within one cache line.
  bool removed = false;
  bool useDelay = false;
  float elapsed = 0.f;
  float interval = 0.f;
  float delay = 0.f;
  TargetState* state = nullptr;
  unsigned int repeat = 0;
  unsigned int timesExecuted = 0;
  SchedulerFunc callback;
  void* target = nullptr;
  Handle<Ref> retainTarget;
  // Tells a timer scheduled without a retain target from one whose target has been freed since;
  // the handle is null in both cases.
  bool keepsTarget = false;
  std::string key;

  bool runsForever() const { return repeat == kRepeatForever; }
  // repeat counts the runs after the first, so repeat 2 is finished when timesExecuted reaches 3.
  bool finished() const { return !runsForever() && timesExecuted > repeat; }
};

struct Scheduler::TargetState {
  bool paused = false;
  std::vector<Timer*> timers;     // scheduled, until collected (removed ones included)
  unsigned int updateSerial = 0;  // the serial of its live update entry; 0: none
};

// An entry counts only while its serial matches its state's. Unscheduling and rescheduling within
// one tick leaves, say, entry 4 dead and entry 5 live, so the node is not updated twice.
struct Scheduler::UpdateEntry {
  Node* target = nullptr;
  TargetState* state = nullptr;
  int priority = 0;
  unsigned int serial = 0;

  bool live() const { return state->updateSerial == serial; }
};

Scheduler::Scheduler() : actionManager_(std::make_unique<ActionManager>()) {}

Scheduler::~Scheduler() {
  // Actions release their nodes, whose destructors must not find timers of a half-gone scheduler.
  actionManager_.reset();
}

void Scheduler::setTimeScale(float timeScale) { timeScale_ = timeScale < 0.f ? 0.f : timeScale; }

void Scheduler::update(float dt) {
  // From here on, new timers and updates go to the waiting lists, including those scheduled by
  // queued functions.
  ticking_ = true;
  runQueuedFunctions();
  // Read after the queued functions, so a time scale set by one of them applies to this tick
  // already.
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
    // Swapped out under the lock and run without it: a function may queue another without
    // deadlock, and that one runs on the next tick.
    queued.swap(queuedFunctions_);
  }
  for (auto& fn : queued) fn();
}

void Scheduler::runUpdates(float dt) {
  // Entries added meanwhile wait in updatesAdded_, so indices stay valid.
  for (size_t i = 0; i < updates_.size(); ++i) {
    // live() comes first: an entry whose node was unscheduled, and perhaps destroyed, is skipped
    // without touching the node.
    if (!updates_[i].live() || updates_[i].state->paused) continue;
    Node* target = updates_[i].target;
    // The extra reference keeps the node alive if its own update removes it from the tree.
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
    if (timer.removed || timer.state->paused) continue;
    advance(timer, dt);
  }
}

// Adds the time passed and fires as often as it covers. The time left over is carried to the next
// tick, so an interval timer does not drift.
void Scheduler::advance(Timer& timer, float dt) {
  timer.elapsed += dt;
  if (timer.useDelay) {
    if (timer.elapsed < timer.delay) return;
    timer.elapsed -= timer.delay;
    timer.useDelay = false;
    // The callback gets the whole delay as its dt, and this run counts towards repeat.
    fire(timer, timer.delay);
    // A per-frame timer runs once in the frame its delay ends.
    if (timer.removed || timer.interval <= 0.f) {
      timer.elapsed = 0.f;
      return;
    }
  }
  // A per-frame timer takes all the elapsed time as its interval, so it fires once with the tick's
  // dt.
  float interval = timer.interval > 0.f ? timer.interval : timer.elapsed;
  // A long frame is caught up: 0.35 s elapsed at an interval of 0.1 fires three times and keeps
  // about 0.05. The callback may remove the timer, which ends the loop.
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
  if (last) {
    timer.removed = true;
    garbage_ = true;
  }
  Ref* keep = timer.retainTarget.get();
  if (timer.keepsTarget && !keep) {
    ENG_ASSERT(keep, "a timer ('%s') fired after its target was freed: unschedule it in the target's destructor "
               "(Node does), or schedule it on a node", timer.key.c_str());
    timer.removed = true;
    garbage_ = true;
    return;
  }
  // Holds the target through the callback, which may drop the last other reference to it.
  if (keep) keep->retain();
  timer.callback(dt);
  if (keep) keep->release();
}

void Scheduler::collectGarbage() {
  // Also takes the timer out of its target's own list, so it must run just once for each removed
  // timer, while the state still exists.
  auto dead = [](const std::unique_ptr<Timer>& t) {
    if (!t->removed) return false;
    std::vector<Timer*>& own = t->state->timers;
    own.erase(std::find(own.begin(), own.end(), t.get()));
    return true;
  };
  if (garbage_) {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), dead), timers_.end());
    // Reads the entry's state, so dead entries have to go before the retired states are freed
    // below.
    auto gone = [](const UpdateEntry& e) { return !e.live(); };
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), gone), updates_.end());
  }
  for (auto& timer : addedDuringTick_) {
    // A timer added and removed within the same tick never reaches the main list.
    if (!dead(timer)) timers_.push_back(std::move(timer));
  }
  addedDuringTick_.clear();
  for (const UpdateEntry& entry : updatesAdded_) {
    if (!entry.live()) continue;
    // Inserts after entries of equal priority: a new 0 among 0, 0, 5 lands third, before the 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), entry.priority,
                               [](int priority, const UpdateEntry& e) { return priority < e.priority; });
    updates_.insert(at, entry);
  }
  updatesAdded_.clear();
  // Nothing points at a retired state any more.
  retired_.clear();
  garbage_ = false;
}

Scheduler::TargetState* Scheduler::findState(const void* target) const {
  auto found = targets_.find(target);
  return found == targets_.end() ? nullptr : found->second.get();
}

// Finds or creates the target's state; `paused` is used only on creation. Only
// unscheduleAllForTarget() erases a state, so a pause outlasts the target's last timer.
Scheduler::TargetState* Scheduler::stateFor(const void* target, bool paused) {
  auto [at, added] = targets_.try_emplace(target);
  // The pause state of a known target wins over the caller's guess.
  if (added) {
    at->second = std::make_unique<TargetState>();
    at->second->paused = paused;
  }
  return at->second.get();
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
  TargetState* state = findState(target);
  if (!state) return nullptr;
  for (Timer* timer : state->timers) {
    if (!timer->removed && timer->key == key) return timer;
  }
  return nullptr;
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key, Ref* retainTarget) {
  if (!callback || !target) return;
  // The old timer is only marked, as it may be the one running now. The new one starts from zero
  // at the end of the order.
  if (Timer* old = findTimer(key, target)) {
    old->removed = true;
    garbage_ = true;
  }
  auto timer = std::make_unique<Timer>();
  timer->callback = callback;
  timer->target = target;
  timer->state = stateFor(target, paused);
  timer->retainTarget = retainTarget;
  timer->keepsTarget = retainTarget != nullptr;
  timer->key = key;
  // 0 means once every tick in which time passes.
  timer->interval = interval < 0.f ? 0.f : interval;
  timer->repeat = repeat;
  timer->delay = delay;
  timer->useDelay = delay > 0.f;
  timer->state->timers.push_back(timer.get());
  (ticking_ ? addedDuringTick_ : timers_).push_back(std::move(timer));
}

void Scheduler::schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                         const std::string& key) {
  schedule(callback, target, interval, kRepeatForever, 0.f, paused, key);
}

// Removals outside a tick are collected at the end of the next one: a destroyed node costs its
// own timers, not a pass over everybody's.
void Scheduler::unschedule(const std::string& key, void* target) {
  Timer* timer = findTimer(key, target);
  if (!timer) return;
  timer->removed = true;
  garbage_ = true;
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
  return findTimer(key, target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
  auto found = targets_.find(target);
  if (found == targets_.end()) return;
  TargetState* state = found->second.get();
  for (Timer* timer : state->timers) timer->removed = true;
  state->updateSerial = 0;
  garbage_ = true;
  // The state is kept, not freed: marked timers and update entries still point to it until
  // collection. Scheduling for this target again makes a fresh state, without the old pause.
  retired_.push_back(std::move(found->second));
  targets_.erase(found);
}

// Target states stay, so paused targets remain paused for whatever is scheduled next.
void Scheduler::unscheduleAll() {
  for (auto* list : {&timers_, &addedDuringTick_}) {
    for (auto& timer : *list) timer->removed = true;
  }
  for (auto& entry : targets_) entry.second->updateSerial = 0;
  garbage_ = true;
  if (!ticking_) collectGarbage();
}

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused) {
  if (!target) return;
  TargetState* state = stateFor(target, paused);
  // Already scheduled: the first priority stands. To change it, unschedule the update first.
  if (state->updateSerial != 0) return;
  state->updateSerial = ++lastUpdateSerial_;
  updatesAdded_.push_back(UpdateEntry{target, state, priority, state->updateSerial});
  if (!ticking_) collectGarbage();
}

void Scheduler::unscheduleUpdate(Node* target) {
  TargetState* state = findState(target);
  if (!state || state->updateSerial == 0) return;
  state->updateSerial = 0;
  garbage_ = true;
}

// Works on a target with nothing scheduled yet: the state made here keeps its later timers
// waiting, even if they are scheduled with paused false.
void Scheduler::pauseTarget(void* target) { stateFor(target, true)->paused = true; }

void Scheduler::resumeTarget(void* target) { stateFor(target, false)->paused = false; }

bool Scheduler::isTargetPaused(const void* target) const {
  TargetState* state = findState(target);
  return state && state->paused;
}

void Scheduler::performFunctionInMainThread(std::function<void()> fn) {
  std::lock_guard<std::mutex> lock(queueMutex_);
  queuedFunctions_.push_back(std::move(fn));
}

}  // namespace eng
