/*
 * Starts Facebook first and analytics second, each with its own id from the settings; the overload
 * without arguments passes serviceSettings().
 */
#include "platform/PlatformServices.h"

#include "platform/AnalyticsService.h"
#include "platform/FacebookService.h"
#include "platform/ServiceSettings.h"

namespace host {

void initPlatformServices(const ServiceSettings& settings) {
  facebook().init(settings.facebookAppId);
  analytics().init(settings.analyticsTrackingId);
}

void initPlatformServices() { initPlatformServices(serviceSettings()); }

}  // namespace host
