// The gacha's offers and its star-weighted lottery over the character table. Plain rules, no
// screen: the gacha scene asks here what a draw costs and which character it yields.
#pragma once

#include <string>  // ids and picture paths
#include <vector>  // offers and candidates

#include <rapidjson/document.h>  // the character table

enum class PickKind { All, ThreeToSixStar, Archer, Flying };

struct PickOffer {
  PickKind kind;
  const char* name;         // the pick button's name and the analytics label's stem
  const char* eggPicture;   // the panel's picture
  const char* titleKey;     // loc key of the panel's title
  int priceGems;
};

struct GachaCandidate {
  std::string id;
  int weight = 0;
};

class GachaLottery {
 public:
  // The four offers in the order the screen shows them.
  static const std::vector<PickOffer>& Offers();
  static const PickOffer* FindOffer(const std::string& name);
  static const PickOffer& Offer(PickKind kind);

  // 800, 400, 200, 100, 40, 12 for one to six stars, 1 for any other count; a dragon a tenth of
  // that (rounded down, so a dragon outside one to six stars is never drawn).
  static int Weight(int star, bool dragon);

  // The characters the kind can yield, in table order, each with its weight (0-weight ones left out).
  static std::vector<GachaCandidate> Candidates(const rapidjson::Value& characters, PickKind kind);
  // The candidate at position r mod (total weight), counting each candidate weight times;
  // "" when there are none.
  static std::string Pick(const std::vector<GachaCandidate>& candidates, long r);
  // One draw from the game's random source over the loaded character table.
  static std::string PickRandom(PickKind kind);
};
