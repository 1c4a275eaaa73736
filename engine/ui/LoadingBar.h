// LoadingBar: a picture shown from one end up to a percent (a progress or cool-down bar).
#pragma once

#include <string>  // picture path

#include "engine/RefPtr.h"
#include "engine/Scale9Sprite.h"
#include "engine/ui/Widget.h"

namespace eng {

namespace ui {

class LoadingBar : public Widget {
 public:
  // LEFT fills from the left edge (the default), RIGHT from the right.
  enum class Direction { LEFT, RIGHT };

  // None of these gives null: a missing picture is logged and leaves it empty.
  static LoadingBar* create() { return ::eng::initialised(new LoadingBar()); }
  static LoadingBar* create(const std::string& textureName, float percentage = 0.f);
  static LoadingBar* create(const std::string& textureName, TextureResType texType, float percentage = 0.f);
  bool init() override;

  void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
  // Clamped to 0 … 100.
  void setPercent(float percent);
  float getPercent() const { return percent_; }
  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }
  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }
  void setCapInsets(const Rect& insets);

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  LoadingBar() = default;
  ~LoadingBar() override;
  Size getVirtualRendererSize() const override;
  void onSizeChanged() override;

 private:
  RefPtr<Scale9Sprite> bar_;
  bool loaded_ = false;
  Size textureSize_;
  float percent_ = 0.f;
  Direction direction_ = Direction::LEFT;
  bool scale9Enabled_ = false;
};

}  // namespace ui
}  // namespace eng
