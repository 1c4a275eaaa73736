// The outside services' build settings (CMake cache values passed as compile definitions).
// The Naver client secret is a credential: it is handed to the SDK and never logged or shown.
#pragma once

#include <string>  // the settings

namespace host {

struct ServiceSettings {
  std::string analyticsTrackingId;
  std::string facebookAppId;
  std::string naverClientId;
  std::string naverClientSecret;
  int naverCafeId = 0;
  // The link shares: the store page and the address of the promotional picture.
  std::string shareStoreLink;
  std::string shareImageLink;
};

// The values this build was configured with (empty when not configured).
const ServiceSettings& serviceSettings();

}  // namespace host
