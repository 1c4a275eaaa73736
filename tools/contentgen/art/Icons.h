// Small pictures shared by icons, drops and effects: potions, fruit, coins, gems, crafting
// ingredients, equipment and skill symbols. Each draws centred on (0, 0) within radius r.
#pragma once

#include "tools/contentgen/art/Sketch.h"

#include <string>  // names

namespace cg {

void drawPotion(Sketch& s, float r, Rgba liquid);
void drawCoin(Sketch& s, float r);
void drawGem(Sketch& s, float r, Rgba colour);
// Fruit by drop name (apple, grape, cherry, strawberry, orange, lemon, dragon_fruit, avocado).
void drawFruit(Sketch& s, float r, const std::string& name);
// Crafting ingredients and equipment by item id; unknown ids get a wrapped parcel.
void drawItem(Sketch& s, float r, const std::string& id);
// A skill's symbol on a round badge.
void drawSkill(Sketch& s, float r, const std::string& skill);
// A chest (gold or gem), closed or open.
void drawChest(Sketch& s, float r, bool gem, bool open);
// The colour a potion name stands for.
Rgba potionColour(const std::string& name);

}  // namespace cg
