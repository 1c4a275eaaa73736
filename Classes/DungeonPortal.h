// One endless dungeon's entrance on the home base: the portal skeleton with its shadow, the name
// and last floor above it, and an invisible button over it that enters the dungeon when it is
// open, or floats the clear-the-previous-dungeon notice when it is locked.
#pragma once

#include <functional>  // the entry handler
#include <string>      // dungeon ids

#include <rapidjson/document.h>  // the dungeon's table entry

#include "engine/Types.h"

namespace eng {
class Label;
class Node;
class SkeletonAnimation;
namespace ui {
class Button;
}
}  // namespace eng

class DungeonPortal {
 public:
  static constexpr float kCreateScale = 1.5f;
  static constexpr float kShownScale = 0.5f;
  static constexpr float kButtonSide = 160.f;

  // Open when it needs no dungeon ("req" "none") or the required one's floor ("dp_stage_" + req)
  // has reached that dungeon's "clear". A required dungeon missing from the table is logged and
  // counts as no requirement, so a table slip never walls the player out.
  static bool IsOpen(const rapidjson::Value& entry);
  // The label: name - last floor "Floor", and " (Locked)" when locked.
  static std::string Caption(const std::string& dungeonId, const rapidjson::Value& entry, bool open);

  // Adds the portal, its shadow and its button to the home layer. The portal is named "portal",
  // the button "mine". noticeLayer gets the locked notice; onEnter runs for a tap on an open one.
  DungeonPortal(eng::Node* homeLayer, eng::Node* noticeLayer, const std::string& dungeonId,
                const rapidjson::Value& entry, std::function<void(const std::string&)> onEnter);

  const std::string& Id() const { return id_; }
  bool Open() const { return open_; }
  eng::SkeletonAnimation* Picture() const { return portal_; }
  eng::Label* Label() const { return label_; }
  eng::ui::Button* Button() const { return button_; }

 private:
  void AddPicture(eng::Node* homeLayer, const rapidjson::Value& entry, const eng::Vec2& at);
  void AddLabel(const rapidjson::Value& entry);
  void AddButton(eng::Node* homeLayer, eng::Node* noticeLayer, const eng::Vec2& at,
                 std::function<void(const std::string&)> onEnter);

  std::string id_;
  bool open_ = false;
  eng::SkeletonAnimation* portal_ = nullptr;
  eng::Label* label_ = nullptr;
  eng::ui::Button* button_ = nullptr;
};
