/*
 * Passes the game's calls on to the platform's cafe host and brings the SDK's callbacks back to
 * one registered listener. The functions in native are the way in for callbacks, and each goes
 * through forward, which looks the listener up at that moment.
 */
#include "CafeSdk.h"

#include <atomic>   // the listener, read from the SDK's thread
#include <utility>  // forwarding the callback's arguments

#include "platform/CafeSdkHost.h"

namespace cafe {
namespace {

// Atomic because the game may change the listener while the SDK's thread is reading it.
std::atomic<CafeListener*> registeredListener{nullptr};

// The pointer is loaded once, so the null test and the call see the same listener even if another
// is registered in between. The handler runs on the calling thread, so a listener must not assume
// it is the game's.
template <typename Handler, typename... Args>
void forward(Handler handler, Args&&... args) {
  if (CafeListener* listener = registeredListener.load()) (listener->*handler)(std::forward<Args>(args)...);
}

}  // namespace

void CafeSdk::init(const std::string& clientId, const std::string& clientSecret, int cafeId) {
  host::cafeSdkHost().init(clientId, clientSecret, cafeId);
}

void CafeSdk::setCafeListener(CafeListener* listener) { registeredListener.store(listener); }

CafeListener* CafeSdk::getCafeListener() { return registeredListener.load(); }

void CafeSdk::setThemeColor(const std::string& primary, const std::string& secondary) {
  host::cafeSdkHost().setThemeColor(primary, secondary);
}

namespace native {

void onSdkStarted() { forward(&CafeListener::onCafeSdkStarted); }
void onSdkStopped() { forward(&CafeListener::onCafeSdkStopped); }
void onClickAppSchemeBanner(const std::string& appScheme) { forward(&CafeListener::onCafeSdkClickAppSchemeBanner, appScheme); }
void onJoined() { forward(&CafeListener::onCafeSdkJoined); }
void onPostedArticle(int menuId, int imageCount, int videoCount) {
  forward(&CafeListener::onCafeSdkPostedArticle, menuId, imageCount, videoCount);
}
void onPostedComment(int articleId) { forward(&CafeListener::onCafeSdkPostedComment, articleId); }
void onVoted(int articleId) { forward(&CafeListener::onCafeSdkDidVote, articleId); }
void onWidgetScreenshotClick() { forward(&CafeListener::onCafeSdkWidgetScreenshotClick); }
void onRecordFinished(const std::string& fileUri) { forward(&CafeListener::onCafeSdkOnRecordFinished, fileUri); }
void onNaverIdLoggedIn(bool success) { forward(&CafeListener::onNaverIdLoggedIn, success); }
void onNaverIdProfileResult(const std::string& profile) { forward(&CafeListener::onNaverIdProfileResult, profile); }

}  // namespace native
}  // namespace cafe
