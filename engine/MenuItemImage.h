// MenuItemImage: a menu item drawn with a normal, a selected (pressed) and a disabled picture.
#pragma once

#include <string>  // picture paths

#include "engine/MenuItem.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

namespace eng {

// Missing selected or disabled pictures show the normal one.
class MenuItemImage : public MenuItem {
 public:
  // Neither gives null: a missing picture is logged and leaves that state empty.
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const ccMenuCallback& callback);
  static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                               const std::string& disabledImage = "", const ccMenuCallback& callback = nullptr);
  ~MenuItemImage() override;
  virtual bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                   const std::string& disabledImage, const ccMenuCallback& callback);

  void setNormalImage(const std::string& file);
  void setSelectedImage(const std::string& file);
  void setDisabledImage(const std::string& file);

  void draw(Renderer* renderer, const AffineTransform& nodeToWorld) override;

 protected:
  MenuItemImage() = default;

 private:
  // The picture for the current state.
  Sprite* shown() const;
  static void load(RefPtr<Sprite>& picture, const std::string& file);

  RefPtr<Sprite> normal_;
  RefPtr<Sprite> selected_;
  RefPtr<Sprite> disabled_;
};

}  // namespace eng
