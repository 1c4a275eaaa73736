// A character of the player's side that a stage places: it speaks lines the player taps through,
// can offer to join the roster and formation, and opens the enhancement list when a hero walks in.
#pragma once

#include <deque>   // the lines still to come
#include <string>  // loc keys

#include "PlayerCharacter.h"

namespace eng {
class Label;
}

class Npc : public PlayerCharacter {
 public:
  // Not yet in any layer: the caller adds it to the battle layer and fills dialogList and npcType.
  // Never null.
  static Npc* create(const std::string& name, const eng::Vec2& position);
  Npc();

  using GameObject::InitPhysics;
  void InitPhysics(const eng::Vec2& position, CollisionCategory category);
  void InitNpcUI();
  void LateInit(float dt);
  void ShowDlg(float dt);
  void ShowText(const std::string& key);

  void TouchCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void acceptAlly(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void refuseAlly(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void EnhanceSelCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void EnhanceCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void EnhanceCancelCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture) override;

  std::string npcType;
  eng::Label* speechText = nullptr;
  std::deque<std::string> dialogList;

 private:
  void ShowAllyOffer();
  void ShowEnhanceList();
  eng::ui::Widget::ccWidgetTouchCallback Handler(void (Npc::*method)(eng::Ref*, eng::ui::Widget::TouchEventType)) const;
  // Closes a dialog node of the UI layer.
  static void CloseDialog(const std::string& dialogName);
};
