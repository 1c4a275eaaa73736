/*
 * Draws a grid of tiles and lets its cells be read and changed. Gids become quads in node space,
 * the quads in view become vertices grouped into runs, and the runs go to the renderer; each stage
 * is kept until something it depends on changes. On a headless renderer with whole-pixel
 * placement, draw first tries to fill a stack of neighbouring layers into one picture and copy
 * that instead. The link to the layer above serves both ways of drawing: it lets hidden tiles be
 * left out and it forms the stack. geometryBuilds_ counts rebuilds, which is how cached results
 * notice an edit in another layer.
 */
#include "engine/tmx/TMXLayer.h"

#include <algorithm>  // lower_bound over a row's columns, clamp
#include <cmath>      // floor, lround
#include <unordered_map>  // opacity of each tile, found once

#include <SDL2/SDL.h>  // the composed picture's surface

#include "engine/Log.h"
#include "engine/SoftwareTriangles.h"
#include "engine/Texture2D.h"
#include "engine/tmx/TMXTileAtlas.h"

namespace eng {

namespace {

// A float cell bound as an index inside [0, count - 1] (no overflow for far-away views).
int clampCell(float value, int count) {
  // The clamp comes before the cast because converting a float outside int's range is undefined.
  // The limits -1 and count lie one step outside the grid, so a view wholly left of the map gives
  // a last column of -1 and no cells.
  return static_cast<int>(std::clamp(std::floor(value), -1.0f, static_cast<float>(count)));
}

}  // namespace

TMXLayer* TMXLayer::create(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                           const TMXMapInfo& map) {
  return initialised(new TMXLayer(), [&](TMXLayer& made) { return made.initWithInfo(std::move(atlas), layer, map); });
}

bool TMXLayer::initWithInfo(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                            const TMXMapInfo& map) {
  if (!Node::init() || !atlas || layer.kind != TMXLayerKind::Tile) return false;
  atlas_ = std::move(atlas);
  info_ = layer;
  tileWidthPx_ = static_cast<float>(map.tileWidthPx);
  tileHeightPx_ = static_cast<float>(map.tileHeightPx);
  mapHeightPx_ = static_cast<float>(map.pixelHeight());
  renderOrder_ = map.renderOrder;
  setName(layer.name);
  setContentSize(Size(static_cast<float>(map.pixelWidth()), mapHeightPx_));
  setVisible(layer.visible);
  setOpacity(static_cast<uint8_t>(std::lround(layer.opacity * layer.tint.a)));
  setColor(Color3B(layer.tint.r, layer.tint.g, layer.tint.b));
  return true;
}

// The layer above is a counted reference taken in setLayerAbove, and the composed surface belongs
// to this layer alone.
TMXLayer::~TMXLayer() {
  if (above_) above_->release();
  if (composed_) SDL_FreeSurface(composed_);
}

void TMXLayer::setLayerAbove(TMXLayer* above) {
  // Retaining first keeps the layer alive when the same one is set again and this was its last
  // reference. The vertices are dropped because they leave out tiles that the old neighbour
  // covered.
  if (above) above->retain();
  if (above_) above_->release();
  above_ = above;
  verticesValid_ = false;
}

Value TMXLayer::getProperty(const std::string& propertyName) const {
  auto it = info_.properties.find(propertyName);
  return it == info_.properties.end() ? Value::Null : it->second;
}

bool TMXLayer::cellIndex(const Vec2& tileCoordinate, size_t& index) const {
  // Written as a negated "inside" test so that a NaN coordinate is refused too. Fractions are cut
  // off below: (2.7, 1.2) in a layer 10 tiles wide gives 1 * 10 + 2 = 12.
  if (!(tileCoordinate.x >= 0 && tileCoordinate.y >= 0 && tileCoordinate.x < info_.widthTiles &&
        tileCoordinate.y < info_.heightTiles)) {
    return false;
  }
  index = static_cast<size_t>(tileCoordinate.y) * static_cast<size_t>(info_.widthTiles) +
          static_cast<size_t>(tileCoordinate.x);
  return true;
}

// A coordinate outside the layer reads as gid 0 without flags, the same as an empty cell.
uint32_t TMXLayer::getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags) const {
  size_t index = 0;
  uint32_t raw = cellIndex(tileCoordinate, index) ? info_.gids[index] : 0;
  if (flags) *flags = static_cast<TMXTileFlags>(raw & kTMXFlippedAll);
  return raw & kTMXFlippedMask;
}

void TMXLayer::setTileGID(uint32_t gid, const Vec2& tileCoordinate) {
  size_t index = 0;
  // A gid whose tile number is 0 empties the cell, so the atlas is not asked about it.
  if (!cellIndex(tileCoordinate, index) || ((gid & kTMXFlippedMask) != 0 && !atlas_->isValidGid(gid))) {
    logWarn("layer \"%s\": refused gid %u at (%g, %g)", info_.name.c_str(), gid & kTMXFlippedMask,
            tileCoordinate.x, tileCoordinate.y);
    return;
  }
  if (info_.gids[index] == gid) return;
  info_.gids[index] = gid;
  // The rebuild waits for the next use of the geometry, so many edits between two frames cost one
  // rebuild.
  geometryDirty_ = true;
}

Vec2 TMXLayer::getPositionAt(const Vec2& tileCoordinate) const {
  float col = std::floor(tileCoordinate.x), row = std::floor(tileCoordinate.y);
  // Rows count down from the top while node y runs up, and the result is the cell's bottom-left
  // corner. In a map 320 high with tiles of 32, row 2 starts at 320 - 3 * 32 = 224.
  return Vec2(col * tileWidthPx_ + info_.offsetXPx, mapHeightPx_ - (row + 1) * tileHeightPx_ - info_.offsetYPx);
}

bool TMXLayer::makeQuad(int col, int row, uint32_t rawGid, TileQuad& out) const {
  TMXTileAtlas::TileImage image;  // already turned over when the gid is flipped diagonally
  if (!atlas_->find(rawGid, image)) return false;
  // Bottom-left aligned on the cell, as Tiled draws tiles larger than the grid.
  float left = col * tileWidthPx_ + image.offsetXPx + info_.offsetXPx;
  float bottom = mapHeightPx_ - ((row + 1) * tileHeightPx_ + image.offsetYPx + info_.offsetYPx);
  out.texture = image.texture;
  out.col = col;
  // Corners run bottom-left, bottom-right, top-right, top-left. Other methods read corner 0 as the
  // minimum and corner 2 as the maximum, so this order must stay.
  out.corners[0] = Vec2(left, bottom);
  out.corners[1] = Vec2(left + image.widthPx, bottom);
  out.corners[2] = Vec2(left + image.widthPx, bottom + image.heightPx);
  out.corners[3] = Vec2(left, bottom + image.heightPx);
  float uLeft = image.u0, uRight = image.u1, vTop = image.v0, vBottom = image.v1;
  // Flips swap texture coordinates and leave the corners in place, so a flipped tile keeps its
  // reach and its cell coverage.
  if (rawGid & kTMXTileHorizontalFlag) std::swap(uLeft, uRight);
  if (rawGid & kTMXTileVerticalFlag) std::swap(vTop, vBottom);
  out.texCoords[0] = Vec2(uLeft, vBottom);
  out.texCoords[1] = Vec2(uRight, vBottom);
  out.texCoords[2] = Vec2(uRight, vTop);
  out.texCoords[3] = Vec2(uLeft, vTop);
  return true;
}

// Over an opaque picture blending changes nothing, and SDL's software renderer copies an
// unblended picture several times faster.
bool TMXLayer::isOpaqueTile(const TileQuad& quad) {
  if (!quad.texture) return false;
  float w = float(quad.texture->getPixelsWide()), h = float(quad.texture->getPixelsHigh());
  // Flipped tiles have their coordinates swapped, hence the min and max. Rounding outwards makes
  // partly touched texels count as well.
  float u0 = std::min(quad.texCoords[0].x, quad.texCoords[2].x), u1 = std::max(quad.texCoords[0].x, quad.texCoords[2].x);
  float v0 = std::min(quad.texCoords[0].y, quad.texCoords[2].y), v1 = std::max(quad.texCoords[0].y, quad.texCoords[2].y);
  return quad.texture->isOpaqueIn(int(std::floor(u0 * w)), int(std::floor(v0 * h)), int(std::ceil(u1 * w)),
                                  int(std::ceil(v1 * h)));
}

// Stores quads row by row with columns ascending, and skips empty cells. rowStarts_ has one entry
// more than there are rows, so a row's quads lie between its own entry and the next: rows with 3,
// 0 and 2 tiles give 0, 3, 3, 5.
void TMXLayer::buildGeometry() {
  quads_.clear();
  rowStarts_.assign(1, 0);
  reachLeft_ = reachRight_ = reachDown_ = reachUp_ = 0;
  std::unordered_map<uint32_t, bool> opaqueByGid;  // each tile's texels scanned once
  for (int row = 0; row < info_.heightTiles; ++row) {
    for (int col = 0; col < info_.widthTiles; ++col) {
      uint32_t raw = info_.gids[static_cast<size_t>(row) * info_.widthTiles + col];
      TileQuad quad;
      if ((raw & kTMXFlippedMask) == 0 || !makeQuad(col, row, raw, quad)) continue;
      float cellLeft = col * tileWidthPx_, cellBottom = mapHeightPx_ - (row + 1) * tileHeightPx_;
      // The reaches record how far any quad sticks out of its cell on each side, so that
      // visibleCells can widen its search. A tile 64 high on a grid of 32, without offsets, gives
      // an upward reach of 32.
      reachLeft_ = std::max(reachLeft_, cellLeft - quad.corners[0].x);
      reachRight_ = std::max(reachRight_, quad.corners[2].x - (cellLeft + tileWidthPx_));
      reachDown_ = std::max(reachDown_, cellBottom - quad.corners[0].y);
      reachUp_ = std::max(reachUp_, quad.corners[2].y - (cellBottom + tileHeightPx_));
      // try_emplace reports true in second only for a gid not seen before, so the texel scan runs
      // once per raw gid, flips included.
      auto known = opaqueByGid.try_emplace(raw, false);
      if (known.second) known.first->second = isOpaqueTile(quad);
      quad.opaque = known.first->second;
      quads_.push_back(quad);
    }
    rowStarts_.push_back(quads_.size());
  }
  geometryDirty_ = false;
  verticesValid_ = false;
  ++geometryBuilds_;
}

TMXLayer::CellRange TMXLayer::visibleCells(const AffineTransform& nodeToWorld, const Rect& clip) const {
  CellRange range;
  // The view is found through the inverse transform, which does not exist when the determinant is
  // zero.
  float determinant = nodeToWorld.a * nodeToWorld.d - nodeToWorld.b * nodeToWorld.c;
  if (std::fabs(determinant) < 1e-12f) return range;  // squashed flat: nothing shows
  Rect view = nodeToWorld.inverse().apply(clip);       // the visible area in node space
  // A quad of cell c spans at most [c*tw - reachLeft, (c+1)*tw + reachRight] (rows likewise, y up).
  range.col0 = std::max(0, clampCell((view.getMinX() - reachRight_) / tileWidthPx_, info_.widthTiles) - 1);
  range.col1 = std::min(info_.widthTiles - 1,
                        clampCell((view.getMaxX() + reachLeft_) / tileWidthPx_, info_.widthTiles));
  // The top of the view gives the first row because rows count downwards. With a map 320 high,
  // tiles of 32, no reach and a view from y 100 to 200, the first row is floor(120 / 32) - 1 = 2
  // and the last is floor(220 / 32) = 6. The extra row guards against rounding at the edge.
  range.row0 = std::max(
      0, clampCell((mapHeightPx_ - reachDown_ - view.getMaxY()) / tileHeightPx_, info_.heightTiles) - 1);
  range.row1 = std::min(info_.heightTiles - 1,
                        clampCell((mapHeightPx_ + reachUp_ - view.getMinY()) / tileHeightPx_, info_.heightTiles));
  return range;
}

void TMXLayer::appendQuad(const TileQuad& quad, const AffineTransform& nodeToWorld, const Color4B& color) {
  // A run is a stretch of consecutive quads with the same texture and opaqueness. A change opens a
  // new run even if that texture came earlier, since overlapping tiles must keep their drawing
  // order.
  if (runCount_ == 0 || runs_[runCount_ - 1].texture != quad.texture || runs_[runCount_ - 1].opaque != quad.opaque) {
    // Runs left from earlier fills are reused with their vertex storage, and runCount_ tells how
    // many are current.
    if (runCount_ == runs_.size()) runs_.emplace_back();
    runs_[runCount_].texture = quad.texture;
    runs_[runCount_].opaque = quad.opaque;
    runs_[runCount_].vertices.clear();
    ++runCount_;
  }
  std::vector<Vertex>& vertices = runs_[runCount_ - 1].vertices;
  for (int i = 0; i < 4; ++i) vertices.push_back(Vertex{nodeToWorld.apply(quad.corners[i]), color, quad.texCoords[i]});
}

// The quad lies exactly on its cell (no tile offset, the grid's size).
bool TMXLayer::fillsCell(const TileQuad& quad, int col, int row) const {
  float left = col * tileWidthPx_ + info_.offsetXPx;
  float bottom = mapHeightPx_ - ((row + 1) * tileHeightPx_ + info_.offsetYPx);
  return quad.corners[0] == Vec2(left, bottom) && quad.corners[2] == Vec2(left + tileWidthPx_, bottom + tileHeightPx_);
}

// An opaque tile of this layer lies exactly on the cell.
bool TMXLayer::coversCell(int col, int row) {
  // The layer below asks this before the present layer has had its own turn to draw, so an edit
  // may still be waiting here.
  if (geometryDirty_) buildGeometry();
  if (row < 0 || row >= info_.heightTiles) return false;
  auto rowBegin = quads_.begin() + static_cast<long>(rowStarts_[row]);
  auto rowEnd = quads_.begin() + static_cast<long>(rowStarts_[row + 1]);
  // Empty cells have no quad, so a column cannot serve as an index. The search relies on the
  // ascending columns left by buildGeometry.
  auto it = std::lower_bound(rowBegin, rowEnd, col, [](const TileQuad& quad, int c) { return quad.col < c; });
  return it != rowEnd && it->col == col && it->opaque && fillsCell(*it, col, row);
}

bool TMXLayer::aboveCovers() const {
  // Tiles may be left out only if the layer above is shown at full opacity on the same grid and in
  // the same place. Its tint does not matter, since colour alone lets nothing through.
  return above_ && above_->isVisible() && above_->getDisplayedOpacity() == 255 &&
         above_->getParent() == getParent() && above_->getNodeToParentTransform() == getNodeToParentTransform() &&
         above_->info_.offsetXPx == info_.offsetXPx && above_->info_.offsetYPx == info_.offsetYPx &&
         above_->tileWidthPx_ == tileWidthPx_ && above_->tileHeightPx_ == tileHeightPx_;
}

void TMXLayer::fillVertices(const AffineTransform& nodeToWorld, const Rect& clip, const Color4B& color) {
  runCount_ = 0;
  const bool covered = aboveCovers();
  CellRange cells = visibleCells(nodeToWorld, clip);
  // The map's render order decides which of two overlapping tiles ends up on top, so rows and
  // columns are walked in that direction.
  bool downward = renderOrder_ == TMXMapInfo::RenderOrder::RightDown || renderOrder_ == TMXMapInfo::RenderOrder::LeftDown;
  bool rightward = renderOrder_ == TMXMapInfo::RenderOrder::RightDown || renderOrder_ == TMXMapInfo::RenderOrder::RightUp;
  for (int i = 0; i <= cells.row1 - cells.row0; ++i) {
    int row = downward ? cells.row0 + i : cells.row1 - i;
    auto rowBegin = quads_.begin() + static_cast<long>(rowStarts_[row]);
    auto rowEnd = quads_.begin() + static_cast<long>(rowStarts_[row + 1]);
    auto byCol = [](const TileQuad& quad, int col) { return quad.col < col; };
    auto first = std::lower_bound(rowBegin, rowEnd, cells.col0, byCol);
    auto last = std::lower_bound(first, rowEnd, cells.col1 + 1, byCol);
    auto add = [&](const TileQuad& quad) {
      if (covered && fillsCell(quad, quad.col, row) && above_->coversCell(quad.col, row)) return;
      appendQuad(quad, nodeToWorld, color);
    };
    if (rightward) {
      for (auto it = first; it != last; ++it) add(*it);
    } else {
      for (auto it = last; it != first; --it) add(*(it - 1));
    }
  }
  size_t mostQuads = 0;
  for (size_t i = 0; i < runCount_; ++i) mostQuads = std::max(mostQuads, runs_[i].vertices.size() / 4);
  // One index list serves all runs, because each run's vertices start at 0. It only grows here;
  // quad 1 adds the same six indices shifted by 4.
  for (size_t q = quadIndices_.size() / 6; q < mostQuads; ++q) {
    // The renderer's own split of a quad, which its software back end blits as a rectangle.
    for (int k : Renderer::kQuadIndices) quadIndices_.push_back(static_cast<int>(q * 4) + k);
  }
  verticesValid_ = true;
  // Everything the vertices were made from is noted, and drawTiles compares it before using them
  // again.
  filledTransform_ = nodeToWorld;
  filledClip_ = clip;
  filledColor_ = color;
  filledAboveCovers_ = covered;
  filledAboveBuilds_ = covered ? above_->geometryBuilds_ : -1;
  ++vertexFills_;
}

void TMXLayer::draw(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (geometryDirty_) buildGeometry();
  // A lower layer marks those it has drawn with the current frame number, so the mark lapses by
  // itself in the next frame. This relies on lower layers being drawn first.
  if (composedIntoFrame_ == renderer->getFrameCount()) return;  // a layer below drew this one
  if (drawComposed(renderer, nodeToWorld)) return;
  composedCount_ = 0;
  drawTiles(renderer, nodeToWorld);
}

void TMXLayer::drawTiles(Renderer* renderer, const AffineTransform& nodeToWorld) {
  Color4B color(getDisplayedColor(), getDisplayedOpacity());
  if (color.a == 0 || quads_.empty()) return;
  Rect clip = renderer->getClipInDesign();
  const bool covered = aboveCovers();
  // An edited layer above may not have rebuilt yet, so its dirty flag is checked along with its
  // build count. Otherwise a tile removed there would leave a hole for a frame.
  const bool aboveChanged = covered != filledAboveCovers_ || (covered && (above_->geometryDirty_ || above_->geometryBuilds_ != filledAboveBuilds_));
  if (!verticesValid_ || aboveChanged || !(nodeToWorld == filledTransform_) || clip != filledClip_ ||
      color != filledColor_) {
    fillVertices(nodeToWorld, clip, color);
  }
  for (size_t i = 0; i < runCount_; ++i) {
    const Run& run = runs_[i];
    int vertexCount = static_cast<int>(run.vertices.size());
    // Even an opaque tile needs blending once the layer itself is faded.
    BlendFunc blend = run.opaque && color.a == 255 ? BlendFunc::DISABLE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
    renderer->drawTriangles(run.texture, run.vertices.data(), vertexCount, quadIndices_.data(), vertexCount / 4 * 6,
                            blend);
  }
}

namespace {

bool isWhole(float value) { return std::floor(value) == value; }

// The node's pixels land on whole target pixels, one for one.
bool onWholePixels(const Renderer& renderer, const AffineTransform& nodeToWorld) {
  const Vec2 origin = renderer.designToPixel(Vec2(nodeToWorld.tx, nodeToWorld.ty));
  return renderer.getViewScale() == 1.f && nodeToWorld.a == 1.f && nodeToWorld.d == 1.f && nodeToWorld.b == 0.f &&
         nodeToWorld.c == 0.f && isWhole(origin.x) && isWhole(origin.y);
}

}  // namespace

// Drawn as it is: shown, untinted, fully opaque, with nothing of its own on it.
bool TMXLayer::showsPlainly() const {
  // The composed picture is filled with plain white vertices, so it can hold neither tint nor
  // fading. Children would have to be drawn between this layer and the next, which one picture
  // cannot do.
  const Color3B& c = getDisplayedColor();
  return isVisible() && getDisplayedOpacity() == 255 && c.r == 255 && c.g == 255 && c.b == 255 &&
         getChildrenCount() == 0 && !quads_.empty();
}

// This layer and those drawn right over it, next to each other among their parent's children,
// each showing plainly where this one is.
std::vector<TMXLayer*> TMXLayer::composableStack() const {
  std::vector<TMXLayer*> stack;
  Node* parent = getParent();
  if (!parent || !showsPlainly()) return stack;
  const std::vector<Node*>& siblings = parent->getChildren();
  // The walk follows the above_ links and the parent's children in step. Another node in between
  // ends the stack, since the merged picture would put the upper layers beneath it.
  auto at = std::find(siblings.begin(), siblings.end(), this);
  for (TMXLayer* layer = const_cast<TMXLayer*>(this); layer && at != siblings.end() && *at == layer;
       layer = layer->above_, ++at) {
    // Must come before showsPlainly, which looks at quads_, and before buildsOf, which reads the
    // build count.
    if (layer->geometryDirty_) layer->buildGeometry();
    if (!layer->showsPlainly() || layer->getNodeToParentTransform() != getNodeToParentTransform()) break;
    stack.push_back(layer);
  }
  return stack;
}

// The counts serve as a key for the composed picture: an edit raises one of them, and a layer
// joining or leaving changes the length.
std::vector<int> TMXLayer::buildsOf(const std::vector<TMXLayer*>& stack) {
  std::vector<int> builds;
  for (TMXLayer* layer : stack) builds.push_back(layer->geometryBuilds_);
  return builds;
}

bool TMXLayer::drawComposed(Renderer* renderer, const AffineTransform& nodeToWorld) {
  if (!renderer->isHeadless() || !onWholePixels(*renderer, nodeToWorld)) return false;
  std::vector<TMXLayer*> stack = composableStack();
  if (stack.empty()) return false;
  std::vector<int> builds = buildsOf(stack);
  // A stack that could not be composed is remembered, so the costly attempt is not repeated each
  // frame until a count or the stack changes.
  if (builds == refusedBuilds_) return false;
  if (!composed_ || builds != composedBuilds_) {
    if (composed_) SDL_FreeSurface(composed_);
    composed_ = nullptr;
    if (!compose(stack)) {
      refusedBuilds_ = builds;
      return false;
    }
    composedBuilds_ = builds;
  }
  // The node's origin is its bottom-left corner, so the content height is added to reach the
  // picture's top-left.
  if (!renderer->copyOpaquePicture(composed_, nodeToWorld.apply(Vec2(0.f, getContentSize().height)), composedStamp_)) {
    return false;
  }
  // Only after a successful copy are the upper layers told to skip this frame; if the copy fails,
  // each draws its own tiles. Index 0 is this layer itself.
  for (size_t i = 1; i < stack.size(); ++i) stack[i]->composedIntoFrame_ = renderer->getFrameCount();
  composedCount_ = int(stack.size());
  return true;
}

// Every tile of the stack, in drawing order, filled one texel a pixel into a map-sized picture;
// false (nothing kept) when some pixel stays see-through or the picture cannot be made.
bool TMXLayer::compose(const std::vector<TMXLayer*>& stack) {
  const Size size = getContentSize();
  const int width = int(size.width), height = int(size.height);
  constexpr int kLargestSidePixels = 8192;
  if (width <= 0 || height <= 0 || width > kLargestSidePixels || height > kLargestSidePixels) return false;
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!picture) return false;
  // Starting from fully transparent pixels lets the check at the end find places that no tile
  // filled.
  SDL_FillRect(picture, nullptr, 0);
  const SDL_Rect whole{0, 0, width, height};
  const int indices[6] = {0, 1, 3, 1, 2, 3};
  for (TMXLayer* layer : stack) {
    for (const TileQuad& tile : layer->quads_) {
      SDL_Vertex corners[4];
      for (int i = 0; i < 4; ++i) {
        // Surface rows run down and node y runs up, so in a map 320 high a corner at y 224 lands
        // at 96.
        corners[i].position = SDL_FPoint{tile.corners[i].x, mapHeightPx_ - tile.corners[i].y};
        corners[i].color = SDL_Color{255, 255, 255, 255};
        corners[i].tex_coord = SDL_FPoint{tile.texCoords[i].x, tile.texCoords[i].y};
      }
      fillTriangles(picture, whole, tile.texture->getSurface(), tile.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND,
                    corners, indices, 6);
    }
  }
  bool opaque = true;
  for (int y = 0; y < height && opaque; ++y) {
    // Rows are stepped by pitch, which is in bytes and may exceed four times the width.
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(picture->pixels) + size_t(y) * size_t(picture->pitch));
    // Alpha is the top byte of an ARGB8888 pixel, so values from 0xff000000 up are exactly those
    // with alpha 255.
    opaque = std::all_of(row, row + width, [](uint32_t pixel) { return pixel >= 0xff000000u; });
  }
  if (!opaque) {
    SDL_FreeSurface(picture);
    return false;
  }
  composed_ = picture;
  // A freed surface's address may be handed out again, so a running number identifies the contents
  // where the pointer could not.
  static uint64_t lastStamp = 0;  // every composed picture's contents named apart
  composedStamp_ = ++lastStamp;
  return true;
}

}  // namespace eng
