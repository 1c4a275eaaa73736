/*
 * Three constant tables turn the name of an attack animation event into what the battle does:
 * launch a projectile, strike at once under an effect, or follow a special rule. One shared search
 * serves the three lookups, and an unknown name comes back as null or an empty optional.
 * ActsOnAttackEvent runs the same lookups in turn and adds the class condition, so its answer
 * follows the tables when rows change. Nothing here is modified at run time.
 */
#include "AttackEvents.h"

namespace {

using Kind = ProjectileKind;

// Several events share a projectile picture and differ in kind: "wave" and "waves" both fly as
// "waterball". Others share a kind: "bone" and "bean" are both Kind::Fireball with projectiles of
// their own.
constexpr ShotEvent kShotEvents[] = {
    {"electronic", "electronic", Kind::Electronic, 3000.f, ShotBlend::Additive},
    {"scary_smoke", "darkball", Kind::Darkball, 3000.f, ShotBlend::Skeleton},
    {"boom", "fireball", Kind::Boom, 2000.f, ShotBlend::Additive},
    {"windball", "windball", Kind::Windball, 2000.f, ShotBlend::Additive},
    {"tonado", "windball", Kind::Windball, 2000.f, ShotBlend::Additive},
    {"ice_rocket", "ice_rocket", Kind::Ice, 2000.f, ShotBlend::Premultiplied},
    {"ice", "ice_rocket", Kind::Ice, 2000.f, ShotBlend::Premultiplied},
    {"bubbles", "bubble", Kind::Bubbles, 2000.f, ShotBlend::Additive},
    {"wave", "waterball", Kind::Wave, 2000.f, ShotBlend::Premultiplied},
    {"boomball", "effectball", Kind::BoomBall, 2000.f, ShotBlend::Premultiplied},
    {"boomball_magic", "blueball", Kind::BoomBallMagic, 2000.f, ShotBlend::Premultiplied},
    {"waves", "waterball", Kind::Waves, 2000.f, ShotBlend::Premultiplied},
    {"snow", "ice_rocket", Kind::Snow, 2000.f, ShotBlend::Premultiplied},
    {"circle", "windball", Kind::Circle, 2000.f, ShotBlend::Premultiplied},
    {"boombig", "fireball", Kind::BoomBig, 2000.f, ShotBlend::Skeleton},
    {"bone", "bone", Kind::Fireball, 3000.f, ShotBlend::Skeleton},
    {"bomb", "bomb", Kind::Bomb, 400.f, ShotBlend::Skeleton},
    {"bean", "bean", Kind::Fireball, 3000.f, ShotBlend::Skeleton},
    {"waterball", "waterball", Kind::Waterball, 3000.f, ShotBlend::Additive},
    {"waterup", "waterball", Kind::WaterUp, 3000.f, ShotBlend::Additive},
    {"waterdragon", "waterball", Kind::WaterDragon, 3000.f, ShotBlend::Additive},
    {"poisonboom", "darkball", Kind::PoisonBoom, 3000.f, ShotBlend::Additive},
};

constexpr InstantEvent kInstantEvents[] = {
    {"tonado_fire", ShotBlend::Premultiplied}, {"plants", ShotBlend::Premultiplied},
    {"fire_ash", ShotBlend::Additive},         {"ghost", ShotBlend::Premultiplied},
    {"quake", ShotBlend::Premultiplied},       {"boomex", ShotBlend::Premultiplied},
    {"boomviolet", ShotBlend::Premultiplied},  {"whirlpool", ShotBlend::Premultiplied},
};

struct ActionEvent {
  const char* event;
  AttackAction action;
};

constexpr ActionEvent kActionEvents[] = {
    {"hit", AttackAction::Hit},
    {"heal", AttackAction::Heal},
    {"heal_all", AttackAction::HealAll},
    {"lightning", AttackAction::Lightning},
    {"flame", AttackAction::Flame},
    {kNamedProjectileEvent, AttackAction::NamedShot},
    {"fire", AttackAction::Fire},
    {"multi_fire", AttackAction::MultiFire},
};

// The array is taken by reference so that its length is deduced; a new row needs no count. Names
// must match exactly, and with a duplicate the first row wins. The returned pointer leads into a
// constant table and stays valid for the whole run.
template <typename Entry, size_t N>
const Entry* FindEvent(const Entry (&entries)[N], std::string_view event) {
  for (const Entry& entry : entries) {
    if (event == entry.event) return &entry;
  }
  return nullptr;
}

}  // namespace

const ShotEvent* FindShotEvent(std::string_view event) { return FindEvent(kShotEvents, event); }

const InstantEvent* FindInstantEvent(std::string_view event) { return FindEvent(kInstantEvents, event); }

std::optional<AttackAction> FindAttackAction(std::string_view event) {
  const ActionEvent* found = FindEvent(kActionEvents, event);
  return found ? std::optional<AttackAction>(found->action) : std::nullopt;
}

bool ActsOnAttackEvent(CharacterClass characterClass, std::string_view event) {
  if (FindShotEvent(event) || FindInstantEvent(event)) return true;
  const std::optional<AttackAction> action = FindAttackAction(event);
  if (!action) return false;
  // Only these two actions depend on the class: "hit" is true for everyone, while "fire" is true
  // for an Archer and false for a class outside the three below.
  if (action != AttackAction::Fire && action != AttackAction::MultiFire) return true;
  return characterClass == CharacterClass::Archer || characterClass == CharacterClass::Wizard ||
         characterClass == CharacterClass::Healer;
}
