// How one character looks: body kind, colours and the things it wears and carries. Read from
// the cast file (tools/contentgen/data/cast.json); missing fields take friendly defaults.
#pragma once

#include "tools/contentgen/core/Color.h"

#include <map>     // looks by id
#include <string>  // names

namespace cg {

struct Look {
  std::string id;
  std::string kind = "human";  // human, blob, flyer, crawler, tower, butterfly
  std::string cls = "melee";   // the fighting class: melee, archer, wizard, healer, flying, statue
  std::string attack = "hit";  // the attack event ("none" for no attack)
  std::string role = "enemy";
  float size = 1.0f;           // overall scale of the figure
  float build = 1.0f;          // body width factor (stocky > 1)
  Rgba skin = Rgba::hex(0xf4cda5);
  Rgba hair = Rgba::hex(0x6b4226);
  Rgba top = Rgba::hex(0x4a78c8);
  Rgba bottom = Rgba::hex(0x5a4636);
  Rgba trim = Rgba::hex(0xf2d16b);
  Rgba hatColor = Rgba::hex(0x8a5cc8);
  Rgba weaponColor = Rgba::hex(0xc9ced6);
  Rgba glow = Rgba::hex(0xffe066);
  Rgba eyes = Rgba::hex(0x2b2b3a);
  Rgba cape = Rgba::hex(0, 0);
  Rgba shield = Rgba::hex(0, 0);
  Rgba beard = Rgba::hex(0, 0);
  Rgba wings = Rgba::hex(0, 0);
  std::string hairStyle = "short";  // short, long, braid, bun, spiky, none
  std::string hat = "none";
  std::string weapon = "none";
  std::string ears = "none";  // rat, wolf, goblin, elf, none
  std::string tail = "none";  // rat, wolf, devil, none
  std::string face = "human"; // human, beast, skull, mummy, visor, glow, bird, blob
  std::string wingStyle = "feather";  // feather, bat, bug
  bool robe = false;
};

// Looks by id; logs and skips broken entries.
std::map<std::string, Look> loadLooks(const std::string& castFile);

}  // namespace cg
