/*
 * Keeps one slot behind both functions, built on first use.
 */
#include "platform/PlayGamesService.h"

#include "platform/DesktopPlayGames.h"
#include "platform/ServiceSlot.h"

namespace host {
namespace {

ServiceSlot<PlayGamesService>& slot() {
  // Declared before the slot, which holds a reference to it.
  static DesktopPlayGames standIn;
  static ServiceSlot<PlayGamesService> slot(standIn);
  return slot;
}

}  // namespace

PlayGamesService& playGames() { return slot().get(); }

void installPlayGames(PlayGamesService* service) { slot().install(service); }

}  // namespace host
