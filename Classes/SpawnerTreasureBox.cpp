// The end of an endless floor: a treasure box where the last enemy fell, opened by a tap or on
// its own, paying gold in a shower of coins or a gem.
#include <cstdlib>  // lrand48

#include "BattleSceneHooks.h"
#include "DataStore.h"
#include "Effect.h"
#include "GameSingleton.h"
#include "Spawner.h"
#include "engine/ActionCatmullRom.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Button.h"

namespace {

// Seconds from the box's appearance to its automatic opening and to the forced win, then from a
// tap to the win.
constexpr float kAutoOpenSeconds = 15.f;
constexpr float kForcedWinSeconds = 25.f;
constexpr float kWinAfterTapSeconds = 5.f;
constexpr int kTopZ = 100000;
// Loot and shine start 50 above the box's position; the two counters are the points in the UI
// layer where the coins and the gem end their flight.
const eng::Vec2 kLootLift(0.f, 50.f);
const eng::Vec2 kGoldCounter(450.f, 670.f);
const eng::Vec2 kGemCounter(650.f, 670.f);

// A battle-layer point in the UI layer's space (the UI layer does not scroll).
eng::Vec2 OnUiLayer(const eng::Vec2& battlePoint) {
  // Goes through world space, since the two layers have their own transforms. With either layer
  // gone the point comes back unchanged.
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->battleLayer || !game->uiLayer) return battlePoint;
  return game->uiLayer->convertToNodeSpace(game->battleLayer->convertToWorldSpace(battlePoint));
}

// The key tells the wins apart: the forced one and the one after a tap are separate timers on the
// battle layer. Without battle hooks nothing is scheduled.
void ScheduleWin(float delay, const char* key) {
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(layer)) {
    layer->scheduleOnce([battle](float dt) { battle->WinGame(dt); }, delay, key);
  }
}

void RefreshGold() {
  if (BattleSceneHooks* battle = BattleSceneHooks::Of(GameSingleton::GetInstance()->battleLayer)) {
    battle->UpdateGoldText();
  }
}

}  // namespace

bool Spawner::ClearedBefore() const {
  DataStore* store = DataStore::GetInstance();
  const std::string& dungeon = GameSingleton::GetInstance()->infiniteId;
  // The stored stage is appended to the dungeon id: for id "d1" at stage "3" the key is
  // "clear_d13", and a value other than 0 means cleared.
  return store->GetValueInt("clear_" + dungeon + store->GetValue("dp_stage_" + dungeon)) != 0;
}

void Spawner::ShowTreasureBox() {
  GameSingleton* game = GameSingleton::GetInstance();
  eng::Node* layer = game->battleLayer;
  if (!layer) return;
  bool clearedBefore = ClearedBefore();
  // One chance in five, and none on a floor cleared before. This draw picks the box's skeleton and
  // the loot of the automatic opening.
  bool gem = lrand48() % 5 == 0 && !clearedBefore;
  // Scheduled before the box is loaded, so the floor ends even if the box fails to load or is left
  // alone.
  ScheduleWin(kForcedWinSeconds, "win_force");
  const char* path = gem ? "effect/box_zem/box_zem" : "effect/box_01/box_01";
  box_ = eng::SkeletonAnimation::createWithJsonFile(std::string(path) + ".json", std::string(path) + ".atlas", 1.5f);
  if (!box_->isLoaded()) {
    // With box_ null, OpenTreasureBox skips the animation and the loot starts from
    // lastEnemyDeathPos instead.
    box_ = nullptr;
    // No box to show: the floor's loot is still paid.
    eng::logError("%s.json: the treasure box did not load; opening it at once", path);
    OpenTreasureBox(gem);
    return;
  }
  eng::Vec2 position = game->lastEnemyDeathPos;
  box_->setAnimation(0, "locked", true);
  box_->setPosition(position);
  box_->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  box_->setName(kBoxName);
  box_->setScale(1.f);
  box_->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
  // A lower position gives a higher z, so the box covers what stands behind it: y 310 gives 360 /
  // 720 * 50 = 25.
  layer->addChild(box_, static_cast<int>((670.f - position.y) / 720.f * 50.f));

  // The box and the layer's timer may outlive this spawner.
  eng::Handle<Spawner> handle(this);
  if (eng::ui::Button* button = eng::ui::Button::create("ui/skill_bg.png")) {
    button->setScale9Enabled(true);
    button->setContentSize(eng::Size(250.f, 250.f));
    button->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    button->setPosition(eng::Vec2(0.f, 0.f));
    // Fully transparent but still enabled: the button only lends the box a touch area of 250 by
    // 250. As a child of the box it moves with it.
    button->setOpacity(0);
    button->setName(kBoxButtonName);
    button->addTouchEventListener([handle, clearedBefore](eng::Ref*, eng::ui::Widget::TouchEventType type) {
      if (type == eng::ui::Widget::TouchEventType::BEGAN) {
        eng::AudioEngine::getInstance()->playEffect("sound/single_water_drop.mp3");
      }
      // Null once the spawner is gone; the tap then neither pays nor schedules a win.
      Spawner* alive = handle.get();
      if (type != eng::ui::Widget::TouchEventType::ENDED || !alive) return;
      alive->OpenTreasureBox(lrand48() % 10 == 0 && !clearedBefore);
      ScheduleWin(kWinAfterTapSeconds, "win");
    });
    box_->addChild(button, 5000);
  }
  if (eng::Sprite* shadow = eng::Sprite::create("sprite/shadow.png")) {
    shadow->setPosition(eng::Vec2(0.f, 5.f));
    shadow->setOpacity(80);
    shadow->setBlendFunc(eng::BlendFunc::ALPHA_NON_PREMULTIPLIED);
    shadow->setScale(1.3f);
    box_->addChild(shadow);
  }
  layer->scheduleOnce(
      [handle, gem](float) {
        // OpenTreasureBox removes this timer by its key when a tap comes first.
        if (Spawner* alive = handle.get()) alive->OpenTreasureBox(gem);
      },
      kAutoOpenSeconds, "recv");
}

void Spawner::OpenTreasureBox(bool gem) {
  // A tap and the automatic opening may both come: the loot is paid once.
  if (boxOpened_) return;
  // Set before anything is paid, so a second call returns above.
  boxOpened_ = true;
  eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
  if (layer) layer->unschedule("recv");
  if (box_) {
    if (auto* button = dynamic_cast<eng::ui::Button*>(box_->getChildByName(kBoxButtonName))) {
      button->setEnabled(false);
      button->setVisible(false);
    }
    box_->setAnimation(0, "idle", false);
    eng::SkeletonAnimation* box = box_;
    // Captures the box and not the spawner: the listener belongs to the box, which may live
    // longer. The name check passes over the end of other animations, and the visibility check
    // lets the shine appear once.
    box_->setCompleteListener([box](const std::string& animationName) {
      if (animationName != "idle" || !box->isVisible()) return;
      GameSingleton* game = GameSingleton::GetInstance();
      Effect* shine = game->PullCachedEffect("levelup", box->getPosition() + kLootLift, false, eng::BlendFunc::ADDITIVE);
      if (shine && game->battleLayer) {
        shine->setScale(0.5f);
        shine->fixedDepth = true;
        game->battleLayer->addChild(shine, kTopZ);
      }
      box->setVisible(false);
    });
  }
  if (gem) {
    GiveBoxGem();
    return;
  }
  if (!layer) return;
  // The layer's timer may outlive this spawner.
  layer->schedule(
      [handle = eng::Handle<Spawner>(this)](float) {
        // Ten repeats after the first call make eleven payments, 0.2 s apart. Each adds the full
        // drop, so a drop of 20 pays 220 in about two seconds, well within the 5 s before the win
        // after a tap.
        if (Spawner* alive = handle.get()) alive->GiveBoxGold();
      },
      0.2f, 10, 0.1f, "give_gold");
}

void Spawner::GiveBoxGold() {
  GameSingleton* game = GameSingleton::GetInstance();
  // The opened box is hidden, not removed, so its position still serves for the later coins.
  eng::Vec2 from = OnUiLayer((box_ ? box_->getPosition() : game->lastEnemyDeathPos) + kLootLift);
  Effect* coin = game->PullCachedEffect("coin_gold", from, true, eng::BlendFunc::ALPHA_PREMULTIPLIED);
  if (coin && game->uiLayer) {
    coin->setScale(0.5f);
    coin->fixedDepth = true;
    game->uiLayer->addChild(coin, kTopZ);
    eng::PointArray* path = eng::PointArray::create();
    path->addControlPoint(from);
    // The middle point lies halfway across and 100 above the start, which bends the flight: from
    // (250, 300) the coin passes (350, 400) on its way to the counter.
    path->addControlPoint(eng::Vec2((from.x + kGoldCounter.x) / 2.f, from.y + 100.f));
    path->addControlPoint(kGoldCounter);
    coin->runAction(eng::Sequence::create(eng::CatmullRomTo::create(0.5f, path),
                                          eng::CallFunc::create([coin] { coin->gotoPool(); })));
  }
  eng::AudioEngine::getInstance()->playEffect("sound/gold_get.mp3");
  DataStore* store = DataStore::GetInstance();
  // Paid whether or not a coin could be drawn; the coin is only for show.
  store->AddValueInt("gold", store->GetDPDropGold(game->infiniteId, game->infiniteStage));
  RefreshGold();
}

void Spawner::GiveBoxGem() {
  GameSingleton* game = GameSingleton::GetInstance();
  eng::Vec2 from = OnUiLayer((box_ ? box_->getPosition() : game->lastEnemyDeathPos) + kLootLift);
  // Without a UI layer no picture is made, but the gem is still added to the store below.
  eng::Sprite* gem = game->uiLayer ? eng::Sprite::create("ui/ui_zem.png") : nullptr;
  if (gem) {
    gem->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    gem->setScale(0.5f);
    gem->setPosition(from);
    game->uiLayer->addChild(gem, kTopZ);
    // The picture removes itself on arrival, so nothing else has to keep track of it.
    gem->runAction(eng::Sequence::create(eng::MoveTo::create(0.5f, kGemCounter), eng::RemoveSelf::create()));
  }
  eng::AudioEngine::getInstance()->playEffect("sound/gold_get.mp3");
  DataStore::GetInstance()->AddValueInt("gem", 1);
  RefreshGold();
}
