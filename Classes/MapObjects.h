// Reading the objects of a tiled map's "Object Layer 1", as the world map and the enemy
// gallery place their towers, icons and effects. A key an object lacks reads as empty.
#pragma once

#include <functional>  // the builder
#include <string>      // keys and files

#include "engine/Types.h"
#include "engine/Value.h"

namespace eng {
class Node;
class TMXTiledMap;
}  // namespace eng

class Effect;

namespace mapobjects {

std::string Text(const eng::ValueMap& object, const std::string& key);
float Number(const eng::ValueMap& object, const std::string& key, float fallback = 0.f);
bool Has(const eng::ValueMap& object, const std::string& key);
// The middle of the object's bottom edge, where a figure stands.
eng::Vec2 BottomCentre(const eng::ValueMap& object);

// The map at file, anchored at its lower-left corner and added to parent. Null (the loader has
// logged the file) when the map cannot be read.
eng::TMXTiledMap* Load(eng::Node* parent, const std::string& file);
// Every object of the map's "Object Layer 1" handed to build in file order; a map without the
// layer is logged and builds nothing.
void ForEachObject(eng::TMXTiledMap* map, const std::string& file, const std::function<void(const eng::ValueMap&)>& build);

// A persistent pooled effect named by the object, additive when its "additive" is 1, at its
// bottom centre on parent, with its "scale" when it has one.
Effect* PlaceEffect(eng::Node* parent, const eng::ValueMap& object);

}  // namespace mapobjects
