/*
 * Builds a battle stage in one fixed pass over a tiled map, the wave table and the player's saved
 * data. Build loads the map, reads its object layer, then fills the spawner, sets the rewards and
 * places the characters that open the fight. The steps hand results on through members: towerX_
 * positions the enemy side, mapSpawns_ holds map spawns until the spawner is known, and
 * openingList_ carries composed waves to the opening placement. Several steps are virtual, so a
 * subclass can replace one without touching the order. Both wizards get a die listener here, and
 * these end the battle as lost or won.
 */
#include "Level.h"

#include <algorithm>  // max
#include <cstdlib>    // drand48

#include "BattleSceneHooks.h"
#include "CharacterClassField.h"
#include "CollisionBox.h"
#include "DataStore.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "GameSingleton.h"
#include "Npc.h"
#include "PlayerCharacter.h"
#include "SpawnedEnemy.h"
#include "Spawner.h"
#include "Statue.h"
#include "TableField.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/TextureCache.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

// Build looks the group up by exactly this name. A map whose layer is called something else gets
// no objects, and so no spawner and no waves.
const char* const kObjectLayer = "Object Layer 1";

// Indexed by formation slot, before kSlotShift is added: slot 0 at (150, 284) becomes (300, 254)
// in SlotPosition.
const eng::Vec2 kSlotOffsets[Level::kSlotCount] = {
    {150.f, 284.f}, {150.f, 450.f}, {255.f, 381.f}, {367.f, 450.f}, {367.f, 284.f}};

// Map object properties: present when the key is there at all, whatever its value.
bool Has(const eng::ValueMap& object, const std::string& key) { return object.count(key) != 0; }

// The fallback stands in for a missing key only; a key that is present is converted whatever it
// holds. IntOf and TextOf follow the same rule.
float FloatOf(const eng::ValueMap& object, const std::string& key, float fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->second.asFloat();
}

int IntOf(const eng::ValueMap& object, const std::string& key, int fallback) {
  auto it = object.find(key);
  return it == object.end() ? fallback : it->second.asInt();
}

std::string TextOf(const eng::ValueMap& object, const std::string& key) {
  auto it = object.find(key);
  return it == object.end() ? std::string() : it->second.asString();
}

// The fallback is used when the lookup yields no number, so callers need no check of their own for
// gaps in a table row.
float TableFloat(const rapidjson::Value& entry, const char* key, float fallback) {
  return static_cast<float>(TableNumber(TableMember(entry, key)).value_or(fallback));
}

std::string TableText(const rapidjson::Value& entry, const char* key) {
  return TableString(TableMember(entry, key)).value_or("");
}

// A table name that means "nobody": absent, empty or "none".
bool NamesSomeone(const std::string& id) { return !id.empty() && id != "none"; }

// Read afresh on each call, so the keys and levels worked out during one build agree only while
// the setting stays unchanged.
bool HardMode() { return DataStore::GetInstance()->GetValueInt("hard_mode") == 1; }

}  // namespace

Level* Level::create(const std::string& mapPath, eng::Node* battleLayer) {
  return CreateStage<Level>(mapPath, battleLayer);
}

// A slot outside the table gives (0, 0) instead of reading past the array; SlotPosition then
// returns the bare shift.
eng::Vec2 Level::SlotOffset(int slot) {
  if (slot < 0 || slot >= kSlotCount) return eng::Vec2(0.f, 0.f);
  return kSlotOffsets[slot];
}

std::string Level::PlainStageKey() { return std::to_string(GameSingleton::GetInstance()->curZone); }

// Zone 12 gives "162" in hard mode and "12" otherwise, so outside hard mode this equals the plain
// key.
std::string Level::HardStageKey() {
  int zone = GameSingleton::GetInstance()->curZone;
  return std::to_string(HardMode() ? zone + 150 : zone);
}

// The order is a contract. InitialTowerX needs the loaded map, since an override measures it; the
// object pass must precede the waves, because it supplies the spawner; and ComposeWaves must
// precede PlaceOpeningEnemies, which reads openingList_. Without a battle layer or a loadable map
// the result is false, while a missing object layer or spawner is only logged and the build goes
// on.
bool Level::Build(const std::string& mapPath, eng::Node* battleLayer) {
  if (!battleLayer) {
    eng::logError("stage map %s: no battle layer to put the characters on", mapPath.c_str());
    return false;
  }
  battleLayer_ = battleLayer;
  BeforeBuild();
  setPosition(eng::Vec2(0.f, 0.f));
  tiledMap = eng::TMXTiledMap::create(mapPath);
  if (!tiledMap->isLoaded()) {
    tiledMap = nullptr;
    eng::logError("stage map %s could not be loaded: no stage built", mapPath.c_str());
    return false;
  }
  tiledMap->setAnchorPoint(eng::Vec2(0.f, 0.f));
  // A starting value: a map enemy marked as boss replaces it with its own x during the object pass
  // below.
  towerX_ = InitialTowerX();
  if (eng::TMXObjectGroup* group = tiledMap->getObjectGroup(kObjectLayer)) {
    for (const eng::Value& object : group->getObjects()) BuildObject(object.asValueMap());
  } else {
    eng::logWarn("stage map %s has no object layer \"%s\"", mapPath.c_str(), kObjectLayer);
  }
  addChild(tiledMap);
  AfterMapLoaded();
  if (spawner) {
    // Handed over only now, because a spawn object may come before the spawner object in the
    // layer, and a later spawner may replace an earlier one.
    for (const SpawnInfo& entry : mapSpawns_) spawner->AddWave(entry);
    ComposeWaves();
  } else {
    eng::logWarn("stage map %s has no spawner: no waves", mapPath.c_str());
  }
  SetRewards();
  PlacePlayerWizard();
  PlaceEnemyWizard();
  // The heroes are placed first, and their count limits how many enemies wait on the field.
  PlaceOpeningEnemies(PlaceFormation());
  PlacePlayerTower();
  setName("level");
  return true;
}

// Dispatches on the object's type. Its x and y are the lower left corner: an object at (100, 40)
// sized 60 x 20 has its centre at (130, 50) and its bottom centre at (130, 40). Effects and
// particles stand on the lower edge, while characters, statues and spawners use the centre.
void Level::BuildObject(const eng::ValueMap& object) {
  float x = FloatOf(object, "x", 0.f);
  float y = FloatOf(object, "y", 0.f);
  float width = FloatOf(object, "width", 0.f);
  float height = FloatOf(object, "height", 0.f);
  eng::Vec2 centre(x + width / 2.f, y + height / 2.f);
  eng::Vec2 bottomCentre(x + width / 2.f, y);
  std::string type = TextOf(object, "type");
  // These types build nothing. Without this line they would fall through to the last call and
  // become collision boxes.
  if (type == "player" || type == "player_pos" || type == "worldmap_tower" || type == "spawn_area") return;
  if (type == "npc") return PlaceNpc(object, centre);
  if (type == "enemy") return PlaceMapEnemy(object, centre);
  if (type == "statue") return PlaceStatue(object, centre);
  if (type == "spawner") return PlaceSpawner(object, centre);
  if (type == "spawn") return AddMapSpawn(object, centre);
  if (type == "effect") return PlaceEffect(object, bottomCentre);
  if (type == "particle") return PlaceParticle(object, bottomCentre);
  // Whatever type was not matched above ends here, including an object with no type.
  PlaceCollisionBox(object);
}

// Dialog lines are read from dlg_0 to dlg_4 in order, and a gap is skipped instead of ending the
// list: dlg_0 and dlg_2 alone give two lines.
void Level::PlaceNpc(const eng::ValueMap& object, const eng::Vec2& centre) {
  Npc* npc = Npc::create(TextOf(object, "name"), centre);
  if (!npc) return;
  battleLayer_->addChild(npc);
  for (int i = 0; i < 5; ++i) {
    std::string key = "dlg_" + std::to_string(i);
    if (Has(object, key)) npc->dialogList.push_back(TextOf(object, key));
  }
  npc->npcType = TextOf(object, "npc_type");
}

// The object's own speed and damage win over the character table. Hit points are replaced only
// when the object has hp; otherwise they stay as create left them.
void Level::PlaceMapEnemy(const eng::ValueMap& object, const eng::Vec2& centre) {
  std::string id = TextOf(object, "name");
  const rapidjson::Value& entry = DataStore::GetInstance()->GetChar(id);
  float speed = FloatOf(object, "speed", TableFloat(entry, "speed", 0.f));
  float damage = FloatOf(object, "damage", TableFloat(entry, "damage", 0.f));
  EnemyCharacter* enemy =
      EnemyCharacter::create(id, centre, IntOf(object, "level", 0), false, FloatOf(object, "scale", 1.f));
  if (!enemy) return;
  enemy->moveSpeed = enemy->baseMoveSpeed = speed;
  enemy->damage = damage;
  if (Has(object, "hp")) enemy->hp = enemy->maxHp = FloatOf(object, "hp", 0.f);
  if (Has(object, "boss")) {
    enemy->isBoss = true;
    // Runs after the hp property was applied, so in a campaign stage the wave table's tower hit
    // points have the last word.
    SetUpBossEnemy(enemy);
    // With several boss enemies in one map, the last one in the layer decides where the enemy
    // wizard and the opening enemies stand.
    towerX_ = centre.x;
  }
  enemy->hpDirty = true;
  battleLayer_->addChild(enemy);
}

// Asks with the plain key in hard mode too, unlike the wave strengths, which are looked up with
// the hard key.
void Level::SetUpBossEnemy(EnemyCharacter* tower) {
  tower->hp = tower->maxHp = static_cast<float>(DataStore::GetInstance()->GetWaveTowerHp(PlainStageKey()));
}

void Level::PlaceStatue(const eng::ValueMap& object, const eng::Vec2& centre) {
  Statue* statue = Statue::create(TextOf(object, "name"), centre, IntOf(object, "level", 0));
  if (!statue) return;
  // "end_game" needs nothing here: a fallen tower without a boss already ends the battle.
  statue->noShadow = Has(object, "no_shadow");
  // Level and scale are read only together with a boss name. Without one, the statue keeps the
  // three values it was created with.
  if (Has(object, "boss")) {
    statue->bossName = TextOf(object, "boss");
    statue->bossLevel = IntOf(object, "boss_level", 0);
    statue->bossScale = FloatOf(object, "boss_scale", 0.f);
  }
  battleLayer_->addChild(statue);
}

// Looked up with the plain key, so hard mode does not change the delay; a row without one gives 1.
float Level::SpawnerDelay() const {
  const rapidjson::Value& wave = DataStore::GetInstance()->GetWaveInfo(PlainStageKey());
  return TableFloat(wave, "delay", 1.f);
}

// The last spawner object in the layer wins. The earlier one has to leave the map before the
// member is overwritten, because the pointer to it is lost after that.
void Level::PlaceSpawner(const eng::ValueMap& object, const eng::Vec2& centre) {
  Spawner* created = Spawner::create(TextOf(object, "name"), 1, SpawnerDelay());
  if (!created) return;
  if (spawner) {
    // Only one spawner may run: an orphan one would clear the stage while the real one still works.
    eng::logWarn("stage map has a second spawner \"%s\": it replaces \"%s\"", created->name.c_str(),
                 spawner->name.c_str());
    spawner->removeFromParent();
  }
  created->setPosition(centre);
  tiledMap->addChild(created);
  spawner = created;
}

// Queues num copies of one entry, one copy when num is absent. The copies are equal, position
// included. A num of 0 or less adds nothing, since the loop runs only while the count is positive.
void Level::AddMapSpawn(const eng::ValueMap& object, const eng::Vec2& position) {
  SpawnInfo info;
  info.name = TextOf(object, "name");
  const rapidjson::Value& entry = DataStore::GetInstance()->GetChar(info.name);
  info.level = IntOf(object, "level", 0);
  info.wave = IntOf(object, "wave", 0);
  info.scale = FloatOf(object, "scale", 1.f);
  info.speed = FloatOf(object, "speed", TableFloat(entry, "speed", 0.f));
  info.hp = FloatOf(object, "hp", TableFloat(entry, "hp", 0.f));
  info.damage = FloatOf(object, "damage", TableFloat(entry, "damage", 0.f));
  info.position = position;
  info.noKnockback = false;
  info.exp = 1;
  // A missing wave property counts as wave 0, so only an explicitly negative one is refused.
  if (info.wave < 0) {
    eng::logWarn("stage map: spawn of \"%s\" in wave %d: skipped", info.name.c_str(), info.wave);
    return;
  }
  for (int copy = IntOf(object, "num", 1); copy > 0; --copy) mapSpawns_.push_back(info);
}

// Here additive must be present and equal to 1, unlike flags such as boss or no_shadow, which
// count by mere presence. With additive set to 0 the effect is blended as premultiplied alpha.
void Level::PlaceEffect(const eng::ValueMap& object, const eng::Vec2& bottomCentre) {
  bool additive = Has(object, "additive") && IntOf(object, "additive", 0) == 1;
  Effect* effect = GameSingleton::GetInstance()->PullCachedEffect(
      TextOf(object, "name"), eng::Vec2(0.f, 0.f), true,
      additive ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED);
  if (!effect) return;
  effect->setPosition(bottomCentre);
  tiledMap->addChild(effect);
}

// The name picks one of three built-in systems. The texture property is optional; without it the
// system keeps the texture it was created with.
void Level::PlaceParticle(const eng::ValueMap& object, const eng::Vec2& bottomCentre) {
  std::string kind = TextOf(object, "name");
  eng::ParticleSystem* particles = nullptr;
  if (kind == "fire") {
    particles = eng::ParticleFire::create();
  } else if (kind == "smoke") {
    particles = eng::ParticleSmoke::create();
  } else if (kind == "fireworks") {
    particles = eng::ParticleFireworks::create();
  } else {
    eng::logWarn("stage map: unknown particle system \"%s\": skipped", kind.c_str());
    return;
  }
  if (!particles) return;
  std::string texture = TextOf(object, "texture");
  if (!texture.empty()) particles->setTexture(eng::Director::getInstance()->getTextureCache()->addImage(texture));
  particles->setPosition(bottomCentre);
  tiledMap->addChild(particles, 10);
}

// Passes on the corner and size as they stand in the map, not the centre. Init comes before the
// SetUpCollisionBox hook, so an override meets a box that has its geometry.
void Level::PlaceCollisionBox(const eng::ValueMap& object) {
  CollisionBox* box = CollisionBox::create();
  box->Init(FloatOf(object, "x", 0.f), FloatOf(object, "y", 0.f), FloatOf(object, "width", 0.f),
            FloatOf(object, "height", 0.f), false);
  SetUpCollisionBox(box, TextOf(object, "name"));
  tiledMap->addChild(box);
}

// Only a box called "back" is given a name, both in its own field and as a node; the others keep
// what they were created with.
void Level::SetUpCollisionBox(CollisionBox* box, const std::string& objectName) {
  if (objectName != "back") return;
  box->name = objectName;
  box->setName(objectName);
}

// With the spawner at x 2000 the draw lands from 2150 up to 2250. On a map 2500 wide the limit is
// 2100, so each such draw becomes 2050 and the whole wave shares one x. Both the spawner and the
// map must exist.
eng::Vec2 Level::WaveEntryPosition() const {
  eng::Vec2 origin = spawner->getPosition();
  float x = origin.x - 100.f + static_cast<float>(drand48()) * 100.f + 250.f;
  auto mapWidth = static_cast<float>(static_cast<int>(tiledMap->getContentSize().width));
  if (x > mapWidth - 400.f) x = mapWidth - 450.f;
  return eng::Vec2(x, origin.y);
}

// Two separate draws spread the boss over a square: a spawner at (2000, 300) gives x from 1800 up
// to 2000 and y from 200 up to 400.
eng::Vec2 Level::BossPosition() const {
  float u = static_cast<float>(drand48()) * 200.f - 100.f;
  float v = static_cast<float>(drand48()) * 200.f - 100.f;
  return spawner->getPosition() + eng::Vec2(-100.f, 0.f) + eng::Vec2(u, v);
}

// A table damage of 30 becomes 15 for an archer or a flyer and stays 30 for the other classes.
float Level::WaveDamage(const std::string& characterId, float damage) {
  const CharacterClass kind = ClassField(DataStore::GetInstance()->GetChar(characterId));
  if (kind == CharacterClass::Flying || kind == CharacterClass::Archer) return damage / 2.f;
  return damage;
}

// Draws on two rows. The plain row names the enemies and bosses, and the hard row gives their
// strength, so hard mode fights the same cast with other numbers. It writes straight into the
// spawner, which must exist; Build calls it only then.
void Level::ComposeWaves() {
  DataStore* store = DataStore::GetInstance();
  int zone = GameSingleton::GetInstance()->curZone;
  std::string plainKey = PlainStageKey();
  const rapidjson::Value& waveA = store->GetWaveInfo(plainKey);
  const rapidjson::Value& waveB = store->GetWaveInfo(HardStageKey());
  int stageExp = TableInt(TableMember(waveB, "exp")).value_or(0);
  float knockback = TableFloat(waveB, "enemy_knockback", 0.f);
  for (const std::string& id : store->GetWaveArray(plainKey, 0)) {
    SpawnInfo info;
    info.name = id;
    // Integer division: zone 7 gives 7 / 2 + 1 = 4, and in hard mode 157 / 2 + 1 = 79.
    info.level = (HardMode() ? zone + 150 : zone) / 2 + 1;
    // A twentieth of the stage's experience, but at least 1: a stage worth 15 would otherwise pay
    // 0 per enemy.
    info.exp = std::max(1, stageExp / 20);
    info.hp = TableFloat(waveB, "enemy_hp", 10.f);
    info.damage = WaveDamage(id, TableFloat(waveB, "enemy_damage", 0.f));
    info.scale = 1.f;
    info.speed = 100.f;
    info.knockback = knockback < 0.02f ? 0.02f : knockback;
    info.position = WaveEntryPosition();
    spawner->AddWave(info);
    // These entries are copied after they went to the spawner, so they serve both the waves and
    // the opening placement.
    if (openingList_.size() < 10) openingList_.push_back(info);
  }
  std::string finalBoss = TableText(waveA, "final_boss");
  if (NamesSomeone(finalBoss)) {
    SpawnInfo& info = spawner->finalBoss;
    info.name = finalBoss;
    // Boss levels follow the plain zone without the 150 of hard mode: in zone 10 the final boss is
    // level 30 and the boss below level 20.
    info.level = 3 * zone;
    info.hp = TableFloat(waveB, "final_boss_hp", 10.f);
    info.damage = TableFloat(waveB, "final_boss_damage", -1.f);
    info.scale = 2.f;
    info.noKnockback = true;
    info.exp = stageExp / 5;
    info.speed = 50.f;
    info.position = BossPosition();
    spawner->hasFinalBoss = true;
  }
  std::string boss = TableText(waveA, "boss");
  if (NamesSomeone(boss)) {
    SpawnInfo& info = spawner->boss;
    info.name = boss;
    info.level = 2 * zone;
    info.hp = TableFloat(waveB, "boss_hp", 10.f);
    info.damage = TableFloat(waveB, "boss_damage", -1.f);
    info.scale = TableFloat(waveB, "boss_scale", 1.f);
    info.noKnockback = true;
    info.exp = stageExp;
    info.speed = 50.f;
    info.position = BossPosition();
  }
}

// Gold and experience are looked up with the hard key and gems with the plain one, so hard mode
// leaves the gem lookup as it was.
void Level::SetRewards() {
  DataStore* store = DataStore::GetInstance();
  rewardGold = static_cast<float>(store->GetRewardGold4Map(HardStageKey()));
  rewardGem = static_cast<float>(store->GetRewardGem4Map(PlainStageKey()));
  rewardExp = TableInt(TableMember(store->GetWaveInfo(HardStageKey()), "exp")).value_or(0);
}

void Level::PlacePlayerWizard() {
  DataStore* store = DataStore::GetInstance();
  PlayerCharacter* wizard =
      PlayerCharacter::create(store->GetHeroActualId(store->heroId), eng::Vec2(220.f, 350.f), true, 1.f);
  if (!wizard) return;
  wizard->level = store->GetValueInt("team_level");
  wizard->hp = wizard->maxHp = static_cast<float>(store->GetHeroHealth(true));
  wizard->damage = store->GetHeroDamage(true);
  wizard->knockbackChance = 0.2f;
  wizard->holdPosition = true;
  wizard->moveDir = b2Vec2(1.f, 0.f);
  wizard->rooted = true;
  wizard->isWizard = true;
  // Both intervals are set before UpdateAttackSpeed, so that the call works from the hero's own
  // speed.
  wizard->attackInterval = wizard->baseAttackInterval = store->GetHeroAttackSpeed();
  wizard->UpdateAttackSpeed();
  wizard->attackRange = 1000.f;
  wizard->hpDirty = true;
  // The battle layer is looked up when the wizard falls, not captured now. Nothing happens if that
  // layer does not offer the battle hooks.
  wizard->SetDieListener([] {
    if (BattleSceneHooks* battle = BattleSceneHooks::Of(GameSingleton::GetInstance()->battleLayer)) {
      battle->LooseGame(0.f);
    }
  });
  GameSingleton::GetInstance()->playerWizard = wizard;
  battleLayer_->addChild(wizard);
}

// The id comes from the plain row and the strength from the hard one. Where the table has no
// number, the wizard keeps the value create gave it.
void Level::PlaceEnemyWizard() {
  DataStore* store = DataStore::GetInstance();
  int zone = GameSingleton::GetInstance()->curZone;
  const rapidjson::Value& hard = store->GetWaveInfo(HardStageKey());
  EnemyCharacter* wizard = AddEnemyWizard(TableText(store->GetWaveInfo(PlainStageKey()), "enemy_wizard"),
                                          HardMode() ? zone + 150 : zone, 1.f);
  if (!wizard) return;
  wizard->hp = wizard->maxHp = TableFloat(hard, "enemy_wizard_hp", wizard->maxHp);
  wizard->damage = TableFloat(hard, "enemy_wizard_damage", wizard->damage);
  wizard->SetDieListener([] {
    eng::Node* layer = GameSingleton::GetInstance()->battleLayer;
    if (BattleSceneHooks* battle = BattleSceneHooks::Of(layer)) {
      // Victory comes one second after the wizard's fall, on a timer of the battle layer, while
      // the player's defeat is reported at once.
      layer->scheduleOnce([battle](float dt) { battle->WinGame(dt); }, 1.f, "win");
    }
  });
}

// Depends on towerX_, so it must follow the object pass: a tower at x 3000 puts the wizard at
// 2850.
EnemyCharacter* Level::AddEnemyWizard(const std::string& id, int level, float scale) {
  EnemyCharacter* wizard = EnemyCharacter::create(id, eng::Vec2(towerX_ - 150.f, 350.f), level, true, scale);
  wizard->level = level;
  wizard->knockbackChance = 0.02f;
  wizard->holdPosition = true;
  wizard->moveDir = b2Vec2(-1.f, 0.f);
  wizard->rooted = false;
  wizard->isWizard = true;
  wizard->isEnemyWizard = true;
  wizard->attackInterval = wizard->baseAttackInterval = 3.f;
  wizard->UpdateAttackSpeed();
  wizard->attackRange = 800.f;
  wizard->hpDirty = true;
  GameSingleton::GetInstance()->enemyWizard = wizard;
  battleLayer_->addChild(wizard);
  return wizard;
}

// Counts the filled slots, even one for which no character could be created. Empty slots are
// skipped, so heroes in slots 1 and 4 give 2.
int Level::PlaceFormation() {
  DataStore* store = DataStore::GetInstance();
  int placed = 0;
  for (int slot = 0; slot < kSlotCount; ++slot) {
    std::string id = store->GetValue("char_" + std::to_string(slot));
    if (id.empty()) continue;
    PlaceHero(id, slot);
    ++placed;
  }
  return placed;
}

void Level::PlaceHero(const std::string& id, int slot) {
  if (PlayerCharacter* hero = PlayerCharacter::create(id, SlotPosition(slot), false, 1.f)) battleLayer_->addChild(hero);
}

// Enemies fill slots from 0 upwards, whichever slots the heroes hold. With the tower at x 3000,
// enemy 0 stands at 2500 + 300 = 2800, y 254. The list's own size is a second limit, as it stays
// empty when no waves were composed.
void Level::PlaceOpeningEnemies(int heroesPlaced) {
  for (int j = 0; j < heroesPlaced && j < static_cast<int>(openingList_.size()); ++j) {
    const SpawnInfo& info = openingList_[static_cast<size_t>(j)];
    eng::Vec2 position = eng::Vec2(towerX_ - 500.f, 0.f) + SlotPosition(j);
    EnemyCharacter* enemy = CreateSpawnedEnemy(info, position, {.asBoss = false, .holdPosition = true});
    if (!enemy) continue;
    battleLayer_->addChild(enemy);
  }
}

// The tower's hit points come from the player's saved value and replace those create gave the
// character.
void Level::PlacePlayerTower() {
  DataStore* store = DataStore::GetInstance();
  PlayerCharacter* tower =
      PlayerCharacter::create(store->GetValue("player_tower"), eng::Vec2(100.f, 360.f), false, 1.f);
  if (!tower) return;
  tower->isBoss = true;
  tower->hp = tower->maxHp = store->GetValueFloat("player_tower_hp");
  tower->hpDirty = true;
  battleLayer_->addChild(tower);
}
