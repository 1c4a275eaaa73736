// The game side of the Naver Cafe SDK: the calls the home scene makes, and the SDK's callbacks
// forwarded to the one registered listener (dropped while none is registered).
#pragma once

#include <string>  // settings, colours, callback texts

namespace cafe {

// The SDK's callbacks and the Naver ID log-in results; each does nothing unless overridden.
class CafeListener {
 public:
  virtual ~CafeListener() = default;
  virtual void onCafeSdkStarted() {}
  virtual void onCafeSdkStopped() {}
  virtual void onCafeSdkClickAppSchemeBanner(const std::string& appScheme) {}
  virtual void onCafeSdkJoined() {}
  virtual void onCafeSdkPostedArticle(int menuId, int imageCount, int videoCount) {}
  virtual void onCafeSdkPostedComment(int articleId) {}
  virtual void onCafeSdkDidVote(int articleId) {}
  virtual void onCafeSdkWidgetScreenshotClick() {}
  virtual void onCafeSdkOnRecordFinished(const std::string& fileUri) {}
  virtual void onNaverIdLoggedIn(bool success) {}
  virtual void onNaverIdProfileResult(const std::string& profile) {}
};

class CafeSdk {
 public:
  // clientId: 20 characters, clientSecret: 10 characters, both build settings (see
  // host::serviceSettings); the secret is passed on and never logged.
  static void init(const std::string& clientId, const std::string& clientSecret, int cafeId);
  // One listener at a time; null clears it. A screen clears its registration when destroyed.
  static void setCafeListener(CafeListener* listener);
  static CafeListener* getCafeListener();
  // Colours as "#rrggbb".
  static void setThemeColor(const std::string& primary, const std::string& secondary);
};

// The SDK's native callbacks. They may come from the SDK's own thread.
namespace native {
void onSdkStarted();
void onSdkStopped();
void onClickAppSchemeBanner(const std::string& appScheme);
void onJoined();
void onPostedArticle(int menuId, int imageCount, int videoCount);
void onPostedComment(int articleId);
void onVoted(int articleId);
void onWidgetScreenshotClick();
void onRecordFinished(const std::string& fileUri);
void onNaverIdLoggedIn(bool success);
void onNaverIdProfileResult(const std::string& profile);
}  // namespace native

}  // namespace cafe
