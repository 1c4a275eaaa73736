// Timers and per-frame updates, with one global time scale.
#pragma once

#include <functional>  // callbacks
#include <memory>      // owned timer records
#include <mutex>       // the cross-thread function queue
#include <string>      // timer keys
#include <unordered_map>  // per-target state
#include <vector>      // timer and update lists

namespace eng {

class Node;
class Ref;
class ActionManager;

using SchedulerFunc = std::function<void(float)>;

// Each tick (Director::mainLoop): queued main-thread functions, then actions, then per-frame
// updates in the order they were scheduled, then timers in the order they were scheduled.
// A paused target's timers, updates and actions wait. Callbacks may schedule, unschedule or
// remove nodes freely; a timer added during a tick starts counting on the next one.
class Scheduler {
 public:
  Scheduler();
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Scales every dt the scheduler hands out (timers, actions, updates, animations). 0 freezes.
  void setTimeScale(float timeScale);
  float getTimeScale() const { return timeScale_; }

  // One tick with the unscaled frame time.
  void update(float dt);

  // target identifies the timer's owner (for pause and unscheduleAllForTarget); retainTarget,
  // when given, is kept alive while its callback runs, and a timer whose retainTarget was freed
  // meanwhile never runs (a misuse: the target should have unscheduled it). A key already scheduled for the target is
  // replaced. repeat: extra runs after the first (kRepeatForever = until stopped).
  void schedule(const SchedulerFunc& callback, void* target, float interval, unsigned int repeat,
                float delay, bool paused, const std::string& key, Ref* retainTarget = nullptr);
  void schedule(const SchedulerFunc& callback, void* target, float interval, bool paused,
                const std::string& key);
  void unschedule(const std::string& key, void* target);
  bool isScheduled(const std::string& key, const void* target) const;
  // Timers and the update of this target.
  void unscheduleAllForTarget(void* target);
  void unscheduleAll();

  // Node::update(dt) every tick; lower priority runs first, equal priorities in order of scheduling.
  void scheduleUpdate(Node* target, int priority, bool paused);
  void unscheduleUpdate(Node* target);

  void pauseTarget(void* target);
  void resumeTarget(void* target);
  bool isTargetPaused(const void* target) const;

  // Runs fn on the main thread at the start of the next tick; callable from any thread.
  void performFunctionInMainThread(std::function<void()> fn);

  ActionManager* getActionManager() const { return actionManager_.get(); }

 private:
  struct Timer;
  struct UpdateEntry;
  struct TargetState;
  TargetState* findState(const void* target) const;
  TargetState* stateFor(const void* target, bool paused);
  void runQueuedFunctions();
  void runUpdates(float dt);
  void runTimers(float dt);
  void collectGarbage();
  void advance(Timer& timer, float dt);
  void fire(Timer& timer, float dt);
  Timer* findTimer(const std::string& key, const void* target) const;

  float timeScale_ = 1.f;
  bool ticking_ = false;
  std::vector<std::unique_ptr<Timer>> timers_;
  std::vector<std::unique_ptr<Timer>> addedDuringTick_;
  std::vector<UpdateEntry> updates_;
  std::vector<UpdateEntry> updatesAdded_;
  // Per target: pause state and its own timers, so that a tick never looks a target up and a
  // removal only touches that target's timers.
  std::unordered_map<const void*, std::unique_ptr<TargetState>> targets_;
  // States of targets unscheduled meanwhile; their dead timers still point at them until collected.
  std::vector<std::unique_ptr<TargetState>> retired_;
  bool garbage_ = false;
  unsigned int lastUpdateSerial_ = 0;
  std::unique_ptr<ActionManager> actionManager_;
  std::mutex queueMutex_;
  std::vector<std::function<void()>> queuedFunctions_;
};

}  // namespace eng
