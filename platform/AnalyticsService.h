// Google Analytics as the game uses it: a tracker made once at launch, screen views and events.
#pragma once

#include <string>  // names and labels

namespace host {

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // Creates the tracker; called once at launch, before the first screen view.
  virtual void init(const std::string& trackingId) = 0;
  virtual void logScreen(const std::string& screenName) = 0;
  virtual void logEvent(const std::string& category, const std::string& action, const std::string& label,
                        int value) = 0;
};

// The installed service: the desktop's JSON-lines log unless another one is installed.
AnalyticsService& analytics();
// Not owned; null puts the desktop stand-in back.
void installAnalytics(AnalyticsService* service);

}  // namespace host
