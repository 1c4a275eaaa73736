/*
 * Defines what each gacha offer costs and draws a character by weight. PickRandom reads the
 * character table, Candidates filters it by the offer's kind and attaches a weight to each entry,
 * and Pick turns one random number into an id. Nothing here charges gems or changes the save.
 */
#include "GachaLottery.h"

#include <cstdlib>  // lrand48

#include "CharacterClassField.h"
#include "DataStore.h"
#include "TableField.h"

namespace {

constexpr int kStarWeights[] = {800, 400, 200, 100, 40, 12};
constexpr int kOtherStarWeight = 1;
constexpr int kDragonDivisor = 10;

// An absent field reads as 0, so an entry without "gacha" is not drawable and one without "dragon"
// has the full weight.
int FieldInt(const rapidjson::Value& entry, const char* field) {
  return TableInt(TableMember(entry, field)).value_or(0);
}

// Costumes are bought in the roster, never drawn; entries marked off the gacha never either.
bool Drawable(const rapidjson::Value& entry) { return FieldInt(entry, "gacha") != 0 && FieldInt(entry, "costume") != 1; }

bool KindAccepts(PickKind kind, const rapidjson::Value& entry) {
  const CharacterClass heroClass = ClassField(entry);
  switch (kind) {
    case PickKind::All: return true;
    case PickKind::ThreeToSixStar: return FieldInt(entry, "star") > 2;
    case PickKind::Archer: return heroClass == CharacterClass::Archer;
    case PickKind::Flying: return heroClass == CharacterClass::Flying;
  }
  return false;
}

}  // namespace

const std::vector<PickOffer>& GachaLottery::Offers() {
  // Built once and kept for the whole run, so the pointers and references handed out by FindOffer
  // and Offer stay valid.
  static const std::vector<PickOffer> offers = {
      {PickKind::All, "pick_all", "ui/egg_01.png", "Pick 1~6 Star", 10},
      {PickKind::ThreeToSixStar, "pick_3_6_star", "ui/egg_02.png", "Pick 3~6 Star", 50},
      {PickKind::Archer, "pick_archer", "ui/egg_03.png", "Pick Archer", 50},
      {PickKind::Flying, "pick_flying", "ui/egg_04.png", "Pick Flying", 70},
  };
  return offers;
}

const PickOffer* GachaLottery::FindOffer(const std::string& name) {
  for (const PickOffer& offer : Offers()) {
    if (name == offer.name) return &offer;
  }
  return nullptr;
}

const PickOffer& GachaLottery::Offer(PickKind kind) {
  for (const PickOffer& offer : Offers()) {
    if (offer.kind == kind) return offer;
  }
  return Offers().front();
}

int GachaLottery::Weight(int star, bool dragon) {
  // The range check guards the array index. Integer division gives a one-star dragon 80, a
  // six-star dragon 12 / 10 = 1, and a dragon with an unlisted star count 0.
  const int weight = star >= 1 && star <= 6 ? kStarWeights[star - 1] : kOtherStarWeight;
  return dragon ? weight / kDragonDivisor : weight;
}

std::vector<GachaCandidate> GachaLottery::Candidates(const rapidjson::Value& characters, PickKind kind) {
  std::vector<GachaCandidate> candidates;
  if (!characters.IsObject()) return candidates;
  for (auto it = characters.MemberBegin(); it != characters.MemberEnd(); ++it) {
    const rapidjson::Value& entry = it->value;
    if (!Drawable(entry) || !KindAccepts(kind, entry)) continue;
    const int weight = Weight(FieldInt(entry, "star"), FieldInt(entry, "dragon") != 0);
    if (weight > 0) candidates.push_back({it->name.GetString(), weight});
  }
  return candidates;
}

std::string GachaLottery::Pick(const std::vector<GachaCandidate>& candidates, long r) {
  long total = 0;
  for (const GachaCandidate& candidate : candidates) total += candidate.weight;
  // Rules out a division by zero below and a negative remainder.
  if (total <= 0 || r < 0) return "";
  long index = r % total;
  // Each candidate owns a stretch as long as its weight. With weights 800, 100 and 12, r = 1765
  // leaves 1765 mod 912 = 853; the first stretch takes off 800, and 53 falls inside the second.
  for (const GachaCandidate& candidate : candidates) {
    if (index < candidate.weight) return candidate.id;
    index -= candidate.weight;
  }
  return "";
}

// Returns an empty id when the table offers nothing for this kind, which the caller has to check.
std::string GachaLottery::PickRandom(PickKind kind) {
  const rapidjson::Value& characters = TableMember(DataStore::GetInstance()->characterDoc, "character");
  return Pick(Candidates(characters, kind), lrand48());
}
