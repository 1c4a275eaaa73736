// Attacks on the events of real skeleton animations, damage, healing, knockback, death, beams.
#include <cstdlib>     // system, mkdtemp
#include <filesystem>  // the fixture folder
#include <set>         // projectiles already seen

#include "BattleTestWorld.h"
#include "DamageNumberPool.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Projectile.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

using battletest::BattleTest;

// Removes a unit's own initiative, so that damage, shots and animations come from the calls a test
// makes. Tests place units with Hero and Foe, then use Strike for a complete attack or call attack
// themselves and step the frames.
class CharacterCombatTest : public BattleTest {
 protected:
  // A unit that only does what the test tells it: no timers of its own, facing right.
  template <typename T>
  T* Quiet(T* character) {
    Add(character);
    // attack refuses to start while a unit is holding, so the hold is lifted here. Knockback is
    // turned off so that a hit does not shift units whose distances matter.
    character->holdPosition = false;
    character->noKnockback = true;
    // With these timers running, a unit could replace the target a test has set, or add a second
    // attack to the expected damage.
    character->unschedule("attack");
    character->unschedule("find_target");
    // With this facing, a larger x is in front and a smaller x is behind. Several tests place
    // their units by that rule.
    character->moveDir.Set(1.f, 0.f);
    return character;
  }
  // Everyone stands at y = 300, so the distance between two units is simply the difference of
  // their x values.
  PlayerCharacter* Hero(const char* name, float x) {
    return Quiet(PlayerCharacter::create(name, eng::Vec2(x, 300.f), false, 1.f));
  }
  EnemyCharacter* Foe(const char* name, float x) {
    return Quiet(EnemyCharacter::create(name, eng::Vec2(x, 300.f), 1, false, 1.f));
  }
  // Starts an attack and plays it through its event (at 0.1 s).
  void Strike(Character* attacker, Character* target) {
    attacker->targetId = target->id;
    attacker->attack(0.f);
    // A failed ASSERT leaves this helper, not the calling test. It works here because the helper
    // returns void.
    ASSERT_EQ(attacker->skeleton->getCurrentAnimationName(), "attack");
    // Long enough to pass the event at 0.1 s, where the blow lands, with 0.05 s to spare.
    RunSeconds(0.15f);
  }
  std::vector<Projectile*> ShotsBy(Character* shooter) {
    std::vector<Projectile*> shots;
    for (eng::Node* child : layer->getChildren()) {
      auto* shot = dynamic_cast<Projectile*>(child);
      // Matching on the shooter's id keeps other units' shots out of the result.
      if (shot && shot->shooterId == shooter->id) shots.push_back(shot);
    }
    return shots;
  }
};

TEST_F(CharacterCombatTest, HitDamagesTheTargetAndDrawsItsAnger) {
  PlayerCharacter* knight = Hero("knight", 100.f);
  EnemyCharacter* dummy = Foe("dummy", 180.f);
  Strike(knight, dummy);
  // The dummy starts at 100 and the blow takes 10. Its target becomes the knight although its own
  // search timer is off, so the change comes from being hit.
  EXPECT_FLOAT_EQ(dummy->hp, 90.f);
  EXPECT_EQ(dummy->targetId, knight->id);
}

TEST_F(CharacterCombatTest, NoAttackOnATargetBehindOrOutOfReach) {
  PlayerCharacter* knight = Hero("knight", 100.f);
  // 60 px away is nearer than the 80 px at which the knight hits in the test above, so only the
  // direction can stop this attack.
  EnemyCharacter* behind = Foe("dummy", 40.f);
  knight->targetId = behind->id;
  knight->attack(0.f);
  EXPECT_NE(knight->skeleton->getCurrentAnimationName(), "attack");
  // In front this time, but 300 px away, so only the reach can stop the attack.
  EnemyCharacter* far = Foe("dummy", 400.f);
  knight->targetId = far->id;
  knight->attack(0.f);
  EXPECT_NE(knight->skeleton->getCurrentAnimationName(), "attack");
  // Standing by without a hold point: no attacks at all.
  EnemyCharacter* near = Foe("dummy", 150.f);
  knight->holdPosition = true;
  // This target is 50 px ahead, in front and in reach, which leaves holdPosition as the one reason
  // for not attacking.
  knight->targetId = near->id;
  knight->attack(0.f);
  EXPECT_NE(knight->skeleton->getCurrentAnimationName(), "attack");
}

TEST_F(CharacterCombatTest, FireAndProjectileEventsShootTheirProjectile) {
  struct Case {
    const char* attacker;
    const char* projectile;
    ProjectileKind kind;
  };
  // "proj" shots: the event definition's string names the projectile, over the key's own
  // (conjurer); a key's string stands in when the definition has none (pelter).
  using Kind = ProjectileKind;
  for (Case c : {Case{"mage", "fireball", Kind::Fireball}, Case{"ranger", "arrow", Kind::Arrow},
                 Case{"zapper", "electronic", Kind::Electronic}, Case{"shaman", "darkball", Kind::Darkball},
                 Case{"conjurer", "darkball", Kind::Darkball}, Case{"pelter", "fireball", Kind::Fireball}}) {
    PlayerCharacter* attacker = Hero(c.attacker, 100.f);
    EnemyCharacter* target = Foe("dummy", 150.f);
    attacker->targetId = target->id;
    attacker->attack(0.f);
    std::vector<Projectile*> shots;
    // Looks after every frame and stops at the first shot. The target is only 50 px away, so a
    // later look might find the projectile already spent.
    for (int frame = 0; frame < 12 && shots.empty(); ++frame) {
      RunFrames(1);
      shots = ShotsBy(attacker);
    }
    // ASSERT protects the shots[0] reads below from an empty list.
    ASSERT_EQ(shots.size(), 1u) << c.attacker;
    EXPECT_EQ(shots[0]->name, c.projectile) << c.attacker;
    EXPECT_EQ(shots[0]->kind, c.kind) << c.attacker;
    EXPECT_EQ(shots[0]->targetId, target->id) << c.attacker;
    EXPECT_TRUE(shots[0]->fromPlayer);
    // The pair is cleared away before the next case, so its target cannot be hit or found by the
    // next shooter.
    attacker->removeFromParent();
    target->removeFromParent();
    RunFrames(2);
  }
}

TEST_F(CharacterCombatTest, AHealersFireHealsItsFriend) {
  PlayerCharacter* priest = Hero("priest", 100.f);
  PlayerCharacter* friendly = Hero("knight", 160.f);
  friendly->hp = 50.f;
  // The target is on the healer's own side: the same fire event adds 10, taking 50 to 60, instead
  // of dealing damage.
  Strike(priest, friendly);
  EXPECT_FLOAT_EQ(friendly->hp, 60.f);
}

TEST_F(CharacterCombatTest, MultiFireWorksThroughTheOtherSideSkippingTheGone) {
  PlayerCharacter* volley = Hero("volley", 100.f);
  EnemyCharacter* first = Foe("dummy", 300.f);
  EnemyCharacter* gone = Foe("dummy", 350.f);
  EnemyCharacter* third = Foe("dummy", 400.f);
  // The id is copied while the object exists, because the pointer must not be used once the
  // removal has taken effect.
  int goneId = gone->id;
  gone->removeFromParent();
  RunFrames(1);
  // Makes sure the middle unit really is gone; otherwise the test would not exercise the skipping
  // at all.
  ASSERT_EQ(GameObject::FindGameObject(goneId), nullptr);

  std::vector<int> aimedAt;
  std::set<int> seen;
  for (int volleyShot = 0; volleyShot < 3; ++volleyShot) {
    // The target is set to the first enemy before each attack. The aim still has to move on, so it
    // comes from the volley's own rotation and not from targetId.
    volley->targetId = first->id;
    volley->attack(0.f);
    for (int frame = 0; frame < 24; ++frame) {
      RunFrames(1);
      for (Projectile* shot : ShotsBy(volley)) {
        // A shot can live for several frames. insert reports true for a new id alone, so each
        // shot's target is logged once.
        if (seen.insert(shot->id).second) aimedAt.push_back(shot->targetId);
      }
    }
  }
  // The rotation traced: the first shot takes the unit at 300, the second passes over the vacant
  // place and takes the one at 400, and the third wraps round to the start.
  EXPECT_EQ(aimedAt, (std::vector<int>{first->id, third->id, first->id}));
}

TEST_F(CharacterCombatTest, AnEnemyMultiFireAimsAtThePlayersSide) {
  EnemyCharacter* volley = Foe("volley", 100.f);
  // Sides are swapped compared with the test above, so the rotation has to run over the players,
  // and the shot must be marked as not theirs.
  PlayerCharacter* hero = Hero("dummy", 300.f);
  volley->targetId = hero->id;
  volley->attack(0.f);
  std::vector<Projectile*> shots;
  for (int frame = 0; frame < 12 && shots.empty(); ++frame) {
    RunFrames(1);
    shots = ShotsBy(volley);
  }
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->targetId, hero->id);
  EXPECT_FALSE(shots[0]->fromPlayer);
}

TEST_F(CharacterCombatTest, FlameBurnsTheTargetAndAtMostTwoMoreInFront) {
  PlayerCharacter* flamer = Hero("flamer", 100.f);
  EnemyCharacter* a = Foe("dummy", 200.f);
  EnemyCharacter* b = Foe("dummy", 250.f);
  EnemyCharacter* c = Foe("dummy", 300.f);
  EnemyCharacter* behind = Foe("dummy", 50.f);
  // Created last although it stands nearest, so burning it cannot depend on creation order. From
  // the flamer at 100, the target is 50 px ahead, a 100, b 150 and c 200, while the last unit is
  // 50 px behind. The target, a and b use up the three places.
  EnemyCharacter* target = Foe("dummy", 150.f);
  Strike(flamer, target);
  EXPECT_FLOAT_EQ(target->hp, 90.f);
  EXPECT_FLOAT_EQ(a->hp, 90.f);
  EXPECT_FLOAT_EQ(b->hp, 90.f);
  EXPECT_FLOAT_EQ(c->hp, 100.f);
  EXPECT_FLOAT_EQ(behind->hp, 100.f);
}

TEST_F(CharacterCombatTest, LightningStrikesThreeTimesForTheWizardOnceOtherwise) {
  struct Case {
    bool wizard;
    float totalDamage;
  };
  // A strike deals 10, so three for the wizard add up to 30 and a single one to 10.
  for (Case c : {Case{true, 30.f}, Case{false, 10.f}}) {
    PlayerCharacter* caller = Hero("caller", 100.f);
    caller->isWizard = c.wizard;
    EnemyCharacter* one = Foe("dummy", 200.f);
    EnemyCharacter* two = Foe("dummy", 900.f);
    Strike(caller, one);
    // The strikes may fall on either enemy, even the one 800 px away, so the losses are added
    // together instead of expecting a fixed split.
    EXPECT_FLOAT_EQ((100.f - one->hp) + (100.f - two->hp), c.totalDamage) << c.wizard;
    // The next case must find just its own two enemies; leftovers could draw strikes that the sum
    // does not count.
    for (Character* character : std::vector<Character*>{caller, one, two}) character->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(CharacterCombatTest, HealAllFillsEveryFriend) {
  PlayerCharacter* medic = Hero("medic", 100.f);
  PlayerCharacter* one = Hero("knight", 300.f);
  PlayerCharacter* two = Hero("knight", 600.f);
  one->hp = 10.f;
  two->hp = 99.f;
  // The medic is hurt too and is not the target, which shows that the healer is included in its
  // own healing.
  medic->hp = 1.f;
  Strike(medic, one);
  EXPECT_FLOAT_EQ(one->hp, 100.f);
  EXPECT_FLOAT_EQ(two->hp, 100.f);
  EXPECT_FLOAT_EQ(medic->hp, medic->maxHp);
}

TEST_F(CharacterCombatTest, MeleeAndArchersAgainstFlyers) {
  struct Case {
    const char* attacker;
    const char* defender;
    float dealt;
  };
  // The hit is 10 in all four cases. Against the flyer it is halved for melee, raised by half for
  // the archer and left alone for the mage; against a ground unit the knight deals the full 10.
  for (Case c : {Case{"knight", "bat", 5.f}, Case{"ranger", "bat", 15.f}, Case{"mage", "bat", 10.f},
                 Case{"knight", "knight", 10.f}}) {
    PlayerCharacter* attacker = Hero(c.attacker, 100.f);
    EnemyCharacter* defender = Foe(c.defender, 200.f);
    // Bypasses animations and projectiles: the attacker passed in is enough for doDamage to choose
    // the factor.
    defender->doDamage(10.f, attacker);
    EXPECT_FLOAT_EQ(defender->maxHp - defender->hp, c.dealt) << c.attacker << " on " << c.defender;
  }
}

// Collects labels that are direct children of the layer, where damage numbers are placed. Labels
// nested deeper, such as the text inside a speech bubble, are not included.
std::vector<eng::Label*> LabelsIn(eng::Node* layer) {
  std::vector<eng::Label*> labels;
  for (eng::Node* child : layer->getChildren()) {
    if (auto* label = dynamic_cast<eng::Label*>(child)) labels.push_back(label);
  }
  return labels;
}

TEST_F(CharacterCombatTest, HealingIsCappedAndShowsAGreenNumber) {
  PlayerCharacter* hero = Hero("knight", 100.f);
  hero->hp = 90.f;
  // Negative damage is healing. From 90 only 10 points fit below the maximum, yet the number shows
  // the full 30.
  hero->doDamage(-30.f, nullptr);
  EXPECT_FLOAT_EQ(hero->hp, 100.f);
  std::vector<eng::Label*> labels = LabelsIn(layer);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->getString(), "   30");
  EXPECT_EQ(labels[0]->getTextColor(), eng::Color4B::GREEN);
  hero->hp = 50.f;
  // The argument is a share, not points: 0.8 points would leave the hero at 50.8, whereas a share
  // of a 100-point maximum overshoots and is capped at 100.
  hero->heal(0.8f);
  EXPECT_FLOAT_EQ(hero->hp, 100.f);
}

TEST_F(CharacterCombatTest, AZeroHitShowsAWhiteZero) {
  EnemyCharacter* dummy = Foe("dummy", 100.f);
  dummy->doDamage(0.0001f, nullptr);
  // Plain subtraction would give 99.9999. EXPECT_FLOAT_EQ allows four units in the last place,
  // about 0.00003 at this size, so that would fail: such a tiny hit must not cost anything.
  EXPECT_FLOAT_EQ(dummy->hp, 100.f);
  std::vector<eng::Label*> labels = LabelsIn(layer);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->getString(), "    0");
  EXPECT_EQ(labels[0]->getTextColor(), eng::Color4B::WHITE);
  RunSeconds(1.f);
  EXPECT_TRUE(LabelsIn(layer).empty()) << "the number removes itself";
}

// Late-game hits reach thousands; they once printed as "1.05e+03".
TEST_F(CharacterCombatTest, DamageNumbersKeepThreeDigitsBelowAThousandAndAreWholeFromThere) {
  struct Case {
    float amount;
    const char* shown;
  };
  // Text is padded on the left to five characters, and the sign is dropped. 999.4 still fits three
  // digits, but 999.6 rounds up to 1000, where three significant digits would switch to exponent
  // form. 123456 is wider than the padding and must not be cut.
  for (const Case& c : {Case{12.46f, " 12.5"}, Case{-30.f, "   30"}, Case{999.4f, "  999"}, Case{999.6f, " 1000"},
                        Case{1050.f, " 1050"}, Case{123456.f, "123456"}}) {
    EXPECT_EQ(Character::DamageText(c.amount), c.shown) << c.amount;
  }
  EnemyCharacter* dummy = Foe("dummy", 100.f);
  // Raised far above the hit, so that the dummy survives and its death does not interfere with the
  // label.
  dummy->maxHp = dummy->hp = 1e6f;
  dummy->doDamage(1050.f, nullptr);
  std::vector<eng::Label*> labels = LabelsIn(layer);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0]->getString(), " 1050");
}

TEST_F(CharacterCombatTest, AFadedDamageNumberIsShownAgainForTheNextHitOfTheSameText) {
  DamageNumberPool& pool = DamageNumberPool::Get();
  // The pool is shared by the whole process. Numbers left by earlier tests would spoil the idle
  // counts below.
  pool.Clear();
  EnemyCharacter* dummy = Foe("dummy", 100.f);
  dummy->maxHp = dummy->hp = 1e6f;
  dummy->doDamage(12.f, nullptr);
  // at(0) throws if no label was made, which fails the test instead of reading past the end.
  eng::Label* first = LabelsIn(layer).at(0);
  RunSeconds(1.f);
  EXPECT_TRUE(LabelsIn(layer).empty());
  // The number has left the layer but was kept by the pool, ready for reuse.
  EXPECT_EQ(pool.IdleCount(), 1u);

  // The same text comes back as it was made: upright, fading in, at the new hit.
  dummy->setPosition(eng::Vec2(300.f, 300.f));
  dummy->doDamage(12.f, nullptr);
  std::vector<eng::Label*> labels = LabelsIn(layer);
  ASSERT_EQ(labels.size(), 1u);
  // Comparing pointers shows that this is the same object and not a new label with equal text.
  EXPECT_EQ(labels[0], first);
  EXPECT_EQ(labels[0]->getString(), "   12");
  EXPECT_FLOAT_EQ(labels[0]->getScaleX(), 1.f);
  // Read before another frame runs. The fade-in has to start from 0 again, even though the label
  // has already been through a complete showing.
  EXPECT_EQ(labels[0]->getOpacity(), 0);
  EXPECT_EQ(labels[0]->getPosition(), eng::Vec2(300.f, 300.f));
  EXPECT_EQ(pool.IdleCount(), 0u);

  // Another text, or a heal's colour, is a label of its own.
  dummy->doDamage(13.f, nullptr);
  // The heal also reads 12, the text of the number now on screen, so text alone is not enough to
  // tell labels apart; the colour counts as well.
  dummy->doDamage(-12.f, nullptr);
  labels = LabelsIn(layer);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_NE(labels[1], first);
  EXPECT_EQ(labels[2]->getTextColor(), eng::Color4B::GREEN);
  RunSeconds(1.f);
  // White 12, white 13 and green 12 have all faded and are waiting in the pool.
  EXPECT_EQ(pool.IdleCount(), 3u);
  // Leaves the shared pool empty for whichever test comes next.
  pool.Clear();
  EXPECT_EQ(pool.IdleCount(), 0u);
}

TEST_F(CharacterCombatTest, KnockbackOnlyForUnitsThatMove) {
  struct Case {
    float moveSpeed;
    bool knocked;
  };
  // The 0.01 case shows that a tiny speed still counts as standing still, so the rule is a
  // threshold and not a comparison with zero.
  for (Case c : {Case{0.f, false}, Case{0.01f, false}, Case{1.f, true}}) {
    EnemyCharacter* enemy = Foe("knight", 400.f);
    // Undoes what Quiet set. A chance of 1 takes the dice out of the result.
    enemy->noKnockback = false;
    enemy->knockbackChance = 1.f;
    enemy->moveSpeed = c.moveSpeed;
    enemy->doDamage(1.f, nullptr);
    EXPECT_EQ(enemy->getNumberOfRunningActions() > 0, c.knocked) << c.moveSpeed;
    EXPECT_EQ(enemy->skeleton->getCurrentAnimationName() == "attacked", c.knocked) << c.moveSpeed;
    if (c.knocked) {
      RunSeconds(0.6f);
      // The foe faces right, so it is pushed left, from 400 to 335. By 0.6 s the push is over.
      EXPECT_NEAR(enemy->getPositionX(), 400.f - 65.f, 1.f) << "pushed 65 px back from its facing";
    }
    enemy->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(CharacterCombatTest, ZeroHpIsDeathAndTheUnitLeavesAfterwards) {
  EnemyCharacter* enemy = Foe("dummy", 300.f);
  PlayerCharacter* hero = Hero("knight", 100.f);
  // The units are destroyed later in this test, after which the ids are the only valid way to ask
  // about them.
  int enemyId = enemy->id;
  int heroId = hero->id;
  // Leaves exactly 1 point, so the next hit lands on 0 and tests the boundary itself.
  enemy->doDamage(99.f, nullptr);
  EXPECT_FALSE(enemy->dead);
  enemy->doDamage(1.f, nullptr);
  EXPECT_TRUE(enemy->dead);
  hero->doDamage(100.f, nullptr);
  EXPECT_TRUE(hero->dead);
  EXPECT_TRUE(game->uiDirty);
  EXPECT_NE(GameObject::FindGameObject(enemyId), nullptr) << "not removed at once";
  // Frames have to run before the units leave. From here on the enemy and hero pointers must not
  // be used.
  RunFrames(3);
  EXPECT_EQ(GameObject::FindGameObject(enemyId), nullptr);
  EXPECT_EQ(GameObject::FindGameObject(heroId), nullptr);
}

TEST_F(CharacterCombatTest, HealingBeamCostFallsWithItsLevel) {
  struct Case {
    int level;
    float manaLeft;
  };
  // Over 0.3 s, level 1 costs 5 mana a second, or 1.5, leaving 8.5. Level 11 costs 3.5 a second,
  // or 1.05, leaving 8.95.
  for (Case c : {Case{1, 10.f - 5.f * 0.3f}, Case{11, 10.f - 3.5f * 0.3f}}) {
    DataStore::GetInstance()->SetValueInt("heal_level", c.level);
    PlayerCharacter* wizard = Hero("mage", 100.f);
    wizard->isWizard = true;
    PlayerCharacter* friendly = Hero("knight", 300.f);
    friendly->hp = 50.f;
    game->mana = 10.f;
    wizard->healing(true);
    EXPECT_TRUE(wizard->healOn);
    // Driven by hand with one step of 0.3 s. It gives the friend 10 points at both levels, so the
    // level changes the price and not the healing.
    wizard->updateHealing(0.3f);
    EXPECT_NEAR(game->mana, c.manaLeft, 1e-4f) << c.level;
    EXPECT_FLOAT_EQ(friendly->hp, 60.f);
    // Out of mana: the beam stops itself.
    game->mana = 0.f;
    wizard->updateHealing(0.3f);
    EXPECT_FALSE(wizard->healOn);
    wizard->removeFromParent();
    friendly->removeFromParent();
    RunFrames(1);
  }
}

TEST_F(CharacterCombatTest, LaserBurnsTheTargetAndStopsWithoutMana) {
  PlayerCharacter* wizard = Hero("mage", 100.f);
  // Must be set before the frames below, because the beam picture is made for the player's wizard
  // alone.
  wizard->isWizard = true;
  EnemyCharacter* target = Foe("dummy", 600.f);
  RunFrames(2);  // the pictures, laser included
  ASSERT_NE(wizard->laserBeam, nullptr);
  wizard->targetId = target->id;
  // updateLaser switches the beam off when there is no mana, as the end of this test shows, so
  // some is needed first.
  game->mana = 10.f;
  wizard->fireLaser(true);
  EXPECT_TRUE(wizard->laserOn);
  EXPECT_TRUE(wizard->laserBeam->isVisible());
  wizard->updateLaser(0.2f);
  // One step of 0.2 s deals a third of the hero's damage. The value is read from the store, so the
  // test follows changes to the table.
  float expected = DataStore::GetInstance()->GetHeroDamage(true) / 3.f;
  EXPECT_NEAR(target->maxHp - target->hp, expected, 1e-4f);
  int beamLevel = DataStore::GetInstance()->GetValueInt("beam_level");
  // The beam costs 2 mana a second, less 3 percent for each level above the first. At level 1 a
  // step of 0.2 s costs 0.4 and leaves 9.6.
  EXPECT_NEAR(game->mana, 10.f - 2.f * (1.f - (beamLevel - 1) * 0.03f) * 0.2f, 1e-4f);
  game->mana = 0.f;
  wizard->updateLaser(0.2f);
  EXPECT_FALSE(wizard->laserOn);
  EXPECT_FALSE(wizard->laserBeam->isVisible());
}

TEST_F(CharacterCombatTest, HealersAimAtTheWeakestFriend) {
  PlayerCharacter* priest = Hero("priest", 100.f);
  PlayerCharacter* scratched = Hero("knight", 200.f);
  PlayerCharacter* wounded = Hero("knight", 300.f);
  PlayerCharacter* alsoWounded = Hero("knight", 400.f);
  scratched->hp = 90.f;
  wounded->hp = 30.f;
  // Ties with the unit before it, so the expected target also fixes the rule for equals: the one
  // created first.
  alsoWounded->hp = 30.f;
  priest->FindWeakFriend();
  EXPECT_EQ(priest->targetId, wounded->id);
  // Everyone at full health: the target stays.
  for (PlayerCharacter* hero : {scratched, wounded, alsoWounded}) hero->hp = hero->maxHp;
  // An arbitrary id that the search would not produce, so finding it unchanged shows that the
  // search left the target alone.
  priest->targetId = 777;
  priest->FindWeakFriend();
  EXPECT_EQ(priest->targetId, 777);
}

}  // namespace

namespace {

// The figures above differ only in their attack's event; one script writes them all.
TEST(BattleFixtures, TheSkeletonsAreWhatTheirScriptWrites) {
  // A machine without Python skips the test instead of failing it.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  // The source folder comes from the build as a string literal; it is joined to the path by
  // placing the two literals side by side.
  const std::filesystem::path fixtures = std::string(BRIMVALE_SOURCE_DIR) + "/tests/fixtures/battle/chars/fixture";
  // mkdtemp replaces the six X characters in place and creates the folder. The string therefore
  // has to be writable, and afterwards it holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "brimvale-fixtures-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // The single quotes keep paths with spaces in one piece when the shell splits the command.
  const std::string command = "python3 '" + (fixtures / "make_fixtures.py").string() + "' --out '" + pattern + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  int written = 0;
  for (const auto& file : std::filesystem::directory_iterator(pattern)) {
    std::string ours, committed;
    ASSERT_TRUE(eng::FileUtils::readFile(file.path().string(), ours));
    // A generated file with no counterpart among the fixtures stops the test here, before an empty
    // string could be compared.
    ASSERT_TRUE(eng::FileUtils::readFile((fixtures / file.path().filename()).string(), committed)) << file.path();
    EXPECT_EQ(ours, committed) << file.path().filename() << ": run make_fixtures.py";
    ++written;
  }
  // Without this check, a script that wrote nothing would pass, because the loop would have
  // nothing to compare.
  EXPECT_GT(written, 0);
  std::filesystem::remove_all(pattern);
}

}  // namespace
