/*
 * Turns a character's table entry into a live battle object and manages its body, its skeleton and
 * its removal. Construction enters the object in an id table and destruction takes it out, so
 * other code can keep an id instead of a pointer and get null once the object is gone. InitPhysics
 * and InitSprite both read the cached Entry, so the name has to be set before either is called.
 * Die only marks the object; the next update destroys the body and detaches the node.
 */
#include "GameObject.h"

#include <optional>  // a class the table may not name

#include "DataStore.h"
#include "GameSingleton.h"
#include "IdTable.h"
#include "TableField.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

// The fallback stands in whenever the lookup yields no number, so an incomplete table entry still
// gives usable values.
float NumberOf(const rapidjson::Value& entry, const char* key, float fallback) {
  return static_cast<float>(TableNumber(TableMember(entry, key)).value_or(fallback));
}

std::string TextOf(const rapidjson::Value& entry, const char* key) {
  return TableString(TableMember(entry, key)).value_or("");
}

// An entry naming no class the battle knows plays as one without a class.
CharacterClass ClassOf(const std::string& name, const rapidjson::Value& entry) {
  const std::string text = TextOf(entry, "class");
  const std::optional<CharacterClass> parsed = ParseCharacterClass(text);
  if (!parsed && !text.empty()) {
    eng::logWarn("datatable/character.json: %s: unknown class \"%s\"", name.c_str(), text.c_str());
  }
  return parsed.value_or(CharacterClass::None);
}

// Only attack_speed falls back to 1; the other numbers fall back to 0 and the texts to empty. An
// empty sprite is how PreloadSkeleton recognises a character without pictures.
CharacterEntry ReadEntry(const std::string& name) {
  const rapidjson::Value& entry = DataStore::GetInstance()->GetChar(name);
  CharacterEntry out;
  out.characterClass = ClassOf(name, entry);
  out.hp = NumberOf(entry, "hp", 0.f);
  out.damage = NumberOf(entry, "damage", 0.f);
  out.attackSpeed = NumberOf(entry, "attack_speed", 1.f);
  out.attackRange = NumberOf(entry, "attack_range", 0.f);
  out.speed = NumberOf(entry, "speed", 0.f);
  out.knockback = NumberOf(entry, "knockback", 0.f);
  out.size = NumberOf(entry, "size", 0.f);
  out.sprite = TextOf(entry, "sprite");
  out.json = TextOf(entry, "json");
  return out;
}

// The character's skeleton files without their ending, and the scale they are loaded at.
std::string SkeletonPath(const CharacterEntry& entry) { return "chars/" + entry.sprite + "/" + entry.json; }
constexpr float kSkeletonLoadScale = 1.5f;

// The filter of a character body: flyers float over ground units whatever their flag, pass
// units walk through their own side.
b2Filter CharacterFilter(CollisionCategory category, bool flying) {
  // Flying is tested first and replaces the category passed in: a CAT_PLAYER_PASS flyer gets
  // CAT_PLAYER_FLYING, not the pass mask.
  b2Filter filter;
  filter.groupIndex = 0;
  if (flying) {
    bool playerSide = category == CAT_PLAYER || category == CAT_PLAYER_PASS;
    filter.categoryBits = playerSide ? CAT_PLAYER_FLYING : CAT_ENEMY_FLYING;
    filter.maskBits = CollisionMask::FLYING;
    return filter;
  }
  filter.categoryBits = category;
  if (category == CAT_PLAYER_PASS) {
    filter.maskBits = CollisionMask::PLAYER_PASS;
  } else if (category == CAT_ENEMY_PASS) {
    filter.maskBits = CollisionMask::ENEMY_PASS;
  } else {
    filter.maskBits = CollisionMask::ALL;
  }
  return filter;
}

// A function-local static is built on first use, so the table exists before the first constructor
// inserts into it.
IdTable<GameObject>& LiveObjects() {
  static IdTable<GameObject> table;
  return table;
}

}  // namespace

GameObject* GameObject::create() { return eng::initialised(new GameObject()); }

// The counter is raised before it is read, so the first object gets id 1 and 0 stays free for
// "nobody".
GameObject::GameObject() : id(++idCounter) { LiveObjects().Insert(id, this); }

GameObject::~GameObject() {
  DisableBody();
  // The node's own destruction stops its timers.
  LiveObjects().Erase(id);
}

GameObject* GameObject::FindGameObject(int objectId) {
  // Ids start at 1: 0 is "nobody", asked for by every effect that follows no one.
  if (objectId <= 0) return nullptr;
  return LiveObjects().Find(objectId);
}

Character* GameObject::FindCharacter(int objectId) {
  GameObject* object = FindGameObject(objectId);
  return object ? object->AsCharacter() : nullptr;
}

// Reads back the pointer CreateBody stored in the user data; a body whose user data is zero gives
// null.
GameObject* GameObject::FromBody(b2Body* b) {
  if (!b) return nullptr;
  return reinterpret_cast<GameObject*>(b->GetUserData().pointer);
}

void GameObject::ReleasePhys() {
  b2World* world = GameSingleton::GetInstance()->world.get();
  LiveObjects().ForEach([world](GameObject* object) {
    if (!object->body) return;
    // A Box2D world frees its bodies along with itself, so without a world only the pointers are
    // cleared.
    if (world) {
      object->body->SetEnabled(false);
      world->DestroyBody(object->body);
    }
    object->setB2Body(nullptr);
    object->body = nullptr;
    object->fixture = nullptr;
  });
}

// Maps height 720 to depth 0, 360 to 25 and 0 to 50, with the fraction cut off. Heights above 720
// give zero or negative depths.
int GameObject::DepthForHeight(float y) { return static_cast<int>((720.f - y) / 720.f * 50.f); }

// Age 2 against a lifetime of 1 makes the expiry test in update succeed on its next run. The
// listener is called at once, while the object still has its body and its parent.
void GameObject::Die() {
  age = 2.f;
  lifeTime = 1.f;
  dead = true;
  if (dieListener) dieListener();
}

void GameObject::Collide(GameObject*, b2Fixture*, b2Fixture*) {}

// Reads the table again when the name has changed since the last read, so renaming an object is
// enough to switch its data. The returned reference is to a member that such a reread overwrites.
const CharacterEntry& GameObject::Entry() {
  if (entryName_ != name || entryName_.empty()) {
    entry_ = ReadEntry(name);
    entryName_ = name;
  }
  return entry_;
}

b2Vec2 GameObject::BodyPosition() const { return body ? body->GetPosition() : b2Vec2(0.f, 0.f); }

b2Body* GameObject::CreateBody(const b2BodyDef& def) {
  b2World* world = GameSingleton::GetInstance()->world.get();
  if (!world) {
    eng::logError("%s (object %d): no body, the physics world is missing", name.c_str(), id);
    return nullptr;
  }
  body = world->CreateBody(&def);
  // This link is what lets FromBody lead from a contact back to the object.
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  return body;
}

bool GameObject::CreateCircleBody(const eng::Vec2& position, const CircleBody& circle) {
  b2BodyDef def;
  def.type = circle.type;
  def.position.Set(position.x / kPixelsPerMetre, position.y / kPixelsPerMetre);
  def.fixedRotation = true;
  def.bullet = circle.bullet;
  def.linearDamping = circle.linearDamping;
  // Gravity has no pull on these bodies; their height on screen is a position on the field.
  def.gravityScale = 0.f;
  if (!CreateBody(def)) return false;

  // The shape can live on the stack because CreateFixture clones it.
  b2CircleShape shape;
  shape.m_radius = circle.radiusMetres;
  shape.m_p.Set(0.f, circle.centreYMetres);
  b2FixtureDef fixtureDef;
  fixtureDef.shape = &shape;
  fixtureDef.density = circle.density;
  fixtureDef.friction = circle.friction;
  fixtureDef.restitution = 0.f;
  fixtureDef.filter = circle.filter;
  fixture = body->CreateFixture(&fixtureDef);
  setB2Body(body);
  setPTMRatio(kPixelsPerMetre);
  return true;
}

// With size 32, r is 1 metre; at scale 1 the circle has radius 0.7 and its centre 0.5 above the
// body's origin. A flyer's scale grows by half, giving 1.05. The radius field keeps the unscaled
// r, and without a world neither it nor the position changes.
void GameObject::InitPhysics(const eng::Vec2& position, CollisionCategory category, float scale) {
  const CharacterEntry& entry = Entry();
  const float r = entry.size * 0.03125f;
  bool flying = entry.characterClass == CharacterClass::Flying;
  if (flying) scale *= 1.5f;
  // Immovable units are heavy, so nobody pushes them aside.
  const bool immovable = entry.characterClass == CharacterClass::Statue || entry.speed < 0.001f;
  if (!CreateCircleBody(position, {.bullet = true,
                                   .radiusMetres = r * scale * 0.7f,
                                   .centreYMetres = r * 0.5f,
                                   .density = immovable ? 1000.f : 1.f,
                                   .filter = CharacterFilter(category, flying)})) {
    return;
  }
  radius = r;
  setPosition(position);
}

eng::SkeletonAnimation* GameObject::LoadSkeleton(const std::string& path, float scale) {
  eng::SkeletonAnimation* loaded = eng::SkeletonAnimation::createWithJsonFile(path + ".json", path + ".atlas", scale);
  // Creation returns an object even when its files fail to load, so isLoaded decides, not a null
  // test.
  if (loaded->isLoaded()) return loaded;
  eng::logError("%s.json: the skeleton did not load", path.c_str());
  return nullptr;
}

// Works from the table alone, before any object exists, and uses the same path and load scale as
// InitSprite so that both ask for the same skeleton.
void GameObject::PreloadSkeleton(const std::string& characterName) {
  const CharacterEntry entry = ReadEntry(characterName);
  if (entry.sprite.empty()) return;  // not in the table: its creation says so
  const std::string path = SkeletonPath(entry);
  eng::SkeletonAnimation::preload(path + ".json", path + ".atlas", kSkeletonLoadScale);
}

void GameObject::InitSprite(float scale) {
  const CharacterEntry& entry = Entry();
  skeleton = LoadSkeleton(SkeletonPath(entry), kSkeletonLoadScale);
  setLocalZOrder(100);
  if (!skeleton) return;
  skeleton->setBlendFunc(eng::BlendFunc::ALPHA_PREMULTIPLIED);
  skeleton->setAnimation(0, "idle", true);
  skeleton->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
  // Size 40 at scale 1 places the skeleton 40 px below the node's origin.
  skeleton->setPosition(eng::Vec2(0.f, -(entry.size * scale)));
  skeletonScale = 0.35f * scale;
  skeleton->setScale(skeletonScale);
  addChild(skeleton);
}

void GameObject::update(float dt) {
  age += dt;
  setLocalZOrder(DepthForHeight(getPositionY() - zOffset));
  // A lifetime of zero or less means no limit, which is the default of -1.
  if (lifeTime <= 0.f || age <= lifeTime) return;

  // Back to no limit, so the removal below runs once even if update is called again.
  lifeTime = -1.f;
  if (!GameSingleton::GetInstance()->world) eng::logWarn("world is null");
  DisableBody();
  RemoveNow();
}

void GameObject::DisableBody() {
  // Contacts are handed out after the step, so game code never runs while the world is locked.
  b2World* world = GameSingleton::GetInstance()->world.get();
  if (body && world) world->DestroyBody(body);
  setB2Body(nullptr);
  body = nullptr;
  fixture = nullptr;
}

// The autorelease balances the retain, so the count ends unchanged, but the object outlives its
// removal from the parent and the running update can return safely.
void GameObject::RemoveNow() {
  retain();
  autorelease();
  removeFromParentAndCleanup(true);
}
