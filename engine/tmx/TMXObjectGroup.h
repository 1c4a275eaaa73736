// One object layer of a map, as the game reads it.
//
// Each object is a ValueMap with: "x", "y" = the object's left and bottom edge in map pixels,
// y up from the map's bottom-left (a tile object's bottom edge is Tiled's y); "width", "height";
// "name", "type" (also from "class"), "rotation" (degrees clockwise), "id"; "gid" for tile
// objects (flag bits cleared; "flipX"/"flipY"/"flipDiagonal" when set); "points" or "polylinePoints"
// (ValueVector of {x, y}, y up, relative to the object's x/y anchor) for polygons and polylines;
// "ellipse" / "point" (true) for those shapes; "text" for text objects; "visible" when the file
// says; and every custom property with its declared type (int, float, bool, string; colours as
// "#AARRGGBB" text; file paths resolved like the map's own). A tile object also takes its tile's
// class and properties where it has none of its own. A property never replaces a key the object
// already has from the file. Keys an object does not have are absent.
#pragma once

#include <string>  // names

#include "engine/Value.h"
#include "engine/tmx/TMXMapInfo.h"

namespace eng {

class TMXObjectGroup {
 public:
  explicit TMXObjectGroup(TMXObjectGroupInfo info) : info_(std::move(info)) {}

  const std::string& getGroupName() const { return info_.name; }
  const ValueVector& getObjects() const { return info_.objects; }
  ValueVector& getObjects() { return info_.objects; }
  // The first object with this name; an empty map when there is none.
  ValueMap getObject(const std::string& objectName) const;
  const ValueMap& getProperties() const { return info_.properties; }
  // Value::Null when the group has no such property.
  Value getProperty(const std::string& propertyName) const;
  float getOpacity() const { return info_.opacity; }
  bool isVisible() const { return info_.visible; }

 private:
  TMXObjectGroupInfo info_;
};

}  // namespace eng
