/*
 * Turns the objects of a tiled map into things on screen. A caller loads the map, passes it to the
 * object walk with a builder, and the builder reads each object's keys through the small readers
 * or places an effect from it. A failed load can go straight into the walk, which takes a null map
 * quietly.
 */
#include "MapObjects.h"

#include "Effect.h"
#include "GameSingleton.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/tmx/TMXTiledMap.h"

namespace mapobjects {

namespace {
const char* const kObjectLayer = "Object Layer 1";
}

std::string Text(const eng::ValueMap& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? std::string() : it->second.asString();
}

float Number(const eng::ValueMap& object, const std::string& key, float fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->second.asFloat();
}

bool Has(const eng::ValueMap& object, const std::string& key) { return object.count(key) != 0; }

// An object with x 100, width 40 and y 20 gives (120, 20); without a width the point is x itself.
eng::Vec2 BottomCentre(const eng::ValueMap& object) {
  return eng::Vec2(Number(object, "x") + Number(object, "width") * 0.5f, Number(object, "y"));
}

eng::TMXTiledMap* Load(eng::Node* parent, const std::string& file) {
  eng::TMXTiledMap* map = eng::TMXTiledMap::create(file);
  // Checked before addChild, so a failed load leaves parent untouched.
  if (!map->isLoaded()) return nullptr;
  map->setAnchorPoint(eng::Vec2(0.f, 0.f));
  map->setPosition(0.f, 0.f);
  parent->addChild(map);
  return map;
}

void ForEachObject(eng::TMXTiledMap* map, const std::string& file, const std::function<void(const eng::ValueMap&)>& build) {
  eng::TMXObjectGroup* objects = map ? map->getObjectGroup(kObjectLayer) : nullptr;
  if (!objects) {
    if (map) eng::logError("%s has no object layer \"%s\": nothing placed on it", file.c_str(), kObjectLayer);
    return;
  }
  for (const eng::Value& object : objects->getObjects()) {
    // Entries of another type are skipped, as build needs a key table.
    if (object.getType() == eng::Value::Type::MAP) build(object.asValueMap());
  }
}

Effect* PlaceEffect(eng::Node* parent, const eng::ValueMap& object) {
  // Has comes first because at() throws on a missing key.
  const bool additive = Has(object, "additive") && object.at("additive").asInt() == 1;
  Effect* effect = GameSingleton::GetInstance()->PullCachedEffect(
      Text(object, "name"), eng::Vec2(0.f, 0.f), true, additive ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED);
  if (!effect) return nullptr;
  effect->setPosition(BottomCentre(object));
  // Number falls back to 0, which would shrink an effect without the key to nothing.
  if (Has(object, "scale")) effect->setScale(Number(object, "scale"));
  parent->addChild(effect);
  return effect;
}

}  // namespace mapobjects
