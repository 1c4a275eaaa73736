/*
 * Turns the settings file into a DesktopSettings record and back. load parses the text and hands
 * the document to readInto, which checks each value before copying it; one bad value makes load
 * drop everything read so far and return the defaults. save writes the same key names that
 * readInto looks up, so a renamed key has to change in both.
 */
#include "platform/DesktopSettings.h"

#include <filesystem>  // a missing file is no fault

#include <rapidjson/document.h>     // reading the file
#include <rapidjson/error/en.h>     // parse error texts
#include <rapidjson/prettywriter.h>  // writing it
#include <rapidjson/stringbuffer.h>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace host {
namespace {

// Reads the whole file or reports what is wrong with it; settings keeps the defaults for the rest.
bool readInto(const rapidjson::Document& doc, DesktopSettings& settings, std::string& fault) {
  if (!doc.IsObject()) {
    fault = "not a JSON object";
    return false;
  }
  // RapidJSON asserts when a missing member is indexed, so HasMember goes before every lookup
  // here. An absent key is no fault: its default stays.
  if (doc.HasMember("pause_when_unfocused")) {
    if (!doc["pause_when_unfocused"].IsBool()) {
      fault = "\"pause_when_unfocused\" is not true or false";
      return false;
    }
    settings.pauseWhenUnfocused = doc["pause_when_unfocused"].GetBool();
  }
  if (!doc.HasMember("window")) return true;
  const rapidjson::Value& window = doc["window"];
  if (!window.IsObject()) {
    fault = "\"window\" is not an object";
    return false;
  }
  auto side = [&](const char* name, int& out) {
    if (!window.HasMember(name)) return true;
    const rapidjson::Value& v = window[name];
    // IsInt is false for 1280.0 as well as for text, and it must come before GetInt. The fault
    // text spells out both limits, so it has to change with the constants.
    if (!v.IsInt() || v.GetInt() < DesktopSettings::kMinWindowSide || v.GetInt() > DesktopSettings::kMaxWindowSide) {
      fault = std::string("window \"") + name + "\" is not a size from 200 to 16384";
      return false;
    }
    out = v.GetInt();
    return true;
  };
  auto position = [&](const char* name, std::optional<int>& out) {
    if (!window.HasMember(name)) return true;
    const rapidjson::Value& v = window[name];
    // Negative values pass because a screen left of or above the main one has them: -1280 is
    // accepted, -20000 is not.
    if (!v.IsInt() || v.GetInt() < -DesktopSettings::kMaxWindowSide || v.GetInt() > DesktopSettings::kMaxWindowSide) {
      fault = std::string("window \"") + name + "\" is not a screen position";
      return false;
    }
    out = v.GetInt();
    return true;
  };
  if (!side("width", settings.windowWidth) || !side("height", settings.windowHeight) ||
      !position("x", settings.windowX) || !position("y", settings.windowY)) {
    return false;
  }
  if (window.HasMember("full_screen")) {
    if (!window["full_screen"].IsBool()) {
      fault = "window \"full_screen\" is not true or false";
      return false;
    }
    settings.fullScreen = window["full_screen"].GetBool();
  }
  return true;
}

}  // namespace

DesktopSettings DesktopSettings::load(const std::string& path) {
  std::string text;
  std::error_code ec;
  if (!std::filesystem::exists(path, ec) || !eng::FileUtils::readFile(path, text)) return {};
  rapidjson::Document doc;
  doc.Parse(text.c_str(), text.size());
  std::string fault;
  if (doc.HasParseError()) {
    fault = std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
            std::to_string(doc.GetErrorOffset());
  }
  DesktopSettings settings;
  // readInto may have filled part of settings when it fails: with width 800 and height 100, the
  // 800 is already stored when the 100 is refused. Hence the fresh record returned below.
  if (fault.empty() && readInto(doc, settings, fault)) return settings;
  eng::logWarn("settings %s ignored: %s", path.c_str(), fault.c_str());
  return {};
}

bool DesktopSettings::save(const std::string& path) const {
  rapidjson::StringBuffer buffer;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> out(buffer);
  out.StartObject();
  out.Key("window");
  out.StartObject();
  // Half a position is not written; without x and y in the file the next load leaves both unset.
  if (windowX && windowY) {
    out.Key("x");
    out.Int(*windowX);
    out.Key("y");
    out.Int(*windowY);
  }
  out.Key("width");
  out.Int(windowWidth);
  out.Key("height");
  out.Int(windowHeight);
  out.Key("full_screen");
  out.Bool(fullScreen);
  out.EndObject();
  out.Key("pause_when_unfocused");
  out.Bool(pauseWhenUnfocused);
  out.EndObject();
  const std::string text = std::string(buffer.GetString()) + "\n";
  if (eng::FileUtils::writeFile(path, text)) return true;
  eng::logError("settings %s could not be written", path.c_str());
  return false;
}

}  // namespace host
