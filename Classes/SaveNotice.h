// One line about the save that the player must see, not only read in the log (a save kept
// aside, a save that cannot be written): floated over the running scene, or over the first
// scene when the game has none yet.
#pragma once

#include <string>  // the line

void PostSaveNotice(const std::string& text);
// Shows what was posted before any scene ran; called once the first scene runs.
void ShowPendingSaveNotices();
