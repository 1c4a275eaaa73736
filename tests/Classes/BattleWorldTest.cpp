// The battle-wide helpers and the smaller character behaviours: side counts, cheering, the
// pictures built after creation, speech bubbles, stun end, crowding, home-base wandering.
#include <cstdlib>  // seeding the wandering roll

#include "BattleTestWorld.h"
#include "Effect.h"
#include "EnemyCharacter.h"
#include "PlayerCharacter.h"
#include "Projectile.h"
#include "engine/Label.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"

namespace {

using battletest::BattleTest;

TEST_F(BattleTest, NumPlayerByIdCountsExactNames) {
  for (const char* name : {"knight", "knight", "knight", "ranger"}) {
    // Positions play no part in the count, so the units may share a spot. The names are full
    // identifiers: three "knight" entries and one "ranger".
    Add(PlayerCharacter::create(name, eng::Vec2(100.f, 300.f), false, 1.f));
  }
  // An enemy with the same name joins the field. The expected 3 would become 4 if the count took
  // in both sides.
  Add(EnemyCharacter::create("knight", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  EXPECT_EQ(game->NumPlayerById("knight"), 3u);
  EXPECT_EQ(game->NumPlayerById("ranger"), 1u);
  // A prefix of "ranger" must give 0, so names are compared whole.
  EXPECT_EQ(game->NumPlayerById("rang"), 0u);
}

TEST_F(BattleTest, CheeringPlaysHappyOnEveryPlayer) {
  PlayerCharacter* one = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  PlayerCharacter* two = Add(PlayerCharacter::create("ranger", eng::Vec2(200.f, 300.f), false, 1.f));
  EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  // Cheering covers the player side alone. It also sets animLock on both heroes, while the enemy
  // stays in its idle animation.
  game->CheerPlayers();
  for (Character* player : std::vector<Character*>{one, two}) {
    EXPECT_EQ(player->skeleton->getCurrentAnimationName(), "happy");
    EXPECT_TRUE(player->animLock);
  }
  EXPECT_EQ(enemy->skeleton->getCurrentAnimationName(), "idle");
}

TEST_F(BattleTest, ThePicturesComeAFrameLater) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  EnemyCharacter* bat = Add(EnemyCharacter::create("bat", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  PlayerCharacter* tower = Add(PlayerCharacter::create("tower", eng::Vec2(50.f, 300.f), false, 1.f));
  // Set before the first frame runs, so the boss flag is already in place when the pictures are
  // built.
  tower->isBoss = true;
  // Straight after creation there is no bar yet, so code that touches hpBar has to allow for null
  // until frames have run.
  EXPECT_EQ(hero->hpBar, nullptr);
  RunFrames(2);
  // ASSERT rather than EXPECT, since the next lines dereference the bar and a null pointer would
  // bring down the whole test program.
  ASSERT_NE(hero->hpBar, nullptr);
  EXPECT_FLOAT_EQ(hero->hpBar->getPercent(), 100.f);
  EXPECT_FLOAT_EQ(hero->hpLabel->getScaleX(), hero->getScaleX()) << "the bar reads the right way round";
  ASSERT_NE(hero->dustEffect, nullptr);
  // The dust is tied to its hero by id, the same key GameObject::FindGameObject looks up, not by a
  // pointer compared here.
  EXPECT_EQ(hero->dustEffect->followId, hero->id);
  EXPECT_NE(hero->shadow, nullptr);
  EXPECT_EQ(hero->laserBeam, nullptr) << "only the player's wizard has a beam";
  // The flyer is drawn with an offset of 200 and gets no dust effect, unlike the knight above.
  EXPECT_FLOAT_EQ(bat->zOffset, 200.f);
  EXPECT_EQ(bat->dustEffect, nullptr);
  // Bosses show their hit points as a number.
  tower->doDamage(100.f, nullptr);
  RunFrames(1);
  EXPECT_EQ(tower->hpLabel->getString(), "400");
  EXPECT_FLOAT_EQ(tower->hpBar->getPercent(), 80.f);
}

TEST_F(BattleTest, ASpeechBubbleCarriesALineOfItsSide) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(100.f, 300.f), false, 1.f));
  EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  // Called directly with a zero time step, so the test need not wait for a timer to make the units
  // speak.
  hero->SayDlg(0.f);
  enemy->SayDlg(0.f);
  std::vector<std::string> lines;
  for (eng::Node* child : layer->getChildren()) {
    // The layer holds the characters as well as the bubbles. A bubble is recognised by its type,
    // ImageView, and its text is a Label one level further down.
    if (!dynamic_cast<eng::ui::ImageView*>(child)) continue;
    for (eng::Node* inner : child->getChildren()) {
      if (auto* text = dynamic_cast<eng::Label*>(inner)) lines.push_back(text->getString());
    }
  }
  // Comparing the whole list checks the count and the order too: the hero spoke first, then the
  // enemy, with one line apiece.
  EXPECT_EQ(lines, (std::vector<std::string>{"Onward", "Grr"}));
  // Four seconds are enough for both bubbles to have left the layer.
  RunSeconds(4.f);
  for (eng::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<eng::ui::ImageView*>(child), nullptr);
}

TEST_F(BattleTest, TheStunEndsBackAtTheCharactersOwnPace) {
  EnemyCharacter* enemy = Add(EnemyCharacter::create("knight", eng::Vec2(900.f, 300.f), 1, false, 1.f));
  // A pace other than 1 is what gives this test its meaning: restoring a fixed time scale of 1
  // after the stun would pass for a normal unit but fail here.
  enemy->SetSpeed(2.f);
  enemy->stunned = true;
  enemy->skeleton->setColor(eng::Color3B(150, 150, 255));
  // The stunned state is built by hand: flag, tint and a frozen skeleton. stopStunned has to undo
  // all three.
  enemy->skeleton->setTimeScale(0.f);
  enemy->stopStunned(0.f);
  EXPECT_FALSE(enemy->stunned);
  EXPECT_EQ(enemy->skeleton->getColor(), eng::Color3B::WHITE);
  EXPECT_FLOAT_EQ(enemy->skeleton->getTimeScale(), 2.f);
}

TEST_F(BattleTest, HeroesCrowdingAGatheringPointStopThere) {
  PlayerCharacter* first = Add(PlayerCharacter::create("knight", eng::Vec2(400.f, 300.f), false, 1.f));
  PlayerCharacter* second = Add(PlayerCharacter::create("knight", eng::Vec2(380.f, 300.f), false, 1.f));
  for (PlayerCharacter* hero : {first, second}) {
    hero->holdPosition = false;
    // Formation points are in physics metres, at 32 pixels to the metre, so 420 px becomes 13.125.
    // The two heroes stand 20 px and 40 px from it.
    hero->setFormation(b2Vec2(420.f / 32.f, 300.f / 32.f), false);
  }
  // This pair stands 10 px apart, closer than the first pair, but its point lies 1300 px away.
  // Crowding alone must therefore not end a formation walk; nearness to the point is needed too.
  PlayerCharacter* far = Add(PlayerCharacter::create("knight", eng::Vec2(1400.f, 300.f), false, 1.f));
  PlayerCharacter* touching = Add(PlayerCharacter::create("knight", eng::Vec2(1410.f, 300.f), false, 1.f));
  far->setFormation(b2Vec2(100.f / 32.f, 300.f / 32.f), false);
  (void)touching;
  // A single physics step is enough for the crowding rule to act, and it leaves the units almost
  // where they were placed.
  game->StepPhysics(battletest::kFrame);
  EXPECT_FALSE(first->inFormation);
  EXPECT_FALSE(second->inFormation);
  EXPECT_TRUE(far->inFormation) << "too far from its point to stop";
}

TEST_F(BattleTest, WanderingAtHomePicksAPointNearByForASecond) {
  PlayerCharacter* hero = Add(PlayerCharacter::create("knight", eng::Vec2(400.f, 300.f), false, 1.f));
  hero->RandomMove(0.f);
  EXPECT_TRUE(hero->inFormation);
  EXPECT_EQ(hero->skeleton->getCurrentAnimationName(), "walk");
  // The point is random, so only its bounds are checked: at most 144 px, or 4.5 m, from the start
  // on either axis. The target is in metres and is turned back into pixels first.
  EXPECT_LE(std::fabs(hero->formationTarget.x * 32.f - 400.f), 144.f);
  EXPECT_LE(std::fabs(hero->formationTarget.y * 32.f - 300.f), 144.f);
  // Just past the one second that a wandering walk lasts.
  RunSeconds(1.1f);
  EXPECT_FALSE(hero->inFormation);
  // Busy with something else: no wandering.
  hero->laserOn = true;
  // The walk has ended by now, so inFormation staying false shows that the laser blocked a new
  // one.
  hero->RandomMove(0.f);
  EXPECT_FALSE(hero->inFormation);
}

// A home-base wizard whose wandering roll has come up 0: its potion.
PlayerCharacter* WizardRollingThePotion(eng::Node* layer) {
  auto* wizard = PlayerCharacter::create("mage", eng::Vec2(400.f, 300.f), true, 1.f);
  layer->addChild(wizard);
  // The flag has to be set before RandomMove is called below, as the potion belongs to the wizard.
  wizard->isWizard = true;
  long seed = 1;
  // Looks for a seed whose first draw is divisible by 10, instead of relying on a known one that
  // might differ between C libraries.
  for (;; ++seed) {
    srand48(seed);
    if (lrand48() % 10 == 0) break;
  }
  // The search used up the draw it was looking for, so seeding again rewinds the sequence. Nothing
  // may draw from lrand48 between here and the roll inside RandomMove, or the roll would no longer
  // be 0.
  srand48(seed);
  wizard->RandomMove(0.f);
  return wizard;
}

TEST_F(BattleTest, AWizardAtHomeDrinksItsPotionAndGoesBackToIdle) {
  PlayerCharacter* wizard = WizardRollingThePotion(layer);
  EXPECT_EQ(wizard->skeleton->getCurrentAnimationName(), "pot");
  EXPECT_TRUE(wizard->potBusy);
  eng::Node* pot = wizard->skeleton->getChildByName("pot");
  // The checks below read through this pointer, so the test must stop here if the picture is
  // absent.
  ASSERT_NE(pot, nullptr) << "the default hero's green pot";
  EXPECT_TRUE(pot->isVisible());
  // A second roll while potBusy is set must be ignored, whatever number it would draw.
  wizard->RandomMove(0.f);
  EXPECT_FALSE(wizard->inFormation) << "no wandering while the potion plays";
  RunSeconds(0.4f);  // one loop of the pot
  EXPECT_FALSE(pot->isVisible());
  EXPECT_FALSE(wizard->potBusy);
  EXPECT_EQ(wizard->skeleton->getCurrentAnimationName(), "idle");
}

TEST_F(BattleTest, AWizardWithoutItsPotPictureNeverStartsThePotion) {
  // Has to come before the helper, which already triggers the potion before it returns.
  DataStore::GetInstance()->SetValueInt("hero_evolve_level", 2);  // katie: the red pot, not shipped here
  PlayerCharacter* wizard = WizardRollingThePotion(layer);
  // The roll is the same 0 as in the test above. Without the picture the wizard must stay idle and
  // unlocked, because potBusy would otherwise block later wandering.
  EXPECT_EQ(wizard->skeleton->getCurrentAnimationName(), "idle");
  EXPECT_FALSE(wizard->potBusy);
  EXPECT_EQ(wizard->skeleton->getChildByName("pot"), nullptr);
}

TEST_F(BattleTest, ExplosionPicturesByKind) {
  struct Case {
    ProjectileKind kind;
    const char* effect;
  };
  for (Case c : {Case{ProjectileKind::Arrow, ""}, Case{ProjectileKind::Fireball, "fire"},
                 Case{ProjectileKind::Electronic, "lightning"}, Case{ProjectileKind::Heal, ""},
                 Case{ProjectileKind::Bomb, "explosion"}, Case{ProjectileKind::Meteor, "fire"},
                 Case{ProjectileKind::BoomBallMagic, "boomball_magic"}, Case{ProjectileKind::Snow, "snow"},
                 Case{static_cast<ProjectileKind>(26), ""}, Case{static_cast<ProjectileKind>(-1), ""}}) {
    // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char pointers would compare
    // addresses. The last two cases cast bare numbers into the enum, so the lookup must also cope
    // with values that arrive that way.
    EXPECT_STREQ(Projectile::ExplosionEffect(c.kind), c.effect) << static_cast<int>(c.kind);
  }
}

}  // namespace
