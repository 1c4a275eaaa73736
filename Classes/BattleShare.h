// A screenshot of the battle to share: the camera button's capture, the share panel with its
// thumbnail and promised gems, and the three Facebook shares. The Facebook listener pays the gems.
#pragma once

#include <string>  // the capture's path

class GameScene;

class BattleShare {
 public:
  static constexpr const char* kCaptureFile = "capture.png";
  static constexpr const char* kPanelName = "share_result";

  // Saves the next frame as "capture.png" in the writable directory; the panel follows.
  static void Capture(GameScene& scene);
  // The capture's result: on success, remembers the path and shows a share panel.
  static void AfterCaptured(GameScene& scene, bool succeeded, const std::string& path);
  static void ShareFacebook(GameScene& scene);
  // Removes one share panel (the newest, when a second capture stacked another).
  static void Close(GameScene& scene);
};
