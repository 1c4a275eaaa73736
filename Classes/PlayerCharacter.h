// A unit of the player's side: heroes, the player's wizard and tower, and NPCs.
#pragma once

#include "Character.h"
#include "engine/ui/Widget.h"

class PlayerCharacter : public Character {
 public:
  // Not yet in any layer: the caller adds it to the battle layer. pass: walks through its own side.
  // Never null.
  static PlayerCharacter* create(const std::string& name, const eng::Vec2& position, bool pass, float scale);
  PlayerCharacter();
  ~PlayerCharacter() override;

  // The friend with the lowest hp ratio below full becomes the target (healers).
  void FindWeakFriend();
  // The invisible touch area of a home-base hero.
  void initPlayerUI();
  void selectCallback(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
  void unselected();
  void Die() override;
  void update(float dt) override;

  eng::Node* marker = nullptr;
  bool selected = false;

 protected:
  // Shared by the player-side create functions: name, side, stats, body and picture.
  void Setup(const std::string& characterName, const eng::Vec2& position, CollisionCategory category, float scale);
};
