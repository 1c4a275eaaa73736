// The desktop's analytics: every screen view and event appended as one JSON object per line to
// "analytics.jsonl" in the writable directory, so a developer can see what the game reports.
#pragma once

#include <string>  // the line being written

#include "platform/AnalyticsService.h"

namespace host {

class DesktopAnalytics : public AnalyticsService {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  void init(const std::string& trackingId) override;
  // {"time":"2024-05-01T12:00:00Z","type":"screen","screen":"Title"}
  void logScreen(const std::string& screenName) override;
  // {"time":...,"type":"event","category":"GamePlay","action":"LevelClear","label":"LevelClear3","value":1}
  void logEvent(const std::string& category, const std::string& action, const std::string& label,
                int value) override;

 private:
  void append(const std::string& line);

  bool writeFailureReported_ = false;
};

}  // namespace host
