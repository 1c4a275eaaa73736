// The roster screen ("Manage Party"): the owned and recruitable characters as a scrolling row of
// cards under a row of filters, and the character panel with its stats and actions: the five-slot
// formation, levelling up, selling, leaving the party, recruiting and the hero's costume.
#pragma once

#include <functional>  // question answers
#include <string>      // character ids

#include "Roster.h"
#include "ScreenFurniture.h"
#include "engine/Layer.h"
#include "engine/ui/Widget.h"

namespace eng {
class Scene;
namespace ui {
class Button;
class ScrollView;
}  // namespace ui
}  // namespace eng

class ManagementScene : public eng::Layer {
 public:
  using EFilterChar = Roster::EFilterChar;
  using TouchType = eng::ui::Widget::TouchEventType;

  // Neither gives null.
  static eng::Scene* createScene();
  static ManagementScene* create();
  bool init() override;
  // Decorates one bare card a frame, the first that has scrolled into view.
  void update(float dt) override;

  // Closes the panel and rebuilds the card row.
  void FilterCharacter(EFilterChar filter);
  void SelectCharacter(const std::string& id);
  // The five class filters; the costume filter always stays.
  void ShowFilterBtns(bool show);
  // The panel's formation and level-up buttons.
  void EnableBtns(bool enable);
  // The frozen picture of the formation, only in the party layout.
  void ShowFormation();

  void SelectCharCallback(eng::Ref* sender, TouchType type);
  void SetFormationCallback(eng::Ref* sender, TouchType type);
  void SetSlotCallback(eng::Ref* sender, TouchType type);
  void LevelUp(eng::Ref* sender, TouchType type);
  void SellCallBack(eng::Ref* sender, TouchType type);
  void UndeployCallback(eng::Ref* sender, TouchType type);
  void RecruitCallback(eng::Ref* sender, TouchType type);
  void BuyCostumeCallback(eng::Ref* sender, TouchType type);
  void ToggleCostumeCallback(eng::Ref* sender, TouchType type);
  void closeCharaCallback(eng::Ref* sender, TouchType type);
  void menuBackCallback(eng::Ref* sender, TouchType type);

  eng::ui::ScrollView* rosterView = nullptr;
  // The selected character's figure (or a stand-in when it cannot be loaded); the panel's rows
  // and buttons hang on it.
  eng::Node* charSkeleton = nullptr;
  eng::Node* formationView = nullptr;
  std::string selectedId;
  eng::Node* slotPicker = nullptr;
  CurrencyBars bars;
  EFilterChar curFilter = Roster::FilterFriend;

 private:
  void BuildFilterButtons();
  void AddCard(const std::string& id, int index);
  void DecorateCard(eng::ui::Button* card);
  void ClosePanel();
  void BuildPanelFrame(const std::string& id, bool partyLayout);
  void AddStory(const std::string& id, const std::string& actualId);
  void AddStatRows(const std::string& id, bool partyLayout);
  void AddPartyButtons(const std::string& id);
  void AddCostumeButtons(const std::string& id, const std::string& actualId);
  eng::ui::Button* AddPanelButton(const std::string& name, const std::string& titleKey, const eng::Vec2& at,
                                  void (ManagementScene::*handler)(eng::Ref*, TouchType));
  void AddStars(eng::Node* parent, const std::string& id, float centreX, float y);
  // Something bought with gold or gems: the check before asking, the payment on yes, the
  // question's key and the analytics action.
  struct Purchase {
    Roster::Outcome (*check)(const std::string& id);
    Roster::Outcome (*pay)(const std::string& id);
    const char* question;
    const char* action;
  };
  // Refuses with a message, or asks and on yes pays, reports and runs after.
  void OfferPurchase(const std::string& id, const Purchase& purchase, std::function<void()> after);
  // A yes/no question, unless one is already open.
  void Ask(const std::string& name, const std::string& messageKey, std::function<void()> onYes);
  void ShowMessage(const std::string& key);
  void ShowRefusal(Roster::Outcome outcome, const char* goldKey = "not_enough_gold");

  // The filter the card row was built with; selecting the hero switches curFilter but not this.
  EFilterChar rowFilter_ = Roster::FilterFriend;
  float cardWidth_ = 240.f;
};
