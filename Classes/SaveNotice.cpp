#include "SaveNotice.h"

#include <vector>  // lines waiting for a scene

#include "FloatingMessage.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace {

constexpr float kFontSize = 26.f;
constexpr float kSecondsShown = 8.f;
constexpr float kLineHeight = 34.f;
const eng::Vec2 kTopLine(640.f, 670.f);

std::vector<std::string>& Pending() {
  static std::vector<std::string> lines;
  return lines;
}

void Show(eng::Scene* scene, const std::string& text, int line) {
  ShowFloatingMessage(scene, text, kFontSize, kTopLine - eng::Vec2(0.f, kLineHeight * static_cast<float>(line)),
                      kSecondsShown);
}

}  // namespace

void PostSaveNotice(const std::string& text) {
  eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  if (!scene) {
    Pending().push_back(text);
    return;
  }
  Show(scene, text, 0);
}

void ShowPendingSaveNotices() {
  eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
  if (!scene) return;
  int line = 0;
  for (const std::string& text : Pending()) Show(scene, text, line++);
  Pending().clear();
}
