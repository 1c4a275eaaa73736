// The save's commits made lasting. On the desktop a commit is on disk once SQLite returns; the
// browser keeps its files in memory and copies them to the page's persistent storage on request.
#pragma once

#include <functional>  // the host's hook

namespace host {

// The save (or the device identifier) just committed a write.
void saveCommitted();
// What the host does after each commit; none on the desktop.
void setSaveCommittedHook(std::function<void()> hook);

// Taking the save out of the host and bringing one in by hand (the browser page's export and
// import buttons); the desktop's save is a file the player can copy already, so it has none.
bool saveTransferAvailable();
// Hands the save file and its device identifier to the player.
void exportSave();
// Asks the player for a save (and identifier) to play on; the game starts again with it.
void importSave();
void setSaveTransfer(std::function<void()> exportHook, std::function<void()> importHook);

}  // namespace host
