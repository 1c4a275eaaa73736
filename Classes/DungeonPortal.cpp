/*
 * Places one dungeon's portal on the home base: an animated picture with a shadow, a caption and
 * an invisible button over it. The constructor first settles from saved progress whether the
 * dungeon is open, and that answer picks the animation, the caption and what a tap does. It is not
 * worked out again, so new progress shows once the portal is built anew. The caption hangs on the
 * picture and is skipped without it, while the button is added either way.
 */
#include "DungeonPortal.h"

#include <cstdint>  // opacity
#include <utility>  // moving the handler

#include "ButtonTap.h"
#include "DataStore.h"
#include "ScreenFurniture.h"
#include "TableField.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

constexpr float kShadowDrop = 110.f;
constexpr std::uint8_t kShadowOpacity = 80;
constexpr float kShadowScale = 3.f;
constexpr float kLabelSize = 22.f;
constexpr float kLabelScale = 1.7f;
constexpr float kLabelY = 180.f;
constexpr int kLabelDepth = 1000000;
constexpr int kButtonDepth = 5000;

// A missing key and a value that is not text both give the fallback.
std::string Text(const rapidjson::Value& entry, const char* key, const char* fallback) {
  return TableString(TableMember(entry, key)).value_or(fallback);
}

float Number(const rapidjson::Value& entry, const char* key) {
  return static_cast<float>(TableNumber(TableMember(entry, key)).value_or(0.0));
}

// Like the characters, a portal lower on the base is drawn in front.
int PortalDepth(float y, float height) { return static_cast<int>((720.f - (y - height - 50.f)) / 720.f * 50.f); }

}  // namespace

// Compares the floor reached in the required dungeon with that dungeon's "clear", not with this
// entry's own. If the required one has "clear" 10, a saved 9 keeps this portal locked and 10 opens
// it. A required "clear" that is missing counts as 0.
bool DungeonPortal::IsOpen(const rapidjson::Value& entry) {
  DataStore* store = DataStore::GetInstance();
  const std::string required = Text(entry, "req", "none");
  // Read even for "none", as the home base always has.
  const int reached = store->GetValueInt("dp_stage_" + required);
  if (required == "none") return true;
  const rapidjson::Value& needed = TableMember(TableMember(store->infiniteDoc, "infinite"), required);
  if (!needed.IsObject()) {
    eng::logWarn("datatable/infinite.json: dungeon \"%s\" requires \"%s\", which is not in the table; left open",
                 Text(entry, "id", "?").c_str(), required.c_str());
    return true;
  }
  return reached >= TableInt(TableMember(needed, "clear")).value_or(0);
}

// The number is this dungeon's own "clear". The pieces are joined without spaces, so spacing
// before the floor word or the locked mark has to come from the translated texts.
std::string DungeonPortal::Caption(const std::string& dungeonId, const rapidjson::Value& entry, bool open) {
  DataStore* store = DataStore::GetInstance();
  std::string caption = store->GetLocText(dungeonId) + " - " +
                        std::to_string(TableInt(TableMember(entry, "clear")).value_or(0)) + store->GetLocText("Floor");
  if (!open) caption += store->GetLocText("(Locked)");
  return caption;
}

DungeonPortal::DungeonPortal(eng::Node* homeLayer, eng::Node* noticeLayer, const std::string& dungeonId,
                             const rapidjson::Value& entry, std::function<void(const std::string&)> onEnter)
    : id_(dungeonId), open_(IsOpen(entry)) {
  // Without a home layer there is nothing to attach to, so the object keeps its id and open state
  // but builds no nodes.
  if (!homeLayer) return;
  const eng::Vec2 at(Number(entry, "world_x"), Number(entry, "world_y"));
  AddPicture(homeLayer, entry, at);
  AddLabel(entry);
  AddButton(homeLayer, noticeLayer, at, std::move(onEnter));
}

void DungeonPortal::AddPicture(eng::Node* homeLayer, const rapidjson::Value& entry, const eng::Vec2& at) {
  const std::string spine = Text(entry, "spine", "");
  const std::string base = "effect/" + spine + "/" + spine;
  portal_ = eng::SkeletonAnimation::createWithJsonFile(base + ".json", base + ".atlas", kCreateScale);
  if (!portal_->isLoaded()) {
    // The null pointer is what tells AddLabel that there is no picture to hang the caption on.
    portal_ = nullptr;
    eng::logWarn("home base: dungeon \"%s\" has no portal picture %s.json", id_.c_str(), base.c_str());
    return;
  }
  portal_->setScale(kShownScale);
  portal_->setName("portal");
  portal_->setPosition(at);
  portal_->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
  portal_->setAnimation(0, open_ ? "idle" : "lock", true);
  // At y 270 and height 100 the depth is 600 / 720 * 50, cut to 41; at y 630 it is 16, so the
  // lower portal covers the higher one.
  const int depth = PortalDepth(at.y, portal_->getContentSize().height);
  homeLayer->addChild(portal_, depth);
  if (eng::Sprite* shadow = eng::Sprite::create("sprite/shadow.png")) {
    shadow->setPosition(at - eng::Vec2(0.f, kShadowDrop));
    shadow->setOpacity(kShadowOpacity);
    shadow->setScale(kShadowScale);
    // One step behind its own portal, and a child of the layer so that the portal's scale does not
    // apply to it.
    homeLayer->addChild(shadow, depth - 1);
  }
}

void DungeonPortal::AddLabel(const rapidjson::Value& entry) {
  if (!portal_) return;
  label_ = eng::Label::createWithTTF(Caption(id_, entry, open_), DataStore::GetInstance()->fontName, kLabelSize,
                                     eng::Size::ZERO, eng::TextHAlignment::CENTER);
  label_->setScale(kLabelScale);
  label_->enableOutline(eng::Color4B(15, 15, 15, 15));
  label_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // In the portal's own coordinates, so the caption moves and scales with the picture.
  label_->setPosition(portal_->getContentSize().width / 2, kLabelY);
  portal_->addChild(label_, kLabelDepth);
}

void DungeonPortal::AddButton(eng::Node* homeLayer, eng::Node* noticeLayer, const eng::Vec2& at,
                              std::function<void(const std::string&)> onEnter) {
  button_ = eng::ui::Button::create("ui/skill_bg.png");
  button_->setScale9Enabled(true);
  button_->setContentSize(eng::Size(kButtonSide, kButtonSide));
  button_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  button_->setPosition(at);
  // Fully transparent: the player sees the portal, and this node just receives the taps.
  button_->setOpacity(0);
  button_->setName("mine");
  // The listener holds copies rather than this, so it does not depend on the DungeonPortal staying
  // alive. The notice layer is captured as a plain pointer and must outlast the button.
  const bool open = open_;
  button_->addTouchEventListener([open, noticeLayer, id = id_, onEnter = std::move(onEnter)](
                                     eng::Ref*, eng::ui::Widget::TouchEventType type) {
    if (!TapEnded(type)) return;
    if (!open) return ShowScreenMessage(noticeLayer, DataStore::GetInstance()->GetLocText("clear_prev_dungeon"));
    // The handler may be empty, and calling an empty std::function would throw.
    if (onEnter) onEnter(id);
  });
  homeLayer->addChild(button_, kButtonDepth);
}
