// The steady spending player of the balance tool, between battles: gems go to 3-6 star gacha
// draws until five such heroes walk with the team, then to the gem upgrades, and once those are
// all at their top to more draws; the strongest heroes auto battle can send make the formation;
// gold recruits heroes into empty slots, levels the formation and buys the gold upgrades,
// cheapest first.
#pragma once

void SpendLikeASteadyPlayer();
