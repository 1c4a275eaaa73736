// A static rectangle of the stage (ground, walls) from the tiled map's object layer.
#pragma once

#include <cstdint>  // filter bits

#include "GameObject.h"

class CollisionBox : public GameObject {
 public:
  // Never null.
  static CollisionBox* create();
  ~CollisionBox() override;

  // Pixels, (x, y) the lower-left corner; flag true makes a box only flyers and pass units meet.
  void Init(float x, float y, float width, float height, bool flag);
  void Collide(GameObject* other, b2Fixture* ownFixture, b2Fixture* otherFixture) override;

  uint16_t categoryBits = 1;
  uint16_t maskBits = CollisionMask::ALL;
  int16_t groupIndex = 0;

  CollisionBox();
};
