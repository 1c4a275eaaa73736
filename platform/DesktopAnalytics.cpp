#include "platform/DesktopAnalytics.h"

#include <ctime>    // the time of each line
#include <fstream>  // appending to the log

#include <rapidjson/stringbuffer.h>  // the line's text
#include <rapidjson/writer.h>        // JSON with every string escaped

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace host {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

std::string utcNow() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

void field(Writer& writer, const char* name, const std::string& value) {
  writer.Key(name);
  writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// The object's opening fields; the caller adds its own and closes it.
void begin(Writer& writer, const char* type) {
  writer.StartObject();
  field(writer, "time", utcNow());
  field(writer, "type", type);
}

}  // namespace

void DesktopAnalytics::init(const std::string& trackingId) {
  eng::logDebug("analytics: %s; screen views and events go to %s in the save folder",
               trackingId.empty() ? "no tracking id configured" : "tracker created", kFileName);
}

void DesktopAnalytics::logScreen(const std::string& screenName) {
  rapidjson::StringBuffer text;
  Writer writer(text);
  begin(writer, "screen");
  field(writer, "screen", screenName);
  writer.EndObject();
  append(text.GetString());
}

void DesktopAnalytics::logEvent(const std::string& category, const std::string& action, const std::string& label,
                                int value) {
  rapidjson::StringBuffer text;
  Writer writer(text);
  begin(writer, "event");
  field(writer, "category", category);
  field(writer, "action", action);
  field(writer, "label", label);
  writer.Key("value");
  writer.Int(value);
  writer.EndObject();
  append(text.GetString());
}

void DesktopAnalytics::append(const std::string& line) {
  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->createDirectories(files->getWritablePath());
  std::string path = files->getWritablePath() + kFileName;
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
  if (out.flush()) return;
  // Analytics must never get in the way of play: one warning, then quiet.
  if (!writeFailureReported_) eng::logWarn("%s: cannot append analytics lines", path.c_str());
  writeFailureReported_ = true;
}

}  // namespace host
