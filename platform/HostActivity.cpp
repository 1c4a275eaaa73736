#include "platform/HostActivity.h"

#include <cstdlib>  // getenv
#include <random>   // the identifier of a new installation

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace host {
namespace {

std::string& deviceIdOverride() {
  static std::string id;
  return id;
}

std::string newInstallationId() {
  std::random_device device;
  static const char* digits = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 32; ++i) id += digits[device() % 16];
  return id;
}

}  // namespace

void setDeviceIdOverride(const std::string& id) { deviceIdOverride() = id; }

std::string findDeviceID() {
  if (!deviceIdOverride().empty()) return deviceIdOverride();
  const char* env = getenv("BRIMVALE_DEVICE_ID");
  if (env && *env) return env;

  eng::FileUtils* files = eng::FileUtils::getInstance();
  files->createDirectories(files->getWritablePath());
  std::string path = files->getWritablePath() + "device_id";
  std::string stored;
  if (eng::FileUtils::readFile(path, stored)) {
    while (!stored.empty() && isspace(static_cast<unsigned char>(stored.back()))) stored.pop_back();
    // Whatever the file holds is this installation's key: a changed id would lock the save away.
    if (!stored.empty()) return stored;
    eng::logWarn("%s: empty device identifier, writing a new one", path.c_str());
  }
  std::string id = newInstallationId();
  if (!eng::FileUtils::writeFile(path, id + "\n")) eng::logError("%s: cannot write the device identifier", path.c_str());
  return id;
}

}  // namespace host
