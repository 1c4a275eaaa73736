// A story episode told as a picture comic: the episode's tiled map as background, its characters
// and effects standing on it, and its cuts (a picture with speech bubbles) stepped through with
// Next. Skip runs the finish callback the opener handed over; the scene never ends by itself.
// Everything shown, texts included, comes from the episode's map for the player's language.
#pragma once

#include <functional>  // the finish callback
#include <map>         // cuts by index
#include <string>      // the episode file

#include "CutData.h"
#include "engine/Layer.h"
#include "engine/Value.h"
#include "engine/ui/Widget.h"

namespace eng {
class Ref;
class Scene;
}  // namespace eng

class StoryScene : public eng::Layer {
 public:
  // Builds GameSingleton::storyId's episode; the layer is the scene's child with tag 0.
  // Neither gives null.
  static eng::Scene* createScene();
  static StoryScene* create();
  bool init() override;

  // "map/ID.tmx" for Korean, "map/ID_en.tmx" for every other language.
  static std::string EpisodeFile(const std::string& storyId, const std::string& language);

  // Next: the following cut; on the last cut the Next button hides itself.
  void nextCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  // Skip: the start sound, then the finish callback (once).
  void startGameCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

  std::map<int, CutData> cuts;
  int curCut = 0;
  std::function<void()> endCallback;

 private:
  void BuildObjects(const eng::ValueVector& objects, eng::Node* map);
  void AddEffect(const eng::ValueMap& object, eng::Node* map);
  void AddCharacter(const eng::ValueMap& object);
  void AddTalk(const eng::ValueMap& object);
  void AddPicture(const eng::ValueMap& object);
  void AddButtons();
  void ShowCut(int index, bool shown);
  // A cut without a picture, a gap in the indices or no cut at all: one log line, then the
  // episode plays what it has and Skip still leads on.
  void ReportBrokenCuts() const;

  std::string file_;
  bool finished_ = false;
};
