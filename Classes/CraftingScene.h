// The workshop screen: item tiles with their recipes, crafting, wearing and selling, the stock
// of ingredients, and the panel of the weapons worn now.
#pragma once

#include <functional>  // tab and close actions
#include <string>      // item ids

#include "ScreenFurniture.h"
#include "Workshop.h"
#include "engine/Layer.h"

namespace eng {
class Node;
class Scene;
namespace ui {
class Button;
class ImageView;
class ScrollView;
}  // namespace ui
}  // namespace eng

class CraftingScene : public eng::Layer {
 public:
  // Neither gives null.
  static eng::Scene* createScene();
  static CraftingScene* create();
  bool init() override;

  // Rebuilds the tiles of a tab.
  void UpdateItems(EItemType tab);
  void craftCallback(const std::string& id);
  void equipCallback(const std::string& id);
  void sellCallback(const std::string& id);
  // "close" closes the info panel; an item id opens it for that item.
  void itemInfoCallback(const std::string& name);
  // Opens the panel of the weapons worn now, or closes it when open.
  void ShowEquip();
  void menuBackCallback();

  eng::ui::ScrollView* itemView = nullptr;
  CurrencyBars bars;
  EItemType curTab = EItemType::ItemTypeCraft;

 private:
  void AddTab(const char* name, float x, float width, std::function<void()> onTap);
  void AddTile(const ItemTile& tile, float x);
  void AddRecipe(eng::Node* tileNode, const ItemTile& tile);
  void AddTileButtons(eng::Node* tileNode, const ItemTile& tile);
  // A frame button with the item's icon, acting as the info button of that item.
  eng::ui::Button* ItemFrame(const std::string& frame, const std::string& id);
  eng::ui::ImageView* OpenPanel(const char* name, std::function<void()> onClose);
  std::string BonusLine(const std::string& id);
  void AddEquipRow(eng::Node* panel, int row);
};
