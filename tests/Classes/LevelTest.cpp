// Stage building from small maps: what each object type becomes and where, the formation and
// the opening enemies, the stage keys of hard mode, and what an endless floor does differently.
#include <algorithm>  // count_if
#include <cmath>      // fabs

#include <gmock/gmock.h>  // position matchers

#include "CollisionBox.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "Level2.h"
#include "Npc.h"
#include "PlayerCharacter.h"
#include "Spawner.h"
#include "StageTestWorld.h"
#include "Statue.h"
#include "engine/ParticleSystem.h"
#include "engine/tmx/TMXTiledMap.h"

namespace {

using stagetest::StageTest;

// Passes when both coordinates lie within 0.05 of the expected ones, so rounding in centre and
// offset sums does not fail a test. Works on a value with x and y members; the empty description
// leaves gMock to word the failure from the matcher's name and arguments.
MATCHER_P2(IsAt, x, y, "") { return std::fabs(arg.x - x) < 0.05f && std::fabs(arg.y - y) < 0.05f; }

// Looks at direct children, not deeper ones, and keeps their order. The dynamic_cast lets classes
// derived from T count too. The pointers are borrowed from the tree, and parent must not be null.
template <typename T>
std::vector<T*> ChildrenOf(eng::Node* parent) {
  std::vector<T*> found;
  for (eng::Node* child : parent->getChildren()) {
    if (auto* typed = dynamic_cast<T*>(child)) found.push_back(typed);
  }
  return found;
}

class LevelTest : public StageTest {
 protected:
  // Writes all kSlotCount keys, so a short list also clears the slots after it: {"peter", "",
  // "knight"} sets char_0 and char_2 and empties the rest. Names past kSlotCount are dropped. Call
  // it before BuildStage, which is when the tests expect the formation to be used.
  void SetFormation(const std::vector<std::string>& slots) {
    for (int i = 0; i < Level::kSlotCount; ++i) {
      store->SetValue("char_" + std::to_string(i), i < static_cast<int>(slots.size()) ? slots[i] : "");
    }
  }
};

TEST_F(LevelTest, EachObjectTypeBuildsItsPartAtItsPlace) {
  // An empty party keeps heroes out of listPlayer; the count of three at the end of the test
  // depends on it.
  SetFormation({});
  Level* level = BuildStage<Level>("stage_objects");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getName(), "level");
  ASSERT_NE(level->tiledMap, nullptr);
  EXPECT_EQ(level->tiledMap->getParent(), level);

  // Walls: boxes from their lower-left corner; the one named "back" is the back wall.
  std::vector<CollisionBox*> boxes = ChildrenOf<CollisionBox>(level->tiledMap);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](CollisionBox* b) { return b->getName() == "back"; }), 1);
  // The body is tested first, so a box without one fails the check instead of crashing on a null
  // pointer.
  for (CollisionBox* box : boxes) EXPECT_TRUE(box->body && box->body->IsEnabled());

  // The spawner at the object's centre, child of the map; the "spawn" object's three entries in wave 1.
  ASSERT_NE(level->spawner, nullptr);
  EXPECT_EQ(level->spawner->getParent(), level->tiledMap);
  EXPECT_EQ(level->spawner->name, "gate");
  EXPECT_THAT(level->spawner->getPosition(), IsAt(2100.f, 310.f));
  // Waves are indexed from 0, so entries for wave 1 need a list of two, and waves[1] may be read
  // once the size is known.
  ASSERT_EQ(level->spawner->waves.size(), 2u);
  ASSERT_EQ(level->spawner->waves[1].size(), 3u);
  for (const SpawnInfo& entry : level->spawner->waves[1]) {
    EXPECT_EQ(entry.name, "bat");
    EXPECT_EQ(entry.level, 5);
    EXPECT_FLOAT_EQ(entry.hp, 77.f);
    EXPECT_FLOAT_EQ(entry.damage, 10.f);  // the table's
    EXPECT_FLOAT_EQ(entry.speed, 50.f);   // the table's
    EXPECT_FLOAT_EQ(entry.scale, 1.f);
    EXPECT_EQ(entry.exp, 1);
    EXPECT_FALSE(entry.noKnockback);
    EXPECT_THAT(entry.position, IsAt(1820.f, 400.f));
  }

  // The enemy with "boss" is the tower: the table's tower hit points win over its own "hp".
  EnemyCharacter* tower = Named(game->listEnemy, "enemy_tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_TRUE(tower->isBoss);
  EXPECT_FLOAT_EQ(tower->hp, 500.f);
  EXPECT_FLOAT_EQ(tower->maxHp, 500.f);
  EXPECT_THAT(tower->getPosition(), IsAt(2750.f, 330.f));
  EXPECT_EQ(tower->getParent(), layer);

  // A plain map enemy: the map's speed, the table's damage.
  EnemyCharacter* knight = Named(game->listEnemy, "knight");
  ASSERT_NE(knight, nullptr);
  EXPECT_FALSE(knight->isBoss);
  EXPECT_EQ(knight->level, 2);
  EXPECT_FLOAT_EQ(knight->moveSpeed, 77.f);
  EXPECT_FLOAT_EQ(knight->baseMoveSpeed, 77.f);
  EXPECT_FLOAT_EQ(knight->damage, 10.f);
  EXPECT_THAT(knight->getPosition(), IsAt(1530.f, 280.f));

  // The NPC at its centre with its lines in key order; the effects at the bottom edge.
  Npc* elder = nullptr;
  // An Npc is a PlayerCharacter and is kept in the same list as the heroes, so the cast picks it
  // out. Without a match elder stays null and the assertion below ends the test.
  for (PlayerCharacter* player : game->listPlayer) {
    if (auto* npc = dynamic_cast<Npc*>(player)) elder = npc;
  }
  ASSERT_NE(elder, nullptr);
  EXPECT_EQ(elder->name, "elder");
  EXPECT_THAT(elder->getPosition(), IsAt(620.f, 250.f));
  // Copied into a vector so that one comparison covers the number of lines, their text and their
  // order.
  EXPECT_EQ(std::vector<std::string>(elder->dialogList.begin(), elder->dialogList.end()),
            (std::vector<std::string>{"hello", "bye"}));
  EXPECT_EQ(elder->npcType, "ally");

  std::vector<Effect*> effects = ChildrenOf<Effect>(level->tiledMap);
  ASSERT_EQ(effects.size(), 2u);
  // The child order of the two effects is not assumed: the name decides which x and which blend
  // function to expect, and a name other than "sparkle" is held to the second set.
  for (Effect* effect : effects) {
    bool sparkle = effect->effectName == "sparkle";
    EXPECT_THAT(effect->getPosition(), IsAt(sparkle ? 840.f : 1040.f, 200.f)) << effect->effectName;
    EXPECT_EQ(effect->blendFunc, sparkle ? eng::BlendFunc::ADDITIVE : eng::BlendFunc::ALPHA_PREMULTIPLIED);
  }
  std::vector<eng::ParticleSystem*> particles = ChildrenOf<eng::ParticleSystem>(level->tiledMap);
  ASSERT_EQ(particles.size(), 1u);  // "rain" is no particle system
  // The cast checks the concrete class: a generic ParticleSystem at the right place would pass the
  // position check below but not this one.
  EXPECT_NE(dynamic_cast<eng::ParticleFire*>(particles[0]), nullptr);
  EXPECT_THAT(particles[0]->getPosition(), IsAt(1220.f, 200.f));
  EXPECT_EQ(particles[0]->getLocalZOrder(), 10);

  ASSERT_EQ(game->listStatue.size(), 1u);
  Statue* statue = game->listStatue[0];
  EXPECT_EQ(statue->name, "stone_statue");
  EXPECT_EQ(statue->level, 3);
  EXPECT_TRUE(statue->noShadow);
  EXPECT_EQ(statue->bossName, "knight");
  EXPECT_EQ(statue->bossLevel, 4);
  EXPECT_FLOAT_EQ(statue->bossScale, 1.5f);
  EXPECT_THAT(statue->getPosition(), IsAt(2450.f, 320.f));

  // "player", "player_pos", "worldmap_tower" and "spawn_area" build nothing: the player side is
  // the wizard, the tower and the NPC only.
  EXPECT_EQ(game->listPlayer.size(), 3u);
}

TEST_F(LevelTest, WizardsFormationOpeningEnemiesAndTowerTakeTheirPlaces) {
  // The gaps are deliberate. Heroes must keep the place of their slot number, so "knight" stands
  // at slot 2 and "ranger" at slot 4 instead of closing up behind "peter".
  SetFormation({"peter", "", "knight", "", "ranger"});
  store->SetValueInt("team_level", 4);
  store->SetValueFloat("player_tower_hp", 321.f);
  Level* level = BuildStage<Level>("stage_plain");
  ASSERT_NE(level, nullptr);

  auto* wizard = dynamic_cast<PlayerCharacter*>(game->playerWizard.get());
  ASSERT_NE(wizard, nullptr);
  EXPECT_EQ(wizard->name, "aria");
  EXPECT_THAT(wizard->getPosition(), IsAt(220.f, 350.f));
  EXPECT_EQ(wizard->level, 4);
  // Health and damage are compared with what the store computes for the hero, so a change to those
  // formulas does not break this test; what is checked is that the wizard receives the results.
  EXPECT_FLOAT_EQ(wizard->hp, static_cast<float>(store->GetHeroHealth(true)));
  EXPECT_FLOAT_EQ(wizard->damage, store->GetHeroDamage(true));
  EXPECT_FLOAT_EQ(wizard->knockbackChance, 0.2f);
  EXPECT_FLOAT_EQ(wizard->attackRange, 1000.f);
  EXPECT_TRUE(wizard->holdPosition && wizard->rooted && wizard->isWizard);
  EXPECT_FLOAT_EQ(wizard->moveDir.x, 1.f);

  EnemyCharacter* enemyWizard = game->enemyWizard;
  ASSERT_NE(enemyWizard, nullptr);
  EXPECT_EQ(enemyWizard->name, "rat_shaman");
  // The wizard stands 150 left of the tower's x: 2750 - 150 = 2600. Its y is the same 350 as the
  // player's wizard, not the tower's.
  EXPECT_THAT(enemyWizard->getPosition(), IsAt(2750.f - 150.f, 350.f));
  EXPECT_EQ(enemyWizard->level, 1);
  EXPECT_FLOAT_EQ(enemyWizard->hp, 200.f);
  EXPECT_FLOAT_EQ(enemyWizard->damage, 9.f);
  EXPECT_FLOAT_EQ(enemyWizard->knockbackChance, 0.02f);
  EXPECT_FLOAT_EQ(enemyWizard->attackRange, 800.f);
  EXPECT_TRUE(enemyWizard->isWizard && enemyWizard->isEnemyWizard && enemyWizard->holdPosition);
  EXPECT_FALSE(enemyWizard->rooted);

  // Heroes at their own slots; the opening enemies take slot offsets 0, 1, 2 from the tower.
  struct Slot {
    const char* id;
    float x, y;
  };
  for (Slot slot : {Slot{"peter", 300.f, 254.f}, Slot{"knight", 405.f, 351.f}, Slot{"ranger", 517.f, 254.f}}) {
    PlayerCharacter* hero = Named(game->listPlayer, slot.id);
    ASSERT_NE(hero, nullptr) << slot.id;
    EXPECT_THAT(hero->getPosition(), IsAt(slot.x, slot.y)) << slot.id;
  }
  std::vector<EnemyCharacter*> opening;
  // Leaves out the tower, which is a boss, and the enemy wizard. What remains keeps the order of
  // listEnemy, and the loop below relies on that order when it matches names and places by index.
  for (EnemyCharacter* enemy : game->listEnemy) {
    if (!enemy->isBoss && !enemy->isEnemyWizard) opening.push_back(enemy);
  }
  ASSERT_EQ(opening.size(), 3u);
  // The enemies start from x = 2750 - 200 = 2550 and use the same slot offsets as the heroes. Slot
  // 2 is (105, 97) away from slot 0 on both sides: 300 + 105 = 405 for the hero "knight", 2550 +
  // 105 = 2655 for the third enemy, and 254 + 97 = 351 for both.
  const eng::Vec2 expected[] = {{2550.f, 254.f}, {2550.f, 420.f}, {2655.f, 351.f}};
  const char* names[] = {"rat_soldier", "rat_soldier", "ranger"};
  for (size_t j = 0; j < opening.size(); ++j) {
    EXPECT_EQ(opening[j]->name, names[j]);
    EXPECT_THAT(opening[j]->getPosition(), IsAt(expected[j].x, expected[j].y)) << j;
    EXPECT_TRUE(opening[j]->holdPosition);
    EXPECT_FLOAT_EQ(opening[j]->hp, 30.f);
    EXPECT_FLOAT_EQ(opening[j]->knockbackChance, 0.02f);  // 0.01 in the table, raised to the floor
    EXPECT_EQ(opening[j]->expReward, 2);                  // 45 / 20
    EXPECT_FLOAT_EQ(opening[j]->moveSpeed, 100.f);
  }
  EXPECT_FLOAT_EQ(opening[0]->damage, 8.f);
  EXPECT_FLOAT_EQ(opening[2]->damage, 4.f);  // archers deal half

  PlayerCharacter* tower = Named(game->listPlayer, "tower_30");
  ASSERT_NE(tower, nullptr);
  EXPECT_TRUE(tower->isBoss);
  // The player's tower takes its hit points from the stored "player_tower_hp" set above.
  EXPECT_FLOAT_EQ(tower->hp, 321.f);
  EXPECT_THAT(tower->getPosition(), IsAt(100.f, 360.f));
  EXPECT_FLOAT_EQ(level->rewardGold, 40.f);
  EXPECT_FLOAT_EQ(level->rewardGem, 2.f);
  EXPECT_EQ(level->rewardExp, 45);
}

// The two outcomes are timed differently: the win is counted between 0.5 and 1.5 seconds after the
// enemy wizard falls, the loss within two frames of the player's wizard falling.
TEST_F(LevelTest, WizardDeathsEndTheBattle) {
  SetFormation({"peter"});
  ASSERT_NE(BuildStage<Level>("stage_plain"), nullptr);
  // The damage is far above the wizard's hit points, so one hit is enough.
  game->enemyWizard->doDamage(1e6f, nullptr);
  RunSeconds(0.5f);
  EXPECT_EQ(stage->wins, 0);  // a second later
  RunSeconds(1.f);
  EXPECT_EQ(stage->wins, 1);
  static_cast<Character*>(game->playerWizard.get())->doDamage(1e6f, nullptr);
  RunFrames(2);
  EXPECT_EQ(stage->losses, 1);
}

// Builds the same zone twice, with hard mode off and on. Values that must not change are written
// as literals in the loop; those that must change come from the case table.
TEST_F(LevelTest, HardModeTakesStrengthAndGoldFromTheHardEntry) {
  // The rows below fill the fields by position, floats first and integers after them, so a
  // reordered field would silently move a value to another check.
  struct Case {
    int hard;
    float gold, wizardHp, wizardDamage, enemyHp, enemyDamage, knockback;
    int wizardLevel, enemyLevel, enemyExp, rewardExp;
  };
  // The levels follow from the stage key. The wizard's is the key itself, 12 or 162; a wave
  // enemy's is half of it plus one: 12 / 2 + 1 = 7 and 162 / 2 + 1 = 82.
  const Case cases[] = {
      {0, 86.f, 530.f, 18.f, 66.f, 8.f, 0.02f, 12, 7, 1, 19},
      {1, 1076.f, 8692.f, 226.f, 1086.f, 188.f, 0.08f, 162, 82, 9, 186},
  };
  SetFormation({"peter"});
  for (const Case& c : cases) {
    // Adds the hard_mode value to failure messages, since both rounds run the same checks.
    SCOPED_TRACE(c.hard);
    // The mode and the zone must be set before BuildStage, because the stage is filled from them
    // while it is built.
    store->SetValueInt("hard_mode", c.hard);
    game->curZone = 12;
    Level* level = BuildStage<Level>("stage_plain");
    ASSERT_NE(level, nullptr);
    // Always the plain entry "12": gems, the tower, the wizard's id, the delay, the enemy list.
    EXPECT_FLOAT_EQ(level->rewardGem, 3.f);
    EXPECT_FLOAT_EQ(Named(game->listEnemy, "enemy_tower")->hp, 663.f);
    ASSERT_NE(game->enemyWizard, nullptr);
    EXPECT_EQ(game->enemyWizard->name, "rat_shaman");
    EXPECT_FLOAT_EQ(level->spawner->spawnDelay, 3.5f);
    ASSERT_EQ(level->spawner->waves.size(), 1u);
    ASSERT_EQ(level->spawner->waves[0].size(), 12u);
    // The hard entry "162" in hard mode: gold, experience and strength.
    EXPECT_FLOAT_EQ(level->rewardGold, c.gold);
    EXPECT_EQ(level->rewardExp, c.rewardExp);
    EXPECT_FLOAT_EQ(game->enemyWizard->hp, c.wizardHp);
    EXPECT_FLOAT_EQ(game->enemyWizard->damage, c.wizardDamage);
    EXPECT_EQ(game->enemyWizard->level, c.wizardLevel);
    const SpawnInfo& entry = level->spawner->waves[0][0];
    EXPECT_EQ(entry.name, "rat_soldier");
    EXPECT_FLOAT_EQ(entry.hp, c.enemyHp);
    EXPECT_FLOAT_EQ(entry.damage, c.enemyDamage);
    EXPECT_FLOAT_EQ(entry.knockback, c.knockback);
    EXPECT_EQ(entry.level, c.enemyLevel);
    EXPECT_EQ(entry.exp, c.enemyExp);
    level->removeFromParent();
    // Clears the stage before the next round, so that Named and the lists cannot find characters
    // of the first one. The loop walks a copy of listCharacter, so a character that leaves the
    // list on removal cannot upset the iteration.
    for (Character* character : std::vector<Character*>(game->listCharacter)) character->removeFromParent();
    RunFrames(1);
  }
}

// Places are checked as half-open ranges because they vary within a spread. Wave entries fall in x
// from 2250 up to 2350, behind the spawner at 2100 and at its height; bosses fall in x from 1900
// up to 2100 and y from 210 up to 410.
TEST_F(LevelTest, WaveEntriesStandBehindTheSpawnerAndBossesNearIt) {
  game->curZone = 3;
  SetFormation({});
  Level* level = BuildStage<Level>("stage_plain");
  ASSERT_NE(level, nullptr);
  Spawner* spawner = level->spawner;
  ASSERT_EQ(spawner->waves.size(), 1u);
  ASSERT_EQ(spawner->waves[0].size(), 9u);
  for (const SpawnInfo& entry : spawner->waves[0]) {
    EXPECT_GE(entry.position.x, 2100.f + 150.f);
    EXPECT_LT(entry.position.x, 2100.f + 250.f);
    EXPECT_FLOAT_EQ(entry.position.y, 310.f);
    // The division drops the fraction: 3 / 2 is 1, and one more gives 2.
    EXPECT_EQ(entry.level, 2);  // 3 / 2 + 1
    EXPECT_EQ(entry.wave, 0);
  }
  EXPECT_EQ(spawner->boss.name, "knight");
  EXPECT_EQ(spawner->boss.level, 6);
  EXPECT_FLOAT_EQ(spawner->boss.hp, 300.f);
  EXPECT_FLOAT_EQ(spawner->boss.damage, 20.f);
  EXPECT_FLOAT_EQ(spawner->boss.scale, 1.5f);
  EXPECT_FLOAT_EQ(spawner->boss.speed, 50.f);
  EXPECT_EQ(spawner->boss.exp, 45);
  EXPECT_TRUE(spawner->boss.noKnockback);
  // Asserted, not just expected: the fields of finalBoss are worth reading only when this flag is
  // set.
  ASSERT_TRUE(spawner->hasFinalBoss);
  EXPECT_EQ(spawner->finalBoss.name, "slime_king");
  EXPECT_EQ(spawner->finalBoss.level, 9);
  EXPECT_FLOAT_EQ(spawner->finalBoss.scale, 2.f);
  EXPECT_EQ(spawner->finalBoss.exp, 9);  // 45 / 5
  for (const SpawnInfo* boss : {&spawner->boss, &spawner->finalBoss}) {
    EXPECT_GE(boss->position.x, 2000.f - 100.f);
    EXPECT_LT(boss->position.x, 2000.f + 100.f);
    EXPECT_GE(boss->position.y, 310.f - 100.f);
    EXPECT_LT(boss->position.y, 310.f + 100.f);
  }
}

// The two bosses are signalled separately, one through HasBoss() and the other through the
// hasFinalBoss field, so both have to be checked.
TEST_F(LevelTest, NoBossWhenTheEntryNamesNone) {
  game->curZone = 20;
  ASSERT_NE(BuildStage<Level>("stage_plain"), nullptr);
  ASSERT_EQ(game->listSpawner.size(), 1u);
  EXPECT_FALSE(game->listSpawner[0]->HasBoss());
  EXPECT_FALSE(game->listSpawner[0]->hasFinalBoss);
}

TEST_F(LevelTest, TheLastSpawnerReadRunsAndEntriesKeepClearOfTheRightEdge) {
  Level* level = BuildStage<Level>("stage_edge");
  ASSERT_NE(level, nullptr);
  // The list of spawners is read after a frame has run; by then it must hold a single spawner, the
  // same one the level points to.
  RunFrames(1);
  ASSERT_EQ(game->listSpawner.size(), 1u);
  EXPECT_EQ(game->listSpawner[0], level->spawner);
  EXPECT_EQ(level->spawner->name, "late");
  // The limit is 450 short of the map's right edge, 3200 - 450 = 2750. The entries share exactly
  // this x instead of a spread, which shows that the limit replaced their own places.
  for (const SpawnInfo& entry : level->spawner->waves[0]) EXPECT_FLOAT_EQ(entry.position.x, 3200.f - 450.f);
  // No enemy tower: the enemy wizard stands left of x = 0.
  EXPECT_THAT(game->enemyWizard->getPosition(), IsAt(-150.f, 350.f));
}

// Three cases of unusable input: a map that cannot be found gives null and leaves no characters
// behind, a map without a spawner still gets both wizards, and a null second argument makes create
// return null even for a map that loads elsewhere.
TEST_F(LevelTest, UnusableMapsBuildNothingOrNoWaves) {
  EXPECT_EQ(BuildStage<Level>("missing"), nullptr);
  EXPECT_TRUE(game->listCharacter.empty());
  Level* level = BuildStage<Level>("stage_nospawner");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->spawner, nullptr);
  EXPECT_NE(game->playerWizard, nullptr);
  EXPECT_NE(game->enemyWizard, nullptr);
  EXPECT_EQ(Level::create("map/stage_plain.tmx", nullptr), nullptr);
}

// Prepares an endless run in the dungeon "cave". Its id also forms the store key that holds the
// floor, so changing infiniteId without "dp_stage_cave" would leave the floor unset.
class Level2Test : public LevelTest {
 protected:
  void SetUp() override {
    // The base fixture comes first: the lines after it already use game and store.
    LevelTest::SetUp();
    game->isInfiniteMode = true;
    game->infiniteId = "cave";
    game->infiniteMelee = {"rat_soldier", "goblin"};
    game->infiniteWizard = {"rat_shaman"};
    store->SetValueInt("dp_stage_cave", 3);
  }
};

// Follows floor 3 from the stored number to the finished stage: rewards, waves, boss, wizard, the
// heroes' entry, and what a hero's death records.
TEST_F(Level2Test, AnEndlessFloorFollowsTheDungeonsRules) {
  SetFormation({"peter", "", "knight"});
  Level2* level = BuildStage<Level2>("stage_open");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->getName(), "level");
  EXPECT_EQ(game->infiniteStage, 3);

  // Floor 3: hp 20 + 3 x 5, damage 6 + 3 x 1, experience 1 + 3 x 0.5; base level 1.5 x 3 -> 4.
  EXPECT_FLOAT_EQ(level->rewardGold, 25.f);
  EXPECT_FLOAT_EQ(level->rewardGem, 1.f);
  EXPECT_EQ(level->rewardExp, 25);
  ASSERT_NE(level->spawner, nullptr);
  EXPECT_FLOAT_EQ(level->spawner->spawnDelay, 1.4f);
  ASSERT_EQ(level->spawner->waves.size(), 1u);
  ASSERT_EQ(level->spawner->waves[0].size(), 30u);
  // The pool has two melee names and the draw may give either, so the name is checked against both
  // while the strength must be equal for all 30. Fractions are dropped: level 4.5 becomes 4,
  // experience 2.5 becomes 2.
  for (const SpawnInfo& entry : level->spawner->waves[0]) {
    EXPECT_TRUE(entry.name == "rat_soldier" || entry.name == "goblin") << entry.name;
    EXPECT_EQ(entry.level, 4);
    EXPECT_FLOAT_EQ(entry.hp, 35.f);
    EXPECT_FLOAT_EQ(entry.damage, 9.f);
    EXPECT_FLOAT_EQ(entry.knockback, 0.02f);
    EXPECT_EQ(entry.exp, 2);
  }
  const SpawnInfo& boss = level->spawner->boss;
  EXPECT_TRUE(boss.name == "rat_soldier" || boss.name == "goblin");
  // The boss has three times an ordinary enemy's level and damage, 3 x 4 = 12 and 3 x 9 = 27, and
  // fifty times its hit points, 50 x 35 = 1750.
  EXPECT_EQ(boss.level, 12);
  EXPECT_FLOAT_EQ(boss.hp, 50.f * 35.f);
  EXPECT_FLOAT_EQ(boss.damage, 27.f);
  EXPECT_FLOAT_EQ(boss.scale, 2.f);
  EXPECT_EQ(boss.exp, 12);
  EXPECT_FALSE(level->spawner->hasFinalBoss);

  // No tower on the map: the wizard stands at the map width - 250.
  ASSERT_NE(game->enemyWizard, nullptr);
  EXPECT_THAT(game->enemyWizard->getPosition(), IsAt(3200.f - 250.f, 350.f));
  EXPECT_EQ(game->enemyWizard->level, 12);
  EXPECT_FLOAT_EQ(game->enemyWizard->hp, 3500.f);
  EXPECT_FLOAT_EQ(game->enemyWizard->damage, 27.f);
  EXPECT_EQ(game->enemyWizard->expReward, 20);

  // No player tower, no opening enemies.
  EXPECT_EQ(Named(game->listPlayer, "tower_30"), nullptr);
  // The one enemy left is the wizard; there is neither a tower nor an opening line.
  EXPECT_EQ(game->listEnemy.size(), 1u);

  // Heroes come in from 500 px to the left over 2 s.
  PlayerCharacter* peter = Named(game->listPlayer, "peter");
  PlayerCharacter* knight = Named(game->listPlayer, "knight");
  ASSERT_TRUE(peter && knight);
  EXPECT_THAT(peter->getPosition(), IsAt(-200.f, 254.f));
  EXPECT_THAT(knight->getPosition(), IsAt(-95.f, 351.f));
  EXPECT_TRUE(peter->holdPosition);
  EXPECT_FLOAT_EQ(peter->knockbackChance, 0.1f);
  // Slightly longer than the two seconds of the entry, so rounding in the frame steps cannot leave
  // the heroes just short of their places.
  RunSeconds(2.1f);
  EXPECT_THAT(peter->getPosition(), IsAt(300.f, 254.f));
  EXPECT_THAT(knight->getPosition(), IsAt(405.f, 351.f));

  // A fallen hero is marked for the respawn.
  game->mapRespawn["peter"] = RespawnRecord{};
  peter->doDamage(1e6f, nullptr);
  RunFrames(2);
  EXPECT_TRUE(game->mapRespawn["peter"].dead);
}

// Samples the boxes at 4.9 and 5.1 seconds, just before and just after they switch on. At the
// start the bodies already exist but are disabled.
TEST_F(Level2Test, CollisionBoxesStopNothingForFiveSeconds) {
  Level2* level = BuildStage<Level2>("stage_open");
  ASSERT_NE(level, nullptr);
  std::vector<CollisionBox*> boxes = ChildrenOf<CollisionBox>(level->tiledMap);
  ASSERT_EQ(boxes.size(), 2u);
  auto enabled = [&boxes] {
    return std::count_if(boxes.begin(), boxes.end(), [](CollisionBox* b) { return b->body->IsEnabled(); });
  };
  for (CollisionBox* box : boxes) EXPECT_EQ(box->getName(), "col");  // the back wall too
  EXPECT_EQ(enabled(), 0);
  RunSeconds(4.9f);
  EXPECT_EQ(enabled(), 0);
  RunSeconds(0.2f);
  EXPECT_EQ(enabled(), 2);
}

// The opposite of the ordinary stage, where the table's tower value wins over the map's. With a
// tower present the wizard also stands 150 left of it, at 2600, not at the map width minus 250.
TEST_F(Level2Test, AMapTowerKeepsItsOwnHitPoints) {
  ASSERT_NE(BuildStage<Level2>("stage_plain"), nullptr);
  EnemyCharacter* tower = Named(game->listEnemy, "enemy_tower");
  ASSERT_NE(tower, nullptr);
  EXPECT_TRUE(tower->isBoss);
  EXPECT_FLOAT_EQ(tower->hp, 50.f);
  EXPECT_THAT(game->enemyWizard->getPosition(), IsAt(2750.f - 150.f, 350.f));
}

TEST(Level2Rules, FloorsSetTheCountAndTheStarBand) {
  struct Case {
    int floor, count, column;
  };
  // The floors sit on both sides of each change in the count: 4 and 5, 49 and 50, 99 and 100, 1000
  // and 1001. The column has its own steps, such as 999 and 1000, and stays at 9 beyond them. A
  // negative floor gives the same as floor 1.
  for (Case c : {Case{1, 30, 0}, Case{4, 30, 0}, Case{5, 50, 0}, Case{49, 50, 0}, Case{50, 80, 0}, Case{99, 80, 0},
                 Case{100, 120, 0}, Case{150, 120, 1}, Case{999, 120, 8}, Case{1000, 120, 9}, Case{1001, 80, 9},
                 Case{5000, 80, 9}, Case{-3, 30, 0}}) {
    EXPECT_EQ(Level2::EnemyCountForFloor(c.floor), c.count) << c.floor;
    EXPECT_EQ(Level2::WeightColumn(c.floor), c.column) << c.floor;
  }
  EXPECT_EQ(Level2::StarWeight(1, 0), 100);
  EXPECT_EQ(Level2::StarWeight(6, 0), 0);
  EXPECT_EQ(Level2::StarWeight(6, 9), 100);
  EXPECT_EQ(Level2::StarWeight(5, 6), 100);
  // Star numbers outside 1 to 6 get weight 0 instead of reading past the table.
  EXPECT_EQ(Level2::StarWeight(0, 0), 0);
  EXPECT_EQ(Level2::StarWeight(7, 0), 0);
}

TEST_F(Level2Test, OnlyStarsOfTheBandJoinThePool) {
  // Floor 1 is band 0, where a 6-star character has weight 0: only the 1-star one comes.
  store->SetValueInt("dp_stage_cave", 1);
  game->infiniteMelee = {"dragon", "rat_soldier"};
  Level2* level = BuildStage<Level2>("stage_open");
  ASSERT_NE(level, nullptr);
  // A floor 1 wave has 30 entries, so a "dragon" let into the pool would very likely turn up among
  // them.
  for (const SpawnInfo& entry : level->spawner->waves[0]) EXPECT_EQ(entry.name, "rat_soldier");
}

}  // namespace
