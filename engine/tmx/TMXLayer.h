// The drawing node of one tile layer.
//
// The layer's tiles are turned into quads (node space, y up) once, and again only when a tile
// changes. Each frame only the quads that can be on screen are taken, in Tiled's drawing order;
// when neither the node's transform, the visible area, the colour nor a tile changed since the
// last frame, the vertices of the last frame are drawn again as they are.
#pragma once

#include <cstdint>  // gids
#include <memory>   // the shared tile pictures
#include <string>   // names
#include <vector>   // quads and vertices

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Types.h"
#include "engine/tmx/TMXMapInfo.h"

struct SDL_Surface;

namespace eng {

class Texture2D;
class TMXTileAtlas;

class TMXLayer : public Node {
 public:
  // `mapHeightPx` turns Tiled's y-down rows into y up; `renderOrder` is the map's.
  // Null only when the atlas is null or the layer is not a tile layer.
  static TMXLayer* create(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer,
                          const TMXMapInfo& map);

  const std::string& getLayerName() const { return info_.name; }
  Size getLayerSize() const { return Size(float(info_.widthTiles), float(info_.heightTiles)); }
  const ValueMap& getProperties() const { return info_.properties; }
  // Value::Null when the layer has no such property.
  Value getProperty(const std::string& propertyName) const;

  // Tile coordinates are (column, row) with row 0 at the top, as in Tiled. The gid comes back
  // without flag bits; `flags` (optional) receives them. 0 outside the layer or for an empty cell.
  uint32_t getTileGIDAt(const Vec2& tileCoordinate, TMXTileFlags* flags = nullptr) const;
  // Sets a cell (gid with optional flag bits). A gid of no tileset, or a cell outside the layer,
  // is refused and logged.
  void setTileGID(uint32_t gid, const Vec2& tileCoordinate);
  // Bottom-left corner of a cell in the layer's node space (y up, layer offset included).
  Vec2 getPositionAt(const Vec2& tileCoordinate) const;

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

  // The tile layer drawn right over this one (the map sets it): where it has an opaque tile
  // exactly on a cell, this layer's tile there is hidden and not drawn, while that layer shows
  // with full opacity and sits where this one does.
  void setLayerAbove(TMXLayer* above);
  ~TMXLayer() override;

  // How often the quads were rebuilt and the frame's vertices refilled; tests and benchmarks
  // read them to see that an unchanged layer costs nothing.
  int getGeometryBuildCount() const { return geometryBuilds_; }
  int getVertexFillCount() const { return vertexFills_; }
  // How many layers (this one and those right over it) the last frame drew as one picture; 0
  // when it drew its own tiles.
  int getComposedLayerCount() const { return composedCount_; }

 private:
  struct TileQuad {
    Texture2D* texture = nullptr;
    bool opaque = false;  // every texel opaque: drawn without blending when the layer is too
    int col = 0;
    Vec2 corners[4];    // bottom-left, bottom-right, top-right, top-left, node space
    Vec2 texCoords[4];  // the texture point at each corner (flips applied)
  };
  struct Run {  // consecutive quads of one texture, ready to draw
    Texture2D* texture = nullptr;
    bool opaque = false;
    std::vector<Vertex> vertices;
  };
  struct CellRange {
    int col0 = 0, col1 = -1, row0 = 0, row1 = -1;  // inclusive
  };

  bool initWithInfo(std::shared_ptr<const TMXTileAtlas> atlas, const TMXLayerInfo& layer, const TMXMapInfo& map);
  bool cellIndex(const Vec2& tileCoordinate, size_t& index) const;
  void buildGeometry();
  bool makeQuad(int col, int row, uint32_t rawGid, TileQuad& out) const;
  static bool isOpaqueTile(const TileQuad& quad);
  CellRange visibleCells(const AffineTransform& nodeToWorld, const Rect& clip) const;
  void fillVertices(const AffineTransform& nodeToWorld, const Rect& clip, const Color4B& color);
  void appendQuad(const TileQuad& quad, const AffineTransform& nodeToWorld, const Color4B& color);
  bool fillsCell(const TileQuad& quad, int col, int row) const;
  bool coversCell(int col, int row);
  // Whether the layer above hides this one's opaque cells now, and the geometry it had then.
  bool aboveCovers() const;
  // Headless, at whole pixels: this layer and the untinted layers right over it, composed once
  // into one opaque picture and copied as one (hundreds of tile blits with overdraw otherwise).
  bool drawComposed(Renderer* renderer, const AffineTransform& nodeToWorld);
  std::vector<TMXLayer*> composableStack() const;
  bool showsPlainly() const;
  std::vector<int> buildsOf(const std::vector<TMXLayer*>& stack);
  bool compose(const std::vector<TMXLayer*>& stack);
  void drawTiles(Renderer* renderer, const AffineTransform& nodeToWorld);

  std::shared_ptr<const TMXTileAtlas> atlas_;
  TMXLayerInfo info_;
  float tileWidthPx_ = 0, tileHeightPx_ = 0, mapHeightPx_ = 0;
  TMXMapInfo::RenderOrder renderOrder_ = TMXMapInfo::RenderOrder::RightDown;

  std::vector<TileQuad> quads_;       // row by row from the top, columns left to right
  std::vector<size_t> rowStarts_;     // rowStarts_[row] .. rowStarts_[row + 1] are that row's quads
  float reachLeft_ = 0, reachRight_ = 0, reachDown_ = 0, reachUp_ = 0;  // how far quads leave their cells
  bool geometryDirty_ = true;

  std::vector<Run> runs_;
  size_t runCount_ = 0;
  std::vector<int> quadIndices_;  // Renderer::kQuadIndices for quad 0, 1, 2, ... shared by every run
  bool verticesValid_ = false;
  AffineTransform filledTransform_;
  Rect filledClip_;
  Color4B filledColor_;
  TMXLayer* above_ = nullptr;  // retained: it may be taken off the map before this one goes
  bool filledAboveCovers_ = false;
  int filledAboveBuilds_ = -1;

  int geometryBuilds_ = 0;
  int vertexFills_ = 0;

  SDL_Surface* composed_ = nullptr;       // the stack's picture (ARGB8888), map-sized, y down
  uint64_t composedStamp_ = 0;            // names its contents to the renderer
  std::vector<int> composedBuilds_;       // each stacked layer's geometry it was made from
  std::vector<int> refusedBuilds_;        // a stack that did not compose opaque, not tried again
  int composedCount_ = 0;
  uint64_t composedIntoFrame_ = 0;        // the renderer frame a layer below drew this one in
};

}  // namespace eng
