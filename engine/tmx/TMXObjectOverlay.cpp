/*
 * Draws a map's object groups in two parts. Name labels are made once at creation as child nodes,
 * while pictures and outlines are worked out from the object data on every draw. Both parts walk
 * the groups in the same order, which keeps a name in the colour of its outline. All shapes go
 * through the same path: offsets from an anchor, rotation about it, then the node's world
 * transform.
 */
#include "engine/tmx/TMXObjectOverlay.h"

#include <cmath>   // rotation and ellipse points
#include <vector>  // outline points

#include "engine/Label.h"
#include "engine/Renderer.h"
#include "engine/tmx/TMXTileAtlas.h"
#include "engine/tmx/TMXTiledMap.h"

namespace eng {

namespace {

const Color4B kPalette[] = {{255, 64, 64, 255}, {64, 200, 255, 255}, {255, 210, 0, 255},
                            {120, 255, 120, 255}, {255, 120, 255, 255}};

float number(const ValueMap& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? 0.f : it->second.asFloat();
}

bool flag(const ValueMap& object, const char* key) {
  auto it = object.find(key);
  return it != object.end() && it->second.asBool();
}

// An object without the key counts as visible.
bool hidden(const ValueMap& object) { return object.count("visible") && !object.at("visible").asBool(); }

// Where an object rotates about (y up): a tile object's bottom-left, any other shape's top-left.
Vec2 anchorOf(const ValueMap& object) {
  // A tile object's y is already its anchor. Other shapes store their bottom edge, so the height
  // is added to reach the top: y 240 and height 30 give 270.
  float top = object.count("gid") ? 0.f : number(object, "height");
  return Vec2(number(object, "x"), number(object, "y") + top);
}

// Object-local offsets (from the anchor, y up) to node space: Tiled turns objects clockwise.
Vec2 place(const ValueMap& object, const Vec2& offset) {
  float radians = degreesToRadians(number(object, "rotation"));
  float c = std::cos(radians), s = std::sin(radians);
  // With rotation 90, the offset (10, 0) becomes (0, -10): what pointed right now points down,
  // which is clockwise with y up.
  return anchorOf(object) + Vec2(offset.x * c + offset.y * s, -offset.x * s + offset.y * c);
}

// The outline as offsets from the anchor; closed unless it is a polyline.
std::vector<Vec2> outline(const ValueMap& object, bool& closed) {
  closed = true;
  float w = number(object, "width"), h = number(object, "height");
  std::vector<Vec2> points;
  auto readPoints = [&](const char* key) {
    for (const Value& p : object.at(key).asValueVector()) {
      points.emplace_back(p.asValueMap().at("x").asFloat(), p.asValueMap().at("y").asFloat());
    }
  };
  // Stored points are already offsets from the anchor with y up, so they are used as they are. The
  // order of the tests matters: the plain rectangle is what remains when no other key is present.
  if (object.count("points")) {
    readPoints("points");
  } else if (object.count("polylinePoints")) {
    readPoints("polylinePoints");
    closed = false;
  } else if (flag(object, "ellipse")) {
    // 32 points, 11.25 degrees apart, around the centre (w / 2, -h / 2); the centre lies below the
    // anchor because that is the top-left corner.
    for (int i = 0; i < 32; ++i) {
      float a = 2 * kPi * static_cast<float>(i) / 32;
      points.emplace_back(w / 2 + std::cos(a) * w / 2, -h / 2 + std::sin(a) * h / 2);
    }
  } else if (object.count("gid")) {
    // A tile object grows upwards from its bottom-left anchor, the rectangle below downwards from
    // its top-left one.
    points = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  } else {
    points = {{0, 0}, {w, 0}, {w, -h}, {0, -h}};
  }
  return points;
}

void drawTileImage(Renderer* renderer, const AffineTransform& toWorld, const TMXTileAtlas& atlas,
                   const ValueMap& object) {
  uint32_t gid = static_cast<uint32_t>(object.at("gid").asInt());
  // Only the diagonal flip is put back into the gid for the atlas lookup. The other two flips are
  // done below by swapping texture coordinates.
  if (flag(object, "flipDiagonal")) gid |= kTMXTileDiagonalFlag;
  TMXTileAtlas::TileImage image;
  if (!atlas.find(gid, image)) return;
  float w = number(object, "width"), h = number(object, "height");
  // With u0 0.25 and u1 0.5, flipX gives the left corners 0.5 and the right ones 0.25, mirroring
  // the picture without moving the quad.
  float u0 = flag(object, "flipX") ? image.u1 : image.u0, u1 = flag(object, "flipX") ? image.u0 : image.u1;
  float v0 = flag(object, "flipY") ? image.v1 : image.v0, v1 = flag(object, "flipY") ? image.v0 : image.v1;
  Color4B white = Color4B::WHITE;
  Vertex quad[4] = {{toWorld.apply(place(object, Vec2(0, 0))), white, Vec2(u0, v1)},
                    {toWorld.apply(place(object, Vec2(w, 0))), white, Vec2(u1, v1)},
                    {toWorld.apply(place(object, Vec2(w, h))), white, Vec2(u1, v0)},
                    {toWorld.apply(place(object, Vec2(0, h))), white, Vec2(u0, v0)}};
  renderer->drawQuad(image.texture, quad, BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

void drawOutline(Renderer* renderer, const AffineTransform& toWorld, const ValueMap& object, const Color4B& color) {
  if (flag(object, "point")) {
    // The cross is built after the transform, so its arms keep their length however the map is
    // scaled or turned.
    Vec2 at = toWorld.apply(anchorOf(object));
    renderer->drawLine(at - Vec2(4, 4), at + Vec2(4, 4), color, 2);
    renderer->drawLine(at - Vec2(4, -4), at + Vec2(4, -4), color, 2);
    return;
  }
  bool closed = true;
  std::vector<Vec2> points = outline(object, closed);
  // Four closed points give four lines, the modulo joining the last to the first; four open points
  // give three. Adding to i instead of subtracting from the size keeps an empty list from wrapping
  // around.
  for (size_t i = 0; i + 1 < points.size() + (closed ? 1 : 0); ++i) {
    Vec2 from = toWorld.apply(place(object, points[i]));
    Vec2 to = toWorld.apply(place(object, points[(i + 1) % points.size()]));
    renderer->drawLine(from, to, color, 2);
  }
}

}  // namespace

TMXObjectOverlay* TMXObjectOverlay::create(const TMXTiledMap* map, float labelScale) {
  return initialised(new TMXObjectOverlay(), [&](TMXObjectOverlay& made) { return made.initWithMap(map, labelScale); });
}

bool TMXObjectOverlay::initWithMap(const TMXTiledMap* map, float labelScale) {
  if (!Node::init() || !map) return false;
  // Must be set before addNames, which reads the groups through it.
  map_ = map;
  setContentSize(map->getContentSize());
  addNames(labelScale);
  return true;
}

void TMXObjectOverlay::addNames(float labelScale) {
  size_t groupIndex = 0;
  for (const TMXObjectGroup* group : map_->getObjectGroups()) {
    // The index advances before the visibility test, here and in draw, so a hidden group still
    // uses up its colour and the others keep theirs. The sixth group starts the palette again.
    Color4B color = kPalette[groupIndex++ % (sizeof kPalette / sizeof kPalette[0])];
    if (!group->isVisible()) continue;
    for (const Value& value : group->getObjects()) {
      const ValueMap& object = value.asValueMap();
      auto name = object.find("name");
      if (hidden(object) || name == object.end() || name->second.asString().empty()) continue;
      Label* label = Label::createWithSystemFont(name->second.asString(), "DejaVu Sans", 12);
      if (!label) continue;
      label->setTextColor(color);
      label->enableOutline(Color4B::BLACK, 1);
      label->setAnchorPoint(Vec2(0, 0));
      label->setScale(labelScale);
      label->setPosition(anchorOf(object) + Vec2(2, 2));
      addChild(label);
    }
  }
}

void TMXObjectOverlay::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  size_t groupIndex = 0;
  const TMXTileAtlas* atlas = map_->getTileAtlas().get();
  for (const TMXObjectGroup* group : map_->getObjectGroups()) {
    Color4B color = kPalette[groupIndex++ % (sizeof kPalette / sizeof kPalette[0])];
    if (!group->isVisible()) continue;
    for (const Value& value : group->getObjects()) {
      const ValueMap& object = value.asValueMap();
      if (hidden(object)) continue;
      // The picture goes first so that the outline stays visible on top. Without an atlas, a tile
      // object still gets its outline.
      if (object.count("gid") && atlas) drawTileImage(renderer, nodeToWorld, *atlas, object);
      drawOutline(renderer, nodeToWorld, object, color);
    }
  }
}

}  // namespace eng
