/*
 * Finds objects by a linear scan and properties by key, both by exact name.
 */
#include "engine/tmx/TMXObjectGroup.h"

namespace eng {

ValueMap TMXObjectGroup::getObject(const std::string& objectName) const {
  for (const Value& object : info_.objects) {
    const ValueMap& values = object.asValueMap();
    auto name = values.find("name");
    // An object without a "name" key is skipped, even when the name asked for is empty.
    if (name != values.end() && name->second.asString() == objectName) return values;
  }
  return ValueMap();
}

Value TMXObjectGroup::getProperty(const std::string& propertyName) const {
  auto it = info_.properties.find(propertyName);
  return it == info_.properties.end() ? Value::Null : it->second;
}

}  // namespace eng
