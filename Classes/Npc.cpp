/*
 * Builds an NPC, runs its speech, and shows its two dialogs on the UI layer. A short timer set in
 * create starts combat and shows the first entry of dialogList; after that each finished tap takes
 * the next entry, which becomes either a speech label on the NPC or the offer to join. Contact
 * with a hero opens the enhancement dialog, which goes from a list of owned characters to a
 * question about the chosen one. Dialogs are found by node name and their buttons reach the NPC by
 * id, so neither side holds a pointer to the other.
 */
#include "Npc.h"

#include "BattleSceneHooks.h"
#include "DataStore.h"
#include "GameSingleton.h"
#include "TableField.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"

namespace {

using TouchType = eng::ui::Widget::TouchEventType;

// Node names under the UI layer. A dialog counts as open while a child of this name exists, which
// is how the callbacks tell a live answer from a late one.
constexpr const char* kAllyDialog = "dlg";
constexpr const char* kEnhanceDialog = "enhance_dlg";

eng::Size Visible() { return eng::Director::getInstance()->getVisibleSize(); }

// The handler receives touch events of every type, so a callback that should run once per tap has
// to test for ENDED itself.
eng::ui::Button* DialogButton(const std::string& title, float fontSize, const eng::Vec2& position,
                              const eng::ui::Widget::ccWidgetTouchCallback& handler) {
  auto* button = eng::ui::Button::create("ui/skill_bg.png");
  button->setTitleFontName(DataStore::GetInstance()->fontName);
  button->setTitleFontSize(fontSize);
  button->setTitleText(title);
  button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button->setPosition(position);
  button->addTouchEventListener(handler);
  return button;
}

// The label gets the fixed name "msg", by which EnhanceSelCallback removes the heading before it
// puts the question in its place. The area is the box the text is laid out in, and its lower left
// corner sits at the given position.
eng::Label* DialogText(const std::string& text, const eng::Size& area, const eng::Vec2& lowerLeft) {
  auto* label = eng::Label::createWithTTF(text, DataStore::GetInstance()->fontName, 32, area);
  label->enableOutline(eng::Color4B::BLACK, 1);
  label->setAnchorPoint(eng::Vec2(0.f, 0.f));
  label->setPosition(lowerLeft);
  label->setName("msg");
  return label;
}

// The character's idle skeleton as the roster draws it, or null (logged).
eng::SkeletonAnimation* RosterSkeleton(const std::string& id, float scale) {
  std::string sprite = TableString(TableMember(DataStore::GetInstance()->GetChar(id), "sprite")).value_or("");
  std::string path = "chars/" + sprite + "/" + sprite;
  auto* skeleton = eng::SkeletonAnimation::createWithJsonFile(path + ".json", path + ".atlas", 1.5f);
  // Callers test for null and simply leave the picture out, so a character whose files fail to
  // load can still be listed and chosen.
  if (!skeleton->isLoaded()) return nullptr;
  skeleton->setScale(scale);
  skeleton->setAnimation(0, "idle", true);
  skeleton->setAnchorPoint(eng::Vec2(0.f, 0.f));
  return skeleton;
}

}  // namespace

// Wraps a member function as a touch callback that holds the NPC's id and no pointer to it.
eng::ui::Widget::ccWidgetTouchCallback Npc::Handler(void (Npc::*method)(eng::Ref*, TouchType)) const {
  // The dialogs live on the UI layer and may outlast the NPC: it is looked up by id, and once it
  // is gone its dialogs just close.
  int npcId = id;
  return [npcId, method](eng::Ref* sender, TouchType type) {
    // The cast also covers an id that belongs to some other kind of object: that counts as gone
    // too. Both dialogs are then closed, since the callback does not know which of them its button
    // sits in.
    if (auto* npc = dynamic_cast<Npc*>(FindGameObject(npcId))) return (npc->*method)(sender, type);
    CloseDialog(kAllyDialog);
    CloseDialog(kEnhanceDialog);
  };
}

// Follows the same steps as PlayerCharacter::Setup, but calls the NPC's own InitPhysics, which
// takes the radius from the character's table entry, and adds the ring and touch area. The
// constructor of the base class has already put the NPC in listPlayer.
Npc* Npc::create(const std::string& name, const eng::Vec2& position) {
  Npc* npc = eng::initialised(new Npc());
  npc->name = name;
  npc->isPlayer = true;
  npc->initData();
  npc->InitPhysics(position, CAT_PLAYER);
  npc->InitSprite(1.f);
  npc->InitNpcUI();
  npc->scheduleOnce([npc](float dt) { npc->initUI(dt); }, 0.01f, "init_ui");
  npc->setScaleX(1.f);
  // Cleared here, before the timer below has LateInit ask the battle scene to start combat.
  GameSingleton::GetInstance()->combatStarted = false;
  // One timer for both, so the first line always follows the late set-up.
  npc->scheduleOnce(
      [npc](float dt) {
        // Running this from a timer gives the caller time to fill dialogList once create has
        // returned. Called directly, ShowDlg would find the list empty and the first line would
        // wait for a tap.
        npc->LateInit(dt);
        npc->ShowDlg(dt);
      },
      0.001f, "npc_start");
  return npc;
}

Npc::Npc() = default;

// The radius is the entry's size times three, turned from pixels into metres, and the circle's
// centre is raised by half of it. A statue gets a static body, so contacts cannot push it; the
// other classes are dynamic.
void Npc::InitPhysics(const eng::Vec2& position, CollisionCategory category) {
  const CharacterEntry& entry = Entry();
  float r = entry.size * 3.f / kPixelsPerMetre;
  b2Filter filter;
  filter.categoryBits = category;
  filter.maskBits = CollisionMask::ALL;
  filter.groupIndex = 0;
  // When no body can be made, radius and node position keep their earlier values.
  if (!CreateCircleBody(position, {.type = entry.characterClass == CharacterClass::Statue ? b2_staticBody : b2_dynamicBody,
                                   .radiusMetres = r,
                                   .centreYMetres = r / 2.f,
                                   .filter = filter})) {
    return;
  }
  radius = r;
  setPosition(position);
}

// Adds the hidden selection ring and an invisible 160 by 160 button around the NPC's origin that
// catches taps.
void Npc::InitNpcUI() {
  auto* ring = eng::Sprite::create("ui/ring_selected.png");
  ring->setPosition(eng::Vec2(15.f, -50.f));
  ring->setVisible(false);
  addChild(ring, getLocalZOrder() - 1);
  // Shared with the base class: PlayerCharacter::update keeps the marker's depth below the
  // character and unselected hides it.
  marker = ring;

  auto* touchArea = eng::ui::Button::create("ui/skill_bg.png");
  touchArea->setScale9Enabled(true);
  touchArea->setContentSize(eng::Size(160.f, 160.f));
  touchArea->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  touchArea->setPosition(eng::Vec2(0.f, 0.f));
  touchArea->setOpacity(0);
  touchArea->addTouchEventListener([this](eng::Ref* sender, TouchType type) { TouchCallback(sender, type); });
  addChild(touchArea);
}

void Npc::TouchCallback(eng::Ref*, TouchType type) {
  // A tap sends several events, and ShowDlg uses up an entry on each call, so only the end of the
  // touch may count.
  if (type == TouchType::ENDED) ShowDlg(0.f);
}

// Both layers may be absent, in which case the matching step is left out.
void Npc::LateInit(float) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(game->battleLayer)) battle->startCombat();
  if (!game->uiLayer) return;
  if (eng::Node* notice = game->uiLayer->getChildByName("levelup")) notice->setVisible(false);
}

// Takes one entry off the front of dialogList. With "hello" and "ask_ally" queued, the start timer
// shows the text for "hello" and the first tap brings up the offer. Once the list is empty, taps
// change nothing and the last line stays.
void Npc::ShowDlg(float) {
  if (dialogList.empty()) return;
  std::string key = dialogList.front();
  dialogList.pop_front();
  if (key == "ask_ally") return ShowAllyOffer();
  // This entry is used up without showing anything; the enhancement list is opened by Collide. The
  // key has the same text as kEnhanceDialog, but here it is an entry of dialogList.
  if (key == "enhance_dlg") return;
  ShowText(key);
}

void Npc::ShowText(const std::string& key) {
  // One speech label at a time: the old one goes before the pointer is overwritten.
  if (speechText) speechText->removeFromParentAndCleanup(false);
  DataStore* store = DataStore::GetInstance();
  std::string text = store->GetLocText(key);
  // The searched text is two characters, a backslash and an n, as they stand in the localised
  // string. The first such pair becomes a real line break.
  size_t lineBreak = text.find("\\n");
  if (lineBreak != std::string::npos) text.replace(lineBreak, 2, "\n");
  speechText = eng::Label::createWithTTF(text, store->fontName, 20, eng::Size(250.f, 80.f));
  speechText->enableOutline(eng::Color4B::BLACK, 1);
  speechText->setAnchorPoint(eng::Vec2(0.f, 0.f));
  speechText->setPosition(eng::Vec2(20.f, 150.f));
  addChild(speechText);
  KeepLabelsReadable();
}

// Puts the two answers 150 to either side of the screen's centre. The named parent node lets
// CloseDialog remove both at once.
void Npc::ShowAllyOffer() {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  if (!ui) return;
  DataStore* store = DataStore::GetInstance();
  eng::Size visible = Visible();
  auto* dialog = eng::Node::create();
  dialog->setName(kAllyDialog);
  ui->addChild(dialog, 1);
  float y = visible.height - 300.f;
  auto* accept = DialogButton(store->GetLocText("accept"), 30, eng::Vec2(visible.width / 2 - 150.f, y),
                              Handler(&Npc::acceptAlly));
  auto* refuse = DialogButton(store->GetLocText("refuse"), 30, eng::Vec2(visible.width / 2 + 150.f, y),
                              Handler(&Npc::refuseAlly));
  for (auto* button : {accept, refuse}) {
    button->setOpacity(200);
    dialog->addChild(button, 2000);
  }
}

// Static, so a button's callback can still close its dialog when the NPC no longer exists. Without
// a UI layer it does nothing.
void Npc::CloseDialog(const std::string& dialogName) {
  if (eng::Node* ui = GameSingleton::GetInstance()->uiLayer) ui->removeChildByName(dialogName);
}

void Npc::acceptAlly(eng::Ref*, TouchType) {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  // The first touch event decides; the offer is gone after it.
  if (!ui || !ui->getChildByName(kAllyDialog)) return;
  DataStore* store = DataStore::GetInstance();
  CharacterInfo owned;
  // A character already owned is neither added again nor given a slot, but the NPC still answers
  // and the offer closes.
  if (!store->GetCharacterInfo(name, owned)) {
    store->AddCharacter(name, 1);
    // Takes the first empty slot of char_0 to char_4: with char_0 and char_1 filled, the newcomer
    // goes into char_2. If all five are taken, it joins the roster only and the formation stays as
    // it is.
    for (int slot = 0; slot < 5; ++slot) {
      std::string key = "char_" + std::to_string(slot);
      if (!store->GetValue(key).empty()) continue;
      store->SetValue(key, name);
      // Without this the name would be written into every remaining empty slot.
      break;
    }
  }
  ShowText("ally_accept");
  CloseDialog(kAllyDialog);
}

void Npc::refuseAlly(eng::Ref*, TouchType) {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  if (!ui || !ui->getChildByName(kAllyDialog)) return;
  ShowText("ally_refuse");
  CloseDialog(kAllyDialog);
}

void Npc::Collide(GameObject* other, b2Fixture*, b2Fixture*) {
  // Npc derives from PlayerCharacter, so the second cast is needed to keep two NPCs that touch
  // from opening the list.
  if (!dynamic_cast<PlayerCharacter*>(other) || dynamic_cast<Npc*>(other)) return;
  ShowText("enhance_dlg_4");
  ShowEnhanceList();
}

void Npc::ShowEnhanceList() {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  if (!ui) return;
  DataStore* store = DataStore::GetInstance();
  eng::Size visible = Visible();
  // Each contact with a hero comes through here, so the previous dialog is removed first;
  // otherwise dialogs of the same name would pile up and CloseDialog would be called for one while
  // others remained.
  CloseDialog(kEnhanceDialog);
  auto* dialog = eng::Node::create();
  dialog->setName(kEnhanceDialog);
  ui->addChild(dialog, 1);
  dialog->addChild(DialogText(store->GetLocText("choose_ingredient"), eng::Size(600.f, 80.f),
                              eng::Vec2(200.f, visible.height * 0.8f)));

  auto* list = eng::ui::ScrollView::create();
  list->setName("scrollview");
  list->setContentSize(eng::Size(600.f, visible.height - 350.f));
  list->setPosition(eng::Vec2(100.f, 200.f));
  list->setScrollBarWidth(4.f);
  list->setScrollBarPositionFromCorner(eng::Vec2(2.f, 2.f));
  list->setScrollBarColor(eng::Color3B::WHITE);
  list->setInnerContainerSize(eng::Size(600.f, 1120.f));
  dialog->addChild(list);

  const rapidjson::Value& characters = TableMember(store->characterDoc, "character");
  // A missing character table leaves the dialog open with its heading and an empty list.
  if (!characters.IsObject()) return;
  int cell = 0;
  for (auto it = characters.MemberBegin(); it != characters.MemberEnd(); ++it) {
    const rapidjson::Value& entry = it->value;
    std::string id = TableString(TableMember(entry, "id")).value_or(it->name.GetString());
    CharacterInfo owned;
    // Only playable characters the player owns get a button. Skipped entries do not advance cell,
    // so the grid has no gaps.
    if (TableInt(TableMember(entry, "playable")).value_or(0) == 0 || !store->GetCharacterInfo(id, owned)) continue;
    auto* button = eng::ui::Button::create("ui/skill_bg.png");
    // The name carries the choice: EnhanceSelCallback reads the character's id back from it.
    button->setName(id);
    button->setTitleFontSize(30);
    eng::Size size = button->getContentSize();
    button->setAnchorPoint(eng::Vec2(0.f, 0.f));
    // Three columns, filled from row 6 downwards. Cell 4 lands in column 1 (4 % 3) and row 5 (6 -
    // 4 / 3), so at one button width across and five heights up. The inner casts cut the position
    // to whole units.
    button->setPosition(eng::Vec2(static_cast<float>(static_cast<int>((cell % 3) * size.width)),
                                  static_cast<float>(static_cast<int>((6 - cell / 3) * size.height))));
    button->setOpacity(200);
    button->addTouchEventListener(Handler(&Npc::EnhanceSelCallback));
    if (auto* skeleton = RosterSkeleton(id, 0.22f)) {
      skeleton->setPosition(eng::Vec2(50.f, 10.f));
      button->addChild(skeleton, 1000);
    }
    // The name in the current language, or the id when the table has none for it.
    std::string shownName =
        TableString(TableMember(entry, ("name_" + store->language).c_str())).value_or(id);
    auto* label = eng::Label::createWithTTF(shownName, store->fontName, 18);
    label->setAnchorPoint(eng::Vec2(0.f, 0.f));
    label->setPosition(eng::Vec2(0.f, 130.f));
    button->addChild(label, 1000);
    list->addChild(button, 2000);
    ++cell;
  }
}

// Second step of the enhancement dialog: the same dialog node stays, while its list and heading
// give way to the question, a larger picture and two answers.
void Npc::EnhanceSelCallback(eng::Ref* sender, TouchType type) {
  eng::Node* ui = GameSingleton::GetInstance()->uiLayer;
  eng::Node* dialog = ui ? ui->getChildByName(kEnhanceDialog) : nullptr;
  auto* chosen = dynamic_cast<eng::Node*>(sender);
  if (type != TouchType::ENDED || !dialog || !chosen) return;
  // The button is removed with the list below; its name is all that is needed.
  const std::string id = chosen->getName();
  dialog->removeChildByName("scrollview");
  // Must come before the question is added, because DialogText names that label "msg" as well.
  dialog->removeChildByName("msg");
  DataStore* store = DataStore::GetInstance();
  eng::Size visible = Visible();
  eng::Label* question = DialogText(store->GetLocText("ask_enhancement"), eng::Size(600.f, 120.f),
                                    eng::Vec2(200.f, visible.height - 200.f));
  question->setAlignment(eng::TextHAlignment::LEFT, eng::TextVAlignment::TOP);
  dialog->addChild(question);
  if (auto* skeleton = RosterSkeleton(id, 0.7f)) {
    skeleton->setPosition(eng::Vec2(200.f, 300.f));
    dialog->addChild(skeleton, 1000);
  }
  auto* enhance = DialogButton(store->GetLocText("Enhance"), 32, eng::Vec2(200.f, 150.f),
                               Handler(&Npc::EnhanceCallback));
  auto* cancel = DialogButton(store->GetLocText("Cancel"), 32, eng::Vec2(370.f, 150.f),
                              Handler(&Npc::EnhanceCancelCallback));
  for (auto* button : {enhance, cancel}) {
    button->setScale9Enabled(true);
    button->setContentSize(eng::Size(160.f, 160.f));
    dialog->addChild(button);
  }
}

void Npc::EnhanceCallback(eng::Ref*, TouchType type) {
  // The enhancement itself has no rules yet: both answers close the dialog.
  if (type == TouchType::ENDED) CloseDialog(kEnhanceDialog);
}

void Npc::EnhanceCancelCallback(eng::Ref*, TouchType type) {
  if (type == TouchType::ENDED) CloseDialog(kEnhanceDialog);
}
