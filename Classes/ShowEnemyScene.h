// The enemy gallery, opened from the world map: a map of enemy icons, pictures and effects.
// Tapping an icon opens the enemy's panel (name, story, large animated figure; tapping the
// figure makes it sad, then idle again); the icons wait while a panel is open.
#pragma once

#include <vector>  // the enemy icons

#include "engine/Layer.h"
#include "engine/Value.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
class SkeletonAnimation;
class TMXTiledMap;
namespace ui {
class Button;
}
}  // namespace eng

class ShowEnemyScene : public eng::Layer {
 public:
  using TouchType = eng::ui::Widget::TouchEventType;

  static constexpr const char* kMapFile = "map/worldmap/show_enemy.tmx";

  // Neither gives null.
  static eng::Scene* createScene();
  static ShowEnemyScene* create();
  ~ShowEnemyScene() override;
  void initAll();

  void menuBackCallback(eng::Ref* sender, TouchType type);
  void showInfoCallback(eng::Ref* sender, TouchType type);
  void closeCharaCallback(eng::Ref* sender, TouchType type);

  eng::TMXTiledMap* previewMap = nullptr;
  std::vector<eng::ui::Button*> enemyButtons;

 private:
  void BuildObject(const eng::ValueMap& object);
  void AddEnemyIcon(const eng::ValueMap& object);
  void AddImage(const eng::ValueMap& object);
  void AddEffect(const eng::ValueMap& object);
  void EnableIcons(bool enabled);
  void AddTexts(eng::Node* panel, const std::string& id);
  void AddFigure(eng::Node* sheet, const std::string& id);
  void figureTapped(eng::Ref* sender, TouchType type);

  eng::Node* uiLayer_ = nullptr;
  eng::SkeletonAnimation* figure_ = nullptr;
  int figureTaps_ = 0;
  bool backKeyInstalled_ = false;
};
