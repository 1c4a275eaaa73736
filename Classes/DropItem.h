// Loot a defeated enemy leaves: it slides out of the corpse and is collected by a touch of a
// player ground unit or the wizard, by its own timer (not ingredients), or by the gather button.
#pragma once

#include <string>  // ingredient ids
#include <vector>  // the droppable ingredients

#include "GameObject.h"

class Effect;

class DropItem : public GameObject {
 public:
  enum EType {
    DropGold = 0,
    DropApple = 1,
    DropGrape = 2,
    DropCherry = 3,
    DropStrawberry = 4,
    DropOrange = 5,
    DropLemon = 6,
    DropDragonFruit = 7,
    DropAvocado = 8,
    DropHpPotion = 9,
    DropMpPotion = 10,
    DropSpeedPotion = 11,
    DropIngredient = 12,
  };

  // Not yet in any layer: the caller adds it to the battle layer. amount (gold) is at least 1.
  // Never null.
  static DropItem* create(const eng::Vec2& position, EType type, int amount);
  DropItem();
  ~DropItem() override;

  using GameObject::InitPhysics;
  using GameObject::InitSprite;
  void InitPhysics(const eng::Vec2& position);
  void InitSprite();
  void GotoPlayer(float dt);
  void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture) override;
  void AddGold(float dt);
  void AddItem(float dt);
  void lateDie(float dt);

  // The picture effect of a kind ("" for an ingredient).
  static const char* EffectName(EType type);
  // The ids of every crafting ingredient an enemy can drop, in table order.
  static std::vector<std::string> DroppableIngredients();

  EType dropType = DropGold;
  int amount = 1;
  Effect* dropEffect = nullptr;
  std::string itemId;

 private:
  void PickIngredient();
  // Flies to the item's counter on screen and credits it 0.3 s after the first flight.
  void Fly(bool fade);
  // Removed before anyone can collect it.
  void Discard();
  bool credited_ = false;
};
