// The attack events the battle acts on, and the classes that act on them.
#include <gtest/gtest.h>

#include "AttackEvents.h"
#include "CharacterClass.h"

namespace {

TEST(AttackEvents, EachEventActsForTheClassesItsRuleNames) {
  struct Case {
    CharacterClass characterClass;
    const char* event;
    bool acts;
  };
  // "fire" appears with classes it acts for (Archer, Healer) and classes it does not (Melee,
  // None), so the class has to be looked at as well as the name. "fireball" and the empty text
  // show that names must match whole, even for a Wizard, who does act on "multi_fire".
  const Case cases[] = {
      {CharacterClass::Melee, "hit", true},         {CharacterClass::None, "heal_all", true},
      {CharacterClass::Melee, "proj", true},        {CharacterClass::Flying, "flame", true},
      {CharacterClass::Statue, "waterdragon", true}, {CharacterClass::Melee, "whirlpool", true},
      {CharacterClass::Archer, "fire", true},       {CharacterClass::Wizard, "multi_fire", true},
      {CharacterClass::Healer, "fire", true},       {CharacterClass::Melee, "fire", false},
      {CharacterClass::Flying, "multi_fire", false}, {CharacterClass::None, "fire", false},
      {CharacterClass::Wizard, "fireball", false},  {CharacterClass::Wizard, "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActsOnAttackEvent(c.characterClass, c.event), c.acts) << c.event;
  }
}

TEST(AttackEvents, ShotsAndStrikesAreFoundByTheirOwnEventOnly) {
  const ShotEvent* bomb = FindShotEvent("bomb");
  ASSERT_NE(bomb, nullptr);
  EXPECT_STREQ(bomb->projectile, "bomb");
  EXPECT_EQ(bomb->kind, ProjectileKind::Bomb);
  // A shot and an instant strike live in separate tables: "bomb" is found in the first alone and
  // "plants" in the second alone, and a miss is null, not a default entry.
  EXPECT_EQ(FindShotEvent("plants"), nullptr);
  ASSERT_NE(FindInstantEvent("plants"), nullptr);
  EXPECT_EQ(FindInstantEvent("bomb"), nullptr);
  EXPECT_EQ(FindAttackAction(kNamedProjectileEvent), AttackAction::NamedShot);
  // An event with its own shot entry is not an attack action too, so one event cannot be handled
  // by both lookups.
  EXPECT_EQ(FindAttackAction("bomb"), std::nullopt);
}

TEST(CharacterClass, EveryNamedClassReadsBackAndNothingElseDoes) {
  // Walks the table itself, so a class added there is covered without touching this test.
  for (const CharacterClassName& name : kCharacterClassNames) {
    EXPECT_EQ(ParseCharacterClass(name.text), name.value) << name.text;
  }
  // Parsing is exact: a capital letter, an unknown word, a trailing space or an empty text gives
  // no class at all.
  for (const char* text : {"", "Melee", "knight", "melee "}) EXPECT_EQ(ParseCharacterClass(text), std::nullopt) << text;
  EXPECT_STREQ(WeaponKey(CharacterClass::Archer), "equip_range");
  // A Healer has no weapon key, and the answer is null, so callers must check before using it as
  // text.
  EXPECT_EQ(WeaponKey(CharacterClass::Healer), nullptr);
}

}  // namespace
