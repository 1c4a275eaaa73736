// The host activity's static methods, as the desktop host answers them.
#pragma once

#include <string>  // identifiers

namespace host {

// The value of --device-id; when set it wins over everything else.
void setDeviceIdOverride(const std::string& id);
// A stable per-installation identifier: --device-id, else $BRIMVALE_DEVICE_ID, else 32 random
// hex digits created once and kept in the writable directory ("device_id").
std::string findDeviceID();

}  // namespace host
