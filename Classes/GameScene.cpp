/*
 * Runs one battle from building the stage to reporting its end. Creation sets up the shared battle
 * state and the stage; initUI must follow once the layer has a parent, because it hangs the
 * controls beside the layer and starts the timers. Each frame then advances respawns, camera,
 * clock, cool-downs, the defeat check, front lines and physics. Hero buttons, field placement and
 * auto battle all end in PlacePendingHero, which charges spawn power and starts the slot's
 * cool-down. Skills, items and outcomes are handed to helpers that work on this scene, and an
 * optional observer hears of the final report and the exit.
 */
#include "GameScene.h"

#include <algorithm>  // clamping the camera and the cool-downs
#include <cmath>      // rounding the clock
#include <cstdlib>    // lrand48 for the music
#include <set>        // the characters a stage can show

#include "Autopilot.h"
#include "BattleItems.h"
#include "BattleOutcome.h"
#include "BattleShare.h"
#include "CharacterClassField.h"
#include "ButtonTap.h"
#include "DataStore.h"
#include "EndlessLevelUp.h"
#include "EnemyCharacter.h"
#include "FloatingMessage.h"
#include "GameSingleton.h"
#include "GlobalSkills.h"
#include "KeyBindings.h"
#include "Level.h"
#include "Level2.h"
#include "MsgDlg.h"
#include "PlayerCharacter.h"
#include "Roster.h"
#include "SceneFlow.h"
#include "ScreenFurniture.h"
#include "Spawner.h"
#include "StageShortcut.h"
#include "StoryBubble.h"
#include "TableField.h"
#include "TempScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/tmx/TMXTiledMap.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "platform/AnalyticsService.h"
#include "platform/GameStart.h"

namespace {

constexpr const char* kBattleMusic[] = {"music/collision.mp3", "music/cave.mp3", "music/dazzling_forest.mp3",
                                        "music/raid.mp3"};
constexpr float kSpawnAreaWidth = 450.f;
// The share of the remaining distance the camera covers per second, before it is scaled by the
// frame time.
constexpr float kCameraFollow = 0.3f;
constexpr float kCameraWizardOffset = 300.f;
constexpr float kWizardFrontGap = 200.f;
// Cool-downs run from 0 to 1, so at this rate a slot is ready after five seconds.
constexpr float kEmptySlotCooldownRate = 0.2f;
// Auto battle stops sending once the player's side outnumbers the enemy by this many: against 4
// enemies it pauses at 15 units.
constexpr size_t kAutoBattleMaxLead = 11;

// Kept outside the scene, so an observer set before a battle exists is still there for later ones;
// an empty function means nobody listens.
GameScene::BattleObserver& Observer() {
  static GameScene::BattleObserver observer;
  return observer;
}

eng::Scheduler* Scheduler() { return eng::Director::getInstance()->getScheduler(); }

b2Vec2 Metres(const eng::Vec2& pixels) { return b2Vec2(pixels.x / kPixelsPerMetre, pixels.y / kPixelsPerMetre); }

// Slot 3 is stored under "char_3".
std::string SlotKey(int slot) { return "char_" + std::to_string(slot); }

CharacterClass HeroClass(const std::string& heroId) { return ClassField(DataStore::GetInstance()->GetChar(heroId)); }

}  // namespace

void GameScene::SetBattleObserver(BattleObserver observer) { Observer() = std::move(observer); }

eng::Scene* GameScene::createScene() {
  eng::Scene* scene = eng::Scene::create();
  GameScene* layer = GameScene::create();
  if (!layer) return scene;
  scene->addChild(layer);
  // Needs the addChild above: initUI attaches the control layer to this layer's parent.
  layer->initUI();
  layer->PlayBattleMusic();
  if (host::gameStart().autopilot) {
    if (Autopilot* pilot = Autopilot::create(layer)) layer->addChild(pilot);
  }
  return scene;
}

GameScene* GameScene::create() { return eng::initialised(new GameScene()); }

GameScene::GameScene() = default;

GameScene::~GameScene() = default;

bool GameScene::init() {
  if (!eng::Layer::init()) return false;
  SetUpBattle();
  return true;
}

// Scene set-up: a fresh physics world, the stage, the per-frame step, touches, empty meters.
void GameScene::SetUpBattle() {
  GameSingleton* game = GameSingleton::GetInstance();
  game->BeginBattle(this);
  // An earlier battle may have left the fast scale on the shared scheduler; initUI applies the
  // saved speed later.
  Scheduler()->setTimeScale(1.f);
  game->spawnAreaWidth = kSpawnAreaWidth;
  // Pictures only earlier screens showed (their maps, their units' pages) would pile up stage
  // after stage; what the pools still hold stays.
  eng::Director::getInstance()->getTextureCache()->removeUnusedTextures();
  DataStore* store = DataStore::GetInstance();
  // Taken before anything is earned, so the report can compare against it.
  report.goldAtStart = store->GetValueInt("gold");
  // A dungeon run reports stage 0 and names its dungeon and floor instead; an ordinary stage
  // leaves the dungeon empty and the floor 0.
  report.stage = game->isInfiniteMode ? 0 : game->curZone;
  report.dungeon = game->isInfiniteMode ? game->infiniteId : "";
  report.floor = game->isInfiniteMode ? store->GetValueInt("dp_stage_" + game->infiniteId) : 0;
  BuildStage();
  scheduleUpdate();
  InstallTouch();
}

void GameScene::BuildStage() {
  GameSingleton* game = GameSingleton::GetInstance();
  const std::string mapPath = "map/" + game->mapName + ".tmx";
  Level* level = game->isInfiniteMode ? Level2::create(mapPath, this) : Level::create(mapPath, this);
  // Cleared before the null check, so a failed build leaves no level of an earlier battle behind.
  // It also stays null in infinite mode, where the level is reachable only as this layer's child.
  game->curLevel = nullptr;
  if (!level) {
    // Nothing to fight on: leave as the quit dialog would, without an outcome.
    eng::logError("battle: the stage %s could not be built; leaving the battle", mapPath.c_str());
    report.stageRefused = true;
    // BuildStage runs inside init, before the layer belongs to a scene, so the change of screen
    // waits for a timer.
    scheduleOnce([this](float dt) { LeaveAfterBrokenStage(dt); }, 0.1f, "broken_stage");
    return;
  }
  // GetLevel finds the level by this name.
  level->setName("level");
  addChild(level);
  // The map's size sets the far end of the camera's range in ClampCameraX.
  if (level->tiledMap) game->mapSize = level->tiledMap->getContentSize();
  if (!game->isInfiniteMode) game->curLevel = level;
  PreloadBattlePictures();
}

// A boss's first appearance, or a hero's first speech bubble, once decoded its pictures in the
// middle of a frame.
void GameScene::PreloadBattlePictures() {
  // A set, so a unit that appears in many waves is preloaded once.
  std::set<std::string> names;
  for (const Spawner* spawner : GameSingleton::GetInstance()->listSpawner) {
    for (const std::vector<SpawnInfo>& wave : spawner->waves) {
      for (const SpawnInfo& info : wave) names.insert(info.name);
    }
    names.insert(spawner->boss.name);
    if (spawner->hasFinalBoss) names.insert(spawner->finalBoss.name);
  }
  // Roster heroes are included because the player can send them at any time, not just when a wave
  // brings them.
  for (int slot = 0; slot < Roster::kSlots; ++slot) names.insert(DataStore::GetInstance()->GetValue(Roster::SlotKey(slot)));
  for (const std::string& name : names) {
    // Unfilled slots give an empty name, and "none" is the name an object has before it is given
    // one; neither has pictures to load.
    if (!name.empty() && name != "none") GameObject::PreloadSkeleton(name);
  }
  eng::Director::getInstance()->getTextureCache()->addImage(kBubblePicture);
}

void GameScene::LeaveAfterBrokenStage(float) {
  // Stops the combat and regeneration timers, which initUI starts even when the stage is broken.
  unscheduleAllCallbacks();
  GoTo(GameSingleton::GetInstance()->isInfiniteMode ? Screen::Home : Screen::WorldMap);
}

void GameScene::InstallTouch() {
  auto* listener = eng::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [this](eng::Touch* touch, eng::Event*) { return onTouchBegan(touch); };
  listener->onTouchMoved = [this](eng::Touch* touch, eng::Event*) { onTouchMoved(touch); };
  listener->onTouchEnded = [this](eng::Touch* touch, eng::Event*) { onTouchEnded(touch); };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
  // The wheel moves the layer through the same clamp and rounding as a finger drag.
  InstallWheelScroll(this, [this](float dragX) { setPositionX(std::round(ClampCameraX(getPositionX() + dragX))); });
}

void GameScene::PlayBattleMusic() {
  eng::AudioEngine* audio = eng::AudioEngine::getInstance();
  audio->stopBackgroundMusic();
  const size_t count = sizeof kBattleMusic / sizeof kBattleMusic[0];
  // lrand48 never returns a negative number, so the remainder is a valid index, 0 to 3 for the
  // four tracks.
  audio->playBackgroundMusic(kBattleMusic[static_cast<size_t>(lrand48()) % count], true);
}

// Null when the stage could not be built, so callers have to check.
Level* GameScene::GetLevel() const { return dynamic_cast<Level*>(getChildByName("level")); }

// ---- controls ----

void GameScene::initUI() {
  GameSingleton* game = GameSingleton::GetInstance();
  DataStore* store = DataStore::GetInstance();
  for (size_t i = 0; i < potionCounts.size(); ++i) potionCounts[i] = store->GetValueInt(std::string("num_") + BattleHud::kItemNames[i]);
  host::analytics().logScreen("Management");
  uiLayer_ = eng::Layer::create();
  // A sibling of this layer, not a child: camera movement leaves the controls in place, and
  // pausing the field's tree does not reach them.
  if (eng::Node* scene = getParent()) scene->addChild(uiLayer_, 1);
  game->uiLayer = uiLayer_;
  // Forces the first update to set the hero buttons, before any spawn power has changed.
  game->uiDirty = true;
  // Records of an earlier battle hold pointers to its progress bars, so they are dropped before
  // the new controls are built.
  game->mapRespawn.clear();
  // Filled before the controls are built, so a slot given no rate of its own still recharges.
  heroCooldownRate.fill(kEmptySlotCooldownRate);
  hud.Build(*this, uiLayer_);
  // Both values are a base times a saved scale: a scale of 1.2 gives a regeneration of 8.4 and a
  // maximum of 60.
  game->spawnPowerRegen = 7.f * store->GetValueFloat("spawn_regen_scale");
  game->maxSpawnPower = 50.f * store->GetValueFloat("max_spawn_power_scale");
  StartTimers();
  fastMode = store->GetValueInt("is_fast") == 1;
  Scheduler()->setTimeScale(PlayTimeScale());
  hud.ShowSpeed(fastMode);
  UpdateGoldText();
  ShowTeamStatus();
  KeyBindings::InstallBattleKeys(*this);
}

void GameScene::StartTimers() {
  GameSingleton* game = GameSingleton::GetInstance();
  // Timers are keyed by name, which is how they are cancelled one by one, as autoLevelUpCallback
  // does. Auto battle runs only on ordinary stages, every half second.
  schedule([this](float dt) { updateRegen(dt); }, 0.05f, "update_regen");
  if (!game->isInfiniteMode) schedule([this](float dt) { UpdateAutoBattle(dt); }, 0.5f, "auto_battle");
  scheduleOnce([this](float) { startCombat(); }, kCombatDelaySeconds, "start_combat");
  schedule([this](float dt) { BattleItems::EnablePotions(*this); }, 10.f, "schedulerKey");
  schedule([this](float dt) { MoveWizards(dt); }, 1.f, "wizard_active");
  if (game->isInfiniteMode && DataStore::GetInstance()->GetValueInt("auto_level_up") == 1) {
    autoLevelUp = true;
    hud.ShowAutoLevelUp(true);
    EndlessLevelUp::StartAutoLevelUp(*this);
    // The first run also waits 30 seconds, so the laser is not toggled as soon as the battle
    // opens.
    schedule([this](float) { GlobalSkills::ToggleAutoLaser(*this); }, 30.f, eng::kRepeatForever, 30.f, "auto_laser");
  }
}

float GameScene::PlayTimeScale() const { return fastMode ? kFastTimeScale : 1.f; }

// A hero without a spawn_cost number costs 0, which makes it affordable at any spawn power.
float GameScene::SpawnCost(const std::string& heroId) {
  return static_cast<float>(TableNumber(TableMember(DataStore::GetInstance()->GetChar(heroId), "spawn_cost")).value_or(0.0));
}

// Both sides stand still until this runs once, after the opening delay. Releasing the units comes
// before waking the spawners.
void GameScene::startCombat() {
  GameSingleton* game = GameSingleton::GetInstance();
  for (PlayerCharacter* player : game->listPlayer) player->holdPosition = false;
  for (EnemyCharacter* enemy : game->listEnemy) enemy->holdPosition = false;
  // Loops over a copy, so a spawner that changes the shared list while waking cannot invalidate
  // the iteration.
  std::vector<Spawner*> spawners = game->listSpawner;
  for (Spawner* spawner : spawners) spawner->WakeUp();
  // From here on an empty player list counts as defeat; before combat starts it does not.
  game->combatStarted = true;
}

// ---- per frame ----

void GameScene::update(float dt) {
  // Respawns come first, so a hero returning this frame is in place before the defeat check. Front
  // lines are measured before the physics step, and the buttons are refreshed last, when this
  // frame's cool-downs are known.
  GameSingleton* game = GameSingleton::GetInstance();
  if (game->isInfiniteMode && !gameOver) UpdateRespawns(dt);
  FollowWizard(dt);
  battleClock += dt;
  hud.ShowClock(battleClock);
  for (int slot = 0; slot < kSlotCount; ++slot) {
    // Capped at 1, the value that means ready; at a rate of 0.2, half a second adds 0.1.
    heroCooldown[slot] = std::min(1.f, heroCooldown[slot] + dt * heroCooldownRate[slot]);
  }
  if (game->combatStarted && game->listPlayer.empty()) {
    scheduleOnce([this](float t) { LooseGame(t); }, 1.f, "loose_game");
    // Clearing the flag keeps the next frames from scheduling the defeat again, and stops the
    // wizards' formation orders.
    game->combatStarted = false;
  }
  UpdateFrontLines();
  game->StepPhysics(dt);
  if (game->uiDirty) updateUI();
}

// Counts only heroes marked dead. Halfway through kRespawnSeconds the bar shows 50 percent; at the
// full time the record is reset and the hero is created anew.
void GameScene::UpdateRespawns(float dt) {
  GameSingleton* game = GameSingleton::GetInstance();
  for (auto& [heroId, record] : game->mapRespawn) {
    if (!record.dead) continue;
    record.secondsWaited += dt;
    if (record.progressBar) record.progressBar->setPercent(record.secondsWaited / kRespawnSeconds * 100.f);
    if (record.secondsWaited < kRespawnSeconds) continue;
    record.dead = false;
    record.secondsWaited = 0.f;
    if (record.progressBar) record.progressBar->setPercent(0.f);
    // Heroes return at the wizard's side, or at the layer's origin when there is no wizard.
    const eng::Vec2 at = game->playerWizard ? game->playerWizard->getPosition() : eng::Vec2(0.f, 0.f);
    PlayerCharacter* hero = PlayerCharacter::create(heroId, at, false, 1.f);
    if (!hero) continue;
    hero->holdPosition = false;
    // The listener outlives this loop, so it holds its own copy of the id and looks the record up
    // again when the hero dies. Keeping a reference to the record would tie it to the map's
    // contents.
    const std::string id = heroId;
    hero->SetDieListener([id] { GameSingleton::GetInstance()->mapRespawn[id].dead = true; });
    addChild(hero);
  }
}

// Layer x runs opposite to the camera: a map 3000 px wide on a 1280 px view allows -1720 up to
// minus cameraLeftLimit. The left limit is applied last, so it wins when the map is narrower than
// the view.
float GameScene::ClampCameraX(float layerX) const {
  const GameSingleton* game = GameSingleton::GetInstance();
  const float visibleWidth = eng::Director::getInstance()->getVisibleSize().width;
  layerX = std::max(layerX, -(game->mapSize.width - visibleWidth));
  return std::min(layerX, -cameraLeftLimit);
}

// The camera keeps its fraction of a pixel, but the layer stands on whole pixels: at a fractional
// x the map's 80 px tiles left a one-pixel seam, a black line down the whole frame.
void GameScene::FollowWizard(float dt) {
  const Character* wizard = GameSingleton::GetInstance()->playerWizard;
  if (!wizard) return;
  // Dragged (or placed) elsewhere since the last frame: follow on from there.
  if (getPositionX() != std::round(cameraX_)) cameraX_ = getPositionX();
  // At 60 frames per second k is 0.005. With the wizard at x 1000 the target is -700, so a camera
  // at 0 moves to -3.5 in one frame and the layer is drawn at -4. The fraction stays in cameraX_;
  // rounding it away each frame would stall small movements.
  const float k = kCameraFollow * dt;
  const float targetX = -(wizard->getPositionX() - kCameraWizardOffset);
  cameraX_ = ClampCameraX((1.f - k) * cameraX_ + k * targetX);
  setPosition(std::round(cameraX_), std::round((1.f - k) * getPositionY()));
}

void GameScene::UpdateFrontLines() {
  GameSingleton* game = GameSingleton::GetInstance();
  // A start far off the field lets the first enemy replace it; with no enemies it stays at x
  // 100000, so readers must expect that value.
  game->frontEnemyPos = eng::Vec2(100000.f, 400.f);
  for (EnemyCharacter* enemy : game->listEnemy) {
    if (enemy->getPositionX() < game->frontEnemyPos.x) game->frontEnemyPos = enemy->getPosition();
  }
  // Mirrored for the player's side: the largest x wins, and an empty list leaves -100000.
  game->frontPlayerPos = eng::Vec2(-100000.f, 400.f);
  for (PlayerCharacter* player : game->listPlayer) {
    if (player->getPositionX() > game->frontPlayerPos.x) game->frontPlayerPos = player->getPosition();
  }
}

void GameScene::updateUI() {
  const float spawnPower = GameSingleton::GetInstance()->spawnPower;
  for (size_t slot = 0; slot < heroSlots.size(); ++slot) {
    const CharInfoText& record = heroSlots[slot];
    if (record.heroId.empty() || !record.button) continue;
    if (record.cooldownBar) record.cooldownBar->setPercent(heroCooldown[slot] * 100.f);
    // Needs both a full cool-down and enough spawn power. PlacePendingHero tests the power again,
    // so the button state is not the only guard.
    record.button->setEnabled(heroCooldown[slot] >= 1.f && SpawnCost(record.heroId) <= spawnPower);
  }
  GameSingleton::GetInstance()->uiDirty = false;
}

void GameScene::updateWaveStatus(int released, int total) { hud.ShowWave(released, total); }

// Every second of combat the wizards keep 200 px behind their own front line.
void GameScene::MoveWizards(float) {
  // Formation targets are in metres while front lines are in pixels. An enemy front at 900 sends
  // the enemy wizard to 1100, and a player front at 700 sends the player's to 500. Each side needs
  // at least two units, so a lone one is not ordered to retreat from its own position.
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->combatStarted) return;
  if (Character* enemyWizard = game->enemyWizard; enemyWizard && game->listEnemy.size() > 1) {
    enemyWizard->setFormation(Metres(game->frontEnemyPos + eng::Vec2(kWizardFrontGap, 0.f)), false);
    // A target alone is not enough: rooted is cleared along with it wherever a wizard is ordered
    // to move.
    enemyWizard->rooted = false;
  }
  if (Character* playerWizard = game->playerWizard; playerWizard && game->listPlayer.size() >= 2) {
    playerWizard->setFormation(Metres(game->frontPlayerPos - eng::Vec2(kWizardFrontGap, 0.f)), false);
    playerWizard->rooted = false;
  }
}

// ---- sending heroes ----

void GameScene::SendHero(const std::string& heroId, const eng::Vec2& layerPosition) {
  // Neither checks nor charges the cost; PlacePendingHero does both around this call.
  PlayerCharacter* hero = PlayerCharacter::create(heroId, layerPosition, false, 1.f);
  // Units start out holding, and startCombat releases only those present then, so a hero sent
  // later is released here.
  hero->holdPosition = false;
  addChild(hero);
  ++report.heroesSent;
  eng::logDebug("battle: %s sent at %.1f s (%d so far)", heroId.c_str(), battleClock, report.heroesSent);
}

// A hero button places its hero at its own slot, which is inside the spawn area however far the
// camera has followed the wizard: a ready button never refuses.
void GameScene::spawnCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  auto* button = dynamic_cast<eng::ui::Button*>(sender);
  if (!button || button->getName().empty()) return;
  // The slot is the last character of the button's name: a name ending in 2 gives slot 2. Only
  // single digits work, and other characters have to fail the range check below.
  const int slot = button->getName().back() - '0';
  if (slot < 0 || slot >= kSlotCount || heroCooldown[slot] < 1.f) return;
  // Read from the store at the moment of the tap, under the slot's own key.
  pendingHeroId = DataStore::GetInstance()->GetValue(SlotKey(slot));
  pendingSlot = slot;
  PlacePendingHero(SlotPosition(slot));
}

// Thirty pixels below the level's offset for the slot, in layer coordinates, so it does not depend
// on the camera.
eng::Vec2 GameScene::SlotPosition(int slot) { return Level::SlotOffset(slot) + eng::Vec2(0.f, -30.f); }

// The edges count as inside. Coordinates are the layer's, so screen points must be converted
// first.
bool GameScene::InSpawnArea(const eng::Vec2& layerPosition) {
  const GameSingleton* game = GameSingleton::GetInstance();
  return layerPosition.x >= game->spawnAreaX && layerPosition.x <= game->spawnAreaX + game->spawnAreaWidth &&
         layerPosition.y >= game->spawnAreaY && layerPosition.y <= game->spawnAreaY + game->spawnAreaHeight;
}

// A point on the field: the spawn-area rule holds there.
void GameScene::SpawnChar(const eng::Vec2& screenPosition) {
  // With the layer scrolled to -300, a screen x of 500 is 800 on the field.
  const eng::Vec2 layerPosition(screenPosition.x - getPositionX(), screenPosition.y);
  // The territory message appears only when the hero could be paid for. Otherwise the call goes on
  // to PlacePendingHero, which sends nobody but may still move a selected hero.
  if (!pendingHeroId.empty() && GameSingleton::GetInstance()->spawnPower >= SpawnCost(pendingHeroId) &&
      !InSpawnArea(layerPosition)) {
    ShowFloatingMessage(uiLayer_, DataStore::GetInstance()->GetLocText("enemy_territory"), 32.f, screenPosition, 0.5f);
    return;
  }
  PlacePendingHero(layerPosition);
}

// Does not check the spawn area; SpawnChar does that for free positions, and slot positions skip
// it. When the spawn power is too low the pending hero is kept.
void GameScene::PlacePendingHero(const eng::Vec2& layerPosition) {
  GameSingleton* game = GameSingleton::GetInstance();
  // Nothing pending (a stray call): only the selected hero's move below.
  if (!pendingHeroId.empty()) {
    const float cost = SpawnCost(pendingHeroId);
    if (game->spawnPower >= cost) {
      SendHero(pendingHeroId, layerPosition);
      // Charged after the hero is in the battle, and the slot's cool-down restarts from 0 just
      // below.
      game->spawnPower -= cost;
      for (eng::ui::Button* heroButton : heroButtons) heroButton->setPositionY(kHeroButtonY);
      if (pendingSlot >= 0 && pendingSlot < kSlotCount) heroCooldown[pendingSlot] = 0.f;
      pendingHeroId.clear();
      // Deselecting everyone here means the loop below finds nobody, so one call either sends a
      // hero or moves one, not both.
      for (PlayerCharacter* player : game->listPlayer) player->unselected();
      game->uiDirty = true;
    }
  }
  for (PlayerCharacter* player : game->listPlayer) {
    if (!player->selected) continue;
    player->setFormation(Metres(layerPosition), false);
    player->unselected();
    // Only the first selected unit takes the order.
    break;
  }
}

// ---- touches ----

bool GameScene::onTouchBegan(eng::Touch*) { return true; }

void GameScene::onTouchMoved(eng::Touch* touch) {
  setPositionX(std::round(ClampCameraX(getPositionX() + touch->getDelta().x)));
}

void GameScene::onTouchEnded(eng::Touch* touch) {
  // Touches in the band at the bottom belong to the controls, so they do not move the wizard.
  if (touch->getLocation().y > kControlBandHeight) GatherPlayer(touch->getLocation());
}

void GameScene::GatherPlayer(const eng::Vec2& screenPosition) {
  // Subtracts the whole layer position, y included, because FollowWizard can move the layer
  // vertically too.
  const eng::Vec2 layerPosition = screenPosition - getPosition();
  if (auto* flag = eng::SkeletonAnimation::createWithJsonFile("effect/flag/flag.json", "effect/flag/flag.atlas", 1.f);
      flag->isLoaded()) {
    flag->setAnimation(0, "idle", true);
    flag->setPosition(layerPosition);
    // The flag removes itself after 0.2 seconds. It is only a marker: the wizard gets the order
    // even when its files do not load.
    flag->runAction(eng::Sequence::create(eng::DelayTime::create(0.2f), eng::RemoveSelf::create()));
    addChild(flag, 10000000);
  }
  Character* wizard = GameSingleton::GetInstance()->playerWizard;
  if (!wizard) return;
  wizard->setFormation(Metres(layerPosition), false);
  wizard->rooted = false;
}

// ---- auto battle ----

void GameScene::UpdateAutoBattle(float) {
  GameSingleton* game = GameSingleton::GetInstance();
  if (!game->autoBattle || game->listPlayer.size() >= game->listEnemy.size() + kAutoBattleMaxLead) return;
  DataStore* store = DataStore::GetInstance();
  for (const CharInfoText& record : heroSlots) {
    // A ground hero that costs more than the maximum can never be sent, so each such slot adds to
    // the count on every run instead.
    if (!record.heroId.empty() && SpawnCost(record.heroId) > game->maxSpawnPower && HeroClass(record.heroId) != CharacterClass::Flying) {
      ++autoSpawnCount;
    }
  }
  // At these two counts a run is spent without sending; the extra increment takes the count past
  // the value so that the next run continues.
  if (autoSpawnCount == 5 || autoSpawnCount == 20) {
    ++autoSpawnCount;
    return;
  }
  const std::string heroId = autoSlot < kSlotCount ? store->GetValue(SlotKey(autoSlot)) : std::string();
  // The cycle has one position more than there are slots. That last position yields an empty id
  // and so a run without a hero before slot 0 comes round again.
  const int nextSlot = (autoSlot + 1) % (kSlotCount + 1);
  const float cost = heroId.empty() ? 0.f : SpawnCost(heroId);
  const CharacterClass heroClass = heroId.empty() ? CharacterClass::None : HeroClass(heroId);
  // Waiting for a hero that costs more than the maximum would block the cycle for good, so it is
  // skipped, as are flyers and empty slots.
  if (heroId.empty() || heroClass == CharacterClass::Flying || cost > game->maxSpawnPower) {
    autoSlot = nextSlot;
    return;
  }
  // A player's press waits for spawn power and the slot's cool-down; so does auto battle.
  if (cost > game->spawnPower || heroCooldown[autoSlot] < 1.f) return;
  // Two living copies of the same archer or wizard are enough; a third is not sent until one is
  // gone. Other classes have no such limit.
  if ((heroClass == CharacterClass::Archer || heroClass == CharacterClass::Wizard) && game->NumPlayerById(heroId) >= 2) {
    autoSlot = nextSlot;
    return;
  }
  // Goes through the same pending fields as a button tap, so cost, cool-down and deselection are
  // handled in one place.
  pendingHeroId = heroId;
  pendingSlot = autoSlot;
  PlacePendingHero(SlotPosition(autoSlot));
  ++autoSpawnCount;
  autoSlot = nextSlot;
}

// ---- toggles and the quit dialog ----

void GameScene::toggleSpeedCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  fastMode = !fastMode;
  // Applied at once and also saved, so initUI restores the choice in the next battle.
  Scheduler()->setTimeScale(PlayTimeScale());
  hud.ShowSpeed(fastMode);
  DataStore::GetInstance()->SetValueInt("is_fast", fastMode ? 1 : 0);
}

void GameScene::toggleAutoBattleCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  GameSingleton* game = GameSingleton::GetInstance();
  game->autoBattle = !game->autoBattle;
  hud.ShowAutoBattle(game->autoBattle);
}

void GameScene::menuBackCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  MsgDlg* dialog = MsgDlg::create("ui/ui_game_end.png", DataStore::GetInstance()->GetLocText("ask_quit"),
                                  eng::ui::Widget::TextureResType::LOCAL);
  if (!dialog) return;
  dialog->owner = this;
  dialog->yesButton->addTouchEventListener([this, dialog](eng::Ref*, TouchType t) {
    if (!TapEnded(t)) return;
    // Resumed before leaving, so the shared scheduler and the field's nodes are running again when
    // the outcome code takes over. This does nothing if the battle was not paused.
    ResumeBattle();
    dialog->removeFromParentAndCleanup(true);
    BattleOutcome::QuitBattle(*this);
  });
  dialog->noButton->addTouchEventListener([this, dialog](eng::Ref*, TouchType t) {
    if (!TapEnded(t)) return;
    ResumeBattle();
    dialog->removeFromParentAndCleanup(true);
  });
  // Added to the control layer, which is outside the paused tree, so the dialog still gets its
  // animations and touches.
  if (uiLayer_) uiLayer_->addChild(dialog, dialog->getLocalZOrder());
  // After the outcome there is no battle to hold: the result panel's return keeps counting.
  if (!gameOver) PauseBattle();
}

// Everything on the field stops (timers, actions, animations, the physics step) while the UI
// keeps real time, so the question fades in and messages fade out. A touch-swallowing cover
// under the dialog keeps the field and the controls from acting meanwhile.
void GameScene::PauseBattle() {
  // A second call would add another cover and lose the pointer to the first, so it is refused
  // while paused.
  if (battlePaused_ || !uiLayer_) return;
  battlePaused_ = true;
  SetTreePaused(this, true);
  // The time scale is shared by everything on the scheduler, so without this the dialog would run
  // fast in fast mode.
  Scheduler()->setTimeScale(1.f);
  pauseCover_ = eng::Node::create();
  auto* listener = eng::EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
  eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, pauseCover_);
  uiLayer_->addChild(pauseCover_, kPauseCoverDepth);
}

void GameScene::ResumeBattle() {
  if (!battlePaused_) return;
  battlePaused_ = false;
  SetTreePaused(this, false);
  // Recomputed from fastMode, because pausing forced the scale to 1.
  Scheduler()->setTimeScale(PlayTimeScale());
  if (pauseCover_) pauseCover_->removeFromParentAndCleanup(true);
  // The removed cover must not be reached through a stale pointer by a later resume.
  pauseCover_ = nullptr;
}

void GameScene::SetTreePaused(eng::Node* node, bool paused) {
  if (paused) {
    node->pause();
  } else {
    node->resume();
  }
  // Walks the whole subtree, so units, effects and their skeletons stop and start together with
  // the layer.
  for (eng::Node* child : node->getChildren()) SetTreePaused(child, paused);
}

void GameScene::retreatCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  GameSingleton* game = GameSingleton::GetInstance();
  DataStore* store = DataStore::GetInstance();
  const std::string floorKey = "dp_stage_" + game->infiniteId;
  const int floor = store->GetValueInt(floorKey);
  // Drops five floors but not below the first: floor 12 becomes 7, while 6 and 5 both become 1.
  // The new floor is saved before the scene changes, since the next battle reads it from the
  // store.
  store->SetValueInt(floorKey, floor <= 5 ? 1 : floor - 5);
  game->isInfiniteMode = true;
  game->mapName = StageShortcut::RandomDungeonMap();
  // Keeps timers of the abandoned battle, such as a pending defeat, from firing during the change
  // of scene.
  unscheduleAllCallbacks();
  eng::Director::getInstance()->replaceScene(TempScene::createScene());
}

void GameScene::autoLevelUpCallback(eng::Ref*, TouchType type) {
  if (!TapEnded(type)) return;
  autoLevelUp = !autoLevelUp;
  DataStore::GetInstance()->SetValueInt("auto_level_up", autoLevelUp ? 1 : 0);
  hud.ShowAutoLevelUp(autoLevelUp);
  if (autoLevelUp) {
    EndlessLevelUp::StartAutoLevelUp(*this);
    return;
  }
  // Cancels by the names the timers were scheduled under; a name that differs would leave its
  // timer running.
  unschedule("auto_level_up");
  unschedule("auto_laser");
}

// ---- skills and items (GlobalSkills, BattleItems, EndlessLevelUp) ----

void GameScene::globalSkillCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) GlobalSkills::Meteor(*this);
}

void GameScene::globalSkillCallback2(eng::Ref*, TouchType type) {
  if (TapEnded(type)) GlobalSkills::Lightning(*this);
}

void GameScene::globalSkillCallback3(eng::Ref*, TouchType type) {
  if (TapEnded(type)) GlobalSkills::Summon(*this);
}

// The touch type is passed on unfiltered, so Beam sees presses and moves as well as releases. The
// flag selects the laser when true and healing when false.
void GameScene::laserCallback(eng::Ref*, TouchType type) { GlobalSkills::Beam(type, true); }

void GameScene::healingCallback(eng::Ref*, TouchType type) { GlobalSkills::Beam(type, false); }

// Passes the number of shots fired before this one, then counts this one.
void GameScene::FireGlobalSkill(float) { GlobalSkills::FireFireball(*this, meteorShots++); }

void GameScene::updateRegen(float dt) { GlobalSkills::Charge(*this, dt); }

void GameScene::itemUseCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  // The button's name tells BattleItems which item was used, so renaming a button changes what it
  // does.
  if (auto* button = dynamic_cast<eng::Node*>(sender)) BattleItems::Use(*this, button->getName());
}

void GameScene::AddItem(DropItem::EType kind) { BattleItems::Add(*this, kind); }

// Duplicates are kept: gathering the same ingredient twice gives two entries.
void GameScene::AddGatheredIngredient(const std::string& itemId) { gatheredItems.push_back(itemId); }

void GameScene::UpdateItemText() { BattleItems::RefreshTexts(*this); }

void GameScene::StopSpeedUp(float) { BattleItems::StopSpeedUp(); }

void GameScene::levelUpCallback(eng::Ref* sender, TouchType type) {
  if (!TapEnded(type)) return;
  if (auto* button = dynamic_cast<eng::ui::Button*>(sender)) EndlessLevelUp::LevelUpFromButton(*this, button);
}

void GameScene::UpdateGoldText() { hud.ShowGold(DataStore::GetInstance()->GetValueInt("gold")); }

// Every enemy death pays experience and lands here, so the kills are counted here too.
void GameScene::updateExpLevelStatus() {
  ShowTeamStatus();
  ++report.enemiesKilled;
}

void GameScene::ShowTeamStatus() {
  DataStore* store = DataStore::GetInstance();
  const int level = store->GetValueInt("team_level");
  // The experience needed is element number level of the table's list. A level past its end shows
  // 0 instead of failing.
  const rapidjson::Value& needs = TableMember(TableMember(store->levelupgoldDoc, "levelupgold"), "exp");
  hud.ShowTeam(level, store->GetValueInt("team_exp"), TableInt(TableElement(needs, level)).value_or(0));
}

// ---- outcome (BattleOutcome) ----

void GameScene::WinGame(float) { BattleOutcome::Win(*this); }

void GameScene::LooseGame(float) { BattleOutcome::Lose(*this); }

void GameScene::GotoWorldMap(float) { BattleOutcome::GotoWorldMap(*this); }

void GameScene::playAgainCallback(eng::Ref* sender, TouchType type) {
  if (TapEnded(type)) BattleOutcome::PlayAgain(*this, sender);
}

void GameScene::playNextCallback(eng::Ref* sender, TouchType type) {
  if (TapEnded(type)) BattleOutcome::PlayNext(*this, sender);
}

void GameScene::gotoUpgradeCallback(eng::Ref* sender, TouchType type) {
  if (type == TouchType::ENDED) BattleOutcome::GotoUpgrade(*this, sender);
}

void GameScene::shareSNSCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) BattleShare::Capture(*this);
}

void GameScene::afterCaptured(bool succeeded, const std::string& path) { BattleShare::AfterCaptured(*this, succeeded, path); }

void GameScene::shareFacebookCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) BattleShare::ShareFacebook(*this);
}

void GameScene::closeShareCallback(eng::Ref*, TouchType type) {
  if (TapEnded(type)) BattleShare::Close(*this);
}

// Runs its body once per scene. The mark is set even when nobody listens, so an observer installed
// later is not told of this battle's report.
void GameScene::TellFinalReport() {
  if (finalReportTold_) return;
  finalReportTold_ = true;
  if (Observer()) Observer()(*this, BattleMoment::Cleared);
}

void GameScene::onExit() {
  eng::Layer::onExit();
  // Guarantees that the final report comes before Left, even when the battle is abandoned without
  // an outcome. If it was already told, this call does nothing.
  TellFinalReport();
  if (leftTold_ || !Observer()) return;
  // Set before the call, so leaving the stage again, or an observer that causes another exit, is
  // not reported twice.
  leftTold_ = true;
  Observer()(*this, BattleMoment::Left);
}
