// A layer filled with one colour.
#pragma once

#include "engine/Layer.h"

namespace eng {

class LayerColor : public Layer {
 public:
  // Full design size.
  // None of these gives null.
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  static LayerColor* create();
  bool init() override;
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
  const BlendFunc& getBlendFunc() const { return blend_; }

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  LayerColor() = default;

 private:
  BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace eng
