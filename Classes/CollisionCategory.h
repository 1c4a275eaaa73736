// Box2D category bits of the battle's bodies and the mask each category collides with.
#pragma once

#include <cstdint>  // 16-bit filter bits

enum CollisionCategory : uint16_t {
  CAT_PLAYER = 1,
  CAT_ENEMY = 2,
  CAT_WALL = 8,
  CAT_DROP = 16,
  CAT_PLAYER_SHOT = 32,
  CAT_ENEMY_SHOT = 64,
  CAT_PLAYER_FLYING = 128,
  CAT_ENEMY_FLYING = 256,
  CAT_PLAYER_PASS = 512,
  CAT_ENEMY_PASS = 1024,
};

// Masks: shots reach only the other side, flyers pass over ground units and walls, drops are
// picked up by the player's ground units and the wizard, pass units walk through their own side.
namespace CollisionMask {
constexpr uint16_t ALL = 0xFFFF;
constexpr uint16_t DROP = 0x0201;
constexpr uint16_t PLAYER_SHOT = 0x0502;
constexpr uint16_t ENEMY_SHOT = 0x0281;
constexpr uint16_t FLYING = 0xFFF4;
constexpr uint16_t PLAYER_PASS = 0xFFFE;
constexpr uint16_t ENEMY_PASS = 0xFFFD;
}  // namespace CollisionMask

// Pixels per physics metre, everywhere in the battle.
constexpr float kPixelsPerMetre = 32.f;
