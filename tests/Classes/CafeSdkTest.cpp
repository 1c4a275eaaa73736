// The Naver Cafe glue: calls passed on to the SDK (a fake: there is no SDK here), callbacks
// forwarded to the one registered listener and dropped when none is registered.
#include <gtest/gtest.h>  // the test framework

#include <functional>  // the callbacks under test
#include <string>      // recorded calls
#include <vector>      // call logs

#include "CafeSdk.h"
#include "tests/platform/ServiceTestSupport.h"

namespace {

using Calls = std::vector<std::string>;

// Turns each callback into one string holding its name and arguments. A single comparison of the
// log then checks which callbacks came, in what order, how often and with what values.
class RecordingListener : public cafe::CafeListener {
 public:
  void onCafeSdkStarted() override { calls.push_back("started"); }
  void onCafeSdkStopped() override { calls.push_back("stopped"); }
  void onCafeSdkClickAppSchemeBanner(const std::string& appScheme) override { calls.push_back("banner " + appScheme); }
  void onCafeSdkJoined() override { calls.push_back("joined"); }
  void onCafeSdkPostedArticle(int menuId, int imageCount, int videoCount) override {
    // The three numbers are written in parameter order. The table below sends 3, 2 and 1, all
    // different, so two swapped arguments would show up.
    calls.push_back("article " + std::to_string(menuId) + " " + std::to_string(imageCount) + " " +
                    std::to_string(videoCount));
  }
  void onCafeSdkPostedComment(int articleId) override { calls.push_back("comment " + std::to_string(articleId)); }
  void onCafeSdkDidVote(int articleId) override { calls.push_back("vote " + std::to_string(articleId)); }
  void onCafeSdkWidgetScreenshotClick() override { calls.push_back("screenshot"); }
  void onCafeSdkOnRecordFinished(const std::string& fileUri) override { calls.push_back("record " + fileUri); }
  void onNaverIdLoggedIn(bool success) override { calls.push_back(success ? "login ok" : "login failed"); }
  void onNaverIdProfileResult(const std::string& profile) override { calls.push_back("profile " + profile); }

  Calls calls;
};

// Pairs one call into the native entry points with the record it should leave in the listener.
struct Callback {
  std::function<void()> deliver;
  const char* received;
};

// Holds one row for each method of the listener above. A callback added to the interface needs a
// row here, or neither test loop will exercise it.
const Callback kCallbacks[] = {
    {[] { cafe::native::onSdkStarted(); }, "started"},
    {[] { cafe::native::onSdkStopped(); }, "stopped"},
    {[] { cafe::native::onClickAppSchemeBanner("brimvale://gift"); }, "banner brimvale://gift"},
    {[] { cafe::native::onJoined(); }, "joined"},
    {[] { cafe::native::onPostedArticle(3, 2, 1); }, "article 3 2 1"},
    {[] { cafe::native::onPostedComment(77); }, "comment 77"},
    {[] { cafe::native::onVoted(78); }, "vote 78"},
    {[] { cafe::native::onWidgetScreenshotClick(); }, "screenshot"},
    {[] { cafe::native::onRecordFinished("file:///clip.mp4"); }, "record file:///clip.mp4"},
    {[] { cafe::native::onNaverIdLoggedIn(true); }, "login ok"},
    {[] { cafe::native::onNaverIdProfileResult("{}"); }, "profile {}"},
};

TEST(CafeSdkTest, CallbacksReachTheRegisteredListenerOnly) {
  RecordingListener listener;
  // The registration is a plain pointer to an object on this test's stack, so it has to be cleared
  // before the function returns.
  cafe::CafeSdk::setCafeListener(&listener);
  EXPECT_EQ(cafe::CafeSdk::getCafeListener(), &listener);
  Calls expected;
  for (const Callback& callback : kCallbacks) {
    callback.deliver();
    expected.push_back(callback.received);
  }
  // Checked once after the loop, so a callback that was delivered twice or out of order fails as
  // well.
  EXPECT_EQ(listener.calls, expected);

  // A destroyed home scene clears its registration; later callbacks are dropped.
  cafe::CafeSdk::setCafeListener(nullptr);
  // The listener is still alive, though no longer registered. That lets the unchanged log prove
  // that nothing reached it, and the loop itself shows that a null listener is tolerated.
  for (const Callback& callback : kCallbacks) callback.deliver();
  EXPECT_EQ(listener.calls, expected);
}

TEST(CafeSdkTest, InitAndThemeArePassedToTheSdk) {
  // The fake has to exist before the calls are made, since it is what records them.
  servicetest::FakeCafeSdkHost sdk;
  cafe::CafeSdk::init("abcdefghij0123456789", "0123456789", 31337);
  cafe::CafeSdk::setThemeColor("#2e65d9", "#44484e");
  // Expects the arguments unchanged and in the order given, with the id number written as text.
  EXPECT_EQ(sdk.calls, (Calls{"init abcdefghij0123456789 0123456789 31337", "theme #2e65d9 #44484e"}));
}

}  // namespace
