/*
 * Queues lines of text about the save and floats them over the running scene. A line is posted,
 * queued and shown at once when a scene runs; otherwise a scheduler timer retries until one does,
 * then removes itself. The queue and the timer's owner are function-local statics shared by the
 * functions here.
 */
#include "SaveNotice.h"

#include <vector>  // lines waiting for a scene

#include "FloatingMessage.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace {

constexpr float kFontSize = 26.f;
constexpr float kSecondsShown = 8.f;
constexpr float kLineHeight = 34.f;
const eng::Vec2 kTopLine(640.f, 670.f);
constexpr const char* kShowKey = "save_notices";

std::vector<std::string>& Pending() {
  static std::vector<std::string> lines;
  return lines;
}

// The timer's owner: nothing but an address of our own.
int& TimerOwner() {
  static int owner = 0;
  return owner;
}

void Show(eng::Scene* scene, const std::string& text, int line) {
  ShowFloatingMessage(scene, text, kFontSize, kTopLine - eng::Vec2(0.f, kLineHeight * static_cast<float>(line)),
                      kSecondsShown);
}

// Lines posted before any scene runs wait for the first frame that has one.
void ShowWhenASceneRuns() {
  eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
  // One timer serves the whole queue, so a second line posted while waiting adds no other.
  if (!scheduler || scheduler->isScheduled(kShowKey, &TimerOwner())) return;
  scheduler->schedule([](float) { ShowPendingSaveNotices(); }, &TimerOwner(), 0.f, false, kShowKey);
}

}  // namespace

void PostSaveNotice(const std::string& text) {
  eng::logWarn("save notice shown: %s", text.c_str());
  Pending().push_back(text);
  ShowPendingSaveNotices();
  // The queue is still filled only when no scene was running.
  if (!Pending().empty()) ShowWhenASceneRuns();
}

void ShowPendingSaveNotices() {
  eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  if (!scene) return;
  int line = 0;
  for (const std::string& text : Pending()) Show(scene, text, line++);
  Pending().clear();
  eng::Scheduler* scheduler = eng::Director::getInstance()->getScheduler();
  if (scheduler) scheduler->unschedule(kShowKey, &TimerOwner());
}

std::vector<std::string> PendingSaveNotices() { return Pending(); }

void DropPendingSaveNotices() { Pending().clear(); }
