/*
 * Holds the current analytics service in one slot; function-local statics build the desktop log,
 * then the slot around it, on first use.
 */
#include "platform/AnalyticsService.h"

#include "platform/DesktopAnalytics.h"
#include "platform/ServiceSlot.h"

namespace host {
namespace {

ServiceSlot<AnalyticsService>& slot() {
  static DesktopAnalytics standIn;
  static ServiceSlot<AnalyticsService> slot(standIn);
  return slot;
}

}  // namespace

AnalyticsService& analytics() { return slot().get(); }

void installAnalytics(AnalyticsService* service) { slot().install(service); }

}  // namespace host
