// Every pair of collision categories, built by the game's own create functions, overlapping in
// a real world: after one step they touch exactly where the collision table says.
#include <functional>  // the object builders

#include "BattleTestWorld.h"
#include "CollisionBox.h"
#include "DropItem.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Projectile.h"

namespace {

using battletest::BattleTest;

// One row and column of the collision table. The bits are what the built object's fixture must
// carry, and the builder puts one such object into the running world at the given point. An
// entry's place in the list is also its index into kTouches.
struct Category {
  const char* label;
  uint16_t bits;
  std::function<GameObject*(const eng::Vec2&)> build;
};

// The order here has to match the rows and columns of kTouches, since both are looked up by the
// same index. A category added in the middle needs a new row and a new column at the same place.
std::vector<Category> Categories() {
  return {
      {"PLAYER", CAT_PLAYER, [](const eng::Vec2& p) { return PlayerCharacter::create("knight", p, false, 1.f); }},
      {"ENEMY", CAT_ENEMY, [](const eng::Vec2& p) { return EnemyCharacter::create("knight", p, 1, false, 1.f); }},
      {"WALL", CAT_WALL,
       [](const eng::Vec2& p) {
         CollisionBox* box = CollisionBox::create();
         // Moving the corner back by half of the 40 by 40 size centres the box on p, so the
         // partner built 4 units to the side overlaps it.
         box->Init(p.x - 20.f, p.y - 20.f, 40.f, 40.f, false);
         return box;
       }},
      {"DROP", CAT_DROP, [](const eng::Vec2& p) { return DropItem::create(p, DropItem::DropGold, 1); }},
      {"P_SHOT", CAT_PLAYER_SHOT, [](const eng::Vec2& p) { return Projectile::create(true, p, 0, 0, "arrow", 1.f, 0.f); }},
      {"E_SHOT", CAT_ENEMY_SHOT, [](const eng::Vec2& p) { return Projectile::create(false, p, 0, 0, "arrow", 1.f, 0.f); }},
      {"P_FLY", CAT_PLAYER_FLYING, [](const eng::Vec2& p) { return PlayerCharacter::create("bat", p, false, 1.f); }},
      {"E_FLY", CAT_ENEMY_FLYING, [](const eng::Vec2& p) { return EnemyCharacter::create("bat", p, 1, false, 1.f); }},
      {"P_PASS", CAT_PLAYER_PASS, [](const eng::Vec2& p) { return PlayerCharacter::create("knight", p, true, 1.f); }},
      {"E_PASS", CAT_ENEMY_PASS, [](const eng::Vec2& p) { return EnemyCharacter::create("knight", p, 1, true, 1.f); }},
  };
}

// Row i, column j: 'y' when categories i and j touch.
const char* const kTouches[] = {
    "yyyy-y---y",  // PLAYER
    "yyy-y---y-",  // ENEMY
    "yy------yy",  // WALL
    "y-------y-",  // DROP
    "-y-----y-y",  // P_SHOT
    "y-----y-y-",  // E_SHOT
    "-----yyyyy",  // P_FLY
    "----y-yyyy",  // E_FLY
    "-yyy-yyyyy",  // P_PASS
    "y-y-y-yyyy",  // E_PASS
};

// Box2D keeps a contact as soon as two bounding boxes overlap, so being in the list is not enough:
// IsTouching tells whether the shapes themselves meet. A pair whose filters refuse each other has
// no contact here, and the walk ends with false.
bool Touching(b2Body* a, b2Body* b) {
  for (b2ContactEdge* edge = a->GetContactList(); edge; edge = edge->next) {
    if (edge->other == b && edge->contact->IsTouching()) return true;
  }
  return false;
}

TEST_F(BattleTest, EveryPairOfCategoriesTouchesExactlyAsTheTableSays) {
  std::vector<Category> categories = Categories();
  struct Pair {
    size_t i, j;
    GameObject* a;
    GameObject* b;
  };
  std::vector<Pair> pairs;
  float x = 0.f;
  for (size_t i = 0; i < categories.size(); ++i) {
    // Starting at i builds each unordered pair once, a category with itself included: 10
    // categories give 55 pairs.
    for (size_t j = i; j < categories.size(); ++j) {
      eng::Vec2 at(x, 300.f);
      // Pairs stand 3000 units apart while partners are 4 apart, so an object meets its own
      // partner and not a neighbouring pair.
      x += 3000.f;
      GameObject* a = categories[i].build(at);
      GameObject* b = categories[j].build(at + eng::Vec2(4.f, 0.f));
      ASSERT_TRUE(a && a->body && b && b->body) << categories[i].label << " / " << categories[j].label;
      // The extra reference keeps both objects alive through the step, whatever contact handling
      // does with them. The last loop gives it back.
      a->retain();
      b->retain();
      pairs.push_back({i, j, a, b});
    }
  }
  // The filters the game built are the categories of the table.
  for (const Pair& pair : pairs) {
    // Checking only the first object is enough, because each category comes first at least once,
    // in the pair with itself.
    EXPECT_EQ(pair.a->body->GetFixtureList()->GetFilterData().categoryBits, categories[pair.i].bits)
        << categories[pair.i].label;
  }

  // Contacts are made and updated during the step, so Touching has nothing to find before it.
  game->StepPhysics(battletest::kFrame);

  for (const Pair& pair : pairs) {
    bool expected = kTouches[pair.i][pair.j] == 'y';
    // The pairs cover only j >= i, so the lower half of the table is read by this check alone. It
    // catches an edit made to one half only.
    EXPECT_EQ(kTouches[pair.j][pair.i], kTouches[pair.i][pair.j]) << "the table is symmetric";
    // For example, PLAYER with P_SHOT is row 0, column 4, a '-': the two overlap and still must
    // not touch.
    EXPECT_EQ(Touching(pair.a->body, pair.b->body), expected)
        << categories[pair.i].label << " with " << categories[pair.j].label;
  }
  for (const Pair& pair : pairs) {
    pair.a->release();
    pair.b->release();
  }
}

// The third argument of the hero and the fourth of the enemy is the flag that turns a knight into
// P_PASS or E_PASS in the table. A bat is given it here too, and both its category and its mask
// must stay those of a flyer.
TEST_F(BattleTest, FlyerCreatedWithThePassFlagKeepsTheFlyingFilterOfItsSide) {
  PlayerCharacter* hero = PlayerCharacter::create("bat", eng::Vec2(100.f, 100.f), true, 1.f);
  EnemyCharacter* enemy = EnemyCharacter::create("bat", eng::Vec2(900.f, 100.f), 1, true, 1.f);
  b2Filter heroFilter = hero->fixture->GetFilterData();
  b2Filter enemyFilter = enemy->fixture->GetFilterData();
  EXPECT_EQ(heroFilter.categoryBits, CAT_PLAYER_FLYING);
  EXPECT_EQ(enemyFilter.categoryBits, CAT_ENEMY_FLYING);
  EXPECT_EQ(heroFilter.maskBits, CollisionMask::FLYING);
  EXPECT_EQ(enemyFilter.maskBits, CollisionMask::FLYING);
}

// Box2D takes mass as density times area, so at 1000 a tower or dummy weighs a thousand times what
// a unit of the same shape does at 1, and pushing barely moves it. The knight is the ordinary unit
// to compare with.
TEST_F(BattleTest, ImmovableUnitsAreHeavy) {
  struct Case {
    const char* name;
    float density;
  };
  for (Case c : {Case{"tower", 1000.f}, Case{"dummy", 1000.f}, Case{"knight", 1.f}}) {
    EnemyCharacter* enemy = EnemyCharacter::create(c.name, eng::Vec2(100.f, 100.f), 1, false, 1.f);
    EXPECT_FLOAT_EQ(enemy->fixture->GetDensity(), c.density) << c.name;
  }
}

}  // namespace
