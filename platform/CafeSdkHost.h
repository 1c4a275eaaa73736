// The Naver Cafe SDK's platform class ("com/naver/cafe/CafeSdk"): the static methods the game
// calls. Its callbacks come back through the game's glue (Classes/CafeSdk), not through here.
#pragma once

#include <string>  // settings and colours

namespace host {

class CafeSdkHost {
 public:
  virtual ~CafeSdkHost() = default;
  virtual void init(const std::string& clientId, const std::string& clientSecret, int cafeId) = 0;
  virtual void setThemeColor(const std::string& primary, const std::string& secondary) = 0;
};

// The installed SDK. The desktop has none: its stand-in does nothing and says so once.
CafeSdkHost& cafeSdkHost();
// Not owned; null puts the desktop stand-in back.
void installCafeSdkHost(CafeSdkHost* host);

}  // namespace host
