/*
 * Runs a piece of loot from its appearance to its credit. Creation gives it a body and a picture,
 * though an ingredient may lose its draw and be discarded at once. A touch or the timer starts a
 * flight towards a screen counter, and a delayed call then credits the drop to the saved data or
 * the battle scene and removes it. The credited_ flag and the shared "credit" timer name keep
 * repeated flights from paying twice. While it exists, the drop is listed in GameSingleton's
 * listDropItem.
 */
#include "DropItem.h"

#include <algorithm>  // remove from the drop list
#include <cstdlib>    // lrand48, drand48

#include "BattleSceneHooks.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSingleton.h"
#include "PlayerCharacter.h"
#include "TableField.h"
#include "engine/ActionCatmullRom.h"
#include "engine/ActionInterval.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace {

// Indexed by EType, so the order must follow the enum: DropHpPotion is 9 and finds "hp_potion".
// DropIngredient, 12, lies past the end, and EffectName's range check keeps it out.
constexpr const char* kPictures[] = {
    "coin_gold", "apple",  "grape",        "cherry",  "strawberry", "orange",       "lemon",
    "dragon_fruit", "avocado", "hp_potion", "mp_potion", "speed_potion",
};
constexpr float kDropRadiusMetres = 1.5625f;
// Equal to the gold flight and the fade, so a coin is credited about when it arrives.
constexpr float kCreditDelay = 0.3f;

}  // namespace

// The type is set before InitSprite, which branches on it, and the body is made first because a
// discarded ingredient switches it off. An ingredient that lost its draw is still returned,
// already dead.
DropItem* DropItem::create(const eng::Vec2& position, EType type, int amount) {
  DropItem* item = eng::initialised(new DropItem());
  item->amount = amount > 0 ? amount : 1;
  item->dropType = type;
  item->InitPhysics(position);
  item->InitSprite();
  return item;
}

DropItem::DropItem() {
  GameSingleton::GetInstance()->listDropItem.push_back(this);
  // Lets the fade in Fly, which runs on this node, reach the picture, which is a child.
  setCascadeOpacityEnabled(true);
  scheduleUpdate();
}

// The list holds plain pointers, so the drop has to take itself out or a dangling one would stay
// behind.
DropItem::~DropItem() {
  auto& drops = GameSingleton::GetInstance()->listDropItem;
  drops.erase(std::remove(drops.begin(), drops.end(), this), drops.end());
}

const char* DropItem::EffectName(EType type) {
  return type >= DropGold && type < DropIngredient ? kPictures[type] : "";
}

void DropItem::InitPhysics(const eng::Vec2& position) {
  b2Filter filter;
  filter.categoryBits = CAT_DROP;
  filter.maskBits = CollisionMask::DROP;
  if (!CreateCircleBody(position, {.linearDamping = 1.f, .radiusMetres = kDropRadiusMetres, .filter = filter})) return;
  // Slides out sideways and slows down.
  body->SetLinearVelocity(b2Vec2(drand48() < 0.5 ? 3.f : -3.f, 0.f));
}

void DropItem::InitSprite() {
  // Ingredients leave before the timer below is set, so they do not gather themselves.
  if (dropType == DropIngredient) return PickIngredient();
  dropEffect = GameSingleton::GetInstance()->PullCachedEffect(EffectName(dropType), eng::Vec2(), true,
                                                              eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
  if (dropEffect) {
    dropEffect->setScale(0.5f);
    addChild(dropEffect);
  }
  // Whole seconds from 5 to 14.
  float gatherDelay = 5.f + static_cast<float>(lrand48() % 10);
  scheduleOnce([this](float dt) { GotoPlayer(dt); }, gatherDelay, "goto_player");
}

std::vector<std::string> DropItem::DroppableIngredients() {
  std::vector<std::string> ids;
  const rapidjson::Value& items = TableMember(DataStore::GetInstance()->itemDoc, "item");
  if (!items.IsObject()) return ids;
  for (auto it = items.MemberBegin(); it != items.MemberEnd(); ++it) {
    // A missing or non-text slot or type reads as "" and leaves the item out.
    if (TableString(TableMember(it->value, "slot")).value_or("") != "none") continue;
    if (TableString(TableMember(it->value, "type")).value_or("") != "ingredient") continue;
    ids.emplace_back(it->name.GetString());
  }
  return ids;
}

// Draws twice: first an id, each equally likely, then that item's own "ratio" as the chance to
// keep it. With four ids and a ratio of 0.2, a given ingredient drops 1/4 * 0.2 = 5% of the time.
// A ratio of 1 or more is always kept.
void DropItem::PickIngredient() {
  std::vector<std::string> ids = DroppableIngredients();
  if (ids.empty()) {
    eng::logWarn("datatable/item.json: no droppable ingredient (slot \"none\", type \"ingredient\"); drop skipped");
    return Discard();
  }
  const std::string& id = ids[static_cast<size_t>(lrand48()) % ids.size()];
  const rapidjson::Value& entry = TableMember(TableMember(DataStore::GetInstance()->itemDoc, "item"), id.c_str());
  double ratio = TableNumber(TableMember(entry, "ratio")).value_or(0.0);
  if (drand48() > ratio) return Discard();
  itemId = id;
  auto* picture = eng::Sprite::create("ui/craft/" + id + ".png");
  picture->setPosition(eng::Vec2());
  picture->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  picture->setScale(0.5f);
  addChild(picture);
}

void DropItem::Discard() {
  // Creation never runs inside a world step, so the body can be switched off at once.
  DisableBody();
  Die();
}

void DropItem::GotoPlayer(float) { Fly(false); }

void DropItem::Collide(GameObject* other, b2Fixture*, b2Fixture*) {
  if (dynamic_cast<PlayerCharacter*>(other)) Fly(true);
}

void DropItem::Fly(bool fade) {
  if (dead || credited_) return;
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  float scroll = layer ? layer->getPositionX() : 0.f;
  bool gold = dropType == DropGold;
  // The targets are fixed screen points turned into layer coordinates. With the layer scrolled to
  // x = -400, gold flies to 50 + 400 = 450, which appears at 50 on an unscaled layer.
  eng::Vec2 destination = gold ? eng::Vec2(50.f - scroll, 670.f) : eng::Vec2(1100.f - scroll, 230.f);
  auto* path = eng::PointArray::create();
  path->addControlPoint(getPosition());
  path->addControlPoint(destination);
  // A later flight replaces the earlier one and starts from wherever the drop is now.
  stopAllActions();
  runAction(eng::CatmullRomTo::create(gold ? 0.3f : 1.f, path));
  if (fade) runAction(eng::FadeOut::create(0.3f));
  // One credit, however many flights: the first one's timer stands.
  if (isScheduled("credit")) return;
  if (gold) {
    scheduleOnce([this](float dt) { AddGold(dt); }, kCreditDelay, "credit");
  } else {
    scheduleOnce([this](float dt) { AddItem(dt); }, kCreditDelay, "credit");
  }
}

void DropItem::AddGold(float) {
  if (credited_) return;
  credited_ = true;
  DataStore::GetInstance()->AddValueInt("gold", amount);
  // Without a battle scene the gold is still saved; just the on-screen text is skipped.
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(GameSingleton::GetInstance()->battleLayer)) {
    battle->UpdateGoldText();
  }
  lateDie(0.01f);
}

void DropItem::AddItem(float) {
  if (credited_) return;
  credited_ = true;
  BattleSceneHooks* battle = BattleSceneHooks::Of(GameSingleton::GetInstance()->battleLayer);
  if (dropType == DropIngredient) {
    DataStore* store = DataStore::GetInstance();
    std::string key = "item_" + itemId;
    // An ingredient with no stored value starts from 0, so its first pickup makes 1.
    if (store->GetValue(key).empty()) store->SetValueInt(key, 0);
    store->AddValueInt(key, 1);
    if (battle) battle->AddGatheredIngredient(itemId);
  } else if (battle) {
    battle->AddItem(dropType);
  }
  lateDie(0.01f);
}

// The argument is ignored: the teardown runs at once, within the credit call. The effect came from
// a shared cache, so it goes back to the pool before the drop is removed.
void DropItem::lateDie(float) {
  if (dropEffect) {
    dropEffect->gotoPool();
    dropEffect = nullptr;
  }
  Die();
  DisableBody();
  RemoveNow();
}
